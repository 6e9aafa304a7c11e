// VAR and PTR parameters, POINTER values and STRING elements, end to end:
// each program is compiled for its targets, with the optimizer off and on,
// assembled against the runtime of the source tree and run; it must print
// its expected lines both times.
//
// A VAR parameter reaches its caller's variable: what the procedure reads
// is the caller's value, what it assigns lands there, and given on to
// another VAR parameter it still names the same variable. A PTR parameter
// is a POINTER that the procedure compares, copies and hands on.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"
#include "run_programs.h"

namespace tav {
namespace {

enum Targets { kBoth, kOnly65, kOnly68 };

struct ReferenceProgram {
  RunProgram Program;
  Targets On = kBoth;
};

// The swap of two variables through two VAR parameters, for the types whose
// values the program prints alike on both targets.
const std::vector<std::string> kSwapProcedures = {
    "PROCEDURE SWAPB(VAR X,Y:BYTE)", "BYTE T", "BEGIN", "T=X", "X=Y", "Y=T", "END",
    "PROCEDURE SWAPI(VAR X,Y:INTEGER)", "INTEGER T", "BEGIN", "T=X", "X=Y", "Y=T", "END",
    "PROCEDURE SWAPL(VAR X,Y:LONGINT)", "LONGINT T", "BEGIN", "T=X", "X=Y", "Y=T", "END",
    "PROCEDURE SWAPF(VAR X,Y:BOOLEAN)", "BOOLEAN T", "BEGIN", "T=X", "X=Y", "Y=T", "END",
    "PROCEDURE SWAPS(VAR X,Y:STRING)", "STRING T", "BEGIN", "T=X", "X=Y", "Y=T", "END",
};

std::vector<std::string> withSwaps(std::vector<std::string> head, const std::vector<std::string>& rest) {
  head.insert(head.end(), kSwapProcedures.begin(), kSwapProcedures.end());
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

const std::vector<ReferenceProgram>& programs() {
  static const std::vector<ReferenceProgram> all = {
      // Globals of every type; a STRING swapped into a shorter one is cut
      // to that one's length.
      {{"SwapGlobalsOfEveryType",
        withSwaps({"PROGRAM SWAPS", "BYTE B1,B2", "INTEGER I1,I2", "LONGINT L1,L2", "BOOLEAN F1,F2",
                   "STRING(10) S1", "STRING(3) S2"},
                  {"BEGIN", "B1=1", "B2=2", "SWAPB B1,B2", "PRINT B1;\" \";B2", "I1=300", "I2=65535", "SWAPI I1,I2",
                   "PRINT I1;\" \";I2", "L1=70000", "L2=4000000000", "SWAPL L1,L2", "PRINT L1;\" \";L2", "F1=1=1",
                   "F2=1=2", "SWAPF F1,F2", "PRINT F1;\" \";F2", "S1=\"LAENGER\"", "S2=\"AB\"", "SWAPS S1,S2",
                   "PRINT S1;\"/\";S2", "END"}),
        {"2 1", "65535 300", "4000000000 70000", "FALSE TRUE", "AB/LAE"}}},
      // AUX variables, frame and PRIVATE variables of a procedure, and VAR
      // parameters handed on: three swaps through a second procedure are one.
      {{"SwapAuxFrameAndHandedOn",
        withSwaps({"PROGRAM FRAMES", "AUX INTEGER A1,A2", "AUX STRING(5) T1,T2", "AUX BYTE AB"},
                  {"PROCEDURE THRICE(VAR X,Y:INTEGER)", "BEGIN", "SWAPI X,Y", "SWAPI X,Y", "SWAPI X,Y", "END",
                   "PROCEDURE LOCALS", "INTEGER F1,F2", "PRIVATE INTEGER P1", "STRING(4) FS", "BYTE FB", "BEGIN",
                   "F1=10", "F2=20", "P1=30", "THRICE F1,F2", "SWAPI F2,P1", "PRINT F1;\" \";F2;\" \";P1",
                   "FS=\"ABCD\"", "SWAPS FS,T1", "PRINT FS;\" \";T1", "FB=9", "SWAPB FB,AB", "PRINT FB;\" \";AB", "END",
                   "BEGIN", "A1=1", "A2=2", "SWAPI A1,A2", "PRINT A1;\" \";A2", "T1=\"XYZXYZ\"", "T2=\"Q\"",
                   "SWAPS T1,T2", "PRINT T1;\" \";T2", "SWAPS T1,T2", "AB=7", "LOCALS", "PRINT A1;\" \";A2;\" \";T1",
                   "END"}),
        {"2 1", "Q XYZXY", "20 30 10", "XYZX ABCD", "7 9", "2 1 ABCD"}}},
      // A VAR parameter in expressions, as a FOR variable, in a FUNCTION,
      // and as a PRIVATE parameter.
      {{"VarParameterReadAndWritten",
        {"PROGRAM COUNT", "INTEGER N,M", "STRING(20) S", "PROCEDURE UPTO(VAR K:INTEGER; L:INTEGER)", "BEGIN",
         "FOR K=1 TO L", "NEXT", "END", "PROCEDURE TWICE(PRIVATE VAR K:INTEGER)", "BEGIN", "K=K*2+K-K", "END",
         "FUNCTION DOUBLED(VAR K:INTEGER):INTEGER", "BEGIN", "K=K+K", "RESULT K", "END",
         "PROCEDURE APPEND(VAR T:STRING)", "BEGIN", "T=T+\"!\"", "IF T=\"HALLO!\" THEN PRINT \"GLEICH\"", "END",
         "BEGIN", "UPTO N,7", "PRINT N", "TWICE N", "PRINT N", "M=DOUBLED(N)", "PRINT N;\" \";M", "S=\"HALLO\"",
         "APPEND S", "PRINT S", "END"},
        {"7", "14", "28 28", "GLEICH", "HALLO!"}}},
      // POINTER values: made by a PTR parameter, compared, kept in a
      // global, an AUX variable, an array element and a frame variable, and
      // swapped through two VAR POINTER parameters.
      {{"PointerValues",
        {"PROGRAM ZEIGER", "INTEGER I,J", "POINTER P,Q", "AUX POINTER AP", "ARRAY POINTER TP(3)",
         "FUNCTION ADR(PTR X:INTEGER):POINTER", "BEGIN", "RESULT X", "END",
         "PROCEDURE SAME(PTR X,Y:INTEGER)", "POINTER F", "BEGIN", "F=X", "IF F=Y", "PRINT \"GLEICH\"", "ELSE",
         "PRINT \"VERSCHIEDEN\"", "ENDIF", "END",
         "PROCEDURE SWAPP(VAR X,Y:POINTER)", "POINTER T", "BEGIN", "T=X", "X=Y", "Y=T", "END", "BEGIN", "P=ADR(I)",
         "Q=ADR(J)", "IF P=Q THEN PRINT \"FALSCH\"", "IF P<>Q THEN PRINT \"UNGLEICH\"", "AP=P", "TP(2)=Q",
         "IF AP=ADR(I) THEN PRINT \"AUX\"", "IF TP(2)=ADR(J) THEN PRINT \"ARRAY\"",
         "IF TP(1)<>ADR(J) THEN PRINT \"LEER\"", "SAME I,I", "SAME I,J", "SWAPP P,Q", "IF P=ADR(J) THEN PRINT \"P\"",
         "IF Q=ADR(I) THEN PRINT \"Q\"", "END"},
        {"UNGLEICH", "AUX", "ARRAY", "LEER", "GLEICH", "VERSCHIEDEN", "P", "Q"}}},
      // A PTR parameter given an address: printed as that address, true
      // as a condition; a POINTER to nothing is false.
      {{"PointerPrintedAndTested",
        {"PROGRAM DRUCK", "POINTER P", "PROCEDURE SHOW(PTR X:BYTE)", "BEGIN", "PRINT X", "PRINT X,X",
         "PRINT X;\"|\";", "PRINT \"|\"", "IF X THEN PRINT \"GESETZT\"", "END", "BEGIN", "SHOW 49152",
         "IF P THEN PRINT \"FALSCH\"", "PRINT \"ENDE\"", "END"},
        {"49152", "49152   49152", "49152||", "GESETZT", "ENDE"}}},
      // A STRING array filled, sorted by a procedure and printed; a value
      // longer than an element is cut to it and leaves its neighbour alone.
      {{"StringArraySortedByAProcedure",
        {"PROGRAM SORT", "ARRAY STRING(10) N(5)", "INTEGER I", "PROCEDURE SORTIEREN(K:INTEGER)", "INTEGER I,J",
         "STRING(10) T", "BEGIN", "FOR I=0 TO K-1", "FOR J=I+1 TO K", "IF N(J)<N(I)", "T=N(I)", "N(I)=N(J)", "N(J)=T",
         "ENDIF", "NEXT", "NEXT", "END", "BEGIN", "N(0)=\"KIWI\"", "N(1)=\"APFEL\"", "N(2)=\"ZITRONENBAUM\"",
         "N(3)=\"BIRNE\"", "N(4)=\"MANGO\"", "N(5)=\"FEIGE\"", "SORTIEREN 5", "FOR I=0 TO 5", "PRINT N(I)", "NEXT",
         "END"},
        {"APFEL", "BIRNE", "FEIGE", "KIWI", "MANGO", "ZITRONENBA"}}},
      // Element sizes outside the optimizer's small constants: 1, 11, 255
      // and 256 bytes; a full 255-character element stays whole beside its
      // neighbours.
      {{"StringArraysOfOddElementSizes",
        {"PROGRAM SIZES", "ARRAY STRING(0) E(2)", "ARRAY STRING(10) A(3)", "ARRAY STRING(254) C(2)",
         "ARRAY STRING(255) B(3)", "INTEGER I", "BEGIN", "E(1)=\"X\"", "PRINT \"[\";E(0);E(1);E(2);\"]\"",
         "FOR I=0 TO 3", "A(I)=\"ELF\"+CHAR(48+I)", "NEXT", "PRINT A(3);A(2);A(1);A(0)", "C(1)=REPEATASC(67,254)",
         "C(0)=\"0\"", "C(2)=\"2\"", "IF C(1)=REPEATASC(67,254) THEN PRINT \"C GANZ\"", "B(1)=REPEATASC(66,255)",
         "B(0)=\"A\"", "B(2)=B(0)+\"D\"", "B(3)=\"E\"", "IF B(1)=REPEATASC(66,255) THEN PRINT \"B GANZ\"",
         "PRINT B(0);B(2);B(3);C(0);C(2)", "END"},
        {"[]", "ELF3ELF2ELF1ELF0", "C GANZ", "B GANZ", "AADE02"}}},
      // AUX STRING variables: stored, cut to their length, loaded, compared.
      {{"AuxStrings",
        {"PROGRAM AUXS", "AUX STRING(4) A", "AUX STRING B", "STRING S", "BEGIN", "A=\"ABCDEFG\"", "B=\"WORT\"",
         "S=A+B", "PRINT S", "IF A=\"ABCD\" THEN PRINT \"GEKUERZT\"", "B=B+B", "PRINT B", "END"},
        {"ABCDWORT", "GEKUERZT", "WORTWORT"}}},
      // REGISTER variables have zero-page addresses on the 65VU24 only:
      // as VAR arguments and as VAR parameters themselves.
      {{"RegisterVariablesByReference",
        withSwaps({"PROGRAM REGS", "INTEGER N"},
                  {"PROCEDURE ADDONE(REGISTER VAR X:INTEGER)", "BEGIN", "X=X+1", "END", "PROCEDURE RS(REGISTER A,B:INTEGER)",
                   "BEGIN", "SWAPI A,B", "PRINT A;\" \";B", "END", "BEGIN", "RS 5,6", "N=41", "ADDONE N", "PRINT N", "END"}),
        {"6 5", "42"}},
       kOnly65},
      // EXTENDED through VAR parameters (the 68QZ64 runtime has EXTENDED).
      {{"SwapExtended",
        {"PROGRAM WIDE", "EXTENDED E1,E2", "PROCEDURE SWAPE(VAR X,Y:EXTENDED)", "EXTENDED T", "BEGIN", "T=X", "X=Y",
         "Y=T", "END", "BEGIN", "E1=18446744073709551615", "E2=5", "SWAPE E1,E2", "PRINT E1;\" \";E2", "END"},
        {"5 18446744073709551615"}},
       kOnly68},
  };
  return all;
}

// Program index, target, optimizer level.
using Case = std::tuple<std::size_t, int64_t, bool>;

std::vector<Case> cases() {
  std::vector<Case> all;
  for (std::size_t i = 0; i < programs().size(); ++i)
    for (int64_t target : {int64_t{2}, int64_t{3}}) {
      const Targets on = programs()[i].On;
      if ((on == kOnly65 && target != 2) || (on == kOnly68 && target != 3)) continue;
      for (bool optimize : {false, true}) all.emplace_back(i, target, optimize);
    }
  return all;
}

class ReferenceRuns : public BasicRunTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ReferenceRuns, PrintsTheExpectedLines) {
  const auto [index, target, optimize] = GetParam();
  const RunProgram& program = programs()[index].Program;
  std::string source = optimize ? "@OPTIMIZEON\r" : "@OPTIMIZEOFF\r";
  for (const std::string& l : program.Source) source += l + "\r";
  const BasicRun r = compileAndRunText(source, target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Lines, program.Expected) << r.Assembly;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const auto [index, target, optimize] = info.param;
  return programs()[index].Program.Name + (target == 3 ? "_QZ64" : "_VU24") + (optimize ? "_Optimized" : "_Plain");
}

INSTANTIATE_TEST_SUITE_P(Programs, ReferenceRuns, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace tav
