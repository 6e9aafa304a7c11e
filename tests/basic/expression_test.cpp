// Expressions and factors on both targets: operator levels, type balancing,
// constants, string constants, variables, array elements, AUX, SIZEOF,
// FUNCTION calls, and the errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "basic/emit.h"
#include "basic/expression.h"
#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// The tests call declare once and then expr as often as they like: expr clears the generated
// lines, the listing and the error count but keeps the declarations, so variable offsets stay the
// same from one expression to the next.
class ExpressionTest : public BasicTest {
 protected:
  // A fresh compiler with the declarations compiled.
  void declare(int64_t target, std::initializer_list<std::string> declarations) {
    useTarget(target);
    bas_Reset();
    // REAL and DOUBLE declarations are refused with error 109 but entered,
    // so their load lines can still be seen.
    for (const std::string& d : declarations) {
      const bool refused = d.rfind("REAL", 0) == 0 || d.rfind("DOUBLE", 0) == 0;
      bas_CompileLine(bas_NormalizeLine(Text(d)));
      // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
      // the same test may merely follow from a declaration that went wrong here.
      ASSERT_EQ(bas_ErrorCount, refused ? 1 : 0) << d;
      // Cleared after each declaration, so that the check above judges one line alone and an
      // expected 109 is not counted against the next.
      bas_ErrorCount = 0;
    }
  }
  // The statement lines of one expression compiled with an expected type.
  static Lines expr(const std::string& source, int64_t expected = 0) {
    // Everything that errors() and the returned lines depend on is cleared here. The string
    // counter is not, so label numbers go on from one call to the next until declare resets the
    // compiler.
    bas_StatementLines.clear();
    bas_StatementLineCount = 0;
    bas_SourceLines.Done.clear();
    bas_ErrorCount = 0;
    bas_ScanText = bas_NormalizeLine(Text(source));
    // The expected type goes in through the same variable that holds the result type afterwards,
    // so it must be set before each compile; 0 expects no particular type.
    bas_CurrentType = expected;
    bas_CompileExpression();
    Lines v;
    for (int64_t i = 0; i < bas_StatementLineCount; ++i) v.push_back(bas_StatementLines[i].Elements);
    return v;
  }
};

TEST_F(ExpressionTest, SumOfAProductOnBothTargets) {
  // Target 2 is the 65 and 3 the 68QZ64. Three INTEGERs of two bytes put A, B and C at VAR+0,
  // VAR+2 and VAR+4 on both.
  declare(2, {"INTEGER A, B, C"});
  EXPECT_EQ(expr("A + B * C"),
            (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "LDIVAR+2", "JSRPUSH.INTEGER", "LDIVAR+4", "JSRPUSH.INTEGER",
                   "JSRPOP.INTEGER", "JSRMUL.INTEGER", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRADD.INTEGER",
                   "JSRPUSH.INTEGER"}));
  EXPECT_EQ(bas_CurrentType, 2);
  declare(3, {"INTEGER A, B, C"});
  // The expected lines are the unoptimized ones: a push followed at once by a pop of the same
  // register belongs to the result and must not be tidied away here.
  EXPECT_EQ(expr("A + B * C"),
            (Lines{"MOVE.WVAR+0,R0", "PUSHD.WR0", "MOVE.WVAR+2,R0", "PUSHD.WR0", "MOVE.WVAR+4,R0", "PUSHD.WR0",
                   "POPD.WR0", "PUSHD.WR0", "POPD.WR0", "POPD.WR1", "MULU.WR1,R0", "PUSHD.WR0",
                   "POPD.WR0", "PUSHD.WR0", "POPD.WR0", "POPD.WR1", "ADD.WR1,R0", "PUSHD.WR0"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(ExpressionTest, NativeOperandOrderOnThe68QZ64) {
  declare(3, {"LONGINT A, B"});
  const Lines head = {"MOVE.LVAR+0,R0", "PUSHD.LR0", "MOVE.LVAR+4,R0", "PUSHD.LR0", "POPD.LR0", "PUSHD.LR0"};
  auto with = [&](Lines tail) {
    Lines l = head;
    l.insert(l.end(), tail.begin(), tail.end());
    return l;
  };
  // B was pushed last, so the first pop takes it into R1 and the second takes A into R0. With the
  // registers the other way round, as the commutative ADD and MULU have them, this would compute
  // B-A.
  EXPECT_EQ(expr("A-B"), with({"POPD.LR1", "POPD.LR0", "SUB.LR1,R0", "PUSHD.LR0"}));
  EXPECT_EQ(expr("A/B"), with({"POPD.LR1", "POPD.LR0", "DIVU.LR1,R0", "PUSHD.LR0"}));
  EXPECT_EQ(expr("A MOD B"), with({"POPD.LR1", "POPD.LR0", "DIVU.LR1,R0,R0", "PUSHD.LR0"}));
  // Comparisons are not native: the right operand is popped, the left one stays on the stack for
  // the runtime routine, and the result is pushed as a byte whatever the operands' type.
  EXPECT_EQ(expr("A<B"), (Lines{"MOVE.LVAR+0,R0", "PUSHD.LR0", "MOVE.LVAR+4,R0", "PUSHD.LR0", "POPD.LR0",
                                "JSRCLS.LONGINT", "PUSHD.BR0"}));
}

TEST_F(ExpressionTest, TypeBalancing) {
  declare(2, {"BYTE X", "INTEGER A", "BOOLEAN F"});
  // The left operand's conversion must stand before the right operand is loaded. Once A is pushed,
  // X lies beneath it on the stack and a conversion of the top entry would hit the wrong value.
  EXPECT_EQ(expr("X+A"), (Lines{"LDAVAR+0", "JSRPUSH.BYTE", "JSRBYTE2INTEGER", "LDIVAR+1", "JSRPUSH.INTEGER",
                                "JSRPOP.INTEGER", "JSRADD.INTEGER", "JSRPUSH.INTEGER"}));
  EXPECT_EQ(expr("A+X"), (Lines{"LDIVAR+1", "JSRPUSH.INTEGER", "LDAVAR+0", "JSRPUSH.BYTE", "JSRBYTE2INTEGER",
                                "JSRPOP.INTEGER", "JSRADD.INTEGER", "JSRPUSH.INTEGER"}));
  // BOOLEAN and BYTE meet at BYTE, so F is widened and the result has type 1. F lies at VAR+3,
  // behind one byte for X and two for A.
  EXPECT_EQ(expr("F AND X"), (Lines{"LDAVAR+3", "JSRPUSH.BOOLEAN", "JSRBOOLEAN2BYTE", "LDAVAR+0", "JSRPUSH.BYTE",
                                    "JSRPOP.BYTE", "JSRAND.BYTE", "JSRPUSH.BYTE"}));
  EXPECT_EQ(bas_CurrentType, 1);
}

TEST_F(ExpressionTest, Precedence) {
  declare(2, {"INTEGER A, B, C"});
  // Powers group from the left: (2^3)^2 = 64, not 2^(3^2) = 512.
  EXPECT_EQ(expr("2^3^2"), (Lines{"LDA#2", "JSRPUSH.BYTE", "LDA#3", "JSRPUSH.BYTE", "JSRPOP.BYTE", "JSREXP.BYTE",
                                  "JSRPUSH.BYTE", "LDA#2", "JSRPUSH.BYTE", "JSRPOP.BYTE", "JSREXP.BYTE",
                                  "JSRPUSH.BYTE"}));
  EXPECT_EQ(expr("A-B-C"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "LDIVAR+2", "JSRPUSH.INTEGER", "JSRPOP.INTEGER",
                                  "JSRSUB.INTEGER", "JSRPUSH.INTEGER", "LDIVAR+4", "JSRPUSH.INTEGER",
                                  "JSRPOP.INTEGER", "JSRSUB.INTEGER", "JSRPUSH.INTEGER"}));
  // The sign binds tighter than the power, so this is (-A)^2: NEG comes before the exponent is
  // even loaded.
  EXPECT_EQ(expr("-A^2"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRNEG.INTEGER",
                                 "JSRPUSH.INTEGER", "LDA#2", "JSRPUSH.BYTE", "JSRBYTE2INTEGER", "JSRPOP.INTEGER",
                                 "JSREXP.INTEGER", "JSRPUSH.INTEGER"}));
  // NOT also belongs to its factor, giving (NOT A)=B. Its result is pushed as a BYTE and so has to
  // be widened again before it is compared with the INTEGER B.
  EXPECT_EQ(expr("NOT A=B"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRNOT.INTEGER",
                                    "JSRPUSH.BYTE", "JSRBYTE2INTEGER", "LDIVAR+2", "JSRPUSH.INTEGER",
                                    "JSRPOP.INTEGER", "JSRCEQ.INTEGER", "JSRPUSH.BYTE"}));
  EXPECT_EQ(expr("A<B AND C>A"),
            (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "LDIVAR+2", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRCLS.INTEGER",
                   "JSRPUSH.BYTE", "LDIVAR+4", "JSRPUSH.INTEGER", "LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER",
                   "JSRCGR.INTEGER", "JSRPUSH.BYTE", "JSRPOP.BYTE", "JSRAND.BYTE", "JSRPUSH.BYTE"}));
  // Entries 0 to 5 load A and B and add them; entry 6 pushes the sum. Without the parentheses C
  // would be loaded before the first operation and MUL would stand at 7 instead of 10.
  EXPECT_EQ(expr("(A+B)*C").at(6), "JSRPUSH.INTEGER");  // the sum before the product
  EXPECT_EQ(expr("(A+B)*C").at(10), "JSRMUL.INTEGER");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ExpressionTest, ComparisonCodesFromTheNormaliser) {
  declare(2, {"INTEGER A, B"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A=B", "JSRCEQ."}, {"A<>B", "JSRCNE."}, {"A><B", "JSRCNE."}, {"A<B", "JSRCLS."},   {"A>B", "JSRCGR."},
      {"A<=B", "JSRCLE."}, {"A=<B", "JSRCLE."}, {"A>=B", "JSRCGE."}, {"A OR B", "JSROR."}, {"A|B", "JSROR."},
      {"A&B", "JSRAND."}, {"A DIV B", "JSRDIV."}, {"A\\B", "JSRMOD."}};
  // Two loads with their pushes and one pop fill entries 0 to 4, so the operator's call is entry 5
  // for every spelling.
  for (const auto& [source, call] : cases) EXPECT_EQ(expr(source).at(5), call + "INTEGER") << source;
}

TEST_F(ExpressionTest, ConstantTyping) {
  declare(2, {});
  struct Case {
    std::string source;
    int64_t expected;
    Lines lines65;
    std::string line68;
  };
  // With no expected type the value picks the smallest fit: 255 is a BYTE, 256 an INTEGER, 70000 a
  // LONGINT and 4294967296, one more than 32 bits hold, an EXTENDED. An expected type widens 5 as
  // it loads, but 300 does not fit a BYTE and is loaded as an INTEGER and then converted. Leading
  // zeros are kept as written.
  const std::vector<Case> cases = {
      {"5", 0, {"LDA#5", "JSRPUSH.BYTE"}, "MOVE.B#5,R0"},
      {"$FF", 0, {"LDA#255", "JSRPUSH.BYTE"}, "MOVE.B#255,R0"},
      {"0010", 0, {"LDA#0010", "JSRPUSH.BYTE"}, "MOVE.B#0010,R0"},
      {"256", 0, {"LDI#256", "JSRPUSH.INTEGER"}, "MOVE.W#256,R0"},
      {"5", 2, {"LDI#5", "JSRPUSH.INTEGER"}, "MOVE.W#5,R0"},
      {"7", 5, {"LDA#1", "JSRPUSH.BOOLEAN"}, "MOVE.B#1,R0"},
      {"0", 5, {"LDA#0", "JSRPUSH.BOOLEAN"}, "MOVE.B#0,R0"},
      {"70000", 0, {"JSRLDNUM.LONGINT", "DCL70000", "JSRPUSH.LONGINT"}, "MOVE.L#70000,R0"},
      {"5", 4, {"JSRLDNUM.LONGINT", "DCL5", "JSRPUSH.LONGINT"}, "MOVE.L#5,R0"},
      {"4294967296", 0, {"JSRLDNUM.EXTENDED", "DCX4294967296", "JSRPUSH.EXTENDED"}, "MOVE.X#4294967296,R0"},
      {"5", 6, {"JSRLDNUM.EXTENDED", "DCX5", "JSRPUSH.EXTENDED", "JSREXTENDED2STRING"}, "MOVE.X#5,R0"},
      {"300", 1, {"LDI#300", "JSRPUSH.INTEGER", "JSRINTEGER2BYTE"}, "MOVE.W#300,R0"},
  };
  for (const Case& c : cases) {
    declare(2, {});
    EXPECT_EQ(expr(c.source, c.expected), c.lines65) << c.source << " " << c.expected;
    EXPECT_TRUE(errors().empty());
    declare(3, {});
    // Only the load line is compared on the 68QZ64, since the choice of width shows there; the
    // pushes and conversions are covered by the 65 lines.
    EXPECT_EQ(expr(c.source, c.expected).at(0), c.line68) << c.source << " " << c.expected;
  }
  declare(2, {});
  // An expected REAL (8) is refused with 109 and no number is loaded. An expected POINTER (3)
  // loads the constant as a LONGINT and reports 134, with no conversion call emitted.
  EXPECT_EQ(expr("5", 8), (Lines{"JSRPUSH.NOTYPE", "JSRNOTYPE2REAL"}));
  EXPECT_EQ(errors(), std::vector<int64_t>{109});
  EXPECT_EQ(expr("5", 3), (Lines{"JSRLDNUM.LONGINT", "DCL5", "JSRPUSH.LONGINT"}));
  EXPECT_EQ(errors(), std::vector<int64_t>{134});
}

TEST_F(ExpressionTest, InlineStringConstants) {
  declare(2, {});
  // The characters stand in the middle of the code, so a jump leads around them. The length byte
  // comes first and counts the blank: "Ha lo" has 5.
  const Lines head = {"JMPSTR.END.0", "LBLSTR.0", "DCB5", "BCH\"Ha lo\"", "LBLSTR.END.0"};
  Lines l65 = head;
  l65.insert(l65.end(), {"LDI#STR.0", "JSRPUSH.STRING"});
  EXPECT_EQ(expr("\"Ha lo\""), l65);
  EXPECT_EQ(bas_CurrentType, 6);
  EXPECT_EQ(bas_StringCount, 1);
  EXPECT_EQ(expr("\"\"").at(2), "DCB0");
  EXPECT_EQ(expr("\"\"").at(3), "BCH\"\"");
  EXPECT_EQ(expr("\"AB").at(2), "DCB1");  // runs to the end, one byte short
  declare(3, {});
  Lines l68 = head;
  l68.insert(l68.end(), {"MOVE.X#:L:STR.0,R0", "JSRPUSH.STRING"});
  EXPECT_EQ(expr("\"Ha lo\""), l68);
  bas_OptVariables64 = 1;
  // This is the second constant since declare, hence STR.1. With the option set, the address is
  // written without its ":L:" prefix; it is switched back below so that later tests see the
  // default.
  EXPECT_EQ(expr("\"A\"").at(5), "MOVE.X#STR.1,R0");
  bas_OptVariables64 = 0;
  EXPECT_EQ(expr("\"A\"", 2).back(), "JSRSTRING2INTEGER");
}

// A string constant is pushed as a STRING even where a number is expected:
// the conversion then takes the text, not the bytes of its address.
TEST_F(ExpressionTest, StringConstantsArePushedAsStringsBeforeTheirConversion) {
  for (int64_t target : {2, 3}) {
    declare(target, {});
    // BYTE is expected, yet the push must name STRING. Only the last two lines are compared,
    // because the lines that load the address differ between the targets.
    const Lines l = expr("\"12\"", 1);
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "JSRPUSH.STRING") << target;
    EXPECT_EQ(l.back(), "JSRSTRING2BYTE") << target;
  }
}

// A BOOLEAN result of native 68QZ64 arithmetic keeps bit 0, as the 65
// runtime's BOOLEAN routines do; other types are left as they are.
TEST_F(ExpressionTest, BooleanArithmeticOnThe68KeepsBitZero) {
  declare(3, {"BOOLEAN F, G", "BYTE B"});
  const Lines sum = expr("F+G");
  ASSERT_GE(sum.size(), 2u);
  EXPECT_EQ(sum[sum.size() - 3], "ADD.BR1,R0");
  // The mask stands between the operation and the push. For two true operands 1 + 1 = 2, whose bit
  // 0 is clear, so the stored BOOLEAN is 0 and never 2.
  EXPECT_EQ(sum[sum.size() - 2], "AND.B#1,R0");
  const Lines negated = expr("-F");
  EXPECT_EQ(negated[negated.size() - 2], "AND.B#1,R0");
  const Lines bytes = expr("B+B");
  EXPECT_EQ(bytes[bytes.size() - 2], "ADD.BR1,R0");
  declare(2, {"BOOLEAN F, G"});
  // On the 65 the operation is a call to the BOOLEAN routine, so no separate mask line follows it.
  EXPECT_EQ(expr("F+G")[expr("F+G").size() - 2], "JSRADD.BOOLEAN");
}

// Either operand's conversion from or to POINTER is error 134, whichever
// side the POINTER stands on: no runtime converts one.
TEST_F(ExpressionTest, APointerIsConvertedOnNeitherSide) {
  declare(2, {"POINTER P", "BYTE B"});
  expr("P=B");
  EXPECT_EQ(errors(), std::vector<int64_t>{134});
  // Besides the error, no call to a conversion into POINTER may be left in the code, since there
  // is no such routine to call.
  const Lines l = expr("B=P");
  EXPECT_EQ(errors(), std::vector<int64_t>{134});
  for (const std::string& line : l) EXPECT_EQ(line.find("2POINTER"), std::string::npos) << line;
  // Two POINTERs need no balancing, so AND raises no conversion error.
  expr("P AND P");
  EXPECT_TRUE(errors().empty());
}

// A string constant's length byte reaches 255: one byte more is error 164
// with the caret on the opening quote, wherever the constant stands.
TEST_F(ExpressionTest, StringConstantsEndAt255Bytes) {
  const std::string fits = "\"" + std::string(255, 'x') + "\"";
  const std::string over = "\"" + std::string(256, 'x') + "\"";
  for (int64_t target : {2, 3}) {
    declare(target, {});
    EXPECT_EQ(expr(fits).at(2), "DCB255");
    EXPECT_TRUE(errors().empty());
    // Putting "1+" in front moves the opening quote to character 3, which tells a caret on the
    // constant from one on the start of the expression: 12 + 3 - 1 = 14 blanks.
    expr("1+" + over);
    EXPECT_EQ(errors(), std::vector<int64_t>{164}) << target;
    const std::vector<std::string> block = listing();
    ASSERT_GE(block.size(), 5u);
    EXPECT_EQ(block[1], "*** Fehler 164 - String constant longer than 255 characters");
    EXPECT_EQ(block[4], std::string(14, ' ') + "^");  // under character 3 of the scanned text
  }
  declare(2, {});
  // DATA lists take their string constants by another statement, and the same limit has to hold
  // there.
  line("DATA STRING \"ab\", " + over);
  EXPECT_EQ(errors(), std::vector<int64_t>{164});
  // A whole program: counted, and no generated file.
  compile({"BEGIN", "PRINT " + over, "PRINT " + fits, "END"});
  EXPECT_EQ(bas_ErrorCount, 1);
  EXPECT_FALSE(exists("prog.asm"));
}

TEST_F(ExpressionTest, VariablesOfEveryType) {
  // The offsets show the sizes on the 65: 8 bytes for the POINTER, 4 for the LONGINT, 256 for the
  // STRING (length byte and 255 characters) and 8 for the EXTENDED, so 0, 8, 12, 268 and 276.
  declare(2, {"POINTER P", "LONGINT L", "STRING S", "EXTENDED E", "REAL R", "DOUBLE D"});
  EXPECT_EQ(expr("P"), (Lines{"JSRLDMEM.POINTER", "DCWVAR+0", "JSRPUSH.POINTER"}));
  EXPECT_EQ(expr("L"), (Lines{"JSRLDMEM.LONGINT", "DCWVAR+8", "JSRPUSH.LONGINT"}));
  EXPECT_EQ(expr("S"), (Lines{"LDI#VAR+12", "JSRPUSH.STRING"}));
  EXPECT_EQ(expr("E"), (Lines{"JSRLDMEM.EXTENDED", "DCWVAR+268", "JSRPUSH.EXTENDED"}));
  EXPECT_EQ(expr("R"), (Lines{"JSRLDMEM.REAL", "DCWVAR+276", "JSRPUSH.REAL"}));
  declare(3, {"POINTER P", "LONGINT L", "STRING S", "EXTENDED E", "REAL R"});
  // Here a POINTER takes 24 bytes and fills three registers, which moves the LONGINT to 24, the
  // STRING to 28 and the EXTENDED to 28 + 256 = 284.
  EXPECT_EQ(expr("P"), (Lines{"MOVE.XVAR+0,R0", "MOVE.XVAR+0+8,R1", "MOVE.XVAR+0+16,R2", "JSRPUSH.POINTER"}));
  EXPECT_EQ(expr("S"), (Lines{"MOVE.X#:L:VAR+28,R0", "JSRPUSH.STRING"}));
  EXPECT_EQ(expr("E"), (Lines{"MOVE.XVAR+284,R0", "PUSHD.XR0"}));
  EXPECT_EQ(expr("R"), (Lines{"PUSHD.?R0"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(ExpressionTest, LocalsByClass) {
  for (int64_t target : {2, 3}) {
    declare(target, {});
    // An entry holds name, type, size, offset and class. Class 0 is addressed relative to the
    // frame (RC on the 68QZ64), class 1 lies at a fixed VAR offset like a global, and class 2
    // lives in a register, where the offset is the register's number.
    bas_LocalTable = {{Text("F"), 2, 2, 4, 0}, {Text("PV"), 4, 4, 10, 1}, {Text("RG"), 2, 2, 5, 2},
                      {Text("FP"), 3, 24, 8, 0}};
    const bool qz = target == 3;
    const Lines f = qz ? Lines{"MOVE.W4(RC),R0", "PUSHD.WR0"} : Lines{"JSRLDLOC.INTEGER", "DCW4", "JSRPUSH.INTEGER"};
    const Lines pv = qz ? Lines{"MOVE.LVAR+10,R0", "PUSHD.LR0"}
                        : Lines{"JSRLDMEM.LONGINT", "DCWVAR+10", "JSRPUSH.LONGINT"};
    const Lines rg = qz ? Lines{"MOVE.WR5,R0", "PUSHD.WR0"} : Lines{"LDIZP.REGISTER+5", "JSRPUSH.INTEGER"};
    EXPECT_EQ(expr("F"), f);
    EXPECT_EQ(expr("PV"), pv);
    EXPECT_EQ(expr("RG"), rg);
    // The entry's 24 bytes are the 68QZ64's POINTER size, so its load is compared on that target
    // alone: offsets 8, 16 and 24 from RC.
    if (qz) {
      EXPECT_EQ(expr("FP"), (Lines{"MOVE.X8(RC),R0", "MOVE.X16(RC),R1", "MOVE.X24(RC),R2", "JSRPUSH.POINTER"}));
    }
    EXPECT_TRUE(errors().empty());
  }
}

TEST_F(ExpressionTest, ArrayElementsAuxAndSizeof) {
  declare(2, {"ARRAY INTEGER T(9)", "ARRAY STRING(20) N(9)", "AUX BYTE X", "ARRAY BOOLEAN F(99)"});
  // The call is followed by its data: the array's address and the bound, here 10 elements for
  // indexes 0 to 9.
  EXPECT_EQ(expr("T(2)"), (Lines{"LDI#2", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRLDARR.INTEGER", "DCW2048", "DCB1",
                                 "DCL10", "JSRPUSH.INTEGER"}));
  // A STRING(20) element takes 21 bytes with its length byte, so the index is multiplied first and
  // the bound is 10 * 21 = 210. N starts at 2048 + 10 * 2 = 2068.
  EXPECT_EQ(expr("N(1)"), (Lines{"LDI#1", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRMUL21.INTEGER", "JSRPUSH.INTEGER",
                                 "JSRPOP.INTEGER", "JSRLDARR.STRING", "DCW2068", "DCB1", "DCL210",
                                 "JSRPUSH.STRING"}));
  // An index that is no INTEGER by itself is computed as an EXTENDED and
  // checked against the element count before it is cut.
  const Lines below = expr("T(-1)");
  const auto check = std::find(below.begin(), below.end(), "JSRINDEX.EXTENDED");
  // Makes sure that two more lines follow the check before they are read through the iterator.
  ASSERT_TRUE(check != below.end() && below.end() - check > 2) << ::testing::PrintToString(below);
  EXPECT_EQ(*(check + 1), "DCL10");
  EXPECT_EQ(*(check + 2), "JSRPOP.INTEGER");
  // X follows N directly: 2068 + 210 = 2278.
  EXPECT_EQ(expr("X"), (Lines{"JSRLDAUX.BYTE", "DCW2278", "DCB1", "JSRPUSH.BYTE"}));
  EXPECT_EQ(expr("F(5)").at(6), "DCL100");  // a packed BOOLEAN array is bounded by elements, not bytes
  EXPECT_EQ(expr("SIZEOF(N)+1"), (Lines{"JSRLDNUM.LONGINT", "DCL210", "JSRPUSH.LONGINT", "LDA#1", "JSRPUSH.BYTE",
                                        "JSRBYTE2LONGINT", "JSRPOP.LONGINT", "JSRADD.LONGINT", "JSRPUSH.LONGINT"}));
  // 100 packed elements need 100 / 8 bytes rounded up, which is 13.
  EXPECT_EQ(expr("SIZEOF(F)").at(1), "DCL13");
  EXPECT_TRUE(errors().empty());

  declare(3, {"ARRAY INTEGER T(9)", "AUX STRING S", "ARRAY BOOLEAN F(9)"});
  expr("T(I)");  // I is not defined
  // An undefined index gives one error and no follow-up errors for the array itself.
  EXPECT_EQ(errors(), std::vector<int64_t>{111});
  // BCC branches when the index is not below 10. The comparison is unsigned, so a negative index
  // counts as a very large one and is caught by the same branch.
  EXPECT_EQ(expr("T(2)"), (Lines{"MOVE.X#2,R0", "PUSHD.XR0", "POPD.XR0", "MOVE.X#ARRAY+0,R1", "CMP.X#10,R0",
                                 "BCC.LRT.INDEXERROR", "MOVE.W(R1,R0*#2),R0", "PUSHD.WR0"}));
  EXPECT_EQ(expr("F(1)").at(4), "CMP.X#10,R0");
  EXPECT_EQ(expr("F(1)").at(6), "JSRGETBOOLEANARRAY");
  // S lies behind the 20 bytes of T. For a STRING the address is pushed, not the contents, hence
  // LEA.
  EXPECT_EQ(expr("S"), (Lines{"MOVE.X#ARRAY+20,R1", "LEA(R1),R0", "JSRPUSH.STRING"}));
  EXPECT_EQ(expr("SIZEOF(T)"), (Lines{"MOVE.X#:L:20,R0", "PUSHD.LR0"}));
}

TEST_F(ExpressionTest, FunctionCalls) {
  for (int64_t target : {2, 3}) {
    declare(target, {"INTEGER A"});
    bas_Procedure max;
    max.Name = Text("MAX");
    // The first entry is the result type and the parameters follow: MAX takes two INTEGERs and
    // returns a LONGINT. RND below has the result entry alone and no parameters.
    max.ParamTypes = {4, 2, 2};
    max.ParamCount = 2;
    bas_ProcTable.push_back(max);
    bas_Procedure rnd;
    rnd.Name = Text("RND");
    rnd.ParamTypes = {1};
    bas_ProcTable.push_back(rnd);
    // The numbers are positions in bas_ProcTable, so they must follow the order of the two
    // push_back calls above.
    bas_ProcIndexByName = {{Text("MAX"), 0}, {Text("RND"), 1}};
    const Lines call = expr("MAX(A, 3)");
    // Each argument is converted to its parameter's type right after its push. Only the last one
    // is popped into a register before the call; the first stays on the stack for the routine.
    const Lines expected = target == 2 ? Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "LDA#3", "JSRPUSH.BYTE",
                                               "JSRBYTE2INTEGER", "JSRPOP.INTEGER", "JSRMAX", "JSRPUSH.LONGINT"}
                                       : Lines{"MOVE.WVAR+0,R0", "PUSHD.WR0", "MOVE.B#3,R0", "PUSHD.BR0",
                                               "JSRBYTE2INTEGER", "POPD.WR0", "JSRMAX", "PUSHD.LR0"};
    EXPECT_EQ(call, expected);
    EXPECT_EQ(bas_CurrentType, 4);
    EXPECT_EQ(expr("RND+1").at(0), "JSRRND");
    EXPECT_TRUE(errors().empty());
    // In turn: an argument missing, a wrong separator, no parentheses although parameters are
    // needed, and parentheses on a function that has none.
    expr("MAX(A)");
    EXPECT_EQ(errors(), std::vector<int64_t>{120});
    expr("MAX(A;1)");
    EXPECT_EQ(errors(), std::vector<int64_t>{117});
    expr("MAX");
    EXPECT_EQ(errors(), std::vector<int64_t>{122});
    expr("RND()");
    EXPECT_EQ(errors(), std::vector<int64_t>{119});
  }
}

TEST_F(ExpressionTest, ValueArgumentForAPointerParameterBecomesAPointer) {
  for (int64_t target : {2, 3}) {
    declare(target, {"INTEGER A"});
    bas_Procedure f;
    f.Name = Text("ADDR");
    f.ParamTypes = {4, 3};
    f.ParamCount = 1;
    bas_ProcTable.push_back(f);
    bas_ProcIndexByName = {{Text("ADDR"), 0}};
    // Drops what was printed before, so that the count below sees this compile alone.
    out_.clear();
    const Lines l = expr("ADDR(A)");
    // Both targets build the same POINTER around the value: 8589934593 is 2 * 4294967296 + 1, the
    // 2 and the 1 that the 65 stores at EXTENDED+4 and EXTENDED+6, and the last 2 goes in X or R2.
    const Lines expected =
        target == 2 ? Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "STZZP.EXTENDED+2", "LDX#2",
                            "STXZP.EXTENDED+4", "STZZP.EXTENDED+5", "LDX#1", "STXZP.EXTENDED+6", "STZZP.EXTENDED+7",
                            "LDX#2", "JSRPUSH.POINTER", "JSRPOP.POINTER", "JSRADDR", "JSRPUSH.LONGINT"}
                    : Lines{"MOVE.WVAR+0,R0", "PUSHD.WR0", "POPD.WR0", "MOVE.X#8589934593,R1", "MOVE.X#:W:2,R2",
                            "JSRPUSH.POINTER", "JSRPOP.POINTER", "JSRADDR", "PUSHD.LR0"};
    EXPECT_EQ(l, expected);
    const std::vector<std::string> said = out_.lines();
    EXPECT_EQ(std::count(said.begin(), said.end(), "POINTER Constant: bas_CurrentType = 2"), target == 3 ? 1 : 0);
    EXPECT_TRUE(errors().empty());
  }
}

TEST_F(ExpressionTest, Errors) {
  declare(2, {"INTEGER A", "ARRAY INTEGER T(3)", "STRING S", "POINTER P"});
  // Entered by hand so that "L(1)" meets a local, while "A(1)" meets a global scalar; both give
  // 149.
  bas_LocalTable = {{Text("L"), 2, 2, 0, 0}};
  struct Case {
    std::string source;
    std::vector<int64_t> codes;
  };
  // The codes are listed in the order reported. P*A gives two, one for converting A and one for
  // the operator itself, while A(T(1))+1 gives one because the rest is not compiled after the
  // error. S+S is allowed where S-S is not.
  const std::vector<Case> cases = {
      {"A+", {120}},        {"A=B)", {111}},      {"A)", {119}},         {"Q", {111}},
      {"T", {118}},         {"T(1", {107, 120}},  {"(A", {}},  {"(A;", {107}},         {"--A", {111}},
      {"S-S", {159}},       {"S+S", {}},          {"P*A", {134, 158}},        {"-S", {159}},
      {"NOT P", {158}},     {"P=P", {}},          {"P<P", {158}},        {"\"X\" AND 1", {}},
      {"L(1)", {149}},      {"A(1)", {149}},      {"A(T(1))+1", {149}}, {"SIZEOF+1", {122}},   {"SIZEOF(Q)", {135}},
      {"2^S", {159}},
  };
  for (const Case& c : cases) {
    expr(c.source);
    EXPECT_EQ(errors(), c.codes) << c.source;
  }
  // An index after a local or a scalar loads nothing.
  EXPECT_TRUE(expr("L(1)").empty());
  EXPECT_TRUE(expr("A(1)").empty());
}

TEST_F(ExpressionTest, StackOverflowGivesTheExpressionUp) {
  declare(2, {"INTEGER A"});
  // Forty levels are too many and thirty are not, so the limit lies between them; the test does
  // not pin its exact value.
  const std::string deep = std::string(40, '(') + "A" + std::string(40, ')');
  expr(deep);
  EXPECT_EQ(errors(), std::vector<int64_t>{119});
  expr("A+" + std::string(30, '-') + "A");  // unary operators take factor slots, never more
  std::string operators = "A";
  // Each round leaves two parentheses open, 80 in all, and stacks operators along with them. Still
  // a single 119 is expected, with no further errors for the parentheses that are never closed.
  for (int i = 0; i < 40; ++i) operators += "+(A*(A";
  expr(operators);
  EXPECT_EQ(errors(), std::vector<int64_t>{119});
  // Parentheses generate no code: what is left is the load of A and its push.
  EXPECT_EQ(expr(std::string(30, '(') + "A" + std::string(30, ')')).size(), 2u);  // 30 deep still fits

  // The compiler goes on with the next line.
  compile({"BEGIN", "RESULT " + deep, "10", "END"});
  EXPECT_EQ(bas_ErrorCount, 1);
  const std::vector<std::string> l = listing();
  // BEGIN and the RESULT line are entries 0 and 1 and the block's blank line is 2, so the message
  // is 3. END as the last entry shows that the lines after the error were still compiled.
  EXPECT_EQ(l.at(3), "*** Fehler 119 - Formula too complex or too many Parameters");
  EXPECT_EQ(l.back(), "END");
}

}  // namespace
}  // namespace tav
