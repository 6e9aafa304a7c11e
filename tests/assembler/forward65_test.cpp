// Forward references in the immediate form on the 65 family: the LDI macro
// and the encoder's one-byte immediates take a later symbol as they take an
// earlier one, with the same width rules; too wide a value is refused by
// the linker pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler_testing.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

using asmtest::assemble;
using asmtest::Assembled;
using asmtest::bytesAt;

// Each line after ORG $1000 once with its symbol defined before and once
// after: the same bytes.
TEST(Forward65, ImmediatesResolveLikeBackwardOnes) {
  struct Case {
    std::string Line;
    std::string Definition;
    std::vector<int64_t> Bytes;
  };
  const std::vector<Case> cases = {
      {"LDI #FWD", "EQU FWD,$1234", {0xA0, 0x12, 0xA9, 0x34}},
      {"LDI #FWD+2", "EQU FWD,$1234", {0xA0, 0x12, 0xA9, 0x36}},
      {"LDI #FWD", "EQU FWD,$12", {0xA0, 0x00, 0xA9, 0x12}},
      {"LDA #FWD", "EQU FWD,$12", {0xA9, 0x12}},
      {"CMP #FWD", "EQU FWD,7", {0xC9, 0x07}},
      {"LDX #FWD", "EQU FWD,$FF", {0xA2, 0xFF}},
      {"LDA.W #FWD", "EQU FWD,$1234", {0x42, 0xA3, 0x34, 0x12}},
      {"LDI FWD,X", "EQU FWD,$1234", {0xBC, 0x35, 0x12, 0xBD, 0x34, 0x12}},
      // a negative word stands for its low 16 bits, forward as well
      {"LDI #FWD", "EQU FWD,-1", {0xA0, 0xFF, 0xA9, 0xFF}},
      {"LDI #FWD", "EQU FWD,-32768", {0xA0, 0x80, 0xA9, 0x00}},
      {"LDI FWD", "EQU FWD,-2", {0xAC, 0xFF, 0xFF, 0xAD, 0xFE, 0xFF}},
      {"STI FWD", "EQU FWD,-2", {0x8C, 0xFF, 0xFF, 0x8D, 0xFE, 0xFF}},
  };
  for (const Case& c : cases) {
    const Assembled before = assemble({"CPU 65VU24", c.Definition, "ORG $1000", c.Line, "RTS"});
    ASSERT_EQ(before.Errors, 0) << c.Line << "\n" << before.Report;
    const std::vector<int64_t> expected = bytesAt(0x1000, static_cast<int>(c.Bytes.size()));
    EXPECT_EQ(expected, c.Bytes) << c.Line;
    const Assembled after = assemble({"CPU 65VU24", "ORG $1000", c.Line, "RTS", c.Definition});
    ASSERT_EQ(after.Errors, 0) << c.Line << "\n" << after.Report;
    EXPECT_EQ(bytesAt(0x1000, static_cast<int>(c.Bytes.size())), c.Bytes) << c.Line;
  }
}

// A later label as the immediate of LDI: the address of a variable area
// behind the code, as a compiled program reads a global STRING.
TEST(Forward65, LdiOfALaterLabel) {
  const Assembled r = assemble({"CPU 65VU24", "ORG $1000", "LDI #VAR+14", "RTS", "LBL VAR", "DCB 0"});
  ASSERT_EQ(r.Errors, 0) << r.Report;
  EXPECT_EQ(bytesAt(0x1000, 4), (std::vector<int64_t>{0xA0, 0x10, 0xA9, 0x05 + 14}));
}

// A forward one-byte immediate whose value needs two bytes is refused, as
// the backward one is.
TEST(Forward65, TooWideAValueIsRefused) {
  EXPECT_EQ(assemble({"CPU 65VU24", "EQU FWD,$1234", "ORG $1000", "LDA #FWD"}).Errors, 1);
  const Assembled r = assemble({"CPU 65VU24", "ORG $1000", "LDA #FWD", "EQU FWD,$1234"});
  EXPECT_EQ(r.Errors, 1);
  EXPECT_NE(r.Report.find("Linker Error"), std::string::npos) << r.Report;
  // One past the word macros' range, at either end.
  for (const char* value : {"-32769", "$10000"}) {
    EXPECT_EQ(assemble({"CPU 65VU24", std::string("EQU FWD,") + value, "ORG $1000", "LDI #FWD"}).Errors, 1);
    const Assembled w = assemble({"CPU 65VU24", "ORG $1000", "LDI #FWD", std::string("EQU FWD,") + value});
    EXPECT_EQ(w.Errors, 1) << value;
    EXPECT_NE(w.Report.find("*** Linker Error: LDI.W # parameter must be in word-range"), std::string::npos)
        << w.Report;
  }
}

}  // namespace
}  // namespace tav
