// Corvanic programs at the edges the compiler and the 65VU24 draw, compiled,
// assembled and run: routine and label names that the 68QZ64 assembler reads
// as registers or that the runtime and the generated program define, second
// labels, labels spelt like the generated ones, a GOTO into a procedure, a
// REPEAT and a FOR left open, and a program whose variables fill the
// 65VU24's memory below its ROM up to the stacks' minimum, at that limit,
// one byte below and one past it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "basic/memoryfit.h"
#include "run_harness.h"

namespace tav {
namespace {

// Target and optimizer line.
class RunsAtTheEdges : public BasicRunTest, public ::testing::WithParamInterface<std::tuple<int64_t, const char*>> {
 protected:
  BasicRun runRow(std::initializer_list<std::string> lines) {
    std::string source = std::string(std::get<1>(GetParam())) + "\r";
    for (const std::string& l : lines) source += l + "\r";
    return compileAndRunText(source, std::get<0>(GetParam()));
  }
};

// A procedure, a function and a label named as 68QZ64 registers run on the
// 65VU24; on the 68QZ64 each of the three is refused at its declaration
// (error 165) instead of failing in the assembler.
TEST_P(RunsAtTheEdges, RoutinesAndLabelsNamedAsRegisters) {
  const BasicRun r = runRow({"PROGRAM P", "INTEGER N", "PROCEDURE R2", "BEGIN", "PRINT \"R2\"", "END",
                             "FUNCTION R3(K:INTEGER):INTEGER", "BEGIN", "RESULT K*3", "END", "BEGIN", "N=R3(4)",
                             "R2", "GOTO R4", "PRINT \"NIE\"", "R4:", "PRINT N", "END"});
  if (std::get<0>(GetParam()) == bas_Target68QZ64) {
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(r.CompileErrors, 3) << r.Listing;
    std::size_t refused = 0;
    for (std::size_t at = r.Listing.find("*** Fehler 165 "); at != std::string::npos;
         at = r.Listing.find("*** Fehler 165 ", at + 1))
      ++refused;
    EXPECT_EQ(refused, 3u) << r.Listing;
    return;
  }
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_EQ(rows(r.Lines), rows({"R2", "12"})) << r.Assembly;
}

// Names the 68QZ64 assembler takes for symbols run on both targets, and so
// do variables named as registers.
TEST_P(RunsAtTheEdges, NamesTheAssemblerTakesAsSymbolsAndRegisterNamedVariables) {
  const BasicRun r = runRow({"PROGRAM P", "INTEGER R1,SP", "PROCEDURE R15", "BEGIN", "PRINT \"R15\"", "END",
                             "FUNCTION PC:BYTE", "BEGIN", "RESULT 7", "END", "BEGIN", "R1=PC", "SP=R1*2", "R15",
                             "GOTO D0", "PRINT \"NIE\"", "D0:", "PRINT R1;\" \";SP", "END"});
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_EQ(rows(r.Lines), rows({"R15", "7 14"})) << r.Assembly;
}

// A PROCEDURE, FUNCTION or label named as the runtime or the generated
// program names its own routines and labels, and a second line number or
// label of a name, are refused at their line (errors 170 and 171), where
// the assembler refused them or, for EXITTOSHELL, the program's end jumped
// into the program's own procedure; so is a call with text behind it
// (error 119), which used to be dropped. ARRAY is a name of the 68QZ64's
// program only: on the 65VU24 a label of that name runs.
TEST_P(RunsAtTheEdges, NamesTheRuntimeOrTheProgramDefineAndSecondLabelsAreRefusedAtTheirLine) {
  struct Row {
    std::vector<std::string> Lines;  // between PROGRAM P and the main END
    std::string Refused;             // the line refused, as normalised
    int64_t Code;
    bool Only68;
  };
  std::vector<Row> table = {
      {{"PROCEDURE EXITTOSHELL", "BEGIN", "PRINT 1", "END", "BEGIN"}, "PROCEDUREEXITTOSHELL", 170, false},
      {{"FUNCTION DEBUG:BYTE", "BEGIN", "RESULT 1", "END", "BEGIN"}, "FUNCTIONDEBUG:BYTE", 170, false},
      {{"PROCEDURE VAR", "BEGIN", "END", "BEGIN"}, "PROCEDUREVAR", 170, false},
      {{"BEGIN", "ENDOFDATA:", "PRINT 1"}, "ENDOFDATA:", 170, false},
      {{"BEGIN", "STARTRUNTIME:", "PRINT 1"}, "STARTRUNTIME:", 170, false},
      {{"BEGIN", "ARRAY:", "PRINT 1"}, "ARRAY:", 170, true},
      {{"BEGIN", "10 PRINT 1", "10 PRINT 2"}, "10PRINT2", 171, false},
      {{"BEGIN", "AGAIN:", "PRINT 1", "AGAIN:"}, "AGAIN:", 171, false},
      {{"PROCEDURE A", "BEGIN", "INSIDE:", "END", "PROCEDURE INSIDE", "BEGIN", "END", "BEGIN"}, "PROCEDUREINSIDE", 171,
       false},
      // A header without a body names the runtime's routine: no error.
      {{"PROCEDURE CHECKSTACK", "EXTERNAL", "BEGIN", "PRINT 1"}, "", 0, false},
  };
  // The assembler keeps a name upper-cased and cut to 31 characters: two
  // names it keeps alike are one name twice, a longer one that is unique
  // in its first 31 runs, as its definition and its references are cut
  // alike.
  const std::string first31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE";
  const std::vector<Row> assemblerNames = {
      {{"PROCEDURE Foo", "BEGIN", "END", "PROCEDURE FOO", "BEGIN", "END", "BEGIN"}, "PROCEDUREFOO", 171, false},
      {{"PROCEDURE FOO", "BEGIN", "END", "BEGIN", "foo:", "PRINT 1"}, "foo:", 171, false},
      {{"BEGIN", "Again:", "PRINT 1", "AGAIN:"}, "AGAIN:", 171, false},
      {{"FUNCTION " + first31 + "F1:BYTE", "BEGIN", "RESULT 1", "END", "FUNCTION " + first31 + "F2:BYTE", "BEGIN",
        "RESULT 2", "END", "BEGIN"},
       "FUNCTION" + first31 + "F2:BYTE", 171, false},
      {{"PROCEDURE " + first31 + "P1", "BEGIN", "END", "BEGIN", first31 + "L1:", "PRINT 1"}, first31 + "L1:", 171,
       false},
      {{"PROCEDURE " + first31 + "PQ", "BEGIN", "PRINT 1", "END", "BEGIN", first31 + "PQ"}, "", 0, false},
      {{"FUNCTION " + first31 + "FQ:BYTE", "BEGIN", "RESULT 1", "END", "BEGIN", "PRINT " + first31 + "FQ"}, "", 0,
       false},
      {{"BEGIN", "GOTO " + first31 + "LQ", "PRINT 2", first31 + "LQ:", "PRINT 1"}, "", 0, false},
  };
  // Labels spelt as the ones the compiler and its optimizer number for
  // themselves, each family once, on either target and at either level
  // (the assembler refused some only where that level writes them); names
  // only near them run.
  std::vector<Row> generatedFamilies;
  for (const std::string label : {"FOR.0", "FOR.STAY.1", "NEXT.0", "WHILE.0", "WHILE.DO0", "ENDWHILE.0", "REPEAT.0",
                                  "UNTIL.0", "THEN.0", "ELSE.0", "endif.0", "CASE.1.2", "CASE.TRUE.1.1", "ENDCASE.1",
                                  "STR.0", "STR.END.0", "OPT.0", "LINE.10"})
    generatedFamilies.push_back({{"BEGIN", label + ":", "PRINT 1"}, label + ":", 170, false});
  for (const std::string label : {"FOR.A", "CASE.1", "WHILE.DO", "OPT.0X"})
    generatedFamilies.push_back({{"BEGIN", label + ":", "PRINT 1"}, "", 0, false});
  // A procedure named as, or as the beginning of, a statement word that
  // calls are looked for before would take those statements over; text
  // behind a call is no longer dropped, so a longer name cannot take them
  // either. With the blanks gone, a name that begins with a word that takes
  // every statement beginning with it (INLINE, PRINT, GOSUB, GOTO, REM)
  // would read `PRINT LINE` as its call: refused too. Words that must stand
  // alone (RETURN, NEXT, POP, EXIT...) may begin a name.
  const std::vector<Row> statementWords = {
      {{"PROCEDURE PR", "BEGIN", "END", "BEGIN"}, "PROCEDUREPR", 170, false},
      {{"PROCEDURE P", "BEGIN", "END", "BEGIN"}, "PROCEDUREP", 170, false},
      {{"FUNCTION GOT:BYTE", "BEGIN", "RESULT 1", "END", "BEGIN"}, "FUNCTIONGOT:BYTE", 170, false},
      {{"PROCEDURE PO", "EXTERNAL", "BEGIN"}, "PROCEDUREPO", 170, false},
      {{"INTEGER ERX", "PROCEDURE PRINTER", "BEGIN", "END", "BEGIN", "PRINT 1"}, "PROCEDUREPRINTER", 170, false},
      {{"PROCEDURE REMOVE", "BEGIN", "END", "BEGIN", "PRINT 1"}, "PROCEDUREREMOVE", 170, false},
      {{"INTEGER LINE", "PROCEDURE PRINTLINE", "BEGIN", "PRINT 2", "END", "BEGIN", "LINE=7", "PRINT LINE"},
       "PROCEDUREPRINTLINE", 170, false},
      {{"PROCEDURE GOTOFIN", "BEGIN", "END", "BEGIN", "PRINT 1"}, "PROCEDUREGOTOFIN", 170, false},
      {{"FUNCTION GOSUBSUB:BYTE", "BEGIN", "RESULT 1", "END", "BEGIN"}, "FUNCTIONGOSUBSUB:BYTE", 170, false},
      {{"PROCEDURE INLINEX", "EXTERNAL", "BEGIN"}, "PROCEDUREINLINEX", 170, false},
      {{"PROCEDURE SHOW(K:INTEGER)", "BEGIN", "END", "BEGIN", "SHOW 1,2"}, "SHOW1,2", 119, false},
      {{"FUNCTION RETURNVALUE:BYTE", "BEGIN", "RESULT 1", "END", "BEGIN", "PRINT RETURNVALUE"}, "", 0, false},
      {{"PROCEDURE NEXTSTEP", "BEGIN", "PRINT 1", "END", "BEGIN", "NEXTSTEP"}, "", 0, false},
      {{"PROCEDURE POPX", "BEGIN", "PRINT 1", "END", "BEGIN", "POPX"}, "", 0, false},
  };
  // A name with a byte the assembler reads as an operator could be defined
  // but never called or jumped to.
  const std::vector<Row> nameCharacters = {
      {{"PROCEDURE A@B", "BEGIN", "END", "BEGIN", "PRINT 1"}, "PROCEDUREA@B", 173, false},
      {{"FUNCTION F@(K:BYTE):BYTE", "BEGIN", "RESULT K", "END", "BEGIN"}, "FUNCTIONF@(K:BYTE):BYTE", 173, false},
      {{"BEGIN", "GOTO X@Y", "X@Y:", "PRINT 1"}, "X@Y:", 173, false},
      {{"PROCEDURE A_B", "BEGIN", "PRINT 1", "END", "BEGIN", "A_B"}, "", 0, false},
  };
  // Two readings of one statement: a variable's assignment, and the call of
  // a procedure of the very name or a statement word the blanks no longer
  // set apart.
  const std::vector<Row> twoReadings = {
      {{"INTEGER DELAY", "PROCEDURE DELAY(T:INTEGER)", "BEGIN", "END", "BEGIN", "DELAY=5"}, "DELAY=5", 172, false},
      {{"ARRAY BYTE SET(3)", "PROCEDURE SET(T:INTEGER)", "BEGIN", "END", "BEGIN", "SET(1)=5"}, "SET(1)=5", 172,
       false},
      {{"INTEGER PRINTX,X", "BEGIN", "PRINT X=5"}, "PRINTX=5", 172, false},
      {{"INTEGER REMAINDER", "BEGIN", "REMAINDER=5"}, "REMAINDER=5", 172, false},
  };
  table.insert(table.end(), assemblerNames.begin(), assemblerNames.end());
  table.insert(table.end(), generatedFamilies.begin(), generatedFamilies.end());
  table.insert(table.end(), statementWords.begin(), statementWords.end());
  table.insert(table.end(), nameCharacters.begin(), nameCharacters.end());
  table.insert(table.end(), twoReadings.begin(), twoReadings.end());
  const bool is68 = std::get<0>(GetParam()) == bas_Target68QZ64;
  for (const Row& row : table) {
    SCOPED_TRACE(rows(row.Lines));
    std::string source = std::string(std::get<1>(GetParam())) + "\rPROGRAM P\r";
    for (const std::string& l : row.Lines) source += l + "\r";
    const BasicRun r = compileAndRunText(source + "END\r", std::get<0>(GetParam()));
    if (row.Code == 0 || (row.Only68 && !is68)) {
      EXPECT_TRUE(r.Assembled) << r.Listing << r.AssemblyReport;
      EXPECT_EQ(rows(r.Lines), rows({"1"}));
      continue;
    }
    EXPECT_EQ(r.CompileErrors, 1) << r.Listing;
    const std::string block = "*** Fehler " + std::to_string(row.Code) + " - ";
    const std::size_t at = r.Listing.find(block);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no error " << row.Code << "\n" << r.Listing;
      continue;
    }
    EXPECT_NE(r.Listing.find("    Zeile : " + row.Refused + "\n", at), std::string::npos) << r.Listing;
  }
}

// A statement whose leading name is a variable or array in scope, followed
// by "=" or by its index and "=", assigns it, whatever routine its name
// begins with (the runtime's CALL, CHAR, PEEK among them); any other
// statement calls the routine with the longest name that begins it,
// whichever was declared first; a call keeps its arguments written after
// the name. ARRAY A(0) is an array of one element.
TEST_P(RunsAtTheEdges, StatementsAssignTheirVariableOrCallTheLongestRoutine) {
  struct Row {
    std::vector<std::string> Lines;  // between PROGRAM P and the main END
    std::vector<std::string> Shown;
  };
  const std::vector<std::string> delay = {"PROCEDURE DELAY(T:INTEGER)", "BEGIN", "PRINT \"DELAY \";T", "END"};
  const std::vector<std::string> aAndAb = {"PROCEDURE A", "BEGIN", "PRINT \"A\"", "END"};
  const std::vector<std::string> ab = {"PROCEDURE AB", "BEGIN", "PRINT \"AB\"", "END"};
  const std::vector<std::string> do1 = {"PROCEDURE DO1(N:INTEGER)", "BEGIN", "PRINT \"DO1 \";N", "END"};
  const std::vector<std::string> do10 = {"PROCEDURE DO10", "BEGIN", "PRINT \"DO10\"", "END"};
  const auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const std::vector<Row> table = {
      {{"INTEGER CALLS,S", "BEGIN", "S=0", "CALLS=1", "PRINT CALLS"}, {"1"}},
      {{"INTEGER CALL1", "BEGIN", "CALL1=5", "PRINT CALL1"}, {"5"}},
      {{"STRING(5) CHAR1", "BEGIN", "CHAR1=\"A\"", "PRINT CHAR1"}, {"A"}},
      {{"INTEGER PEEK1", "BEGIN", "PEEK1=7", "PRINT PEEK1"}, {"7"}},
      {join({{"INTEGER DELAY1,X"}, delay,
             {"BEGIN", "X=3", "DELAY1=100", "PRINT DELAY1", "DELAY 7", "DELAY 1=50", "PRINT DELAY1", "DELAYX",
              "DELAY(DELAY1)"}}),
       {"100", "DELAY 7", "50", "DELAY 3", "DELAY 50"}},
      {join({{"ARRAY INTEGER DELAYS(3)"}, delay, {"BEGIN", "DELAYS(2)=7", "PRINT DELAYS(2)"}}), {"7"}},
      {{"INTEGER SQ2", "FUNCTION SQ(N:INTEGER):INTEGER", "BEGIN", "RESULT N*N", "END", "BEGIN", "SQ2=9",
        "PRINT SQ2;\" \";SQ(4)"},
       {"9 16"}},
      {{"INTEGER CALCX", "PROCEDURE CALC", "BEGIN", "PRINT \"CALC\"", "END", "BEGIN", "CALCX=5", "CALC",
        "PRINT CALCX"},
       {"CALC", "5"}},
      {join({aAndAb, ab, {"BEGIN", "AB", "A"}}), {"AB", "A"}},
      {join({ab, aAndAb, {"BEGIN", "AB", "A"}}), {"AB", "A"}},
      {join({do1, do10, {"BEGIN", "DO10", "DO1(5)", "DO1 6"}}), {"DO10", "DO1 5", "DO1 6"}},
      {join({do10, do1, {"BEGIN", "DO10", "DO1(5)", "DO1 6"}}), {"DO10", "DO1 5", "DO1 6"}},
      {{"INTEGER X", "PROCEDURE SET(N:INTEGER)", "BEGIN", "PRINT \"SET \";N", "END", "PROCEDURE SETX", "BEGIN",
        "PRINT \"SETX\"", "END", "BEGIN", "X=9", "SET X", "SET(X)", "SETX"},
       {"SETX", "SET 9", "SETX"}},
      {{"ARRAY BYTE A(0)", "BEGIN", "PRINT A(0)", "A(0)=5", "PRINT A(0);\" \";A"}, {"0", "5 5"}},
  };
  // Each row ends within about 20,000 steps; one that reads a statement the
  // wrong way may loop, and is stopped a hundred times past that.
  stepBound_ = 2'000'000;
  for (const Row& row : table) {
    SCOPED_TRACE(rows(row.Lines));
    std::string source = std::string(std::get<1>(GetParam())) + "\rPROGRAM P\r";
    for (const std::string& l : row.Lines) source += l + "\r";
    const BasicRun r = compileAndRunText(source + "END\r", std::get<0>(GetParam()));
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    EXPECT_EQ(rows(r.Lines), rows(row.Shown)) << r.Assembly;
  }
}

// Variables may take those names: they are no labels.
TEST_P(RunsAtTheEdges, VariablesNamedAsTheRuntimeAndTheProgramNameTheirLabels) {
  const BasicRun r = runRow({"PROGRAM P", "INTEGER EXITTOSHELL,ENDOFDATA,STARTRUNTIME,ENDOFVAR,DEBUG", "BEGIN",
                             "EXITTOSHELL=1", "ENDOFDATA=2", "STARTRUNTIME=3", "ENDOFVAR=4", "DEBUG=5",
                             "PRINT EXITTOSHELL+ENDOFDATA+STARTRUNTIME+ENDOFVAR+DEBUG", "END"});
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_EQ(rows(r.Lines), rows({"15"})) << r.Assembly;
}

// A GOTO from the main program to a label inside a procedure and to a
// procedure's name: a plain jump, whose end behind it is never reached but
// still links the runtime's end.
TEST_P(RunsAtTheEdges, GotoIntoAProcedure) {
  for (const std::string target : {"INSIDE", "A"}) {
    SCOPED_TRACE(target);
    const BasicRun r = runRow({"PROGRAM P", "PROCEDURE A", "BEGIN", "PRINT \"A\"", "INSIDE:", "PRINT \"IN A\"", "END",
                               "BEGIN", "GOTO " + target, "END"});
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(rows(r.Lines), target == "A" ? rows({"A", "IN A"}) : rows({"IN A"})) << r.Assembly;
  }
}

// A REPEAT and a FOR still open at the end would run through once: each is
// an error under its own line.
TEST_P(RunsAtTheEdges, RepeatAndForLeftOpenAreRefused) {
  const BasicRun r = runRow({"PROGRAM P", "INTEGER I", "BEGIN", "I=5", "REPEAT", "PRINT I", "FOR I=1 TO 3", "PRINT I",
                             "END"});
  EXPECT_FALSE(r.Compiled);
  EXPECT_EQ(r.CompileErrors, 2);
  EXPECT_NE(r.Listing.find("REPEAT\n\n*** Fehler 176 - REPEAT without UNTIL"), std::string::npos) << r.Listing;
  EXPECT_NE(r.Listing.find("FOR I=1 TO 3\n\n*** Fehler 175 - FOR without NEXT"), std::string::npos) << r.Listing;
}

// The program's own labels spelt as a generated family's word and a dot but
// not numbered as the generator numbers them: every GOTO reaches its label,
// with the optimizer on as off, where string constants of every kind the
// optimizer folds lie unreached behind the jump and at the label.
TEST_P(RunsAtTheEdges, LabelsSpeltLikeGeneratedOnesKeepTheirJumps) {
  const char* const labels[] = {"STR.X", "STR.END", "STR.ENDX", "STR.END.X", "STR.1X",
                                "OPT.L", "FOR.A",   "CASE.1",   "LINE.X"};
  const char* const skipped[] = {"\"\"", "\"Y\"", "\"YYY\"", "\"YZ\""};
  std::string source = std::string(std::get<1>(GetParam())) + "\rPROGRAM P\rBEGIN\r";
  std::vector<std::string> expected;
  int k = 0;
  for (const char* label : labels) {
    source += std::string("GOTO ") + label + "\rPRINT " + skipped[k % 4] + "\r" + label + ":\rPRINT \"" +
              std::string(static_cast<std::size_t>(1 + k % 3), static_cast<char>('A' + k)) + "\"\r";
    expected.push_back(std::string(static_cast<std::size_t>(1 + k % 3), static_cast<char>('A' + k)));
    ++k;
  }
  source += "END\r";
  const BasicRun r = compileAndRunText(source, std::get<0>(GetParam()));
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_EQ(rows(r.Lines), rows(expected)) << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Targets, RunsAtTheEdges,
                         ::testing::Combine(::testing::Values(bas_Target65VU24, bas_Target68QZ64),
                                            ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON")));

class MemoryOf65VU24 : public BasicRunTest {
 protected:
  // The program with `extra` bytes of variables more (STRING(255) ones of
  // 256 bytes, the rest in BYTEs) before the one it uses. Its procedure's
  // entry lays the stacks out.
  static std::string program(int64_t extra) {
    std::string source = "PROGRAM FILL\r";
    for (int64_t k = 0; extra >= 256; ++k, extra -= 256) source += "STRING(255) S" + std::to_string(k) + "\r";
    for (int64_t k = 0; extra > 0; ++k, extra -= 1) source += "BYTE B" + std::to_string(k) + "\r";
    return source + "INTEGER LAST\rPROCEDURE SHOW\rBEGIN\rPRINT \"FERTIG \";LAST\rEND\rBEGIN\rLAST=12\rSHOW\rEND\r";
  }
};

// Code, runtime and variables may take the bytes from $1000 to the ROM at
// $D000 less the stacks' 2,048: 47,104. At that limit and one byte below
// the program runs; one byte past it the fit says so, as the runtime's
// start-up does with its own message instead of a stack overflow. Far past
// it the program's addresses leave 16 bits, the link fails, and the fit
// still tells why.
TEST_F(MemoryOf65VU24, FitsAtTheLimitAndSaysSoOnePast) {
  const BasicRun base = compileAndRunText(program(0), bas_Target65VU24);
  ASSERT_TRUE(base.Assembled) << base.AssemblyReport;
  const bas_MemoryFit start = bas_MemoryFit65VU24();
  ASSERT_TRUE(start.Known);
  EXPECT_EQ(start.Limit, 0xD000 - 0x1000 - 2048);
  ASSERT_LT(start.Used, start.Limit);
  const int64_t room = start.Limit - start.Used;

  for (const int64_t past : {-1, 0, 1}) {
    SCOPED_TRACE(past);
    const BasicRun r = compileAndRunText(program(room + past), bas_Target65VU24);
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    const bas_MemoryFit fit = bas_MemoryFit65VU24();
    EXPECT_EQ(fit.Used, start.Limit + past);
    EXPECT_EQ(fit.Fits, past <= 0);
    EXPECT_TRUE(r.Ran);
    const std::vector<std::string> expected =
        past <= 0 ? std::vector<std::string>{"FERTIG 12"}
                  : std::vector<std::string>{"*** Programm zu gross: zu wenig Speicher fuer die Stacks"};
    EXPECT_EQ(rows(r.Lines), rows(expected));
    ASSERT_FALSE(r.Screen.empty());
    EXPECT_EQ(r.Screen.back().rfind(kRunEndPrompt, 0), 0u) << rows(r.Screen);
  }

  const BasicRun far = compileAndRunText(program(room + 20000), bas_Target65VU24);
  EXPECT_TRUE(far.Compiled) << far.Listing;
  EXPECT_FALSE(far.Assembled);
  const bas_MemoryFit fit = bas_MemoryFit65VU24();
  EXPECT_TRUE(fit.Known);
  EXPECT_FALSE(fit.Fits);
  EXPECT_EQ(fit.Used, start.Limit + 20000);
}

}  // namespace
}  // namespace tav
