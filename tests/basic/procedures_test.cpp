// Procedure and function headers: the parameter codes they enter, the
// entry code BEGIN compiles on both targets, the listing block of the
// locals and the header errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

class ProceduresTest : public BasicTest {
 protected:
  void fresh(int64_t target = 2) {
    freshTarget(target);
  }
  // The statement lines of all the given lines, one after another.
  static Lines run(std::initializer_list<std::string> source) {
    Lines all;
    for (const std::string& s : source) {
      Lines l = line(s);
      all.insert(all.end(), l.begin(), l.end());
    }
    return all;
  }
  static const bas_Procedure& last() { return bas_ProcTable.back(); }
};

TEST_F(ProceduresTest, TwoIntegerParametersOnBothTargets) {
  fresh(3);
  line("PROCEDURE Q(A,B:INTEGER)");
  EXPECT_EQ(last().ParamTypes[1], 258);
  EXPECT_EQ(last().ParamTypes[2], 258);
  EXPECT_EQ(last().ParamSizes[1], 0);
  EXPECT_EQ(last().ParamCount, 2);
  EXPECT_EQ(bas_BlockKind, 1);
  // Without PROGRAM the first body is jumped over to the main program.
  EXPECT_EQ(line("BEGIN"), (Lines{"JMPPROGRAM", "LBLQ", "LINK#4,RD,RC", "EXG.XRD,-8(RC)", "PUSHD.WR0", "POPD.WR0",
                                  "MOVE.WR0,0(RC)", "POPD.WR0", "MOVE.WR0,2(RC)", "EXG.XRD,-8(RC)", "JSRCHECKSTACK"}));
  EXPECT_EQ(bas_BlockKind, 3);
  ASSERT_EQ(bas_LocalTable.size(), 2u);
  EXPECT_EQ(bas_LocalTable[0].Name, Text("B"));
  EXPECT_EQ(bas_LocalTable[1].Name, Text("A"));
  EXPECT_EQ(line("END"), (Lines{"UNLINKRD,RC", "RTS"}));
  EXPECT_EQ(bas_BlockKind, 0);
  EXPECT_TRUE(errors().empty());

  fresh(2);
  EXPECT_EQ(run({"PROCEDURE Q(A,B:INTEGER)", "BEGIN"}),
            (Lines{"JMPPROGRAM", "LBLQ", "JSRLINK.NEWFRAME", "DCW4", "JSRPUSH.INTEGER", "JSRPOP.INTEGER",
                   "JSRSTLOC.INTEGER", "DCW0", "JSRPOP.INTEGER", "JSRSTLOC.INTEGER", "DCW2", "JSRLINK.SAVEPTR",
                   "JSRCHECKSTACK"}));
  EXPECT_EQ(line("END"), Lines{"JMPLINK.DISPOSE"});
  EXPECT_TRUE(errors().empty());
}

// The 68QZ64's frame is cleared where the body declared locals, below the
// parameters, once their values are in: a STRING's length byte, every
// number whole, with as few CLR as the widths allow and none reaching the
// parameters. A frame of parameters alone gets no line.
TEST_F(ProceduresTest, The68QZ64ClearsTheDeclaredLocalsAlone) {
  struct Case {
    std::vector<std::string> header;
    Lines clears;  // the lines behind the second EXG, before JSRCHECKSTACK
  };
  const std::vector<Case> cases = {
      {{"FUNCTION F(N:INTEGER;S:STRING):INTEGER"}, {}},
      // B 0, S 1-4 (length byte 1), I 5, J 7, K 9, L 11-14, N 15-16.
      {{"FUNCTION F(N:INTEGER):INTEGER", "BYTE B", "STRING(3) S", "INTEGER I,J,K", "LONGINT L"},
       {"CLR.X0(RC)", "CLR.L8(RC)", "CLR.W12(RC)", "CLR.B14(RC)"}},
      // Only the length byte of each text: 0 and 256.
      {{"PROCEDURE ZEIGE(X:BYTE)", "STRING A,B"}, {"CLR.B0(RC)", "CLR.B256(RC)"}},
      {{"PROCEDURE ZEIGE", "POINTER Q"}, {"CLR.X0(RC)", "CLR.X8(RC)", "CLR.X16(RC)"}},
  };
  for (const Case& c : cases) {
    fresh(3);
    line("PROGRAM T");
    for (const std::string& h : c.header) line(h);
    const Lines begin = line("BEGIN");
    const auto exg = std::find(begin.rbegin(), begin.rend(), "EXG.XRD,-8(RC)");
    ASSERT_NE(exg, begin.rend()) << c.header.front();
    Lines clears(exg.base(), begin.end());
    ASSERT_FALSE(clears.empty());
    EXPECT_EQ(clears.back(), "JSRCHECKSTACK");
    clears.pop_back();
    EXPECT_EQ(clears, c.clears) << c.header.front();
    EXPECT_EQ(errors(), std::vector<int64_t>{}) << c.header.front();
  }
}

TEST_F(ProceduresTest, ParameterCodesAndSizes) {
  struct Case {
    std::string header;
    std::vector<int64_t> types, sizes;
    int64_t result, block;
  };
  const std::vector<Case> cases = {
      {"FUNCTION F(VAR X:LONGINT):BOOLEAN", {460}, {0}, 5, 2},
      {"PROCEDURE Q(PTR A,B:BYTE;C:INTEGER)", {357, 357, 258}, {0, 0, 0}, 0, 1},
      {"PROCEDURE Q(S:STRING;T:STRING(10))", {262, 262}, {255, 10}, 0, 1},
      {"PROCEDURE Q(PRIVATE A:INTEGER;REGISTER B,C:BYTE;D:LONGINT)", {514, 769, 769, 260}, {0, 0, 0, 0}, 0, 1},
      {"PROCEDURE Q(PRIVATE A,REGISTER B:INTEGER)", {770, 770}, {0, 0}, 0, 1},  // the group's last class
      {"PROCEDURE Q(VARIABLE:INTEGER)", {458}, {0}, 0, 1},  // VAR then the name IABLE
      {"PROCEDURE Q(G,H)", {2, 6}, {2, 21}, 0, 1},          // bound to the globals
      {"FUNCTION F:EXTENDED", {}, {}, 7, 2},
      {"PROCEDURE Q", {}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    fresh();
    line("INTEGER G");
    line("STRING(20) H");
    line(c.header);
    EXPECT_TRUE(errors().empty()) << c.header;
    ASSERT_EQ(last().ParamCount, static_cast<int64_t>(c.types.size())) << c.header;
    for (std::size_t k = 0; k < c.types.size(); ++k) {
      EXPECT_EQ(last().ParamTypes[k + 1], c.types[k]) << c.header << " " << k;
      EXPECT_EQ(last().ParamSizes[k + 1], c.sizes[k]) << c.header << " " << k;
    }
    EXPECT_EQ(last().ParamTypes[0], c.result) << c.header;
    EXPECT_EQ(last().CallTarget, bas_CallDefined);
    EXPECT_EQ(bas_BlockKind, c.block) << c.header;
  }
  fresh();
  line("PROCEDURE Q(VARIABLE:INTEGER)");
  EXPECT_EQ(bas_ParamNames[1], Text("IABLE"));
}

TEST_F(ProceduresTest, EntryCodeOfReferenceRegisterStringAndBoundParameters) {
  fresh(2);
  line("FUNCTION F(VAR X:LONGINT):BOOLEAN");
  EXPECT_EQ(line("BEGIN"), (Lines{"JMPPROGRAM", "LBLF", "JSRLINK.NEWFRAME", "DCW8", "JSRPUSH.POINTER",
                                  "JSRPOP.POINTER", "JSRSTLOC.POINTER", "DCW0", "JSRLINK.SAVEPTR", "JSRCHECKSTACK"}));
  ASSERT_EQ(bas_LocalTable.size(), 1u);
  EXPECT_EQ(bas_LocalTable[0].Type, bas_Pointer);

  // A REGISTER parameter alone makes no frame; the caller's R3 is saved
  // before the argument is stored there and given back at the end.
  fresh(3);
  line("PROCEDURE Q(REGISTER I:INTEGER)");
  EXPECT_EQ(line("BEGIN"),
            (Lines{"JMPPROGRAM", "LBLQ", "PUSHM.X<R3>", "PUSHD.WR0", "POPD.WR0", "MOVE.WR0,R3", "JSRCHECKSTACK"}));
  EXPECT_EQ(bas_FrameKind, 0);
  EXPECT_EQ(line("END"), (Lines{"POPM.X<R3>", "RTS"}));

  // On 65 targets the bytes the REGISTER variables take, off the
  // evaluation stack too.
  fresh(2);
  line("PROCEDURE Q(REGISTER I:INTEGER)");
  line("REGISTER LONGINT L");
  EXPECT_EQ(line("BEGIN"), (Lines{"JMPPROGRAM", "LBLQ", "JSRREGISTER.SAVE", "DCB6", "JSRPUSH.INTEGER",
                                  "JSRPOP.INTEGER", "STIZP.REGISTER+4", "JSRCHECKSTACK"}));
  EXPECT_EQ(line("EXITPROCEDURE"), (Lines{"JSRREGISTER.RESTORE", "DCB6", "RTS"}));
  EXPECT_EQ(line("END"), (Lines{"JSRREGISTER.RESTORE", "DCB6", "RTS"}));

  fresh(2);
  line("PROCEDURE Q(S:STRING;T:STRING(10))");
  line("BEGIN");
  ASSERT_EQ(bas_LocalTable.size(), 2u);
  EXPECT_EQ(bas_LocalTable[0].Size, 11);  // T, declared first
  EXPECT_EQ(bas_LocalTable[1].Size, 256);
  EXPECT_EQ(bas_LocalSize, 267);

  // A parameter bound to a global stores into the global itself.
  fresh(2);
  line("INTEGER X,Y");
  line("PROCEDURE Q(Y)");
  EXPECT_EQ(bas_ProcTable.back().ParamTypes[1], 2);
  EXPECT_EQ(line("BEGIN"), (Lines{"JMPPROGRAM", "LBLQ", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "STIVAR+2", "JSRCHECKSTACK"}));
  EXPECT_TRUE(bas_LocalTable.empty());
  EXPECT_TRUE(errors().empty());
}

TEST_F(ProceduresTest, ForwardIsReusedAndRedeclarationsAreErrors) {
  fresh();
  line("PROCEDURE Q(A:INTEGER)");
  line("FORWARD");
  line("PROCEDURE Q(A:INTEGER)");
  EXPECT_EQ(bas_ProcTable.size(), 1u);
  EXPECT_EQ(bas_ProcIndex, 0);
  EXPECT_EQ(last().CallTarget, bas_CallDefined);
  EXPECT_TRUE(errors().empty());

  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"", 141}, {"EXTERNAL", 142}, {"ROMCALL $FFD2", 143}};
  for (const auto& [bodyless, code] : cases) {
    fresh();
    line("PROCEDURE Q");
    if (!bodyless.empty()) line(bodyless);
    else bas_BlockKind = 0;
    line("PROCEDURE Q(A:INTEGER)");
    EXPECT_EQ(errors(), std::vector<int64_t>{code}) << bodyless;
    EXPECT_EQ(bas_ProcTable.size(), 1u);
    EXPECT_EQ(last().ParamCount, 0) << "the existing entry stays";
  }
}

TEST_F(ProceduresTest, HeaderErrors) {
  std::string many = "PROCEDURE Q(";
  for (int i = 1; i <= 31; ++i) many += (i > 1 ? "," : "") + std::string("A") + std::to_string(i);
  many += ":INTEGER)";
  struct Case {
    std::string header;
    std::vector<int64_t> codes;
    int64_t block;  // bas_BlockKind after the header
  };
  const std::vector<Case> cases = {
      {"FUNCTION F", {109}, 2},
      {"FUNCTION F;INTEGER", {122}, 0},
      {"PROCEDURE Q:INTEGER", {122}, 0},
      {"PROCEDURE Q(A:FOO)", {109}, 1},
      {"PROCEDURE Q(A:STRING()", {120}, 0},
      {"PROCEDURE Q(A:STRING(5)", {107}, 0},   // the list is not closed
      {"PROCEDURE Q(A:STRING(5)", {107}, 0},
      {"PROCEDURE Q(A:INTEGER", {107}, 0},
      {"PROCEDURE Q(A=INTEGER)", {106}, 1},
      {"PROCEDURE Q(:INTEGER)", {149}, 1},
      {"PROCEDURE Q(PRIVATE A)", {147, 111}, 0},
      {"PROCEDURE Q(REGISTER A)", {151, 111}, 0},
      {"PROCEDURE Q(NOSUCH)", {111}, 0},
      {"PROCEDURE Q(VAR G)", {149}, 0},  // an untyped reference
      {"PROCEDURE Q(A:INTEGER)X", {100}, 1},
      {many, {119}, 0},
  };
  for (const Case& c : cases) {
    fresh();
    line("INTEGER G");
    line(c.header);
    EXPECT_EQ(errors(), c.codes) << c.header;
    EXPECT_EQ(bas_BlockKind, c.block) << c.header;
  }
  // Thirty fit.
  fresh();
  many = "PROCEDURE Q(";
  for (int i = 1; i <= 30; ++i) many += (i > 1 ? "," : "") + std::string("A") + std::to_string(i);
  line(many + ":BYTE)");
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(last().ParamCount, 30);

  fresh();
  line("PROCEDURE Q");
  line("BEGIN");
  line("PROCEDURE S");
  EXPECT_EQ(errors(), std::vector<int64_t>{108});
}

// A name that the 68QZ64 assembler reads as a register (or VOID, SR, CCR,
// USP) cannot be called or jumped to there: a procedure, function or label
// of that name is error 165 at its declaration on the 68QZ64, while the
// 65VU24 takes every one. Names it reads as symbols pass on both, and so
// does a variable of a register's name, which is addressed in VAR.
TEST_F(ProceduresTest, RegisterNamesAreRefusedForRoutinesAndLabelsOnThe68QZ64) {
  struct Case {
    std::string declaration;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"PROCEDURE R1", true},        {"FUNCTION R3:INTEGER", true},  {"PROCEDURE R0(A:BYTE)", true},
      {"PROCEDURE R14", true},       {"PROCEDURE R9", true},         {"PROCEDURE RD", true},
      {"PROCEDURE RC", true},        {"PROCEDURE SP", true},         {"PROCEDURE SR", true},
      {"PROCEDURE CCR", true},       {"PROCEDURE USP", true},        {"PROCEDURE VOID", true},
      {"PROCEDURE FP0", true},       {"FUNCTION FP15:BYTE", true},   {"R4:", true},
      {"10 R12:", true},             {"PROCEDURE R15", false},       {"PROCEDURE RF", false},
      {"PROCEDURE PC", false},       {"PROCEDURE R16", false},       {"PROCEDURE FP16", false},
      {"PROCEDURE D0", false},       {"PROCEDURE A0", false},        {"PROCEDURE R1X", false},
      {"R15:", false},               {"INTEGER R1", false},          {"STRING SP", false},
  };
  for (int64_t target : {3, 2}) {
    for (const Case& c : cases) {
      fresh(target);
      line(c.declaration);
      const bool refused = target == 3 && c.refused;
      EXPECT_EQ(errors(), refused ? std::vector<int64_t>{165} : std::vector<int64_t>{})
          << target << " " << c.declaration;
    }
  }
  // The block names the header; the header is taken, so its body compiles
  // without errors of its own.
  fresh(3);
  line("PROCEDURE R1(A:BYTE)");
  const std::vector<std::string> all = listing();
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(all.end() - 5, all.end() - 1),
            (std::vector<std::string>{"*** Fehler 165 - 68QZ64 register name not allowed for PROCEDURE, FUNCTION or label",
                                      "    Ausdr.: R1(A:BYTE)", "    Zeile : PROCEDURER1(A:BYTE)", "            ^"}));
  EXPECT_EQ(bas_BlockKind, 1);
  line("BEGIN");
  line("END");
  EXPECT_EQ(errors(), std::vector<int64_t>{165});
}

TEST_F(ProceduresTest, ListingBlockOfTheLocals) {
  for (int64_t target : {2, 3}) {
    fresh(target);
    line("VARMEM $4000");
    line("INTEGER G");
    line("PROCEDURE Demo(A:INTEGER;PRIVATE S:STRING(10);REGISTER R:BYTE)");
    line("LONGINT L");
    line("BEGIN");
    EXPECT_TRUE(errors().empty());
    const Lines all = listing();
    const Lines block(all.end() - 12, all.end());
    const std::string reg = target == 3 ? "Register R3" : "Register+0";
    const std::string sum = target == 3 ? "6  Bytes lokale, 11 Bytes globale und 1 Register-Variable"
                                        : "6  Bytes lokale, 11 Bytes globale und 1 Byte Register-Variable";
    EXPECT_EQ(block, (Lines{"BEGIN", std::string(65, '='), "Lokale Variable   Typ        Bytes  Adresse",
                            std::string(65, '-'),
                            "L                 LONGINT    4      StackFrame+0",
                            "R                 BYTE       1      " + reg,
                            "S                 STRING     11     $4002",
                            "A                 INTEGER    2      StackFrame+4",
                            std::string(65, '-'), "Demo benutzt:", sum, std::string(65, '=')}))
        << target;
  }
}

}  // namespace
}  // namespace tav
