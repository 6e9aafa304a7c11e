// The line compiler: line numbers, labels, program headers, BEGIN and END,
// memory statements, DATA, the keyword order and the debug and listing lines.
#include <gtest/gtest.h>

#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

// These tests feed BASIC source to the line compiler and compare the assembler lines it generates,
// the error numbers it reports and the global bas_ state it leaves. Single statements go through
// line() after fresh(), and state builds up from one line() to the next, so the order of calls
// within a test matters. Whole programs go through compile(), after which body() and output() give
// the finished text. Several tests set the block, frame or procedure state by hand to put the
// compiler in the middle of a procedure without compiling one. In the compile() results this
// padding stands before each mnemonic.
const std::string col(9, ' ');

class LineCompilerTest : public BasicTest {
 protected:
  // The target is chosen before the reset, so the reset already runs with it. Tests that loop call
  // this once per case to keep errors and program state from leaking into the next one.
  void fresh(int64_t target = 2) {
    useTarget(target);
    bas_Reset();
  }
};

using Lines = std::vector<std::string>;

TEST_F(LineCompilerTest, LineNumbersAndLabels) {
  fresh();
  EXPECT_EQ(line("10"), Lines{"LBLLINE.10"});
  EXPECT_EQ(line("LOOP:"), Lines{"LBLLOOP"});
  EXPECT_EQ(line("20 LOOP2:"), (Lines{"LBLLINE.20", "LBLLOOP2"}));
  // A lone colon is accepted as a label with an empty name; with text after it, as in ":1", the
  // line is error 140 instead.
  EXPECT_EQ(line(":"), Lines{"LBL"});
  EXPECT_EQ(line("30 END"), (Lines{"LBLLINE.30", "JMPEXITTOSHELL"}));
  EXPECT_TRUE(errors().empty());
}

// The statement words come from the line compiler's one table; each one
// is a word (an empty one would begin every statement).
TEST(StatementKeywords, EveryRowHoldsAWord) {
  const std::vector<std::string_view> words = bas_StatementKeywords();
  EXPECT_FALSE(words.empty());
  for (const std::string_view w : words) EXPECT_FALSE(w.empty()) << words.size() << " rows";
}

// A header moves bas_ProgramState from 0 to 1 and sets the kind, 0 for PROGRAM and 1 for COMMAND.
// An address after a comma becomes an ORG ahead of the jump to the main program; on target 2 a
// COMMAND without one gets $8000.
TEST_F(LineCompilerTest, ProgramHeaders) {
  struct Case {
    std::string source;
    Lines lines;
    int64_t state, kind;
  };
  const std::vector<Case> cases = {
      {"PROGRAM P", {"JMPPROGRAM"}, 1, 0},
      {"PROGRAM X, $2000", {"ORG$2000", "JMPPROGRAM"}, 1, 0},
      {"COMMAND C", {"ORG$8000", "JMPPROGRAM"}, 1, 1},
      {"COMMAND C,$9000", {"ORG$9000", "JMPPROGRAM"}, 1, 1},
  };
  for (const Case& c : cases) {
    fresh();
    // The header records how many procedures exist when it is met, so three empty entries must
    // come back as a bas_RuntimeProcCount of 3.
    bas_ProcTable.resize(3);  // declared by the runtime header
    EXPECT_EQ(line(c.source), c.lines) << c.source;
    EXPECT_EQ(bas_ProgramState, c.state);
    EXPECT_EQ(bas_ProgramKind, c.kind);
    EXPECT_EQ(bas_RuntimeProcCount, 3);
    EXPECT_TRUE(errors().empty());
  }
  // On the 68QZ64 a command without address stays at the program's start
  // ($10000): $8000 lies below it; an address given is kept.
  fresh(3);
  EXPECT_EQ(line("COMMAND C"), Lines{"JMPPROGRAM"});
  EXPECT_EQ(bas_ProgramKind, 1);
  fresh(3);
  EXPECT_EQ(line("COMMAND C,$20000"), (Lines{"ORG$20000", "JMPPROGRAM"}));
  // Only a comma may follow the name. Any other separator gives error 117, and the refused header
  // emits nothing and leaves the state at 0, as if no header had been read.
  for (const std::string bad : {"PROGRAM X;$2000", "PROGRAM X:1", "COMMAND X;1"}) {
    fresh();
    EXPECT_TRUE(line(bad).empty()) << bad;
    EXPECT_EQ(errors(), std::vector<int64_t>{117}) << bad;
    EXPECT_EQ(bas_ProgramState, 0);
  }
}

// A second header is error 103, and a header after generated code is error 101.
TEST_F(LineCompilerTest, ProgramHeaderErrors) {
  fresh();
  line("PROGRAM A");
  line("PROGRAM B");
  EXPECT_EQ(errors(), std::vector<int64_t>{103});

  fresh();
  // Setting the flag by hand stands for code emitted by an earlier statement.
  bas_CodeEmitted = 1;
  line("COMMAND A");
  EXPECT_EQ(errors(), std::vector<int64_t>{101});

  // Labels alone are no code: a header after them is fine.
  compile({"10", "START:", "PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  // DATAMEM emits just a label, so a header may still follow it, while PROMEM emits a jump and an
  // ORG, which count as code.
  compile({"DATAMEM", "PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  compile({"PROMEM $3000", "PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(errors(), std::vector<int64_t>{101});
}

// bas_ProgramState runs 0, 1 after the header, 2 after BEGIN and 3 after END. BEGIN in state 2 is
// error 105, END in state 3 is 127, and END in state 1 is 104; END in state 0 passes without
// error.
TEST_F(LineCompilerTest, BeginAndEndOfTheMainProgram) {
  struct Case {
    std::vector<std::string> source;
    std::vector<int64_t> errors;
  };
  const std::vector<Case> cases = {
      {{"PROGRAM P", "BEGIN", "END"}, {}},
      {{"BEGIN", "END"}, {}},
      {{"END"}, {}},                                    // no header: the final jump all the same
      {{"PROGRAM P", "BEGIN", "BEGIN", "END"}, {105}},
      {{"PROGRAM P", "BEGIN", "END", "END"}, {127}},
      {{"PROGRAM P", "END"}, {104}},
  };
  for (const Case& c : cases) {
    fresh();
    for (const std::string& s : c.source) line(s);
    EXPECT_EQ(errors(), c.errors) << c.source.back();
  }
  fresh();
  EXPECT_EQ(line("BEGIN"), Lines{"LBLPROGRAM"});
  EXPECT_EQ(bas_ProgramState, 2);
  EXPECT_EQ(line("END"), Lines{"JMPEXITTOSHELL"});
  EXPECT_EQ(bas_ProgramState, 3);
  fresh();
  line("COMMAND C");
  EXPECT_EQ(line("END"), (Lines{"RTS"}));  // before the main BEGIN: error 104 and a return
  EXPECT_EQ(errors(), std::vector<int64_t>{104});
}

// Block kind 3 is a procedure body, and frame kind 1 means it has a frame to take down: target 3
// does so in line before RTS, target 2 jumps to a shared routine instead. Without a frame both
// just return.
TEST_F(LineCompilerTest, EndOfAProcedureBodyReturnsAndForgetsTheLocals) {
  struct Case {
    int64_t target, frame;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {3, 1, {"UNLINKRD,RC", "RTS"}},
      {2, 1, {"JMPLINK.DISPOSE"}},
      {3, 0, {"RTS"}},
      {2, 0, {"RTS"}},
  };
  for (const Case& c : cases) {
    fresh(c.target);
    bas_BlockKind = 3;
    bas_FrameKind = c.frame;
    bas_LocalTable.push_back({Text("L"), 2, 2, 0, 0});
    bas_LocalSize = 2;
    // The value 7 differs from both expected results, so the check below proves that END sets the
    // register counter back, to 3 on target 3 and to 0 on target 2.
    bas_NextRegister = 7;
    EXPECT_EQ(line("END"), c.lines);
    EXPECT_EQ(bas_BlockKind, 0);
    EXPECT_EQ(bas_FrameKind, 0);
    EXPECT_TRUE(bas_LocalTable.empty());
    EXPECT_EQ(bas_LocalSize, 0);
    EXPECT_EQ(bas_NextRegister, c.target == 3 ? 3 : 0);
    EXPECT_TRUE(errors().empty());
  }
  fresh();
  // END closes a procedure only from block kind 3; with kind 1 it is error 104.
  bas_BlockKind = 1;
  line("END");
  EXPECT_EQ(errors(), std::vector<int64_t>{104});
}

// These statements take the place of a body: they store a call target in the current procedure's
// entry, close the block and drop its locals, all without emitting code. EXTERNAL and FORWARD
// store fixed marks, ROMCALL the address given, in hex or decimal.
TEST_F(LineCompilerTest, BodilessProcedureHeaders) {
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"EXTERNAL", 0xFFFE}, {"FORWARD", 0xFFFD}, {"ROMCALL $FFD2", 0xFFD2}, {"ROMCALL 4096", 4096}};
  for (const auto& [source, target] : cases) {
    fresh();
    bas_ProcTable.resize(2);
    bas_ProcIndex = 1;
    // Block kind 2 is the state in which a header still waits for its body; the statements under
    // test need it, and bas_ProcIndex must point at a valid entry.
    bas_BlockKind = 2;
    bas_LocalTable.emplace_back();
    EXPECT_TRUE(line(source).empty());
    EXPECT_EQ(bas_ProcTable[1].CallTarget, target) << source;
    EXPECT_EQ(bas_BlockKind, 0);
    EXPECT_TRUE(bas_LocalTable.empty());
    EXPECT_TRUE(errors().empty());
  }
  fresh();
  line("EXTERNAL");  // no header before it, and an empty procedure table
  EXPECT_EQ(errors(), std::vector<int64_t>{110});
}

TEST_F(LineCompilerTest, MemoryStatements) {
  fresh(2);
  // The operand is copied into the EQU as it was written, hex or decimal, while bas_VarMemory
  // holds its value. A later VARMEM replaces the earlier value.
  EXPECT_EQ(line("VARMEM $4000"), Lines{"EQUVAR,$4000"});
  EXPECT_EQ(bas_VarMemory, 0x4000);
  EXPECT_EQ(line("VARMEM 100"), Lines{"EQUVAR,100"});
  EXPECT_EQ(bas_VarMemory, 100);
  // Target 2 splits the array address into a bank and a 16-bit offset and emits nothing: $23000
  // gives bank 2 and offset $3000. Target 3 below keeps it whole, emits an EQU and marks the bank
  // as unused with -1.
  EXPECT_TRUE(line("ARRMEM $23000").empty());
  EXPECT_EQ(bas_ArrayMemory, 0x23000);
  EXPECT_EQ(bas_ArrayBank, 2);
  EXPECT_EQ(bas_ArrayOffset, 0x3000);
  // The jump must come before the ORG: it is still placed at the old address and carries execution
  // over to the new one.
  EXPECT_EQ(line("PROMEM $3000"), (Lines{"JMP$3000", "ORG$3000"}));

  fresh(3);
  EXPECT_EQ(line("ARRMEM $23000"), Lines{"EQUARRAY,$23000"});
  EXPECT_EQ(bas_ArrayMemory, 0x23000);
  EXPECT_EQ(bas_ArrayBank, -1);
  EXPECT_EQ(bas_ArrayOffset, 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(LineCompilerTest, MemoryStatementsChangeTheTail) {
  useTarget(3);
  compile({"VARMEM $4000", "ARRMEM $50000", "BEGIN", "END"});
  std::vector<std::string> all = output();
  // The program declares no variables or arrays, so both end labels lie at their start plus 0, one
  // offset being written in hex and the other in decimal.
  EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
            (std::vector<std::string>{"", col + "EQU  ENDOFVAR,VAR+$0", col + "EQU  ENDOFARRAY,ARRAY+0"}));
}

// Without DATAMEM the lines gather in bas_DataLines for the tail; after it each DATA statement
// emits at once and bas_DataLines stays empty. Numbers share one line per statement, but each
// string gets a BST of its own, and an unquoted string such as D gains quotes.
TEST_F(LineCompilerTest, DataCollectedForTheTailOrEmittedInPlace) {
  fresh();
  EXPECT_TRUE(line("DATA BYTE 1, 2, 3").empty());
  EXPECT_TRUE(line("DATA INTEGER -1,$FF").empty());  // -1 as the INTEGER's two's complement
  EXPECT_TRUE(line("DATA LONGINT 65536").empty());
  EXPECT_TRUE(line("DATA STRING \"A\", \"B C\",D").empty());
  EXPECT_EQ(bas_DataLines, (std::vector<Text>{Text("DCB  1,2,3"), Text("DCW  65535,$FF"), Text("DCL  65536"),
                                               Text("BST  \"A\""), Text("BST  \"B C\""), Text("BST  \"D\"")}));
  fresh();
  EXPECT_EQ(line("DATAMEM"), Lines{"LBLDATA"});
  EXPECT_EQ(line("DATA STRING \"A\",\"B\""), (Lines{"BST  \"A\"", "BST  \"B\""}));
  EXPECT_EQ(line("DATA BYTE 7"), (Lines{"DCB  7"}));
  EXPECT_TRUE(bas_DataLines.empty());
  EXPECT_TRUE(errors().empty());
}

// A missing or unknown type is error 132. DATAMEM may come once (144) and only before any DATA has
// been collected (145), so a program's data never ends up split between the tail and the code.
TEST_F(LineCompilerTest, DataErrors) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<int64_t>>> cases = {
      {{"DATA REAL 1.5"}, {132}},
      {{"DATA 1,2"}, {132}},
      {{"DATAMEMX"}, {132}},  // a DATA line, not DATAMEM
      {{"DATA STRING \"A\";\"B\""}, {117}},
      {{"DATAMEM", "DATAMEM"}, {144}},
      {{"DATA BYTE 1", "DATAMEM"}, {145}},
  };
  for (const auto& [source, codes] : cases) {
    fresh();
    for (const std::string& s : source) line(s);
    EXPECT_EQ(errors(), codes) << source.back();
  }
}

TEST_F(LineCompilerTest, DataLinesInTheTail) {
  compile({"DATA BYTE 1", "DATA STRING \"X\"", "BEGIN", "END"});
  const std::vector<std::string> all = output();
  auto at = std::find(all.begin(), all.end(), "\r" + col + "LBL  DATA");
  // This has to be an ASSERT, since the lines below read the elements after the one found.
  ASSERT_NE(at, all.end());
  EXPECT_EQ(*(at + 1), col + "DCB  1");
  EXPECT_EQ(*(at + 2), col + "BST  \"X\"");
  EXPECT_EQ(*(at + 3), col + "LBL  ENDOFDATA\r");

  compile({"DATAMEM", "DATA BYTE 1", "BEGIN", "END"});
  const std::vector<std::string> inPlace = output();
  // The tail's label is the one preceded by a carriage return, so a count of 0 shows that the tail
  // adds no second DATA label; the one in the body lacks that character and is not counted.
  EXPECT_EQ(std::count(inPlace.begin(), inPlace.end(), "\r" + col + "LBL  DATA"), 0);
  // The DCB here has four blanks: two belong to the generated data text and two more separate the
  // parts of an emitted line. Lines in the tail keep just the first two.
  EXPECT_EQ(body(), (std::vector<std::string>{"BAS  ", "BAS  DATAMEM", col + "LBL  DATA", "BAS  DATA BYTE 1",
                                               col + "DCB    1", "BAS  BEGIN", col + "LBL  PROGRAM", "BAS  END",
                                               col + "JSR  RT.STACKINIT", col + "JMP  EXITTOSHELL"}));
}

// At main level UNIT is accepted and emits nothing; inside a procedure body (block kind 3) it is
// error 133.
TEST_F(LineCompilerTest, UnitOnlyAtMainLevel) {
  fresh();
  EXPECT_TRUE(line("UNIT").empty());
  EXPECT_TRUE(errors().empty());
  bas_BlockKind = 3;
  line("UNIT X");
  EXPECT_EQ(errors(), std::vector<int64_t>{133});
}

// Whole-line keywords match only the complete line, so FORWARDS falls through to the FOR prefix
// and EXTERNALX to error 100. Prefix keywords claim whatever begins with them, which is why
// DATAX=1 and UNITY=1 are not assignments. Reordering the tests for keywords can change these
// codes.
TEST_F(LineCompilerTest, KeywordsArePrefixesTestedInOrder) {
  // Each line is recognised by the statement it names, not by a later one.
  const std::vector<std::pair<std::string, std::vector<int64_t>>> cases = {
      {"FORWARD", {110}},           // before FOR
      {"FORWARDS", {123}},          // a FOR statement
      {"EXTERNALX", {100}},         // EXTERNAL is a whole-line keyword
      {"DATAX=1", {132}},           // a DATA line
      {"UNITY=1", {}},              // a UNIT line
      {"for i = 1 to 2", {111}},    // lower case is no keyword: an assignment to "fori"
      {"PRIVATE INTEGER A", {146}},  // still declared
      {"REGISTER INTEGER A", {152}},
      {"LISTING", {100}},
  };
  for (const auto& [source, codes] : cases) {
    fresh();
    line(source);
    EXPECT_EQ(errors(), codes) << source;
  }
}

TEST_F(LineCompilerTest, ClosingStatementsWithoutTheirOpeningAndUnknownStatements) {
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"ENDFOR", 121},    {"NEXT", 121},     {"UNTIL 1", 124}, {"ELSE", 114},   {"ENDIF", 113},
      {"ENDWHILE", 116},  {"ENDCASE", 137},  {"OTHERWISE", 138}, {":1", 140},
      {"PROCEDURE Q;X", 122}, {"FUNCTION F", 109}, {"FOO", 100}, {"NEXT I", 100}};
  for (const auto& [source, code] : cases) {
    fresh();
    EXPECT_TRUE(line(source).empty()) << source;
    EXPECT_EQ(errors(), std::vector<int64_t>{code}) << source;
  }
}

TEST_F(LineCompilerTest, DebugCallsWhileTheLevelIsExactly128) {
  // The level is looked at when a line starts, before its listing line. The first DEBUGON
  // therefore has no call ahead of it, while the second DEBUGON and the second DEBUGOFF do. The
  // meta line gets neither a call nor a listing line.
  compile({"BEGIN", "DEBUGON", "10", "@ASMLISTON", "DEBUGON", "20", "DEBUGOFF", "30", "DEBUGOFF", "40", "END"});
  ASSERT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(body(), (std::vector<std::string>{
                        "BAS  ", "BAS  BEGIN", col + "LBL  PROGRAM", "BAS  DEBUGON",
                        col + "JSR  DEBUG", "BAS  10", col + "LBL  LINE.10",  // 128
                        col + "JSR  DEBUG", "BAS  DEBUGON",                   // still 128 when it starts
                        "BAS  20", col + "LBL  LINE.20",                      // 129
                        "BAS  DEBUGOFF",
                        col + "JSR  DEBUG", "BAS  30", col + "LBL  LINE.30",
                        col + "JSR  DEBUG", "BAS  DEBUGOFF",
                        "BAS  40", col + "LBL  LINE.40", "BAS  END", col + "JSR  RT.STACKINIT",
                        col + "JMP  EXITTOSHELL"}));
}

TEST_F(LineCompilerTest, ListingLinesFollowTheOption) {
  // With the option at 0 all BAS lines vanish, including the empty one at the top, and the
  // generated code stays the same.
  bas_OptBasLines = 0;
  compile({"BEGIN", "END"});
  EXPECT_EQ(body(), (std::vector<std::string>{col + "LBL  PROGRAM", col + "JSR  RT.STACKINIT", col + "JMP  EXITTOSHELL"}));
}

}  // namespace
}  // namespace tav
