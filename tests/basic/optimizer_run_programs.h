// Programs that exercise the optimizer's rules when they run: increments,
// decrements and shifts of every width, global and REGISTER; arithmetic with
// small constants; POKE, DOKE, PEEK, CALL and the byte functions;
// comparisons of every kind and type in IF, WHILE, UNTIL, FOR and CASE; parts
// of wider values. Each prints the same whether optimized or not.
#pragma once

#include <vector>

#include "run_programs.h"

namespace tav {

// Comparison codes printed by the programs below: 1 for =, 2 for <>, 4 for
// <, 8 for <=, 16 for >, 32 for >=, summed. Less gives 14, equal 41, greater 50.
inline const std::vector<RunProgram>& optimizerRunPrograms() {
  // Built once, on the first call. An entry holds the program's name, its source lines and the
  // lines it must print; a PRINT ending in a semicolon leaves the line open, so one expected line
  // can gather several PRINTs. Most values sit where a width overflows. The BYTE 255 plus 1 gives
  // 0, and 0 minus 1 gives 255 again. In IncrementsOfRegisters 255*2 is cut to 254 and then halved
  // to 127, not 255, so a doubling and a halving must not cancel out. In SmallConstants 60001*2 is
  // 120002, less 65536, hence 54466.
  static const std::vector<RunProgram> programs = {
      {"IncrementsOfGlobals",
       {"PROGRAM INCDEC", "BYTE B", "INTEGER I", "LONGINT L", "BEGIN", "B=255", "B=B+1", "PRINT B;\" \";", "B=B-1",
        "PRINT B", "I=255", "I=I+1", "PRINT I;\" \";", "I=I-1", "PRINT I;\" \";", "I=0", "I=I-1", "PRINT I",
        "L=65535", "L=L+1", "PRINT L;\" \";", "L=L-1", "PRINT L;\" \";", "L=0", "L=L-1", "PRINT L;\" \";", "L=L+1",
        "PRINT L", "L=16777215", "L=L+1", "PRINT L;\" \";", "L=L-1", "PRINT L", "END"},
       {"0 255", "256 255 65535", "65536 65535 4294967295 0", "16777216 16777215"}},
      {"IncrementsOfRegisters",
       {"PROGRAM REGS", "PROCEDURE T(REGISTER A:BYTE;REGISTER B:INTEGER;REGISTER C:LONGINT)", "BEGIN", "A=A+1",
        "B=B+1", "C=C+1", "PRINT A;\" \";B;\" \";C;\" \";", "A=A-1", "B=B-1", "C=C-1", "PRINT A;\" \";B;\" \";C;\" \";",
        "A=A*2", "B=B*2", "PRINT A;\" \";B;\" \";", "A=A DIV 2", "B=B DIV 2", "PRINT A;\" \";B", "END", "BEGIN",
        "T 255,65535,4294967295", "T 7,256,65536", "END"},
       {"0 0 0 255 65535 4294967295 254 65534 127 32767", "8 257 65537 7 256 65536 14 512 7 256"}},
      {"RegisterLongintSum",
       {"PROGRAM SUMS", "PROCEDURE S(REGISTER A,B:LONGINT)", "REGISTER LONGINT C", "BEGIN", "C=A+B", "PRINT C",
        "END", "BEGIN", "S 4294967295,2", "S 65535,65535", "END"},
       {"1", "131070"}},
      {"SmallConstants",
       {"PROGRAM CONSTS", "INTEGER I,J", "BYTE B", "LONGINT L", "BEGIN", "I=60001",
        "PRINT I*2;\" \";I*3;\" \";I*4;\" \";I*5;\" \";I*6;\" \";I*7;\" \";I*8;\" \";I*9",
        "PRINT I DIV 2;\" \";I DIV 3;\" \";I DIV 4;\" \";I DIV 5;\" \";I DIV 6;\" \";I DIV 7;\" \";I DIV 8;\" \";I DIV 9",
        "J=I*256", "PRINT J;\" \";I DIV 256;\" \";I MOD 2;\" \";I MOD 7;\" \";I+1;\" \";I-1", "J=I*3", "PRINT J;\" \";",
        "J=I DIV 7", "PRINT J;\" \";", "J=I MOD 7", "PRINT J", "B=200",
        "PRINT B*2;\" \";B*4;\" \";B*8;\" \";B DIV 2;\" \";B DIV 4;\" \";B DIV 8;\" \";B+B;\" \";B-7", "L=5",
        "L=L*65536", "PRINT L;\" \";", "L=70000", "PRINT L*65536;\" \";", "I=3", "L=I*65536", "PRINT L", "END"},
       {"54466 48931 43396 37861 32326 26791 21256 15721", "30000 20000 15000 12000 10000 8571 7500 6666",
        "24832 234 1 4 60002 60000", "48931 8571 4", "144 32 64 100 50 25 144 193", "327680 292552704 196608"}},
      {"MemoryAndCalls",
       {"PROGRAM MEMORY", "INTEGER I,A", "BYTE B", "LONGINT L", "BEGIN", "POKE 24576,77", "B=33", "POKE 24577,B",
        "I=4660", "DOKE 24578,I", "DOKE 24580,513", "POKE 24582,I", "PRINT PEEK(24576);\" \";PEEK(24577)",
        "PRINT PEEK(24578)+PEEK(24579)*256;\" \";PEEK(24580);\" \";PEEK(24581);\" \";PEEK(24582)", "A=24576",
        "PRINT PEEK(A)",
        "PRINT HIBYTE(I);\" \";LOBYTE(I);\" \";HIBYTE(513)", "B=LOBYTE(I)", "PRINT B;\" \";", "B=HIBYTE(I)",
        "PRINT B", "L=305419896", "PRINT HIWORD(L)", "END"},
       {"77 33", "4660 1 2 52", "77", "18 52 2", "52 18", "4660"}},
      {"CompareIntegers",
       {"PROGRAM CMPINT", "INTEGER X,Y,N", "PROCEDURE SHOW", "BEGIN", "N=0", "IF X=Y THEN N=N+1",
        "IF X<>Y THEN N=N+2", "IF X<Y THEN N=N+4", "IF X<=Y THEN N=N+8", "IF X>Y THEN N=N+16", "IF X>=Y THEN N=N+32",
        "PRINT N;\" \";", "END", "PROCEDURE KONST", "BEGIN", "N=0", "IF X=300 THEN N=N+1", "IF X<>300 THEN N=N+2",
        "IF X<300 THEN N=N+4", "IF X<=300 THEN N=N+8", "IF X>300 THEN N=N+16", "IF X>=300 THEN N=N+32",
        "PRINT N;\" \";", "END", "PROCEDURE REGI(REGISTER A,B:INTEGER)", "BEGIN", "N=0", "IF A=B THEN N=N+1",
        "IF A<>B THEN N=N+2", "IF A<B THEN N=N+4", "IF A<=B THEN N=N+8", "IF A>B THEN N=N+16", "IF A>=B THEN N=N+32",
        "PRINT N;\" \";", "END", "BEGIN", "X=5", "Y=7", "SHOW", "X=7", "SHOW", "Y=5", "SHOW", "X=300", "Y=44",
        "SHOW", "X=44", "Y=300", "SHOW", "X=256", "Y=255", "SHOW", "X=255", "Y=256", "SHOW", "X=0", "Y=65535",
        "SHOW", "X=300", "Y=556", "SHOW", "PRINT", "X=44", "KONST", "X=300", "KONST", "X=556", "KONST", "X=299",
        "KONST", "X=301", "KONST", "PRINT", "REGI 5,7", "REGI 300,44", "REGI 256,256", "REGI 255,256", "PRINT",
        "END"},
       {"14 41 50 50 14 50 14 14 14", "14 41 50 14 50", "14 50 41 14"}},
      {"CompareBytesAndLongints",
       {"PROGRAM CMPBL", "BYTE X,Y", "LONGINT P,Q", "INTEGER N", "PROCEDURE SHOW", "BEGIN", "N=0",
        "IF X=Y THEN N=N+1", "IF X<>Y THEN N=N+2", "IF X<Y THEN N=N+4", "IF X<=Y THEN N=N+8", "IF X>Y THEN N=N+16",
        "IF X>=Y THEN N=N+32", "PRINT N;\" \";", "END", "PROCEDURE KONST", "BEGIN", "N=0", "IF X=100 THEN N=N+1",
        "IF X<>100 THEN N=N+2", "IF X<100 THEN N=N+4", "IF X<=100 THEN N=N+8", "IF X>100 THEN N=N+16",
        "IF X>=100 THEN N=N+32", "PRINT N;\" \";", "END", "PROCEDURE REGI(REGISTER A,B:BYTE)", "BEGIN", "N=0",
        "IF A=B THEN N=N+1", "IF A<>B THEN N=N+2", "IF A<B THEN N=N+4", "IF A<=B THEN N=N+8", "IF A>B THEN N=N+16",
        "IF A>=B THEN N=N+32", "PRINT N;\" \";", "END", "PROCEDURE LANG", "BEGIN", "N=0", "IF P=Q THEN N=N+1",
        "IF P<>Q THEN N=N+2", "IF P<Q THEN N=N+4", "IF P<=Q THEN N=N+8", "IF P>Q THEN N=N+16",
        "IF P>=Q THEN N=N+32", "IF P>70000 THEN N=N+64", "PRINT N;\" \";", "END", "BEGIN", "X=5", "Y=7", "SHOW",
        "X=7", "SHOW", "X=200", "Y=100", "SHOW", "X=0", "Y=255", "SHOW", "PRINT", "X=99", "KONST", "X=100", "KONST",
        "X=101", "KONST", "PRINT", "REGI 5,7", "REGI 7,7", "REGI 255,0", "PRINT", "P=70000", "Q=4464", "LANG",
        "LANG", "P=4464", "Q=70000", "LANG", "P=65536", "Q=65536", "LANG", "P=70001", "LANG", "PRINT", "END"},
       {"14 41 50 14", "14 41 50", "14 41 50", "50 50 14 41 114"}},
      {"LoopsOnEveryComparison",
       {"PROGRAM LOOPS", "INTEGER I,N", "BYTE B", "PROCEDURE RG(REGISTER J,K:INTEGER)", "BEGIN", "N=0",
        "FOR J=1 TO K", "N=N+J", "NEXT", "PRINT N;\" \";", "WHILE J<K", "J=J+1", "ENDWHILE", "PRINT J", "END", "BEGIN",
        "I=0", "WHILE I<5", "I=I+1", "ENDWHILE", "PRINT I;\" \";", "I=0", "WHILE I<=5", "I=I+1", "ENDWHILE",
        "PRINT I;\" \";", "I=0", "WHILE I<>5", "I=I+1", "ENDWHILE", "PRINT I;\" \";", "I=10", "WHILE I>5", "I=I-1",
        "ENDWHILE", "PRINT I;\" \";", "I=10", "WHILE I>=5", "I=I-1", "ENDWHILE", "PRINT I;\" \";", "I=10",
        "WHILE I=10", "I=I+1", "ENDWHILE", "PRINT I", "I=0", "REPEAT", "I=I+1", "UNTIL I=5", "PRINT I;\" \";",
        "REPEAT", "I=I+1", "UNTIL I<>5", "PRINT I;\" \";", "REPEAT", "I=I-1", "UNTIL I<3", "PRINT I;\" \";", "REPEAT",
        "I=I+1", "UNTIL I>=300", "PRINT I;\" \";", "REPEAT", "I=I+1", "UNTIL I>301", "PRINT I;\" \";", "REPEAT",
        "I=I-1", "UNTIL I<=256", "PRINT I", "B=0", "WHILE B<200", "B=B+7", "ENDWHILE", "PRINT B;\" \";", "REPEAT",
        "B=B-1", "UNTIL B<=100", "PRINT B;\" \";", "N=0", "FOR B=250 TO 255", "N=N+1", "NEXT", "PRINT N;\" \";", "N=0",
        "FOR I=1 TO 300", "N=N+1", "NEXT", "PRINT N;\" \";", "N=0", "FOR I=300 DOWNTO 1", "N=N+1", "NEXT",
        "PRINT N;\" \";", "N=0", "FOR I=0 TO 20 STEP 5", "N=N+1", "NEXT", "PRINT N", "RG 0,10", "FOR I=1 TO 5",
        "CASEOF", ":I=1", "PRINT \"A\";", ":I<3", "PRINT \"B\";", ":I<=3", "PRINT \"C\";", ":I>4", "PRINT \"E\";",
        ":I>=4", "PRINT \"D\";", "ENDCASE", "NEXT", "FOR B=1 TO 3", "CASEOF", ":B<>2", "PRINT \"X\";", "OTHERWISE",
        "PRINT \"Y\";", "ENDCASE", "NEXT", "PRINT", "END"},
       {"5 6 5 5 4 11", "5 6 2 300 302 256", "203 100 6 300 300 5", "55 10", "ABCDEXYX"}},
      {"PartsOfWiderValues",
       {"PROGRAM PARTS", "BYTE B", "INTEGER I", "LONGINT L", "PROCEDURE RG(REGISTER W:INTEGER)",
        "REGISTER BYTE C", "REGISTER LONGINT D", "BEGIN", "C=W", "D=W", "PRINT C;\" \";D;\" \";", "C=300", "B=C",
        "PRINT B", "END", "BEGIN", "B=300", "PRINT B;\" \";", "I=4660", "B=I", "PRINT B;\" \";", "L=305419896", "B=L",
        "PRINT B;\" \";", "I=L", "PRINT I;\" \";", "I=0", "PRINT I", "RG 4660",
        "END"},
       {"44 52 120 22136 0", "52 4660 44"}},
      // A constant wider than the assignment is cut to its type first, then
      // divided in the wider one: 1000 is the BYTE 232, 100000 the INTEGER 34464.
      {"WideConstantsCutFirst",
       {"PROGRAM WIDE", "BYTE B", "INTEGER I", "LONGINT L", "EXTENDED E", "PROCEDURE DW", "REGISTER EXTENDED D",
        "REGISTER BYTE C", "INTEGER J", "BEGIN", "D=46", "C=1000/D", "J=100000 MOD D", "PRINT C;\" \";J", "END", "BEGIN",
        "E=46", "L=46", "B=1000/E", "PRINT B;\" \";", "B=1000 MOD E", "PRINT B;\" \";", "B=1000/L",
        "PRINT B;\" \";", "I=100000/E", "PRINT I;\" \";", "I=70000/E", "PRINT I;\" \";",
        "I=4294967295 MOD E MOD 200", "PRINT I;\" \";", "E=1000", "I=4294967295 MOD E MOD 200", "PRINT I", "DW",
        "END"},
       {"5 2 5 749 97 31 135", "5 10"}},
      // The same cut where a constant goes to POKE's BYTE or DOKE's INTEGER.
      {"WideConstantsPokedAndDoked",
       {"PROGRAM POKEN", "BEGIN", "POKE 24576,1000", "DOKE 24578,70000", "POKE 24580,4294967295",
        "PRINT PEEK(24576);\" \";PEEK(24578)+PEEK(24579)*256;\" \";PEEK(24580)", "END"},
       {"232 4464 255"}},
  };
  // The comparison operands share their low parts on purpose. 300 is 256+44 and 556 is 512+44, so
  // 300 against 44 must give 50 and 300 against 556 must give 14, where low bytes alone would give
  // 41. Likewise 70000 is 65536+4464, which tests the upper word of a LONGINT; 70001 against 65536
  // gives 50, plus 64 for P>70000, hence 114. In LoopsOnEveryComparison, FOR B=250 TO 255 must
  // count 6 and stop, although a BYTE has no value above 255 with which to end the loop.
  return programs;
}

// Programs with EXTENDED addresses, which only the 68QZ64 runtime takes.
inline const std::vector<RunProgram>& optimizerRunPrograms68() {
  // The program reaches the same two bytes through a global, an array element, a REGISTER
  // parameter and a local, so that each way of holding an address is tried. The main part pokes 5
  // to 24576 and B+1, that is 6, to 24577, and prints "5 6 6". Only then does it call Q with
  // 24576. Q pokes 9 there and reads it back twice, finds the 6 the main part left at 24577, and
  // overwrites it with 7, which gives "9 9 6 7". The 6 in the second line therefore depends on the
  // main part's pokes coming before the call.
  static const std::vector<RunProgram> programs = {
      {"WideAddresses",
       {"PROGRAM WIDE", "EXTENDED E", "ARRAY EXTENDED T(3)", "BYTE B", "PROCEDURE Q(REGISTER X:EXTENDED)", "EXTENDED Z", "BEGIN",
        "POKE X,9", "B=PEEK(X)", "PRINT B;\" \";PEEK(24576);\" \";", "Z=24577", "B=PEEK(Z)", "PRINT B;\" \";", "POKE Z,7", "PRINT PEEK(24577)", "END", "BEGIN", "E=24576", "POKE E,5", "B=PEEK(E)",
        "PRINT B;\" \";", "T(1)=24577", "POKE T(1),B+1", "B=PEEK(T(1))", "PRINT B;\" \";PEEK(24577)", "Q 24576",
        "END"},
       {"5 6 6", "9 9 6 7"}},
  };
  // The reference stays valid for the rest of the run, since the table is a static local. The test
  // appends these entries behind the shared ones and addresses them by position, while the entry's
  // name becomes part of the test's name. A new entry therefore needs a name of letters and digits
  // that no other program in the combined list uses.
  return programs;
}

// Programs with 65VU24 machine code in them.
inline const std::vector<RunProgram>& optimizerRunPrograms65() {
  // The POKE has to come before the CALL, because it puts the routine in place: 96 is $60, a
  // single byte. The program prints nothing until the CALL is over, so the expected word shows
  // that control came back to the statement behind it. If the CALL were dropped the word would
  // still appear; the test proves a clean return, not that the routine was entered.
  static const std::vector<RunProgram> programs = {
      // $60 is RTS: the routine at 24590 returns at once.
      {"CallOfMachineCode",
       {"PROGRAM CALLS", "BEGIN", "POKE 24590,96", "CALL 24590", "PRINT \"ZURUECK\"", "END"},
       {"ZURUECK"}},
  };
  // The test takes this table for a target other than the 68QZ64, so an entry here has to suit
  // whatever target falls into that case. Programs whose output holds on both targets belong in
  // optimizerRunPrograms() instead, where they run twice, once for each suite.
  return programs;
}

}  // namespace tav
