// The programs that every Corvanic runtime must run alike: each a BASIC
// text and the lines it leaves on the screen (before the runtime's closing
// prompt). The run tests compile them once per target and optimization
// (see run_harness.h); the texts carry no "@" lines of their own.
#pragma once

#include <string>
#include <vector>

namespace tav {

// One program and the screen it must leave, held as plain data so that the same entry can be
// compiled for every target and with the optimizer off or on. Nothing in an entry may depend on
// the processor, since there is only one expected result for all of those runs.
struct RunProgram {
  // Must be unique in the table as well, because GoogleTest refuses two parameterized tests of one
  // suite with the same name.
  std::string Name;  // a test-name suffix: letters and digits
  // One element per BASIC line, in order, from the PROGRAM line to the last END; procedures and
  // functions stand before the main BEGIN.
  std::vector<std::string> Source;
  // One element per screen row, not per PRINT: a trailing semicolon keeps the row open, so PRINT
  // "A";"B"; and PRINT "C" give the single row ABC. An empty string stands for a blank row, and
  // blanks at the end of a row are left off, as in "0 5 10 15 20", whose loop prints a space after
  // the 20 too.
  std::vector<std::string> Expected;
};

// A single-line IF whose parts compile to more than a short branch reaches.
inline std::string repeatedIf() {
  // Both parts start with one term, so the 29 passes below make 30 terms each. With B=3 the THEN
  // part gives 30*3=90 and the ELSE part 30*6=180; both stay below 256, so the sums come out the
  // same in BYTE and in INTEGER arithmetic.
  std::string then = "B", otherwise = "B*2";
  for (int k = 0; k < 29; ++k) {
    then += "+B";
    // The product binds tighter than the sum, so each added term is worth 2*B without parentheses.
    otherwise += "+B*2";
  }
  return "IF A=1 THEN I=" + then + " ELSE I=" + otherwise;
}

inline const std::vector<RunProgram>& runPrograms() {
  // Arithmetic is unsigned and wraps in its type: 0-1 is 65535 as INTEGER, and 300007-300008 is
  // 4294967295 as LONGINT. Division by zero is expected to give 65535 and leave the dividend, 17,
  // as the remainder. A FOR loop tests at NEXT, so 5 TO 1 runs once and leaves 5. DOKE puts the
  // low byte first on every target: 4660 is 18*256+52, with 52 at 24578 and 18 at 24579. The sieve
  // needs the memory from 24578 to 34575 for its marks; crossing out up to I=99 is enough, as
  // 100*100 is already past 9999.
  static const std::vector<RunProgram> programs = {
      {"ByteArithmetic",
       {"PROGRAM ARITH", "BYTE A,B", "BEGIN", "A=2", "B=3", "PRINT A+B*4", "END"},
       {"14"}},
      {"IntegerWrapsBelowZero",
       {"PROGRAM WRAP", "INTEGER I", "BEGIN", "I=0", "I=I-1", "PRINT I", "END"},
       {"65535"}},
      {"ByteForCountsAllValues",
       {"PROGRAM PASSES", "INTEGER N", "BYTE B", "BEGIN", "FOR B=0 TO 255", "N=N+1", "NEXT", "PRINT N", "END"},
       {"256"}},
      {"ForBackwardsRunsOnce",
       {"PROGRAM ONCE", "INTEGER I,N", "BEGIN", "FOR I=5 TO 1", "N=N+1", "NEXT", "PRINT N;\" \";I", "END"},
       {"1 5"}},
      {"ForStepUpAndDown",
       {"PROGRAM STEPS", "INTEGER I", "BEGIN", "FOR I=0 TO 20 STEP 5", "PRINT I;\" \";", "NEXT", "PRINT",
        "FOR I=100 TO 0 STEP -25", "PRINT I;\" \";", "NEXT", "END"},
       {"0 5 10 15 20", "100 75 50 25 0"}},
      {"ProcedureWithTwoParameters",
       {"PROGRAM PROC", "PROCEDURE SHOW(A,B:INTEGER)", "BEGIN", "PRINT A;\"*\";B;\"=\";A*B", "END", "BEGIN",
        "SHOW 3,4", "SHOW 100,7", "END"},
       {"3*4=12", "100*7=700"}},
      {"RecursiveLongintFactorial",
       {"PROGRAM FACTORIAL", "FUNCTION FACT(N:LONGINT):LONGINT", "BEGIN", "IF N<=1", "RESULT 1", "ELSE",
        "RESULT N*FACT(N-1)", "ENDIF", "END", "BEGIN", "PRINT FACT(10)", "END"},
       {"3628800"}},
      {"StringsBuiltAndCompared",
       {"PROGRAM TEXTS", "STRING(20) A,B", "BEGIN", "A=\"AB\"", "B=A+CHAR(67)+REPEATASC(68,3)", "PRINT B",
        "IF B=\"ABCDDD\" THEN PRINT \"GLEICH\"", "IF A<B THEN PRINT \"KLEINER\"", "A=\"\"",
        "IF A=\"\" THEN PRINT \"LEER\"", "PRINT A+\"X\";B", "END"},
       {"ABCDDD", "GLEICH", "KLEINER", "LEER", "XABCDDD"}},
      {"CaseWithOtherwise",
       {"PROGRAM CASES", "BYTE K", "BEGIN", "FOR K=1 TO 3", "CASEOF", ":K=1", "PRINT \"EINS\"", ":K=2",
        "PRINT \"ZWEI\"", "OTHERWISE", "PRINT \"ANDERE\"", "ENDCASE", "NEXT", "END"},
       {"EINS", "ZWEI", "ANDERE"}},
      {"CaseWithoutOtherwise",
       {"PROGRAM CASES", "BYTE K", "BEGIN", "FOR K=1 TO 3", "CASEOF", ":K=2", "PRINT \"ZWEI\"", ":K>2",
        "PRINT \"MEHR\"", "ENDCASE", "NEXT", "PRINT \"ENDE\"", "END"},
       {"ZWEI", "MEHR", "ENDE"}},
      {"BooleanTakesTheComparisonsValue",
       {"PROGRAM TRUTH", "BYTE A", "BOOLEAN F,G", "FUNCTION BIG(X:BYTE):BOOLEAN", "BEGIN", "RESULT X>100", "END",
        "PROCEDURE SHOW(B:BOOLEAN)", "BOOLEAN H", "BEGIN", "H=A<3", "PRINT B;\" \";H", "END", "BEGIN", "A=5",
        "F=A>3", "G=A<3", "PRINT F;\" \";G", "F=(A>3) AND (A<9)", "G=F=G", "PRINT F;\" \";G",
        "PRINT BIG(A);\" \";BIG(200)", "SHOW A=5", "END"},
       {"TRUE FALSE", "TRUE FALSE", "FALSE TRUE", "TRUE FALSE"}},
      {"SingleLineIfWithLongParts",
       {"PROGRAM LONGIF", "BYTE A,B", "INTEGER I", "BEGIN", "B=3", "FOR A=1 TO 2",
        repeatedIf(), "PRINT I", "NEXT",
        "END"},
       {"90", "180"}},
      {"WhileLeftEarly",
       {"PROGRAM LOOPS", "INTEGER N", "BEGIN", "N=0", "WHILE N<100", "N=N+1", "IF N=7 THEN EXITWHILE", "ENDWHILE",
        "PRINT N", "END"},
       {"7"}},
      {"RepeatUntil",
       {"PROGRAM LOOPS", "INTEGER I", "BEGIN", "REPEAT", "I=I+3", "UNTIL I>=10", "PRINT I", "END"},
       {"12"}},
      {"GosubAndReturn",
       {"PROGRAM SUBS", "BYTE X", "BEGIN", "X=1", "GOSUB 100", "GOSUB 100", "PRINT X", "EXITPROGRAM",
        "100 X=X*3", "RETURN", "END"},
       {"9"}},
      {"RegisterAndFrameVariables",
       {"PROGRAM LOCALS", "PROCEDURE T(REGISTER A:BYTE; B:INTEGER)", "INTEGER C", "REGISTER INTEGER D", "BEGIN",
        "C=B+1", "D=C*2", "PRINT A;\" \";C;\" \";D", "END", "BEGIN", "T 5,10", "T 6,1000", "END"},
       {"5 11 22", "6 1001 2002"}},
      {"PokeAndPeek",
       {"PROGRAM MEMORY", "INTEGER I", "BEGIN", "POKE 24576,77", "PRINT PEEK(24576)", "DOKE 24578,4660",
        "I=PEEK(24579)", "PRINT I*256+PEEK(24578)", "PRINT HIBYTE(4660);\" \";LOBYTE(4660)", "END"},
       {"77", "4660", "18 52"}},
      {"VoidDropsItsArgument",
       {"PROGRAM DROP", "INTEGER A", "BEGIN", "A=3", "VOID(A)", "VOID(A*2+1)", "PRINT A", "END"},
       {"3"}},
      {"StringCutToItsCapacity",
       {"PROGRAM CUT", "STRING(5) S", "STRING(10) T", "BEGIN", "T=\"NACHBAR\"", "S=\"ABCDEFGHIJKLMNOPQRST\"",
        "PRINT S", "PRINT T", "END"},
       {"ABCDE", "NACHBAR"}},
      {"DivisionAndModulo",
       {"PROGRAM DIVIDE", "INTEGER A,Z", "BYTE B", "BEGIN", "A=17", "PRINT A DIV 5;\" \";A MOD 5", "Z=0",
        "PRINT A DIV Z;\" \";A MOD Z", "B=200", "PRINT B DIV 7;\" \";B MOD 7", "END"},
       {"3 2", "65535 17", "28 4"}},
      {"LongintArithmetic",
       {"PROGRAM LONGS", "LONGINT L", "BEGIN", "L=100000", "L=L*3+7", "PRINT L", "L=L-300008", "PRINT L",
        "PRINT HIWORD(L)", "END"},
       {"300007", "4294967295", "65535"}},
      {"ComparisonsUnsigned",
       {"PROGRAM COMPARE", "INTEGER A,B", "BEGIN", "A=300", "B=65000", "IF A<B THEN PRINT \"KLEINER\"",
        "IF B>A THEN PRINT \"GROESSER\"", "IF A<>B THEN PRINT \"UNGLEICH\"", "IF A>=300 THEN PRINT \"AB\"",
        "IF B<=A THEN PRINT \"FALSCH\" ELSE PRINT \"RICHTIG\"", "END"},
       {"KLEINER", "GROESSER", "UNGLEICH", "AB", "RICHTIG"}},
      {"BooleanValues",
       {"PROGRAM TRUTH", "BOOLEAN F,G", "BYTE A", "BEGIN", "A=5", "IF A>3 THEN F=1", "IF A>9 THEN G=1",
        "PRINT F;\" \";G",
        "IF F AND NOT G THEN PRINT \"JA\"", "END"},
       {"TRUE FALSE", "JA"}},
      {"PrintSeparators",
       {"PROGRAM LAYOUT", "BEGIN", "PRINT 1,2", "PRINT \"A\";\"B\";", "PRINT \"C\"", "PRINT", "PRINT \"D\"", "END"},
       {"1       2", "ABC", "", "D"}},
      {"BlockIfElse",
       {"PROGRAM BLOCKS", "BYTE I", "BEGIN", "FOR I=1 TO 4", "IF I MOD 2=0", "PRINT I;\" GERADE\"", "ELSE",
        "PRINT I;\" UNGERADE\"", "ENDIF", "NEXT", "END"},
       {"1 UNGERADE", "2 GERADE", "3 UNGERADE", "4 GERADE"}},
      {"StringParametersAndResults",
       {"PROGRAM GREET", "PROCEDURE HELLO(S:STRING(10); N:BYTE)", "BEGIN", "PRINT S;N", "END",
        "FUNCTION TWICE(T:STRING):STRING", "BEGIN", "RESULT T+T", "END", "BEGIN", "HELLO \"WELT\",3",
        "HELLO TWICE(\"AB\"),4", "HELLO \"ABCDEFGHIJKLMNOP\",5", "END"},
       {"WELT3", "ABAB4", "ABCDEFGHIJ5"}},
      {"SievePrimesBelow10000",
       {"PROGRAM SIEVE", "INTEGER I,J,N", "BEGIN", "FOR I=2 TO 9999", "POKE 24576+I,1", "NEXT", "FOR I=2 TO 99",
        "IF PEEK(24576+I)=1", "J=I*I", "WHILE J<10000", "POKE 24576+J,0", "J=J+I", "ENDWHILE", "ENDIF", "NEXT",
        "FOR I=2 TO 9999", "IF PEEK(24576+I)=1 THEN N=N+1", "NEXT", "PRINT N", "END"},
       {"1229"}},
  };
  // The reference stays valid until the process ends, so tests may keep references to single
  // entries.
  return programs;
}

}  // namespace tav
