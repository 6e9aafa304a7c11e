// Meta-commands: every command once, the accepted spellings and the errors.
#include <gtest/gtest.h>

#include "assembler/state.h"
#include "basic/linecompiler.h"
#include "basic/meta.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

// The tests drive compiler and assembler options through meta-commands and check the global option
// variables afterwards. Each table row ties a command to the option it sets, held either as a
// 64-bit word or as a byte; one pointer is set, the other is null, and read and write pick the
// right one. The table goes straight to bas_MetaCommand, spellings and errors go through
// bas_CompileLine, and the last test compiles a whole program. The options are globals that
// survive both a compilation and bas_Reset.
struct Row {
  std::string command;
  int64_t* word;
  uint8_t* byte;
  int64_t value;
};

// A row without a word pointer must have a byte pointer, as that one is then followed unchecked.
int64_t read(const Row& r) { return r.word != nullptr ? *r.word : *r.byte; }
// The value is narrowed for byte options, which is harmless for the 0 and 1 written here.
void write(const Row& r, int64_t v) {
  if (r.word != nullptr) *r.word = v;
  else *r.byte = static_cast<uint8_t>(v);
}

using MetaTest = BasicTest;

TEST_F(MetaTest, EveryCommandSetsItsOption) {
  const std::vector<Row> rows = {
      {"ASMBINARYOFF", nullptr, &asm_OptBinary, 0},        {"ASMBINARYON", nullptr, &asm_OptBinary, 1},
      {"ASMLISTOFF", nullptr, &asm_OptList, 0},            {"ASMLISTON", nullptr, &asm_OptList, 1},
      {"ASMSOURCEOFF", nullptr, &asm_OptSource, 0},        {"ASMSOURCEON", nullptr, &asm_OptSource, 1},
      {"ASMSTATISTICOFF", nullptr, &asm_OptStatistic, 0},  {"ASMSTATISTICON", nullptr, &asm_OptStatistic, 1},
      {"ASMSYMBOLSOFF", nullptr, &asm_OptSymbols, 0},      {"ASMSYMBOLSON", nullptr, &asm_OptSymbols, 1},
      {"ASSEMBLYSAVE", nullptr, &bas_OptAssemblySave, 1},  {"ASSEMBLYEDIT", nullptr, &bas_OptAssemblySave, 0},
      {"LISTOFF", nullptr, &bas_OptList, 0},               {"LISTON", nullptr, &bas_OptList, 1},
      {"PRINTEROFF", nullptr, &bas_OptPrinter, 0},         {"PRINTERON", nullptr, &bas_OptPrinter, 1},
      {"SOURCEOFF", nullptr, &bas_OptSource, 0},           {"SOURCEON", nullptr, &bas_OptSource, 1},
      {"STATISTICOFF", nullptr, &bas_OptStatistic, 0},     {"STATISTICON", nullptr, &bas_OptStatistic, 1},
      {"SYMBOLSOFF", nullptr, &bas_OptSymbols, 0},         {"SYMBOLSON", nullptr, &bas_OptSymbols, 1},
      {"UNOPTIMIZEDOFF", nullptr, &bas_OptUnoptimized, 0}, {"UNOPTIMIZEDON", nullptr, &bas_OptUnoptimized, 1},
      {"OPTIMIZEOFF", &bas_OptOptimize, nullptr, 0},       {"OPTIMIZEREDUNDANT", &bas_OptOptimize, nullptr, 1},
      {"OPTIMIZEON", &bas_OptOptimize, nullptr, 2},        {"CHECKSTACKOVERFLOWON", nullptr, &bas_OptCheckStack, 1},
      {"CHECKSTACKOVERFLOWOFF", nullptr, &bas_OptCheckStack, 0},
      {"VARIABLES64BIT", nullptr, &bas_OptVariables64, 1}, {"VARIABLES32BIT", nullptr, &bas_OptVariables64, 0},
  };
  bas_Reset();
  for (const Row& r : rows) {
    // The option first gets a value other than the expected one, so a command that does nothing
    // fails: an expected 0 starts from 1, and an expected 1 or 2 starts from 0.
    write(r, r.value == 0 ? 1 : 0);
    bas_MetaCommand(Text(r.command));
    EXPECT_EQ(read(r), r.value) << r.command;
  }
  EXPECT_EQ(bas_ErrorCount, 0);
}

TEST_F(MetaTest, MetaLinesAreTrimmedUpperCasedAndFreeOfBlanks) {
  bas_Reset();
  for (const std::string line : {"@ asm list off", "@asmListOff", "@  A S M L I S T O F F  "}) {
    // The option is switched on again before each spelling; otherwise the first success would hide
    // a failure of the later ones.
    asm_OptList = 1;
    bas_CompileLine(Text(line));
    EXPECT_EQ(asm_OptList, 0) << line;
    // Meta lines do not count as statement lines.
    EXPECT_EQ(bas_StatementLineCount, 0);
  }
  EXPECT_EQ(bas_ErrorCount, 0);
}

TEST_F(MetaTest, IllegalCommandsAreError160AndChangeNothing) {
  bas_Reset();
  const uint8_t list = bas_OptList;
  // Names must match in full once blanks are gone: a letter too many or too few, a trailing 1 or
  // semicolon, and the bare stem OPTIMIZE are all refused, each adding one error.
  for (const std::string line : {"@", "@LISTONX", "@LISTO", "@LISTON 1", "@OPTIMIZE", "@LISTON;"}) {
    bas_CompileLine(Text(line));
  }
  EXPECT_EQ(bas_ErrorCount, 6);
  EXPECT_EQ(bas_OptList, list);
  EXPECT_EQ(bas_SourceLines.Done[1], Text("*** Fehler 160 - Illegal meta-command"));
}

TEST_F(MetaTest, MetaCommandsHoldForTheStatementsAfterThemAndLastBeyondTheCompilation) {
  // Pair removal stops where OPTIMIZEOFF stands; the last report option decides.
  compile({"@OPTIMIZEREDUNDANT", "@SOURCEOFF", "BEGIN", "@SOURCEON", "@OPTIMIZEOFF", "END"});
  // Of two commands for the same option the later wins: optimizing goes from 1 to 0 and the source
  // option from 0 to 1, and both values are still there after the compilation.
  EXPECT_EQ(bas_OptOptimize, 0);
  EXPECT_EQ(bas_OptSource, 1);
  // Meta lines produce no listing line and no code.
  const std::vector<std::string> b = body();
  EXPECT_EQ(b, (std::vector<std::string>{"BAS  ", "BAS  BEGIN", std::string(9, ' ') + "LBL  PROGRAM", "BAS  END",
                                          std::string(9, ' ') + "JSR  RT.STACKINIT",
                                          std::string(9, ' ') + "JMP  EXITTOSHELL"}));
  bas_Reset();
  EXPECT_EQ(bas_OptOptimize, 0);  // the reset leaves options alone
}

}  // namespace
}  // namespace tav
