// The 65 family at the edges of its operands, each line once with its
// symbol known before and once defined after it: the long branch at the
// ends of its reach, the operands of MVN, MVP and the vector operations at
// their widths and joined field by field, the word macros LDI and STI on
// the zero page, and two forward references of one statement. Where a line
// assembles, the bytes run on the processor and do what the line says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler_testing.h"
#include "cpu65/run.h"
#include "cpu65/stack.h"
#include "cpu65/state.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {
namespace {

using asmtest::Assembled;
using asmtest::assemble;
using asmtest::memory;

// The source with the definition of the operand's symbol in front of the
// code or behind it.
std::vector<std::string> source(const std::string& cpu, int64_t origin, const std::vector<std::string>& code,
                                const std::string& definition, bool forward) {
  std::vector<std::string> lines = {"CPU " + cpu};
  if (!forward) lines.push_back(definition);
  lines.push_back("ORG $" + hextext(origin).Elements);
  lines.insert(lines.end(), code.begin(), code.end());
  if (forward) lines.push_back(definition);
  return lines;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A branch at the ends of its reach, its target known or defined later: an
// 8-bit displacement reaches -128..+127 from the next instruction; BRL adds
// its 16-bit one sign-extended to the 24-bit PC, so a target one step
// beyond would be reached in another bank and is refused, while crossing a
// bank within reach is fine. Every branch that assembles is taken on the
// processor and lands on its target.
TEST(Limits65, BranchReach) {
  struct Case {
    const char* Cpu;
    const char* Mnemonic;
    int64_t Origin;
    int64_t Target;
    bool Reached;
  };
  const std::vector<Case> cases = {
      {"6502", "BNE", 0x1000, 0x1081, true},      // +127
      {"6502", "BNE", 0x1000, 0x1082, false},     // +128
      {"6502", "BNE", 0x1000, 0x0F82, true},      // -128
      {"6502", "BNE", 0x1000, 0x0F81, false},     // -129
      {"65C02", "BRA", 0x1000, 0x1081, true},
      {"65C02", "BRA", 0x1000, 0x0F81, false},
      {"65816", "BRL", 0x1000, 0x9002, true},     // +32767
      {"65816", "BRL", 0x1000, 0x9003, false},    // +32768
      {"65816", "BRL", 0x9000, 0x1003, true},     // -32768
      {"65816", "BRL", 0x9000, 0x1002, false},    // -32769
      {"65816", "BRL", 0xFFF0, 0x10010, true},    // into the next bank
      {"65816", "BRL", 0x12000, 0x12100, true},   // a target above $FFFF
      {"65816", "BRL", 0x12000, 0x1000, false},   // another bank, far away
      {"65VU24", "BRA.W", 0x1000, 0x9002, true},
      {"65VU24", "BRA.W", 0x1000, 0x9003, false},
  };
  for (const Case& c : cases) {
    for (const bool forward : {false, true}) {
      const std::string what = std::string(c.Mnemonic) + " $" + hextext(c.Target).Elements + " from $" +
                               hextext(c.Origin).Elements + (forward ? " forward" : " backward");
      const Assembled r = assemble(source(c.Cpu, c.Origin, {std::string(c.Mnemonic) + " TARGET"},
                                          "EQU TARGET,$" + hextext(c.Target).Elements, forward));
      if (!c.Reached) {
        EXPECT_EQ(r.Errors, 1) << what << "\n" << r.Report;
        EXPECT_EQ(count(r.Report, forward ? "*** Linker Error: Address too far away for branch"
                                           : "*** Error: Address too far away for branch"),
                  1)
            << what << "\n" << r.Report;
        continue;
      }
      ASSERT_EQ(r.Errors, 0) << what << "\n" << r.Report;
      cpu65_FlagZ = false;
      cpu65_PC = c.Origin;
      cpu65_Step();
      EXPECT_EQ(cpu65_PC, c.Target) << what;
    }
  }
}

// PER pushes the low 16 bits of its sum, which a wrapped displacement still
// gives: it takes any target, known or forward, and pushes its low word.
TEST(Limits65, PerPushesTheTargetsLowWord) {
  for (const int64_t target : {int64_t{0xF000}, int64_t{0x12345}, int64_t{0x9003}}) {
    for (const bool forward : {false, true}) {
      const Assembled r =
          assemble(source("65816", 0x1000, {"PER TARGET"}, "EQU TARGET,$" + hextext(target).Elements, forward));
      ASSERT_EQ(r.Errors, 0) << hextext(target).Elements << "\n" << r.Report;
      cpu65_PC = 0x1000;
      cpu65_SP = 0x1FF;
      cpu65_Step();
      EXPECT_EQ(cpu65_PullValue<2>(), target & 0xFFFF) << hextext(target).Elements;
    }
  }
}

// The bank pair of MVN and MVP and the operands of the vector operations,
// known or forward. A single value that fills the field is written whole,
// one byte wider (or negative) is refused. Written joined, a:b, a:b>c or
// a:b>c>d, they are one byte per field: a field of $100 or more is the
// line's error instead of carrying into its neighbour; at $FF it is
// written.
TEST(Limits65, BlockAndVectorOperands) {
  struct Case {
    const char* Cpu;
    const char* Line;   // VALUE is the symbol defined before or after
    const char* Value;
    const char* Bytes;  // "" when refused
  };
  const std::vector<Case> cases = {
      {"65816", "MVN VALUE", "$FFFF", "54 FF FF"},
      {"65816", "MVN VALUE", "$10000", ""},
      {"65816", "MVP VALUE", "$12:$34", "44 34 12"},
      {"65816", "MVP VALUE", "$1:$2:$3", ""},
      {"65816", "MVN VALUE", "-1", ""},
      {"65VU24", "STZ.V VALUE", "$FFFF", "DB 06 FF FF"},
      {"65VU24", "STB.V VALUE", "$10000", ""},
      {"65VU24", "MOV.V VALUE", "$FFFFFF", "DB 02 FF FF FF"},
      {"65VU24", "MOV.V VALUE", "$1000000", ""},
      {"65VU24", "ADC.V VALUE", "$FFFFFFFF", "DB 3A FF FF FF FF"},
      {"65VU24", "SBC.V VALUE", "$100000000", ""},
      {"65VU24", "ADC.V VALUE", "-1", ""},
      // joined fields
      {"65816", "MVN $12:VALUE", "$34", "54 34 12"},
      {"65816", "MVN $12:VALUE", "$FF", "54 FF 12"},
      {"65816", "MVN $12:VALUE", "$100", ""},
      {"65816", "MVN $12:VALUE", "$345", ""},
      {"65816", "MVN VALUE:$34", "$FF", "54 34 FF"},
      {"65816", "MVN VALUE:$34", "$100", ""},
      {"65816", "MVP $7E:VALUE", "$2000", ""},
      {"65816", "MVP $7E:VALUE+1", "$FE", "44 FF 7E"},
      {"65816", "MVP $7E:VALUE+1", "$FF", ""},
      {"65816", "MVN $1:$2:VALUE", "$3", ""},
      {"65VU24", "STZ.V VALUE:$10", "$100", ""},
      {"65VU24", "MOV.V $1:VALUE>$3", "$100", ""},
      {"65VU24", "ADC.V $10:$20>$30>VALUE", "$40", "DB 3A 40 30 20 10"},
      {"65VU24", "ADC.V $10:$20>$30>VALUE", "$140", ""},
      {"65VU24", "SBC.V VALUE:$20>$30>$40", "$100", ""},
  };
  for (const Case& c : cases) {
    for (const bool forward : {false, true}) {
      const std::string what = std::string(c.Line) + " with " + c.Value + (forward ? " forward" : " backward");
      for (int i = 0; i < 8; ++i) mmu_SetByte(0x1000 + i, 0xEE, 1);
      const Assembled r = assemble(source(c.Cpu, 0x1000, {c.Line}, std::string("EQU VALUE,") + c.Value, forward));
      const std::string expected = c.Bytes;
      if (expected.empty()) {
        EXPECT_EQ(r.Errors, 1) << what << "\n" << r.Report;
        continue;
      }
      EXPECT_EQ(r.Errors, 0) << what << "\n" << r.Report;
      EXPECT_EQ(memory(0x1000, static_cast<int64_t>((expected.size() + 1) / 3)), expected) << what;
    }
  }
  // A field beyond a byte names the field, known and forward (unless the
  // joined value is wider than the room its forward reference reserved).
  const Assembled known = assemble({"CPU 65816", "ORG $1000", "MVN $12:$345"});
  EXPECT_EQ(count(known.Report, "*** Error: Each field joined by : or > must be in byte-range (0...255)"), 1)
      << known.Report;
  const Assembled later = assemble({"CPU 65816", "ORG $1000", "MVP $7E:BUF", "EQU BUF,$2000"});
  EXPECT_EQ(count(later.Report, "*** Linker Error: Each field joined by : or > must be in byte-range (0...255)"), 1)
      << later.Report;
}

// LDI and STI move the 16-bit word at an address through A (low byte) and
// Y (high byte). The zero-page form is taken for a word that lies in the
// zero page; a forward operand keeps the absolute form the first pass laid
// out, whatever its final value, so no byte of the first form is left in
// front of the next line. STI ,X has the zero-page form alone (STY has no
// absolute ,X form, and its forward operand needs a selector): at $FF the
// high byte would go to $00+X, where LDI $FF,X reads it from $100+X, so it
// is refused, known and forward. A forward LDI ,X behind a selector is a
// byte as well and takes STI's form and rule; known, it keeps its own.
TEST(Limits65, WordMacrosOnTheZeroPage) {
  struct Case {
    const char* Line;
    const char* Value;
    bool Forward;
    const char* Bytes;  // the macro's bytes, then the RTS behind them; "" when refused
  };
  const std::vector<Case> cases = {
      {"LDI WORD", "$12", false, "A4 13 A5 12 60"},
      {"LDI WORD", "$12", true, "AC 13 00 AD 12 00 60"},
      {"LDI WORD", "$FE", false, "A4 FF A5 FE 60"},
      {"LDI WORD", "$FF", false, "AC 00 01 AD FF 00 60"},
      {"LDI WORD", "$100", false, "AC 01 01 AD 00 01 60"},
      {"LDI WORD,X", "$12", false, "B4 13 B5 12 60"},
      {"LDI WORD,X", "$12", true, "BC 13 00 BD 12 00 60"},
      {"LDI WORD,X", "$FF", false, "BC 00 01 BD FF 00 60"},
      {"LDI <WORD", "$1234", true, "AC 35 00 AD 34 00 60"},
      {"STI WORD", "$12", false, "84 13 85 12 60"},
      {"STI WORD", "$12", true, "8C 13 00 8D 12 00 60"},
      {"STI WORD", "$FF", false, "8C 00 01 8D FF 00 60"},
      {"STI WORD", "$FF", true, "8C 00 01 8D FF 00 60"},
      {"STI WORD,X", "$FE", false, "94 FF 95 FE 60"},
      {"STI WORD,X", "$FF", false, ""},
      {"STI <WORD,X", "$12FE", false, "94 FF 95 FE 60"},
      {"STI <WORD,X", "$12FE", true, "94 FF 95 FE 60"},
      {"STI <WORD,X", "$12FF", false, ""},
      {"STI <WORD,X", "$12FF", true, ""},
      {"LDI <WORD,X", "$12FE", true, "B4 FF B5 FE 60"},
      {"LDI <WORD,X", "$1212", true, "B4 13 B5 12 60"},
      {"LDI <WORD,X", "$12FF", true, ""},
      {"LDI <WORD,X", "$12FE", false, "B4 FF B5 FE 60"},
      {"LDI <WORD,X", "$12FF", false, "BC 00 01 BD FF 00 60"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.Line) + " " + c.Value + (c.Forward ? " forward" : " backward");
    for (int i = 0; i < 8; ++i) mmu_SetByte(0x1000 + i, 0xEE, 1);
    const Assembled r =
        assemble(source("6502", 0x1000, {c.Line, "RTS"}, std::string("EQU WORD,") + c.Value, c.Forward));
    const std::string expected = c.Bytes;
    if (expected.empty()) {
      EXPECT_EQ(r.Errors, 1) << what << "\n" << r.Report;
      EXPECT_EQ(count(r.Report, std::string(c.Forward ? "*** Linker Error" : "*** Error") + ": " +
                                    std::string(c.Line).substr(0, 3) +
                                    ".W ,X parameter must be in range (0...254): at $FF the word would "
                                    "wrap in the zero page"),
                1)
          << what << "\n" << r.Report;
      continue;
    }
    ASSERT_EQ(r.Errors, 0) << what << "\n" << r.Report;
    const int64_t length = static_cast<int64_t>((expected.size() + 1) / 3);
    EXPECT_EQ(memory(0x1000, length), expected) << what;

    // Run: the word at the address is $1234 (at address+X for LDI ,X; STI
    // ,X runs with X = 0, since the processor's own zero-page indexing
    // wraps $FE+X for any X above 1); the zero page byte the low byte's
    // neighbour would wrap to is not.
    const bool selector = c.Line[4] == '<';
    const int64_t value = std::stoll(std::string(c.Value).substr(1), nullptr, 16);
    const int64_t address = selector ? value & 0xFF : value;
    const bool load = c.Line[0] == 'L';
    const int64_t x = load && std::string(c.Line).ends_with(",X") ? 3 : 0;
    // The zero-page ,X form wraps its sum in the zero page.
    const bool zeroPageIndexed = expected.starts_with("B4");
    const auto at = [&](int64_t n) { return zeroPageIndexed ? (address + x + n) & 0xFF : address + x + n; };
    mmu_SetByte(0x00, 0x99, 1);
    mmu_SetByte(0x00 + x, 0x99, 1);
    cpu65_X = static_cast<uint8_t>(x);
    if (load) {
      mmu_SetByte(at(0), 0x34, 1);
      mmu_SetByte(at(1), 0x12, 1);
    } else {
      cpu65_A = 0x34;
      cpu65_Y = 0x12;
    }
    cpu65_PC = 0x1000;
    cpu65_Step();
    cpu65_Step();
    EXPECT_EQ(cpu65_PC, 0x1000 + length - 1) << what;  // on the RTS
    if (load) {
      EXPECT_EQ(cpu65_A, 0x34) << what;
      EXPECT_EQ(cpu65_Y, 0x12) << what;
    } else {
      EXPECT_EQ(memory(address, 2), "34 12") << what;
    }
    EXPECT_EQ(mmu_GetByte(0x00, 1), 0x99) << what;
  }
}

// A word stored with STI <BUF,X and loaded back with LDI <BUF,X comes back
// whole for any X, BUF defined before the code or after it: both lines take
// the zero-page form, so they meet at the same two bytes (at BUF = $FE and
// X = 1 the high byte's address wraps to $00 for both).
TEST(Limits65, AStoredWordLoadsBackThroughTheSameOperand) {
  for (const char* cpu : {"6502", "65VU24"}) {
    for (const bool forward : {false, true}) {
      const Assembled r =
          assemble(source(cpu, 0x1000, {"STI <BUF,X", "LDI <BUF,X", "RTS"}, "EQU BUF,$FE", forward));
      const std::string what = std::string(cpu) + (forward ? " forward" : " backward");
      ASSERT_EQ(r.Errors, 0) << what << "\n" << r.Report;
      EXPECT_EQ(memory(0x1000, 9), "94 FF 95 FE B4 FF B5 FE 60") << what;
      for (const int x : {0, 1, 0x0F}) {
        for (int64_t a = 0; a < 0x120; ++a) mmu_SetByte(a, 0xEE, 1);
        cpu65_X = static_cast<uint8_t>(x);
        cpu65_A = 0x34;
        cpu65_Y = 0x12;
        cpu65_PC = 0x1000;
        cpu65_Step();
        cpu65_Step();
        cpu65_A = 0;
        cpu65_Y = 0;
        cpu65_Step();
        cpu65_Step();
        EXPECT_EQ(cpu65_PC, 0x1008) << what << " X=" << x;  // on the RTS
        EXPECT_EQ(cpu65_A, 0x34) << what << " X=" << x;
        EXPECT_EQ(cpu65_Y, 0x12) << what << " X=" << x;
      }
    }
  }
}

// Two forward references in one statement: when the first one's value is
// refused, the second still finds the statement; its message is the one
// line of the statement, and what the other reference held is in place.
TEST(Limits65, TwoForwardReferencesOfOneStatement) {
  const Assembled words = assemble({"CPU 65816", "ORG $1000", "DCW FIRST,SECOND", "DCB 1", "EQU FIRST,$10000",
                                    "EQU SECOND,$1234"});
  EXPECT_EQ(words.Errors, 1) << words.Report;
  EXPECT_EQ(count(words.Report, "*** Linker Error: DCD.W parameter must be in word-range"), 1) << words.Report;
  EXPECT_EQ(count(words.Report, "Cannot assemble empty line"), 0) << words.Report;

  const Assembled bytes = assemble({"CPU 65816", "ORG $1000", "DCB <FIRST,>FIRST,<SECOND", "EQU FIRST,$1234",
                                    "EQU SECOND,$56"});
  EXPECT_EQ(bytes.Errors, 0) << bytes.Report;
  EXPECT_EQ(memory(0x1000, 3), "34 12 56");

  // Each name never defined still has its line; a defined one beside it is stored.
  const Assembled undefined = assemble({"CPU 65816", "ORG $1000", "DCW NEVER,SECOND", "DCW NEVER,NOWHERE",
                                        "EQU SECOND,$1234"});
  EXPECT_EQ(undefined.Errors, 3) << undefined.Report;
  EXPECT_EQ(count(undefined.Report, "*** Linker Error: Symbol could not be resolved"), 3) << undefined.Report;
  EXPECT_EQ(memory(0x1000, 4), "FF FF 34 12");

  // The 68QZ64 writes each reference into its own field.
  const Assembled fields = assemble({"CPU 68QZ64", "ORG $1000", "MOVE.L FIRST,SECOND", "RTS",
                                     "EQU FIRST,$123456789", "EQU SECOND,$2000"});
  EXPECT_EQ(fields.Errors, 1) << fields.Report;
  EXPECT_EQ(count(fields.Report, "*** Linker Error"), 1) << fields.Report;
  const std::size_t listed = fields.Report.find("// MOVE.LFIRST,SECOND");
  ASSERT_NE(listed, std::string::npos) << fields.Report;
  const std::size_t start = fields.Report.find_last_of("\r\n", listed) + 1;
  EXPECT_NE(fields.Report.substr(start, listed - start).find("CE 00002000"), std::string::npos) << fields.Report;
  EXPECT_EQ(memory(0x1006, 5), "CE 00 00 20 00");
}

}  // namespace
}  // namespace tav
