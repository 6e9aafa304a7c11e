// A 65VU24 program, assembled by Pelzar, works with host files through the
// BIOS: it creates a file, writes it, reads it back to the end, renames
// it and deletes it, all inside a temporary root. The direct page stays at
// 0, where the file commands find their arguments ($00-$0F) and leave
// their results ($0000, $0001).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "cpu65/run.h"
#include "cpu65/state.h"
#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Sets the 24-bit address of a label into the argument cell at offset.
std::string argument(const std::string& label, int offset) {
  const std::string o = std::to_string(offset);
  return "LDA #<" + label + "\rSTA " + o + "\rLDA #>" + label + "\rSTA " + o + "+1\rLDA #0\rSTA " + o +
         "+2\rSTA " + o + "+3\r";
}

// Z clear: the command failed.
std::string checked() {
  static int n = 0;
  const std::string ok = "OK" + std::to_string(++n);
  return "BEQ " + ok + "\rJMP FAIL\rLBL " + ok + "\r";
}

std::string program() {
  std::string s = "CPU 65VU24\rORG $2000\r";
  s += argument("NAME", 0) + "COP #$89\r" + checked();                      // FSCreate
  s += "LDA #1\rSTA 4\rSTA 5\rCOP #$8A\r" + checked();                       // FSOpen slot 1, read-write
  s += "LDA #1\rSTA $0200\rLDA #\"3\"\rSTA $0201\r";                      // "3" at $0200
  s += "LDA #1\rSTA 0\rLDA #129\rSTA 1\rCOP #$8E\r" + checked();             // FSSetInfo length 3
  s += argument("TEXT", 0) + "LDA #1\rSTA 4\rCOP #$95\r" + checked();        // FSWriteStr
  s += "LDA #1\rSTA 0\rCOP #$8B\r" + checked();                              // FSClose
  s += argument("NAME", 0) + "LDA #2\rSTA 4\rLDA #0\rSTA 5\rCOP #$8A\r" + checked();  // read-only, slot 2
  s += "LDX #0\rLBL READ\rLDA #2\rSTA 0\rCOP #$90\rBVS ENDED\rLDA $01\rSTA COPY,X\rINX\rJMP READ\r";
  s += "LBL ENDED\rCOP #$80\rLDA $00\rSTA ERROR\r";                    // FSError: 23
  s += "LDA #2\rSTA 0\rCOP #$8B\r";
  s += argument("NAME", 0) + argument("NEW", 4) + "COP #$99\r" + checked();  // FSRename
  s += "LDA #$11\rSTA RESULT\rCOP #$7F\r";
  s += "LBL FAIL\rLDA #$EE\rSTA RESULT\rCOP #$7F\r";
  s += "LBL NAME\rDCB 7\rBCH \"dat.txt\"\r";
  s += "LBL NEW\rDCB 7\rBCH \"neu.txt\"\r";
  s += "LBL TEXT\rDCB 3\rBCH \"A\"\rDCB 0,$FF\r";
  s += "LBL RESULT\rDCB 0\rLBL ERROR\rDCB 0\rLBL COPY\rDSB 0,8\r";
  s += "LBL DELETE\r" + argument("NEW", 0) + "COP #$98\r" + checked() + "LDA #$22\rSTA RESULT\rCOP #$7F\r";
  return s;
}

int64_t symbol(const std::string& name) {
  for (const asm_Symbol& s : asm_SymbolTable)
    if (s.Name.Elements == name) return s.Value;
  return -1;
}

TEST(Cop65Program, CreatesWritesReadsRenamesAndDeletesAFile) {
  const fs::path root = tav::testing::testFolder("tav_cop65prog");
  ASSERT_FALSE(root.empty());
  CaptureOutput out;
  asm_ResetDefaults();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  asm_Assemble(Text(program()), "/nowhere/files.asm", 139);
  ASSERT_EQ(asm_ErrorCount, 0) << out.text();
  FSRootFolder = root.string() + "/";
  FSPrefix = FSRootFolder;
  FSPickedFolders.clear();
  FSPicks.clear();
  FSResetFileTable();

  cpu65_D = 0;
  cpu65_PC = 0x2000;
  cpu65_RunFor(20000);
  EXPECT_EQ(mmu_GetByte(symbol("RESULT"), 1), 0x11) << out.text();
  EXPECT_EQ(mmu_GetByte(symbol("ERROR"), 1), 23);
  const std::string bytes = {'A', '\0', '\xFF'};
  std::string copy;
  for (int i = 0; i < 3; ++i) copy.push_back(static_cast<char>(mmu_GetByte(symbol("COPY") + i, 1)));
  EXPECT_EQ(copy, bytes);
  EXPECT_FALSE(fs::exists(root / "dat.txt"));
  std::ifstream in(root / "neu.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

  cpu65_PC = symbol("DELETE");
  cpu65_RunFor(1000);
  EXPECT_EQ(mmu_GetByte(symbol("RESULT"), 1), 0x22);
  EXPECT_FALSE(fs::exists(root / "neu.txt"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace tav
