// Whole programs that once lost part of themselves without a word: a module
// skip that swallowed the rest, 65C02 bytes from a macro under the 6502,
// include names that begin with ".", bytes past the 65 family's last address.
// Each row is assembled as the person's document is, from a folder of its
// own; it either gives exactly its bytes or says why at its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "assembler/driver.h"
#include "assembler/hooks.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler_testing.h"
#include "tests/temp_folder.h"
#include "tools/diag.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

struct Row {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;  // beside and above doc/main.asm
  std::vector<std::string> Lines;                           // of doc/main.asm
  int64_t Start;                                            // the object's first address
  std::string Bytes;                                        // the object's bytes ("": not looked at)
  std::vector<std::string> Errors;                          // the error lines, in order
};

const std::string kLib =
    "MDL PRINTIT\rLDA #1\rRTS\rMDE PRINTIT\rMDL CLEARIT\rLDA #0\rRTS\rMDE CLEARIT\rMDL BEEP\rLDA #7\rRTS\rMDE BEEP\r";
const std::vector<std::string> kLibMain = {"CPU 6502", "ORG $1000", "JSR PRINTIT",  "INS lib.asm",
                                           "LBL MAIN", "LDA #$41",  "JSR PRINTIT", "JMP MAIN"};

const std::vector<Row> kRows = {
    // Modules: an MDE ends the skip whatever follows it; a skip still open at
    // the end of its file and an MDL inside a skip are errors at their lines.
    {"NamedModuleEnds", {{"doc/lib.asm", kLib}}, kLibMain, 0x1000,
     "20 03 10 A9 01 60 A9 41 20 03 10 4C 06 10", {}},
    {"ModuleEndWithComment", {}, {"CPU 6502", "ORG $1000", "MDL X", "NOP", "mde ; end of X", "RTS"}, 0x1000, "60", {}},
    {"LastModuleWithoutEnd",
     {{"doc/lib.asm", "MDL PRINTIT\rLDA #1\rRTS\rMDE\rMDL BEEP\rLDA #7\rRTS\r"}},
     {"CPU 6502", "ORG $1000", "JSR PRINTIT", "INS lib.asm", "LBL MAIN", "JMP MAIN"}, 0x1000,
     "20 03 10 A9 01 60 4C 06 10",
     {"*** Error: Module BEEP has no MDE before the end of its file: MDLBEEP"}},
    {"OpenModuleInTheMainSource", {}, {"CPU 6502", "ORG $1000", "NOP", "MDL X", "LDA #1", "RTS"}, 0x1000, "EA",
     {"*** Error: Module X has no MDE before the end of its file: MDLX"}},
    {"ModuleInsideASkip", {}, {"CPU 6502", "ORG $1000", "MDL A", "NOP", "MDL B", "NOP", "MDE", "RTS"}, 0x1000, "60",
     {"*** Error: MDL B inside module A, which has no MDE before it (modules do not nest): MDLB"}},
    // The 65 word macros only where the processor has their instructions.
    {"PushWordOn6502", {}, {"CPU 6502", "ORG $1000", "PHI.W", "NOP"}, 0x1000, "EA",
     {"*** Error: PHI.W needs PHY, which CPU 6502 does not have: PHI.W"}},
    {"PullWordOn6502", {}, {"CPU 6502", "ORG $1000", "PLI", "NOP"}, 0x1000, "EA",
     {"*** Error: PLI.W needs PLY, which CPU 6502 does not have: PLI"}},
    {"IndirectWordOn6502", {}, {"CPU 6502", "ORG $1000", "LDI.W ($12)", "NOP"}, 0x1000, "EA",
     {"*** Error: LDI.W needs LDA (zp), which CPU 6502 does not have: LDI.W($12)"}},
    {"ThoseOn65C02", {}, {"CPU 65C02", "ORG $1000", "PHI.W", "PLI.W", "LDI.W ($12)"}, 0x1000,
     "5A 48 68 7A A0 01 B1 12 A8 B2 12", {}},
    {"FormsOf6502InstructionsOn6502", {}, {"CPU 6502", "ORG $1000", "LDI.W #$1234", "STI.W $20", "LDI.W $20,X"},
     0x1000, "A0 12 A9 34 84 21 85 20 B4 21 B5 20", {}},
    // Include names that begin with "." or "..", beside and above the
    // including file, in any case.
    {"IncludesNamedFromHere",
     {{"doc/x.asm", "DCB 1\r"}, {"up.asm", "DCB 2\r"}, {"doc/sub/y.asm", "DCB 3\r"}},
     {"CPU 6502", "ORG $1000", "INS ./x.asm", "INS ../up.asm", "asm ./sub/y.asm"}, 0x1000, "01 02 03", {}},
    // Nothing stored past $FFFFFF on the 65 family: one error at the line.
    {"DataAtTheTop", {}, {"CPU 65VU24", "ORG $FFFFFC", "DCB 1,2,3,4"}, 0xFFFFFC, "01 02 03 04", {}},
    {"DataPastTheTop", {}, {"CPU 65VU24", "ORG $FFFFFE", "DCB 1,2,3,4"}, 0, "",
     {"*** Error: Statement lies beyond the address space ($FFFFFF): DCB1,2,3,4"}},
    {"DataBelowZero", {}, {"CPU 65VU24", "ORG -1", "DCB 1,2"}, 0, "",
     {"*** Error: Statement lies beyond the address space ($FFFFFF): DCB1,2"}},
    {"InstructionAtTheTop", {}, {"CPU 6502", "ORG $FFFFFD", "LDA $1234"}, 0xFFFFFD, "AD 34 12", {}},
    {"InstructionPastTheTop", {}, {"CPU 6502", "ORG $FFFFFE", "LDA $1234"}, 0, "",
     {"*** Error: Statement lies beyond the address space ($FFFFFF): LDA$1234"}},
    {"OrgGapPastTheTop", {}, {"CPU 65VU24", "ORG $FFFFF0", "NOP", "ORG $1000001"}, 0, "",
     {"*** Error: ORG gap lies beyond the address space ($FFFFFF): ORG$1000001"}},
};

// A row is named by its name alone in a failure.
void PrintTo(const Row& row, std::ostream* os) { *os << row.Name; }

class WholeProgram : public ::testing::TestWithParam<Row> {};

TEST_P(WholeProgram, GivesItsBytesOrSaysWhy) {
  const Row& row = GetParam();
  testing::TempFolder folder("tavolia-pelzar");
  const std::string dir = folder.path().string() + "/";
  fs::create_directories(dir + "doc/sub");
  for (const auto& [name, text] : row.Files) std::ofstream(dir + name, std::ios::binary) << text;
  asmtest::machine(true);
  asm_CPUType = 255;  // chosen by the source
  asm_Family65 = false;
  asm_OptBinarySave = 0;
  std::string source;
  for (const std::string& l : row.Lines) source += l + "\r";
  asm_AssembleResult r;
  {
    CaptureOutput quiet;
    r = asm_Assemble(Text(source), dir + "doc/main.asm", 139);
  }
  std::vector<std::string> errors;
  for (const std::string& e : asm_ListingLines)
    if (e.starts_with("***")) errors.push_back(e);
  EXPECT_EQ(errors, row.Errors);
  EXPECT_EQ(asm_ErrorCount, static_cast<int64_t>(row.Errors.size()));
  if (!row.Bytes.empty()) {
    EXPECT_EQ(asm_StartAddress, row.Start);
    EXPECT_EQ(asmtest::memory(asm_StartAddress, asm_LocationCounter - asm_StartAddress), row.Bytes);
  }
  EXPECT_EQ(r.ObjectText.empty(), !row.Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, WholeProgram, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tav
