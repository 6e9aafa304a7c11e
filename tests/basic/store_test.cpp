// Assignments and the store code per storage class, type and target.
#include <gtest/gtest.h>

#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/store.h"
#include "basic_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// Checks the lines that an assignment adds to bas_StatementLines, for target 2 (the store65
// expectations) and target 3 (the store68 ones). A test first calls declare(), which resets the
// compiler and enters the variables, then assign(), which compiles one assignment against them,
// and compares the result whole or through tail(). The compiler's state is global, so declarations
// last from one assign() to the next until another declare(). The expected strings have no blank
// between instruction and operand, as they are read before the listing is formatted; the last test
// compares the formatted text.
class StoreTest : public BasicTest {
 protected:
  void declare(int64_t target, std::initializer_list<std::string> declarations) {
    useTarget(target);
    bas_Reset();
    // REAL and DOUBLE declarations are refused with error 109 but entered,
    // so their store lines can still be seen.
    int64_t refused = 0;
    // Offsets follow the order of declaration, which is why the tests can name them: INTEGER A, B
    // and LONGINT L land at VAR+0, VAR+2 and VAR+4.
    for (const std::string& d : declarations) {
      bas_CompileLine(bas_NormalizeLine(Text(d)));
      if (d.rfind("REAL", 0) == 0 || d.rfind("DOUBLE", 0) == 0) refused += 1;
    }
    // A failed ASSERT leaves just this helper, not the calling test, which goes on with whatever
    // was entered.
    ASSERT_EQ(bas_ErrorCount, refused);
  }
  // The lines of an assignment after those of its value ("=" then a
  // variable of the same type, or a constant).
  static Lines assign(const std::string& source) {
    // Emptying the lines and bas_SourceLines.Done lets one declare() serve several assignments:
    // the expectations after a call cover that call alone, such as 109 twice after FR=1 and then a
    // single 149 after F(1)=1.
    bas_StatementLines.clear();
    bas_StatementLineCount = 0;
    bas_SourceLines.Done.clear();
    bas_ScanText = bas_NormalizeLine(Text(source));
    bas_CompileAssignment();
    Lines v;
    for (int64_t i = 0; i < bas_StatementLineCount; ++i) v.push_back(bas_StatementLines[i].Elements);
    return v;
  }
  // The min keeps the start inside the list. When fewer than n lines were compiled the whole list
  // comes back, and the comparison fails on its length.
  static Lines tail(const Lines& l, std::size_t n) { return Lines(l.end() - static_cast<std::ptrdiff_t>(std::min(n, l.size())), l.end()); }
};

TEST_F(StoreTest, GlobalScalarsPerTypeAndTarget) {
  // store65 and store68 hold just the end of the code, the pop and the store. Their own length
  // sets how many lines are compared, so the code that loads the value is left out.
  struct Case {
    std::string declaration, assignment;
    Lines store65, store68;
  };
  // On target 2, BYTE, BOOLEAN and INTEGER are stored by an instruction, while the longer types
  // call a STMEM routine with the address as data behind the call. STRING adds its capacity, 255.
  // BOOLEAN is masked to its lowest bit on both targets. On target 3 a POINTER takes three moves,
  // at +0, +8 and +16.
  const std::vector<Case> cases = {
      {"BYTE B", "B=B", {"JSRPOP.BYTE", "STAVAR+0"}, {"POPD.BR0", "MOVE.BR0,VAR+0"}},
      {"BOOLEAN F", "F=F", {"JSRPOP.BOOLEAN", "AND#1", "STAVAR+0"}, {"POPD.BR0", "AND.B#$1,R0", "MOVE.BR0,VAR+0"}},
      {"INTEGER I", "I=I", {"JSRPOP.INTEGER", "STIVAR+0"}, {"POPD.WR0", "MOVE.WR0,VAR+0"}},
      {"LONGINT L", "L=L", {"JSRPOP.LONGINT", "JSRSTMEM.LONGINT", "DCWVAR+0"}, {"POPD.LR0", "MOVE.LR0,VAR+0"}},
      {"EXTENDED E", "E=E", {"JSRPOP.EXTENDED", "JSRSTMEM.EXTENDED", "DCWVAR+0"}, {"POPD.XR0", "MOVE.XR0,VAR+0"}},
      {"POINTER P", "P=P",
       {"JSRPOP.POINTER", "JSRSTMEM.POINTER", "DCWVAR+0"},
       {"JSRPOP.POINTER", "MOVE.XR0,VAR+0", "MOVE.XR1,VAR+0+8", "MOVE.XR2,VAR+0+16"}},
      {"STRING S", "S=S", {"JSRPOP.STRING", "JSRSTMEM.STRING", "DCWVAR+0", "DCB255"},
       {"JSRPOP.STRING", "MOVE.X#:L:VAR+0,R1", "MOVE.B#255,R2", "JSRMOVE.STRING"}},
      {"REAL R", "R=R", {"JSRPOP.REAL", "JSRSTMEM.REAL", "DCWVAR+0"}, {"POPD.?R0"}},
  };
  for (const Case& c : cases) {
    // A fresh declare() per target leaves one variable in the table, so its address is VAR+0 in
    // every row.
    declare(2, {c.declaration});
    EXPECT_EQ(tail(assign(c.assignment), c.store65.size()), c.store65) << c.declaration;
    declare(3, {c.declaration});
    EXPECT_EQ(tail(assign(c.assignment), c.store68.size()), c.store68) << c.declaration;
    EXPECT_TRUE(errors().empty());
  }
  declare(3, {"STRING S"});
  // With the option on, the address is loaded as #VAR+0 instead of #:L:VAR+0. It is a global, so
  // it goes back to 0 below for the tests that follow; EXPECT, unlike ASSERT, makes sure that line
  // is reached.
  bas_OptVariables64 = 1;
  EXPECT_EQ(tail(assign("S=S"), 3), (Lines{"MOVE.X#VAR+0,R1", "MOVE.B#255,R2", "JSRMOVE.STRING"}));
  bas_OptVariables64 = 0;
}

TEST_F(StoreTest, TheValueIsConvertedToTheVariablesType) {
  declare(2, {"INTEGER A, B", "LONGINT L"});
  EXPECT_EQ(assign("A=B"), (Lines{"LDIVAR+2", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "STIVAR+0"}));
  // An INTEGER value left for a LONGINT variable.
  bas_StatementLines.clear();
  bas_StatementLineCount = 0;
  // Sets up by hand what a compiled value would leave behind: type 2, INTEGER, with no code of its
  // own. The 2 passed to bas_CompileStore selects L, the third variable counted from 0, so the
  // conversion has to come before the pop.
  bas_CurrentType = 2;
  bas_CompileStore(Text(), 2);
  EXPECT_EQ(std::vector<Text>(bas_StatementLines.begin(), bas_StatementLines.end()),
            (std::vector<Text>{Text("JSRINTEGER2LONGINT"), Text("JSRPOP.LONGINT"), Text("JSRSTMEM.LONGINT"),
                               Text("DCWVAR+4")}));
}

TEST_F(StoreTest, LocalsByClass) {
  for (int64_t target : {2, 3}) {
    // The empty list just resets the compiler. The local table is filled afterwards, so the reset
    // cannot touch it.
    declare(target, {});
    // The last number of a row is the storage class and the one before it the place. Class 0 is
    // relative to RC on target 3 (6 gives 6(RC)), class 1 is an offset from VAR (VAR+10), and
    // class 2 is a register: 4 gives R4, and 2 on target 2 gives ZP.REGISTER+2.
    bas_LocalTable = {{Text("F"), 2, 2, 6, 0}, {Text("PV"), 2, 2, 10, 1}, {Text("RG"), 2, 2, target == 3 ? 4 : 2, 2},
                      {Text("FP"), 3, 24, 8, 0}, {Text("FR"), 8, 5, 0, 0}};
    const bool qz = target == 3;
    EXPECT_EQ(tail(assign("F=1"), 3), qz ? (Lines{"PUSHD.WR0", "POPD.WR0", "MOVE.WR0,6(RC)"})
                                          : (Lines{"JSRPOP.INTEGER", "JSRSTLOC.INTEGER", "DCW6"}));
    EXPECT_EQ(tail(assign("PV=1"), 2), qz ? (Lines{"POPD.WR0", "MOVE.WR0,VAR+10"}) : (Lines{"JSRPOP.INTEGER", "STIVAR+10"}));
    EXPECT_EQ(tail(assign("RG=1"), 2), qz ? (Lines{"POPD.WR0", "MOVE.WR0,R4"}) : (Lines{"JSRPOP.INTEGER", "STIZP.REGISTER+2"}));
    if (qz) {
      EXPECT_EQ(tail(assign("FP=FP"), 4),
                (Lines{"JSRPOP.POINTER", "MOVE.XR0,8(RC)", "MOVE.XR1,16(RC)", "MOVE.XR2,24(RC)"}));
    }
    EXPECT_TRUE(errors().empty());
    assign("FR=1");  // the constant cannot be a REAL either
    EXPECT_EQ(errors(), (std::vector<int64_t>{109, 109}));
    assign("F(1)=1");
    EXPECT_EQ(errors(), std::vector<int64_t>{149});
  }
}

TEST_F(StoreTest, AuxAndArrayElements) {
  declare(2, {"ARRAY INTEGER A(9)", "AUX BOOLEAN X", "ARRAY INTEGER ONE(0)", "ARRAY STRING(20) N(3)", "INTEGER I"});
  // The value is pushed before the index is worked out. The address and the bound follow the call
  // as data: A(9) has the elements 0 to 9, hence 10.
  EXPECT_EQ(assign("A(I)=5"), (Lines{"LDI#5", "JSRPUSH.INTEGER", "LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER",
                                     "JSRSTARR.INTEGER", "DCW2048", "DCB1", "DCL10"}));
  // The addresses add up from 2048: A takes 10 * 2 bytes, so X is at 2068; X takes one, so ONE is
  // at 2069; ONE takes two, so N is at 2071.
  EXPECT_EQ(tail(assign("X=1"), 4), (Lines{"JSRPOP.BOOLEAN", "JSRSTAUX.BOOLEAN", "DCW2068", "DCB1"}));
  // An array with a single element is assigned without an index and stored like an AUX scalar,
  // with no bound. A larger array without an index is error 118.
  EXPECT_EQ(tail(assign("ONE=1"), 3), (Lines{"JSRSTAUX.INTEGER", "DCW2069", "DCB1"}));
  // A STRING element's store carries its capacity, as a STRING variable's
  // does, and then the bound, in bytes: the index arrives multiplied.
  EXPECT_EQ(tail(assign("N(1)=\"A\""), 9), (Lines{"JSRPOP.INTEGER", "JSRMUL21.INTEGER", "JSRPUSH.INTEGER", "JSRPOP.INTEGER",
                                                   "JSRSTARR.STRING", "DCW2071", "DCB1", "DCB20", "DCL84"}));
  EXPECT_TRUE(errors().empty());
  declare(3, {"ARRAY INTEGER A(9)", "AUX BOOLEAN X", "ARRAY STRING(20) N(3)", "INTEGER I"});
  // The index is compared with 10 before the store, and the branch to the index error must stand
  // between the two. The element size, 2, is a factor in the address.
  EXPECT_EQ(tail(assign("A(I)=5"), 6), (Lines{"JSRINTEGER2EXTENDED", "POPD.XR0", "MOVE.X#ARRAY+0,R1", "CMP.X#10,R0",
                                              "BCC.LRT.INDEXERROR", "POPD.W(R1,R0*#2)"}));
  EXPECT_EQ(tail(assign("X=1"), 2), (Lines{"POPD.BR0", "MOVE.BR0,ARRAY+20"}));
  // The capacity of a 68QZ64 STRING store goes in R2: the element's 20.
  EXPECT_EQ(tail(assign("N(1)=\"A\""), 3), (Lines{"LEA(R1,R0*#21),R1", "MOVE.B#20,R2", "JSRPOP.MOVE.STRING"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, WhatIsNoAssignmentAndTheErrors) {
  declare(2, {"INTEGER I", "ARRAY INTEGER A(9)"});
  // Text that is no assignment must give no code and no error and leave bas_ScanText as it was, so
  // that it can still be compiled as something else.
  for (const std::string s : {"A(1)", "A+1", "I", "PRINT"}) {
    EXPECT_TRUE(assign(s).empty()) << s;
    EXPECT_EQ(bas_ScanText, bas_NormalizeLine(Text(s))) << s;
  }
  EXPECT_TRUE(errors().empty());
  assign("=5");
  EXPECT_EQ(errors(), std::vector<int64_t>{111});
  // Once the "=" has been seen, a refused target leaves its name alone in bas_ScanText: "Z" here
  // and "A" below.
  assign("Z=1");
  EXPECT_EQ(bas_ScanText, Text("Z"));
  assign("A=1");
  EXPECT_EQ(errors(), std::vector<int64_t>{118});
  EXPECT_EQ(bas_ScanText, Text("A"));
  assign("I(1)=1");
  EXPECT_EQ(errors(), std::vector<int64_t>{149});
}

TEST_F(StoreTest, AssignmentsCompileAsStatements) {
  compile({"INTEGER A", "BEGIN", "A = A + 1", "FOO", "END"});
  EXPECT_EQ(bas_ErrorCount, 1);  // FOO
  compile({"INTEGER A", "BEGIN", "A = A + 1", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  // In the sum the constant 1 is pushed as a BYTE and converted to INTEGER before the addition.
  // The result is pushed and popped again, since the expression and the store are compiled
  // separately and meet on the stack.
  EXPECT_EQ(body(), (std::vector<std::string>{
                        "BAS  ", "BAS  INTEGER A", "BAS  BEGIN", std::string(9, ' ') + "LBL  PROGRAM",
                        "BAS  A = A + 1", std::string(9, ' ') + "JSR  RT.STACKINIT", std::string(9, ' ') + "LDI  VAR+0",
                        std::string(9, ' ') + "JSR  PUSH.INTEGER", std::string(9, ' ') + "LDA  #1",
                        std::string(9, ' ') + "JSR  PUSH.BYTE", std::string(9, ' ') + "JSR  BYTE2INTEGER",
                        std::string(9, ' ') + "JSR  POP.INTEGER", std::string(9, ' ') + "JSR  ADD.INTEGER",
                        std::string(9, ' ') + "JSR  PUSH.INTEGER", std::string(9, ' ') + "JSR  POP.INTEGER",
                        std::string(9, ' ') + "STI  VAR+0", "BAS  END", std::string(9, ' ') + "JMP  EXITTOSHELL"}));
}

}  // namespace
}  // namespace tav
