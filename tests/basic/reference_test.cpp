// VAR and PTR arguments: the POINTER each kind of argument makes on both
// targets, the diagnostic lines on standard output, the errors, and the
// two callers (procedure-call statements and FUNCTION calls).
#include <gtest/gtest.h>

#include "basic/reference.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

class ReferenceTest : public BasicTest {
 protected:
  // Globals: three LONGINTs first, so that A is the INTEGER at VAR+12.
  void fresh(int64_t target) {
    freshTarget(target);
    for (const char* d : {"LONGINT L1,L2,L3", "INTEGER A", "BYTE C", "ARRAY BOOLEAN FLAGS(19)", "ARRAY INTEGER T(99)"})
      line(d);
    ASSERT_TRUE(errors().empty());
    out_.clear();
  }
  // One argument of a parameter with that low code byte.
  static Lines ref(const std::string& argument, int64_t code) {
    bas_StatementLineCount = 0;
    bas_ScanText = Text(argument);
    bas_CurrentType = code;
    bas_CompileVARPTR();
    EXPECT_EQ(bas_CurrentType, code) << argument;
    Lines v;
    for (int64_t i = 0; i < bas_StatementLineCount; ++i) v.push_back(bas_StatementLines[i].Elements);
    return v;
  }
  static Lines pointer65(const std::string& address, int bank, int type, int size, int count) {
    return {"JSRLDNUM.POINTER",
            "DCW" + address,
            "DCB" + std::to_string(bank),
            "DCB" + std::to_string(type),
            "DCW" + std::to_string(size),
            "DCW" + std::to_string(count),
            "JSRPUSH.POINTER"};
  }
  static Lines pointer68(const std::string& address, const std::string& sizeCount, int type) {
    return {"MOVE.X#" + address + ",R0", "MOVE.X#" + sizeCount + ",R1", "MOVE.X#:W:" + std::to_string(type) + ",R2",
            "JSRPUSH.POINTER"};
  }
};

TEST_F(ReferenceTest, GlobalsOnBothTargets) {
  fresh(2);
  EXPECT_EQ(ref("A", 102), pointer65("VAR+12", 0, 102, 2, 1));
  EXPECT_EQ(ref("A", 202), pointer65("VAR+12", 0, 202, 2, 1));
  // The type part is the variable's own, not the parameter's.
  EXPECT_EQ(ref("C", 102), pointer65("VAR+14", 0, 101, 1, 1));
  // Arrays live in bank 1 from offset 2048; BOOLEAN bits are packed.
  EXPECT_EQ(ref("FLAGS", 105), pointer65("$0800", 1, 105, 3, 20));
  EXPECT_EQ(ref("T", 202), pointer65("$0803", 1, 202, 200, 100));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(out_.lines(), (Lines{"bas_CompileVARPTR: Found GLOBAL VAR = 'A'", "bas_CompileVARPTR: Found GLOBAL VAR = 'A'",
                                 "bas_CompileVARPTR: Found GLOBAL VAR = 'C'",
                                 "bas_CompileVARPTR: Found GLOBAL ARRAY VAR = 'FLAGS'",
                                 "bas_CompileVARPTR: Found GLOBAL ARRAY VAR = 'T'"}));

  fresh(3);
  EXPECT_EQ(ref("A", 102), pointer68("VAR+12", "8589934593", 102));
  EXPECT_EQ(ref("FLAGS", 105), pointer68("ARRAY+$0", std::to_string((3ULL << 32) + 20), 105));
  EXPECT_EQ(ref("T", 202), pointer68("ARRAY+$3", std::to_string((200ULL << 32) + 100), 202));
  EXPECT_EQ(out_.lines(), (Lines{"bas_CompileVARPTR: Found GLOBAL VAR = 'A'",
                                 "bas_CompileVARPTR: Found GLOBAL ARRAY VAR = 'FLAGS'",
                                 "bas_CompileVARPTR: ARRAY+$'0'", "bas_CompileVARPTR: Found GLOBAL ARRAY VAR = 'T'",
                                 "bas_CompileVARPTR: ARRAY+$'3'"}));
  // With an ARRMEM address the array's address is absolute: W follows
  // the 20 bytes of U.
  freshTarget(3);
  line("ARRMEM $20000");
  line("ARRAY INTEGER U(9)");
  line("ARRAY BYTE W(4)");
  out_.clear();
  EXPECT_EQ(ref("W", 101), pointer68("$20014", std::to_string((5ULL << 32) + 5), 101));
  EXPECT_EQ(out_.lines(), (Lines{"bas_CompileVARPTR: Found GLOBAL ARRAY VAR = 'W'", "bas_CompileVARPTR: '20014'"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(ReferenceTest, LocalsByClass) {
  fresh(2);
  line("PROCEDURE Q(X:INTEGER)");
  line("LONGINT F");
  line("PRIVATE INTEGER V");
  line("REGISTER BYTE R");
  line("BEGIN");
  ASSERT_TRUE(errors().empty());
  // F is the first frame variable, X follows it.
  EXPECT_EQ(ref("F", 204), (Lines{"JSRLDNUM.LOCAL.PTR", "DCW0", "DCB0", "DCB204", "DCW4", "DCW1", "JSRPUSH.POINTER"}));
  EXPECT_EQ(ref("X", 102), (Lines{"JSRLDNUM.LOCAL.PTR", "DCW4", "DCB0", "DCB102", "DCW2", "DCW1", "JSRPUSH.POINTER"}));
  EXPECT_EQ(ref("V", 202), pointer65("VAR+15", 0, 202, 2, 1));
  EXPECT_EQ(ref("R", 201), pointer65("ZP.REGISTER+0", 0, 201, 1, 1));
  EXPECT_TRUE(errors().empty());

  fresh(3);
  line("PROCEDURE Q(X:INTEGER)");
  line("LONGINT F");
  line("PRIVATE INTEGER V");
  line("REGISTER BYTE R");
  line("BEGIN");
  // The frame variable's size and count go with its address, as on the 65.
  EXPECT_EQ(ref("X", 102), (Lines{"LEA4(RC),R0", "MOVE.X#8589934593,R1", "MOVE.X#:W:102,R2", "JSRPUSH.POINTER"}));
  EXPECT_EQ(ref("V", 202), pointer68("VAR+15", "8589934593", 202));
  // A register has no address.
  EXPECT_EQ(ref("R", 201), Lines{});
  EXPECT_EQ(errors(), std::vector<int64_t>{157});
}

TEST_F(ReferenceTest, ProceduresNumbersAndErrors) {
  fresh(2);
  line("PROCEDURE DRAW");
  line("EXTERNAL");
  out_.clear();
  EXPECT_EQ(ref("DRAW", 100), pointer65("DRAW", 0, 100, 0, 0));
  EXPECT_EQ(out_.lines(), (Lines{"bas_CompileVARPTR: Looking for PROC/FUNC",
                                 "bas_CompileVARPTR: PTR PROCEDURE/FUNCTION Pointer: 'DRAW'"}));
  out_.clear();
  EXPECT_EQ(ref("49152", 100), pointer65("49152", 0, 100, 0, 0));
  EXPECT_EQ(out_.lines(),
            (Lines{"bas_CompileVARPTR: Looking for PROC/FUNC", "bas_CompileVARPTR: Variable not found: '49152'"}));
  EXPECT_TRUE(errors().empty());
  freshTarget(3);
  EXPECT_EQ(ref("49152", 101), pointer68("49152", "0", 100));

  struct Case {
    std::string argument;
    int64_t code;
    int64_t error;
  };
  const std::vector<Case> cases = {
      {"5", 202, 154},      // a VAR needs a variable
      {"NOPE", 202, 111},   //
      {"NOPE", 102, 111},   // neither variable, procedure nor number
      {"T(3)", 102, 163},   // an element has no POINTER of its own
      {"T(3)", 202, 163},   // nor for a VAR parameter
      {"", 102, 111},       //
      {"1E3", 102, 111},    // not a decimal number
  };
  for (const Case& c : cases) {
    fresh(2);
    EXPECT_EQ(ref(c.argument, c.code), Lines{}) << c.argument;
    EXPECT_EQ(errors(), std::vector<int64_t>{c.error}) << c.argument;
  }
  // The diagnostic lines come whether or not an error follows.
  fresh(2);
  ref("T(3)", 102);
  EXPECT_EQ(out_.lines(),
            (Lines{"bas_CompileVARPTR: Looking for PROC/FUNC", "bas_CompileVARPTR: Variable not found: 'T(3)'"}));
}

TEST_F(ReferenceTest, LargeArraysOnA65TargetStillGetTheirPointer) {
  freshTarget(2);
  line("ARRAY BYTE BIG(65535)");
  ASSERT_TRUE(errors().empty());
  EXPECT_EQ(ref("BIG", 101).front(), "JSRLDNUM.POINTER");
  EXPECT_EQ(errors(), std::vector<int64_t>{163});
}

TEST_F(ReferenceTest, CallsPassTheirReferences) {
  fresh(2);
  line("INTEGER D");
  line("PROCEDURE SWAP(VAR X,Y:INTEGER)");
  line("EXTERNAL");
  line("FUNCTION LEN(PTR P:BYTE):INTEGER");
  line("EXTERNAL");
  Lines expected = pointer65("VAR+12", 0, 202, 2, 1);
  const Lines second = pointer65("VAR+15", 0, 202, 2, 1);
  expected.insert(expected.end(), second.begin(), second.end());
  expected.insert(expected.end(), {"JSRPOP.POINTER", "JSRSWAP"});
  EXPECT_EQ(line("SWAP A,D"), expected);

  Lines call = pointer65("VAR+14", 0, 101, 1, 1);
  call.insert(call.end(), {"JSRPOP.POINTER", "JSRLEN", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "STIVAR+12"});
  EXPECT_EQ(line("A=LEN(C)"), call);
  EXPECT_TRUE(errors().empty());

  fresh(3);
  line("PROCEDURE SWAP(VAR X,Y:INTEGER)");
  line("EXTERNAL");
  const Lines l = line("SWAP A,5");
  EXPECT_EQ(errors(), std::vector<int64_t>{154});
}

// A VAR argument must be a variable of the parameter's own type: the callee
// reads and writes it at the parameter's width. Type codes decide, not
// sizes; a VAR parameter given on counts by the type it refers to, an array
// by its elements'; a PTR parameter takes any variable. An element has no
// POINTER of its own.
TEST_F(ReferenceTest, VarArgumentsOfAnotherTypeAreRefused) {
  struct Row {
    const char* argument;
    int64_t code;     // the parameter's low code byte
    int64_t error;    // 0: accepted
    const char* says;  // the error's message
  };
  const std::vector<Row> rows = {
      {"C", 202, 174, "VAR parameter of type INTEGER given the BYTE variable C"},
      {"A", 204, 174, "VAR parameter of type LONGINT given the INTEGER variable A"},
      {"L1", 202, 174, "VAR parameter of type INTEGER given the LONGINT variable L1"},
      {"A", 201, 174, "VAR parameter of type BYTE given the INTEGER variable A"},
      {"FLAGS", 202, 174, "VAR parameter of type INTEGER given the BOOLEAN variable FLAGS"},
      {"S", 202, 174, "VAR parameter of type INTEGER given the STRING variable S"},
      {"T", 202, 0, ""},
      {"A", 202, 0, ""},
      {"S", 206, 0, ""},  // a STRING(10) into a VAR STRING: cut to its size
      {"C", 102, 0, ""},  // PTR: unchanged
      {"L1", 101, 0, ""},
      {"T(1)", 202, 163, "VAR parameter is not possible for elements, only for variables"},
      {"T(1)", 102, 163, "PTR parameter is not possible for elements, only for variables"},
      {"NIX", 202, 111, ""},
  };
  const auto joined = [](const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  };
  for (int64_t target : {2, 3}) {
    for (const Row& r : rows) {
      fresh(target);
      line("STRING(10) S");
      const Lines code = ref(r.argument, r.code);
      const std::string context = std::string(r.argument) + " " + std::to_string(r.code) + " on " + std::to_string(target);
      if (r.error == 0) {
        EXPECT_TRUE(errors().empty()) << context;
        EXPECT_FALSE(code.empty()) << context;
        continue;
      }
      EXPECT_EQ(errors(), std::vector<int64_t>{r.error}) << context;
      EXPECT_TRUE(code.empty()) << context;
      if (*r.says != 0) {
        EXPECT_NE(joined(listing()).find("*** Fehler " + std::to_string(r.error) + " - " + r.says), std::string::npos)
            << context << joined(listing());
      }
    }
  }

  // Given on, a VAR parameter counts by the type it refers to.
  for (int64_t target : {2, 3}) {
    fresh(target);
    line("PROCEDURE PI(VAR X:INTEGER)");
    line("EXTERNAL");
    line("PROCEDURE PB(VAR X:BYTE)");
    line("EXTERNAL");
    line("PROCEDURE Q(VAR X:INTEGER)");
    line("BEGIN");
    EXPECT_FALSE(line("PI X").empty());
    EXPECT_TRUE(errors().empty());
    line("PB X");
    EXPECT_EQ(errors(), std::vector<int64_t>{174});
    EXPECT_NE(joined(listing()).find("VAR parameter of type BYTE given the INTEGER variable X"), std::string::npos);
  }
}

// Inside its procedure a VAR parameter is a POINTER through which its loads
// and stores reach the caller's variable; given on as an argument it passes
// that POINTER, not one to itself.
TEST_F(ReferenceTest, VarParametersGoThroughTheirPointer) {
  fresh(2);
  line("PROCEDURE Q(VAR X:INTEGER; PRIVATE VAR Y:BYTE)");
  line("BEGIN");
  EXPECT_EQ(line("Y=X"), (Lines{"JSRLDLOC.POINTER", "DCW0", "JSRLDREF.INTEGER", "JSRPUSH.INTEGER", "JSRINTEGER2BYTE",
                                "JSRLDMEM.POINTER", "DCWVAR+15", "JSRSTREF.BYTE"}));
  EXPECT_EQ(line("Q X,Y"), (Lines{"JSRLDLOC.POINTER", "DCW0", "JSRPUSH.POINTER", "JSRLDMEM.POINTER", "DCWVAR+15",
                                  "JSRPUSH.POINTER", "JSRPOP.POINTER", "JSRQ"}));
  EXPECT_TRUE(errors().empty());

  fresh(3);
  line("PROCEDURE Q(VAR X:INTEGER; PRIVATE VAR Y:BYTE; VAR S:STRING)");
  line("BEGIN");
  EXPECT_EQ(line("Y=X"), (Lines{"MOVE.X24(RC),R0", "MOVE.W(R0),R0", "PUSHD.WR0", "JSRINTEGER2BYTE", "MOVE.XVAR+15,R1",
                                "POPD.BR0", "MOVE.BR0,(R1)"}));
  // A STRING is cut to the caller's variable: its size travels in the POINTER.
  // A 68QZ64 POINTER takes 24 bytes: S at frame offset 0, X at 24.
  EXPECT_EQ(line("S=S"), (Lines{"MOVE.X0(RC),R0", "JSRPUSH.STRING", "MOVE.X0(RC),R1", "MOVE.X8(RC),R2", "LSR.X#32,R2",
                                "SUB.X#1,R2", "JSRPOP.MOVE.STRING"}));
  EXPECT_EQ(line("Q X,Y,S"), (Lines{"MOVE.X24(RC),R0", "MOVE.X32(RC),R1", "MOVE.X40(RC),R2", "JSRPUSH.POINTER",
                                    "MOVE.XVAR+15,R0", "MOVE.XVAR+15+8,R1", "MOVE.XVAR+15+16,R2", "JSRPUSH.POINTER",
                                    "MOVE.X0(RC),R0", "MOVE.X8(RC),R1", "MOVE.X16(RC),R2", "JSRPUSH.POINTER",
                                    "JSRPOP.POINTER", "JSRQ"}));
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace tav
