// Arrays, DATA and the program kinds that place memory (DATAMEM, VARMEM,
// ARRMEM, PROMEM) as programs that run: each program of the table runs on
// both targets with the optimizer off and on and must print its lines. A
// program names its addresses as {VARS}, {ARRAYS} and {CODE}, which take a
// free place of the target's memory. Then the bounds: an index outside an
// array ends the run with the runtime's message, and the bytes beside the
// array stay as they were; an array beyond usable memory is refused.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"
#include "run_programs.h"
#include "vm/mmu.h"

namespace tav {
namespace {

constexpr const char* kIndexMessage = "*** Feldindex ausserhalb der Grenzen";

// Free places per target: the 65's variables must lie in bank 0 below the
// ROM, its arrays may take bank 0 too (so PEEK reaches them); the 68QZ64's
// lie above the program, below the data stack.
struct Places {
  int64_t Vars, Arrays, Code;
};
Places places(int64_t target) {
  return target == bas_Target68QZ64 ? Places{0x300000, 0x400000, 0x80000} : Places{0x9000, 0xA000, 0x6000};
}

std::string placed(std::string line, int64_t target) {
  const Places p = places(target);
  for (const auto& [name, value] : {std::pair<std::string, int64_t>{"{VARS}", p.Vars},
                                    {"{ARRAYS}", p.Arrays},
                                    {"{CODE}", p.Code}}) {
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name))
      line.replace(at, name.size(), std::to_string(value));
  }
  return line;
}

const std::vector<RunProgram>& programs() {
  static const std::vector<RunProgram> all = {
      {"DataReadIntoArray",
       {"PROGRAM D", "ARRAY INTEGER A(4)", "INTEGER I", "LONGINT S", "DATA INTEGER 10,20,300", "DATA INTEGER 4000,50000",
        "BEGIN", "FOR I=0 TO 4", "A(I)=READINTEGER", "NEXT", "FOR I=0 TO 4", "S=S+A(I)", "NEXT",
        "PRINT A(0);\" \";A(2);\" \";A(4)", "PRINT S", "END"},
       {"10 300 50000", "54330"}},
      {"DataOfEveryTypeAndRestore",
       {"PROGRAM D", "DATA BYTE 7,255", "DATA LONGINT 100000", "DATA STRING \"HALLO\",\"WELT\"", "BEGIN",
        "PRINT READBYTE;\" \";READBYTE", "PRINT READLONGINT", "PRINT READSTRING;\" \";READSTRING", "RESTORE",
        "PRINT READBYTE", "END"},
       {"7 255", "100000", "HALLO WELT", "7"}},
      {"DataStringsIntoAStringArray",
       {"PROGRAM D", "ARRAY STRING(10) N(2)", "BYTE I", "DATA STRING \"EINS\",\"ZWEI\",\"DREI\"", "BEGIN",
        "FOR I=0 TO 2", "N(I)=READSTRING", "NEXT", "PRINT N(2);N(0)", "END"},
       {"DREIEINS"}},
      {"DataMemInPlace",
       {"PROGRAM M", "DATAMEM", "DATA BYTE 1,2,3", "DATA INTEGER 1000", "BEGIN",
        "PRINT READBYTE+READBYTE+READBYTE;\" \";READINTEGER", "END"},
       {"6 1000"}},
      {"VarMemPlacesTheVariables",
       {"PROGRAM V", "VARMEM {VARS}", "BYTE A", "INTEGER B", "BEGIN", "A=77", "B=1000", "PRINT PEEK({VARS});\" \";B",
        "END"},
       {"77 1000"}},
      {"ArrMemPlacesTheArrays",
       {"PROGRAM A", "ARRMEM {ARRAYS}", "ARRAY BYTE T(9)", "ARRAY INTEGER W(9)", "BYTE I", "INTEGER S", "BEGIN",
        "FOR I=0 TO 9", "T(I)=I*2", "W(I)=I*100", "NEXT", "FOR I=0 TO 9", "S=S+T(I)+W(I)", "NEXT",
        "PRINT PEEK({ARRAYS}+7);\" \";S", "END"},
       {"14 4590"}},
      {"ProMemGoesOnElsewhere",
       {"PROGRAM P", "INTEGER A", "BEGIN", "A=5", "PRINT \"VOR\"", "PROMEM {CODE}", "PRINT \"NACH\";A", "END"},
       {"VOR", "NACH5"}},
      {"BooleanSieveBelow200",
       {"PROGRAM SIEB", "ARRAY BOOLEAN Z(199)", "INTEGER I,J,N,S,L", "BEGIN", "FOR I=2 TO 199", "Z(I)=1", "NEXT",
        "FOR I=2 TO 14", "IF Z(I)", "J=I*I", "WHILE J<200", "Z(J)=0", "J=J+I", "ENDWHILE", "ENDIF", "NEXT",
        "FOR I=2 TO 199", "IF Z(I)", "N=N+1", "S=S+I", "L=I", "ENDIF", "NEXT", "FOR I=0 TO 12",
        "IF Z(I) THEN PRINT I;\" \";", "NEXT", "PRINT", "PRINT N;\" \";S;\" \";L", "END"},
       {"2 3 5 7 11", "46 4227 199"}},
      {"SumsOverArraysOfEachType",
       {"PROGRAM SUMMEN", "ARRAY BYTE B(9)", "ARRAY INTEGER W(9)", "ARRAY LONGINT L(9)", "ARRAY BOOLEAN F(9)",
        "BYTE K,M,CF", "INTEGER SB,SW", "LONGINT SL", "BEGIN", "FOR K=0 TO 9", "B(K)=K*3", "W(K)=K*1000",
        "L(K)=K*100000", "M=K MOD 3", "F(K)=M=0", "NEXT", "FOR K=0 TO 9", "SB=SB+B(K)", "SW=SW+W(K)", "SL=SL+L(K)",
        "IF F(K)", "CF=CF+1", "ENDIF", "NEXT", "PRINT SB;\" \";SW;\" \";SL;\" \";CF", "END"},
       {"135 45000 4500000 4"}},
      {"BooleanBitOrder",
       // Element k is bit k AND 7 of byte k DIV 8, bit 0 the lowest.
       {"PROGRAM BITS", "ARRMEM {ARRAYS}", "ARRAY BOOLEAN F(15)", "BEGIN", "F(0)=1", "F(9)=1", "F(15)=1", "F(3)=1",
        "F(3)=0", "PRINT PEEK({ARRAYS});\" \";PEEK({ARRAYS}+1);\" \";F(9);\" \";F(8)", "END"},
       {"1 130 TRUE FALSE"}},
      // An index is computed as the value it is, on loads and stores alike:
      // B+45 is 300 for a BYTE B = 255, L-535 is 4464.
      {"IndexesInsideAsTheyAre",
       {"PROGRAM INNEN", "ARRAY BYTE Q(300)", "ARRAY INTEGER W(300)", "ARRAY BYTE R(5000)", "BYTE B", "INTEGER I",
        "LONGINT L", "EXTENDED E", "BEGIN", "B=255", "I=300", "L=4999", "E=4464", "Q(B)=1", "Q(B+45)=2", "W(I-1)=3",
        "R(L)=4", "R(E)=5", "R(L-535)=R(E)+1", "PRINT Q(255);\" \";Q(B+45);\" \";W(I-1);\" \";R(L);\" \";R(4464);\" \";Q(B-255)",
        "END"},
       {"1 2 3 4 6 0"}},
      {"LastElementsOfTheBounds",
       {"PROGRAM RAND", "ARRAY LONGINT L(3)", "ARRAY BYTE B(1)", "ARRAY BOOLEAN F(20)", "BEGIN", "L(3)=123456",
        "B(1)=9", "F(20)=1", "PRINT L(3);\" \";B(1);\" \";F(20);\" \";F(0)", "END"},
       {"123456 9 TRUE FALSE"}},
  };
  return all;
}

// Target, program index, optimization.
class ArraysAndData : public BasicRunTest,
                      public ::testing::WithParamInterface<std::tuple<int64_t, std::size_t, bool>> {};

TEST_P(ArraysAndData, PrintsItsLines) {
  const auto [target, index, optimized] = GetParam();
  const RunProgram& program = programs()[index];
  std::string source = optimized ? "@OPTIMIZEON\r" : "@OPTIMIZEOFF\r";
  for (const std::string& l : program.Source) source += placed(l, target) + "\r";
  const BasicRun r = compileAndRunText(source, target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Lines, program.Expected) << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Programs, ArraysAndData,
                         ::testing::Combine(::testing::Values(int64_t{2}, int64_t{3}),
                                            ::testing::Range<std::size_t>(0, programs().size()),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return programs()[std::get<1>(info.param)].Name +
                                  (std::get<0>(info.param) == 3 ? "_QZ64" : "_VU24") +
                                  (std::get<2>(info.param) ? "_Optimized" : "_Plain");
                         });

// An index outside an array, below it (wrapped) and above it, in a store
// and in a load: the run ends with the message, and the guard bytes
// beside the array keep their values. The arrays lie at a known place:
// G1 (10 bytes), A (10), G2 (10).
struct Outside {
  std::string Name;
  std::string Access;
};

class IndexOutside : public BasicRunTest,
                     public ::testing::WithParamInterface<std::tuple<int64_t, std::size_t, bool>> {};

const std::vector<Outside>& outsides() {
  static const std::vector<Outside> all = {
      {"StoreBelow", "A(X-1)=77"},       // X-1 wraps: 65535 or 2^32-1
      {"StoreAbove", "A(10)=77"},
      {"StoreFarAbove", "A(X+1000)=77"},
      {"LoadAbove", "G2(9)=A(X+10)"},
      {"BooleanAbove", "F(X+13)=1"},     // inside F's last byte, beyond its 13 elements
      {"IntegerAbove", "W(X+5)=7"},
      {"StringAbove", "S(X+3)=\"ZZZ\""},
      // Below 0 and past an INTEGER: outside before the index is cut to the
      // target's index type, read or written.
      {"ByteLoadMinusOne", "PRINT Q(-1)"},
      {"ByteStoreMinusOne", "Q(-1)=42"},
      {"IntegerLoadMinusTwo", "PRINT WW(-2)"},
      {"IntegerStoreMinusTwo", "WW(-2)=5"},
      {"LoadByteExpressionBelowZero", "PRINT Q(B-1)"},
      {"StoreByteExpressionBelowZero", "Q(B-1)=42"},
      {"LoadLongintPastInteger", "PRINT QQ(L)"},
      {"StoreLongintPastInteger", "QQ(L)=42"},
  };
  return all;
}

TEST_P(IndexOutside, EndsTheRunAndWritesNothingBeside) {
  const auto [target, index, optimized] = GetParam();
  const Outside& c = outsides()[index];
  const int64_t base = places(target).Arrays;
  std::string source = optimized ? "@OPTIMIZEON\r" : "@OPTIMIZEOFF\r";
  for (const std::string& l :
       {std::string("PROGRAM AUSSEN"), std::string("ARRMEM {ARRAYS}"), std::string("ARRAY BYTE G1(9),A(9),G2(9)"),
        std::string("ARRAY BOOLEAN F(12)"), std::string("ARRAY BYTE G3(0)"), std::string("ARRAY INTEGER W(4)"),
        std::string("ARRAY BYTE G4(0)"), std::string("ARRAY STRING(3) S(2)"), std::string("ARRAY BYTE G5(0)"),
        std::string("ARRAY BYTE Q(300)"), std::string("ARRAY INTEGER WW(300)"), std::string("ARRAY BYTE QQ(5000)"),
        std::string("LONGINT X,L"), std::string("BYTE B"), std::string("BEGIN"), std::string("G1(9)=5"),
        std::string("G2(0)=6"), std::string("G2(9)=8"), std::string("G3(0)=9"), std::string("G4(0)=10"),
        std::string("G5(0)=11"), std::string("Q(255)=99"), std::string("WW(254)=7"), std::string("QQ(4464)=3"),
        std::string("X=0"), std::string("B=0"), std::string("L=70000"), std::string("PRINT \"VOR\""), c.Access,
        std::string("PRINT \"NACH\""),
        std::string("END")})
    source += placed(l, target) + "\r";
  const BasicRun r = compileAndRunText(source, target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"VOR", kIndexMessage})) << r.Assembly;
  // G1 at +0, A at +10, G2 at +20, F at +30 (2 bytes), G3 at +32, W at +33
  // (10 bytes), G4 at +43, S at +44 (12 bytes), G5 at +56.
  EXPECT_EQ(mmu_GetByte(base + 9, 1), 5) << r.Assembly;
  EXPECT_EQ(mmu_GetByte(base + 20, 1), 6);
  EXPECT_EQ(mmu_GetByte(base + 29, 1), 8);
  EXPECT_EQ(mmu_GetByte(base + 30, 1), 0);
  EXPECT_EQ(mmu_GetByte(base + 31, 1), 0);
  EXPECT_EQ(mmu_GetByte(base + 32, 1), 9);
  EXPECT_EQ(mmu_GetByte(base + 43, 1), 10);
  EXPECT_EQ(mmu_GetByte(base + 56, 1), 11);
  for (int64_t k = 10; k < 20; ++k) EXPECT_EQ(mmu_GetByte(base + k, 1), 0) << k;
}

INSTANTIATE_TEST_SUITE_P(Accesses, IndexOutside,
                         ::testing::Combine(::testing::Values(int64_t{2}, int64_t{3}),
                                            ::testing::Range<std::size_t>(0, outsides().size()), ::testing::Bool()),
                         [](const auto& info) {
                           return outsides()[std::get<1>(info.param)].Name +
                                  (std::get<0>(info.param) == 3 ? "_QZ64" : "_VU24") +
                                  (std::get<2>(info.param) ? "_Optimized" : "_Plain");
                         });

// The same indexes on arrays declared in a procedure.
class IndexOutsideInAProcedure : public BasicRunTest,
                                 public ::testing::WithParamInterface<std::tuple<int64_t, std::string, bool>> {};

TEST_P(IndexOutsideInAProcedure, EndsTheRun) {
  const auto [target, access, optimized] = GetParam();
  std::string source = optimized ? "@OPTIMIZEON\r" : "@OPTIMIZEOFF\r";
  for (const std::string& l :
       {std::string("PROGRAM LOKAL"), std::string("BYTE B"), std::string("LONGINT L"), std::string("PROCEDURE T"),
        std::string("ARRAY BYTE Q(300)"), std::string("ARRAY INTEGER W(300)"), std::string("ARRAY BYTE R(5000)"),
        std::string("BEGIN"), std::string("Q(255)=99"), std::string("W(254)=7"), std::string("R(4464)=3"),
        std::string("PRINT \"VOR\""), access, std::string("PRINT \"NACH\""), std::string("END"),
        std::string("BEGIN"), std::string("B=0"), std::string("L=70000"), std::string("T"), std::string("END")})
    source += l + "\r";
  const BasicRun r = compileAndRunText(source, target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"VOR", kIndexMessage})) << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Accesses, IndexOutsideInAProcedure,
                         ::testing::Combine(::testing::Values(int64_t{2}, int64_t{3}),
                                            ::testing::Values("PRINT Q(-1)", "Q(-1)=42", "PRINT W(-2)", "W(-2)=5",
                                                              "PRINT Q(B-1)", "Q(B-1)=42", "PRINT R(L)", "R(L)=42"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::get<1>(info.param))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             else if (c == '-') name += "Minus";
                             else if (c == '=') name += "Store";
                           return name + (std::get<0>(info.param) == 3 ? "_QZ64" : "_VU24") +
                                  (std::get<2>(info.param) ? "_Optimized" : "_Plain");
                         });

class ArrayBeyondMemory : public BasicRunTest {};

// 65VU24: an array in a bank of the window memory at the top ends the run
// at its first access; an AUX variable there too.
TEST_F(ArrayBeyondMemory, A65ArrayInTheWindowMemoryEndsTheRun) {
  for (const char* access : {"T(0)=1", "V=2"}) {
    const BasicRun r = compileAndRun({"PROGRAM OBEN", "ARRMEM $FF0000", "ARRAY BYTE T(9)", "AUX BYTE V", "BEGIN",
                                      "PRINT \"VOR\"", access, "PRINT \"NACH\"", "END"},
                                     bas_Target65VU24);
    ASSERT_TRUE(r.Assembled) << r.Listing << r.AssemblyReport;
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(r.Lines, (std::vector<std::string>{"VOR", "*** Feld reicht in den Fensterspeicher"})) << access;
  }
}

// 68QZ64: arrays that reach past main memory (less the data stack) are
// refused before the program's first line runs.
TEST_F(ArrayBeyondMemory, A68ArrayPastMainMemoryIsRefusedAtTheStart) {
  const BasicRun r = compileAndRun(
      {"PROGRAM GROSS", "ARRAY BYTE T(99999999)", "BEGIN", "PRINT \"VOR\"", "T(5)=1", "END"}, bas_Target68QZ64);
  ASSERT_TRUE(r.Assembled) << r.Listing << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"*** Feld reicht ueber den Speicher hinaus"}));
}

// Arrays larger than a bank (65) or 4 GB (68QZ64) are refused when they are
// compiled.
TEST_F(ArrayBeyondMemory, OversizedDeclarationsAreCompileErrors) {
  for (const auto& [target, declaration] :
       {std::pair<int64_t, std::string>{bas_Target65VU24, "ARRAY BYTE T(65536)"},
        {bas_Target68QZ64, "ARRAY LONGINT T(1073741824)"}}) {
    const BasicRun r = compileAndRun({"PROGRAM GROSS", declaration, "BEGIN", "T(5)=1", "END"}, target);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(r.CompileErrors, 1) << r.Listing;
  }
}

// Reading past the last DATA item ends the run with its message.
TEST_F(ArrayBeyondMemory, ReadingPastTheDataEndsTheRun) {
  for (int64_t target : {bas_Target65VU24, bas_Target68QZ64}) {
    const BasicRun r = compileAndRun({"PROGRAM LESEN", "DATA BYTE 1,2", "BEGIN", "PRINT READBYTE", "PRINT READBYTE",
                                      "PRINT READBYTE", "PRINT \"NACH\"", "END"},
                                     target);
    ASSERT_TRUE(r.Assembled) << r.Listing << r.AssemblyReport;
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(r.Lines, (std::vector<std::string>{"1", "2", "*** Keine DATA mehr"})) << target;
  }
}

}  // namespace
}  // namespace tav
