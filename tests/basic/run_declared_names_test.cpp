// Names the program declares, compiled, assembled and run on both targets
// with the optimizer off and on: a declared name is read as that whole name
// wherever it stands, or the statement is refused with error 172 naming
// both readings. Never is it silently read as something else: a shorter
// name and an operator word (WORT as W OR T), a type or statement keyword
// with a declaration or statement behind it (BYTES=5 as BYTE S), or a name
// split where FOR looks for TO or IF for THEN.
//
// The generated programs take every word the compiler reads inside a
// statement from its own tables (the operator words, the type names, the
// line compiler's statement words, the simple statements' words, the
// words FOR and IF look for and a parameter's kind words) and put it at the
// start, inside and at the end of a name, with and without the pieces
// around the word declared as well. Where a refusal spells the other
// reading, that spelling is put in place and must compile.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "basic/linecompiler.h"
#include "basic/reserved.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "run_harness.h"

namespace tav {
namespace {

// The first error's block of a listing: its message and scanned text.
std::string firstError(const std::string& listing) {
  const std::size_t at = listing.find("*** Fehler ");
  if (at == std::string::npos) return {};
  const std::size_t line = listing.find("\n    Zeile", at);
  return listing.substr(at, line == std::string::npos ? std::string::npos : line - at);
}

// The first error's whole block, with the line it stands under.
std::string firstErrorBlock(const std::string& listing) {
  const std::size_t at = listing.find("*** Fehler ");
  if (at == std::string::npos) return {};
  const std::size_t line = listing.find("\n    Zeile", at);
  if (line == std::string::npos) return listing.substr(at);
  const std::size_t end = listing.find('\n', line + 1);
  return listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The text of a line of the first error's block ("Ausdr.", "Zeile").
std::string errorField(const std::string& error, std::string_view field) {
  const std::size_t at = error.find(std::string("    ") + std::string(field));
  if (at == std::string::npos) return {};
  const std::size_t from = error.find(": ", at) + 2;
  const std::size_t end = error.find('\n', from);
  return error.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

int errorCount(const std::string& listing) {
  int n = 0;
  for (std::size_t at = listing.find("*** Fehler "); at != std::string::npos; at = listing.find("*** Fehler ", at + 1)) ++n;
  return n;
}

// Error 172's hint ("WORT or W OR T, written (W) OR T") put into the
// refused line in place of the name: the lines then, with the respelt line's
// normalised text; empty when the error gives no spelling.
std::pair<std::vector<std::string>, std::string> respelt(const std::vector<std::string>& lines, const std::string& error) {
  const std::string readings = errorField(error, "Ausdr.");
  const std::size_t written = readings.find(", written ");
  const std::size_t orAt = readings.find(" or ");
  if (written == std::string::npos || orAt == std::string::npos) return {};
  const std::string name = readings.substr(0, orAt);
  const std::string spelling = readings.substr(written + 10);
  const std::string line = errorField(error, "Zeile");
  std::vector<std::string> out = lines;
  for (std::string& l : out) {
    std::string normal = bas_NormalizeLine(Text(l)).Elements;
    if (normal != line) continue;
    // The name where it stands whole, else its first place.
    std::size_t at = std::string::npos;
    for (std::size_t p = normal.find(name); p != std::string::npos && at == std::string::npos; p = normal.find(name, p + 1))
      if ((p == 0 || !bas_IsWideNameByte(static_cast<uint8_t>(normal[p - 1]))) &&
          (p + name.size() == normal.size() || !bas_IsWideNameByte(static_cast<uint8_t>(normal[p + name.size()]))))
        at = p;
    if (at == std::string::npos) at = normal.find(name);
    if (at == std::string::npos) return {};
    normal.replace(at, name.size(), spelling);
    l = normal;
    return {out, bas_NormalizeLine(Text(normal)).Elements};
  }
  return {};
}

// Target and optimizer line.
using TargetRun = std::tuple<int64_t, const char*>;

class DeclaredNames : public BasicRunTest {
 public:
  BasicRun runProgram(const TargetRun& run, const std::vector<std::string>& lines) {
    std::string source = std::string(std::get<1>(run)) + "\rPROGRAM P\r";
    for (const std::string& l : lines) source += l + "\r";
    return compileAndRunText(source + "END\r", std::get<0>(run));
  }
};

class DeclaredNamesRun : public DeclaredNames, public ::testing::WithParamInterface<TargetRun> {};

// Where the listing's first error, 172, gives a spelling of the other
// reading, the program with that spelling no longer fails at that line.
void expectHintCompiles(DeclaredNames& test, const TargetRun& run, const std::vector<std::string>& lines,
                        const std::string& listing) {
  const std::string error = firstErrorBlock(listing);
  if (!error.starts_with("*** Fehler 172 ") || errorField(error, "Ausdr.").find(", written ") == std::string::npos)
    return;
  const auto [hinted, line] = respelt(lines, error);
  ASSERT_FALSE(hinted.empty()) << "the hint's name is not in its line: " << error;
  SCOPED_TRACE("respelt: " + line);
  const BasicRun r = test.runProgram(run, hinted);
  if (r.Compiled) return;
  EXPECT_NE(errorField(firstErrorBlock(r.Listing), "Zeile"), line) << r.Listing;
}

// A row prints its lines, or is refused at compile time with the first
// error's code and a text that holds `names` (the word that takes the name).
struct Row {
  std::vector<std::string> Lines;  // between PROGRAM P and the main END
  std::vector<std::string> Shown;  // empty: refused
  int64_t Code = 0;
  std::string Names;
  bool Alone = false;  // the refusal is the listing's only error
};

// `count` names that ELSE splits (PELSEA, PELSEB, ...), valued 1, 2, ...,
// printed in the THEN part of one IF.
std::vector<std::string> placesOfElse(int count) {
  std::string names, printed;
  std::vector<std::string> values;
  for (int k = 0; k < count; ++k) {
    const std::string n = "PELSE" + std::string(1, static_cast<char>('A' + k));
    names += "," + n;
    printed += (k == 0 ? "" : ";") + n;
    values.push_back(n + "=" + std::to_string(k + 1));
  }
  std::vector<std::string> lines = {"INTEGER X" + names, "BEGIN", "X=1"};
  lines.insert(lines.end(), values.begin(), values.end());
  lines.push_back("IF X=1 THEN PRINT " + printed + " ELSE PRINT 0");
  return lines;
}

// The programs of the report, as a person writes them.
TEST_P(DeclaredNamesRun, ReadAsTheWholeNameOrRefusedNamingBothReadings) {
  const std::vector<Row> table = {
      // Operator words inside a name, without and with the pieces declared.
      {{"INTEGER WORT,NORD,NOTE,SCORE,COLOR2,ERROR,VORNAME,DIVISOR,KONTOSTAND,RANDOM", "BEGIN", "WORT=5", "NORD=7",
        "NOTE=9", "SCORE=50", "COLOR2=4", "ERROR=3", "VORNAME=2", "DIVISOR=6", "KONTOSTAND=8", "RANDOM=42",
        "PRINT WORT;NORD;NOTE;SCORE*2;COLOR2;ERROR;VORNAME;DIVISOR;KONTOSTAND;RANDOM"},
       {"5791004326842"}, 0, {}},
      {{"INTEGER W,T,WORT", "BEGIN", "W=0", "T=0", "WORT=5", "PRINT WORT"}, {}, 172, "WORT or W OR T, written (W) OR T"},
      {{"INTEGER W,T,WORT", "BEGIN", "W=1", "T=0", "WORT=5", "PRINT W OR T"}, {}, 172, "WORT or W OR T"},
      {{"INTEGER E,NOTE", "BEGIN", "NOTE=5", "PRINT NOTE"}, {}, 172, "NOTE or NOT E, written NOT (E)"},
      {{"INTEGER SC,E,SCORE", "BEGIN", "SCORE=50", "PRINT SCORE*2"}, {}, 172, "SCORE or SC OR E"},
      {{"INTEGER WORT", "BEGIN", "WORT=0", "IF WORT=5 THEN PRINT \"JA\" ELSE PRINT \"NEIN\"", "WHILE WORT<3",
        "WORT=WORT+1", "ENDWHILE", "PRINT WORT"},
       {"NEIN", "3"}, 0, {}},
      {{"PROCEDURE SHOW(WORT:INTEGER)", "BEGIN", "PRINT WORT", "END", "BEGIN", "SHOW 5"}, {"5"}, 0, {}},
      {{"INTEGER W,T", "PROCEDURE SHOW(WORT:INTEGER)", "BEGIN", "PRINT WORT", "END", "BEGIN", "SHOW 5"},
       {},
       172,
       "WORT or W OR T"},
      {{"ARRAY INTEGER WORT(3)", "BEGIN", "WORT(2)=7", "PRINT WORT(2)"}, {"7"}, 0, {}},
      // Type names and the line compiler's statement words at the start.
      {{"INTEGER BYTES,UNITS,STRINGLEN,INTEGERWERT,LONGINTX,BOOLEANFLAG,EXTENDEDX,ARRMEMX,VARMEMX,PROMEMX", "BEGIN",
        "BYTES=5", "UNITS=1", "STRINGLEN=2", "INTEGERWERT=3", "LONGINTX=4", "BOOLEANFLAG=6", "EXTENDEDX=7",
        "ARRMEMX=8", "VARMEMX=9", "PROMEMX=10", "PRINT BYTES+1", "PRINT UNITS;STRINGLEN;INTEGERWERT;LONGINTX",
        "PRINT BOOLEANFLAG;EXTENDEDX;ARRMEMX;VARMEMX;PROMEMX"},
       {"6", "1234", "678910"}, 0, {}},
      // BYTE S=5 is no declaration: BYTES=5 reads only as the assignment.
      {{"INTEGER BYTES,S", "BEGIN", "BYTES=5", "PRINT BYTES"}, {"5"}, 0, {}},
      {{"FUNCTION F(N:INTEGER):INTEGER", "INTEGER RESULTAT", "BEGIN", "RESULTAT=N*2", "RESULT RESULTAT", "END",
        "BEGIN", "PRINT F(4)"},
       {"8"}, 0, {}},
      {{"INTEGER AT", "FUNCTION F(N:INTEGER):INTEGER", "INTEGER RESULTAT", "BEGIN", "RESULTAT=N*2",
        "RESULT RESULTAT", "END", "BEGIN", "PRINT F(4)"},
       {},
       172,
       "assignment to RESULTAT or RESULT statement"},
      {{"PROCEDURE BYTESWAP", "BEGIN", "PRINT \"SWAP\"", "END", "PROCEDURE DATALOAD(N:INTEGER)", "BEGIN",
        "PRINT \"LOAD \";N", "END", "PROCEDURE FORMAT", "BEGIN", "PRINT \"FORMAT\"", "END", "BEGIN", "BYTESWAP",
        "DATALOAD 3", "FORMAT"},
       {"SWAP", "LOAD 3", "FORMAT"}, 0, {}},
      // FORM=1 TO 3 is no assignment, FOR M=1 no loop: each reads one way.
      {{"INTEGER FORM,M", "BEGIN", "FORM=1", "PRINT FORM", "FOR M=1 TO 3", "PRINT M", "NEXT", "FORM=2", "PRINT FORM"},
       {"1", "1", "2", "3", "2"}, 0, {}},
      {{"INTEGER PROGRAMM,M", "BEGIN", "PROGRAMM=5", "PRINT PROGRAMM"}, {"5"}, 0, {}},
      {{"INTEGER WHILEX,X", "BEGIN", "WHILEX=1"}, {}, 172, "assignment to WHILEX or WHILE statement", true},
      // The keyword's condition does not compile (a label, a procedure, no
      // REPEAT open): only the assignment reads.
      {{"INTEGER WHILEZ,IFFY", "BEGIN", "Z:", "WHILEZ=1", "FY:", "IFFY=3", "PRINT WHILEZ;IFFY"}, {"13"}, 0, {}},
      {{"INTEGER WHILEX", "PROCEDURE X", "BEGIN", "PRINT 0", "END", "BEGIN", "WHILEX=2", "PRINT WHILEX"},
       {"2"}, 0, {}},
      {{"INTEGER UNTILWERT,WERT", "BEGIN", "UNTILWERT=5", "PRINT UNTILWERT"}, {"5"}, 0, {}},
      {{"INTEGER PRINTER,PRINTZAHL", "BEGIN", "PRINTER=5", "PRINTZAHL=PRINTER+1", "PRINT PRINTER;PRINTZAHL"},
       {"56"}, 0, {}},
      {{"INTEGER PRINTER,ER", "BEGIN", "PRINTER=5"}, {}, 172, "assignment to PRINTER or PRINT statement", true},
      {{"INTEGER UNTILWERT,WERT,I", "BEGIN", "REPEAT", "I=I+1", "UNTILWERT=5", "UNTIL I=3"},
       {}, 172, "assignment to UNTILWERT or UNTIL statement", true},
      // A declaration word, USES and a jump before a declared name: their
      // readings do not compile (DATA SATZ=5 has no type, no library is
      // named ZAHL=5, no label ZAHL=5), so only the assignment reads.
      {{"INTEGER DATASATZ,SATZ,ARRAYLAENGE,LAENGE,AUXWERT,WERT,USESZAHL,ZAHL,GOTOZAHL", "BEGIN", "DATASATZ=5",
        "ARRAYLAENGE=6", "AUXWERT=7", "USESZAHL=8", "GOTOZAHL=9",
        "PRINT DATASATZ;ARRAYLAENGE;AUXWERT;USESZAHL;GOTOZAHL"},
       {"56789"}, 0, {}},
      // Neither reading compiles: the error is the declaration word's.
      {{"INTEGER DATASATZ,SATZ", "BEGIN", "DATASATZ=UNBEKANNT"}, {}, 132, "SATZ=UNBEKANNT", true},
      // ELSE inside a name: the reading whose parts compile. A jump reads
      // the label that a later line defines.
      {{"INTEGER X,ELSEWERT", "PROCEDURE ZEIGE(N:INTEGER)", "BEGIN", "PRINT N", "END", "BEGIN", "X=1",
        "ELSEWERT=4", "IF X=1 THEN ZEIGE ELSEWERT ELSE PRINT 0", "X=2", "IF X=1 THEN ZEIGE ELSEWERT ELSE PRINT 0",
        "X=1", "IF X=1 THEN GOTO QELSEX", "PRINT \"NO\"", "QELSEX:", "PRINT \"YES\""},
       {"4", "0", "YES"}, 0, {}},
      // The words FOR and IF look for, inside names.
      {{"INTEGER TOTAL,I,STEPS,KONTO,X,KELSEY,TOWER", "BEGIN", "STEPS=2", "FOR TOTAL=1 TO 3", "PRINT TOTAL",
        "NEXT", "FOR I=1 TO STEPS", "PRINT I", "NEXT", "FOR KONTO=STEPS DOWNTO 1 STEP 1", "PRINT KONTO", "NEXT",
        "X=1", "IF X=1 THEN KELSEY=7", "PRINT KELSEY", "TOWER=5", "FOR I=TOWER TO 6 STEP STEPS", "PRINT I", "NEXT"},
       {"1", "2", "3", "1", "2", "2", "1", "7", "5"}, 0, {}},
      // FOR I=ATOTAL has no TO: only A TO TAL reads.
      {{"INTEGER I,A,TAL,ATOTAL", "BEGIN", "A=1", "TAL=2", "FOR I=A TO TAL", "PRINT I", "NEXT"}, {"1", "2"}, 0, {}},
      // Both readings hold one STEP, or one THEN: refused alone, its NEXT
      // or its missing ENDIF quiet.
      {{"INTEGER I,A,B,ASTEPB", "BEGIN", "FOR I=1 TO ASTEPB", "PRINT I", "NEXT"},
       {}, 172, "ASTEPB or A STEP B, written (A) STEP B", true},
      {{"INTEGER X,A,B,ATHENB", "BEGIN", "IF X=A THEN B=1"}, {}, 172, "ATHENB or A THEN B, written (A) THEN B", true},
      {{"INTEGER X,A,B,ATHENB", "BEGIN", "IF X=A THEN B=1", "PRINT 1", "ENDIF"}, {}, 172, "ATHENB or A THEN B", true},
      // The word splits a name so that the part behind it would call a
      // routine without its argument: that reading cannot compile, so the
      // name is read whole.
      {{"INTEGER X,A,I,ATHENB,AELSEB,ASTEPB", "PROCEDURE B(N:INTEGER)", "BEGIN", "PRINT N", "END", "BEGIN", "X=2",
        "A=1", "ATHENB=2", "AELSEB=7", "ASTEPB=2", "IF X=ATHENB", "PRINT \"J\"", "ENDIF",
        "IF X=2 THEN PRINT AELSEB", "FOR I=1 TO ASTEPB", "PRINT I", "NEXT"},
       {"J", "7", "1", "2"}, 0, {}},
      // Each name that ELSE splits is a place tried, eight at most: past
      // them the statement is refused without trying.
      {placesOfElse(8), {"12345678"}, 0, {}},
      {placesOfElse(9), {}, 172, "PELSEA or P ELSE A", true},
      // Neither reading compiles: the error is the one with the name whole.
      {{"INTEGER TOTAL", "BEGIN", "FOR TOTAL=1 TO UNBEKANNT", "PRINT TOTAL", "NEXT"}, {}, 111, "UNBEKANNT", true},
      // A declared name glued to the statement word before it is read whole.
      {{"INTEGER X,ELSEQQ,ELSEWHERE", "BEGIN", "ELSEQQ=5", "ELSEWHERE=3", "X=1", "IF X=1 THEN PRINT ELSEQQ",
        "IF X=1 THEN PRINT ELSEWHERE ELSE PRINT 0", "X=2", "IF X=1 THEN PRINT ELSEQQ"},
       {"5", "3"}, 0, {}},
      {{"INTEGER X,ELSEQQ", "PROCEDURE QQ", "BEGIN", "PRINT \"P CALLED\"", "END", "BEGIN", "ELSEQQ=5", "X=1",
        "IF X=1 THEN PRINT ELSEQQ"},
       {}, 172, "ELSEQQ or ELSE QQ", true},
      // Labels are declared names: the jump takes the whole name.
      {{"INTEGER X", "BEGIN", "X=1", "IF X=1 THEN GOTO ELSEWHERE", "PRINT \"NO\"", "ELSEWHERE:", "PRINT \"YES\"",
        "IF X=1 THEN GOSUB ELSEUP", "PRINT \"BACK\"", "GOTO FIN", "ELSEUP:", "PRINT \"UP\"", "RETURN", "FIN:",
        "ELSEHIN:", "X=X+1", "IF X=3 THEN GOTO ELSEFIN", "IF X<5 THEN GOTO ELSEHIN", "ELSEFIN:", "PRINT X"},
       {"YES", "UP", "BACK", "3"}, 0, {}},
      // The rest behind an operator word reads as operands, or there is no
      // second reading: T beside SORTE, whose rest is TE, makes none.
      {{"INTEGER SORTE,S,T,KORREKT,K,R,NORMAL,N,M,MORGEN,G,TORTE,WORTE,WORTZAHL,W,KNOTEN,E", "BEGIN", "SORTE=1",
        "KORREKT=2", "NORMAL=3", "MORGEN=4", "TORTE=5", "WORTE=6", "WORTZAHL=7", "KNOTEN=8",
        "PRINT SORTE+1;KORREKT;NORMAL;MORGEN;TORTE;WORTE;WORTZAHL;KNOTEN"},
       {"22345678"}, 0, {}},
      // NOT before a number.
      {{"INTEGER NOT1", "BEGIN", "NOT1=5", "PRINT NOT 1"}, {}, 172, "NOT1 or NOT 1, written NOT (1)", true},
      {{"INTEGER X,XOR1", "BEGIN", "X=0", "XOR1=7", "PRINT X OR 1"}, {}, 172, "XOR1 or X OR 1", true},
      // NOT (1)(8) and NOT (E)(3) cannot compile: the name is the only reading.
      {{"INTEGER S", "FUNCTION NOT1(N:INTEGER):INTEGER", "BEGIN", "RESULT N*2", "END", "BEGIN", "S=NOT1(8)+1",
        "PRINT S"},
       {"17"}, 0, {}},
      {{"INTEGER E", "ARRAY INTEGER NOTE(5)", "BEGIN", "NOTE(3)=4", "PRINT NOTE(3)"}, {"4"}, 0, {}},
      // Parameters named behind their kind words: beside a visible name of
      // the whole text refused at the header, else the use of the whole text
      // says what the parameter is.
      {{"INTEGER VARIANTE,Y", "PROCEDURE ZEIGE(VARIANTE:INTEGER)", "BEGIN", "PRINT VARIANTE", "END", "BEGIN",
        "VARIANTE=1", "Y=7", "ZEIGE Y"},
       {}, 172, "parameter VARIANTE or VAR parameter IANTE: rename the parameter"},
      {{"INTEGER REGISTERNR", "FUNCTION DOPPELT(REGISTERNR:INTEGER):INTEGER", "BEGIN", "RESULT REGISTERNR*2", "END",
        "BEGIN", "REGISTERNR=1", "PRINT DOPPELT(21)"},
       {}, 172, "parameter REGISTERNR or REGISTER parameter NR"},
      {{"INTEGER VARX", "PROCEDURE SHOW(VARX:INTEGER)", "BEGIN", "VARX=VARX+1", "PRINT VARX", "END", "BEGIN",
        "VARX=1", "SHOW 5", "PRINT VARX"},
       {}, 172, "parameter VARX or VAR parameter X"},
      {{"INTEGER PTRX", "PROCEDURE SHOW(PTRX:INTEGER)", "BEGIN", "PRINT PTRX", "END", "BEGIN", "PTRX=1", "SHOW 5"},
       {}, 172, "parameter PTRX or PTR parameter X"},
      {{"INTEGER PRIVATEX", "PROCEDURE SHOW(PRIVATEX:INTEGER)", "BEGIN", "PRINT PRIVATEX", "END", "BEGIN",
        "PRIVATEX=1", "SHOW 5"},
       {}, 172, "parameter PRIVATEX or PRIVATE parameter X"},
      {{"PROCEDURE SHOW(VARMEMQL:INTEGER)", "BEGIN", "PRINT VARMEMQL", "END", "BEGIN"},
       {}, 111, "VARMEMQL: the parameter is MEMQL (VAR)", true},
      {{"PROCEDURE SHOW(PRIVATEVARQ:INTEGER)", "BEGIN", "PRINT PRIVATEVARQ", "END", "BEGIN"},
       {}, 111, "PRIVATEVARQ: the parameter is Q (PRIVATE VAR)"},
      // Behind PRIVATE or REGISTER the same: the text behind the class word.
      {{"INTEGER VARIANTE,Y", "PROCEDURE ZEIGE(PRIVATE VARIANTE:INTEGER)", "BEGIN", "PRINT VARIANTE", "END", "BEGIN",
        "VARIANTE=1", "Y=7", "ZEIGE Y"},
       {}, 172, "PRIVATE parameter VARIANTE or PRIVATE VAR parameter IANTE: rename the parameter"},
      {{"INTEGER VARIANTE,Y", "PROCEDURE ZEIGE(REGISTER VARIANTE:INTEGER)", "BEGIN", "PRINT VARIANTE", "END",
        "BEGIN", "VARIANTE=1", "Y=7", "ZEIGE Y"},
       {}, 172, "REGISTER parameter VARIANTE or REGISTER VAR parameter IANTE"},
      {{"INTEGER PTRX", "PROCEDURE SHOW(PRIVATE PTRX:INTEGER)", "BEGIN", "PRINT PTRX", "END", "BEGIN", "PTRX=1",
        "SHOW 5"},
       {}, 172, "PRIVATE parameter PTRX or PRIVATE PTR parameter X"},
      {{"INTEGER VARX", "PROCEDURE SHOW(PRIVATE VARX:INTEGER)", "BEGIN", "VARX=VARX+1", "PRINT VARX", "END", "BEGIN",
        "VARX=1", "SHOW 5", "PRINT VARX"},
       {}, 172, "PRIVATE parameter VARX or PRIVATE VAR parameter X"},
      {{"PROCEDURE SHOW(PRIVATE VARQ:INTEGER)", "BEGIN", "PRINT VARQ", "END", "BEGIN"},
       {}, 111, "VARQ: the parameter is Q (PRIVATE VAR)", true},
      {{"INTEGER WERT", "PROCEDURE ZEIGE(PRIVATE WERT:INTEGER)", "BEGIN", "PRINT WERT", "END", "BEGIN", "WERT=1",
        "ZEIGE 7", "PRINT WERT"},
       {"7", "1"}, 0, {}},
      {{"INTEGER N", "PROCEDURE INC(VAR X:INTEGER)", "BEGIN", "X=X+1", "END", "BEGIN", "N=4", "INC N", "PRINT N"},
       {"5"}, 0, {}},
      // A declaration lists names.
      {{"INTEGER S", "BEGIN", "BYTE S=5"}, {}, 135, "S=5: declarations take no value", true},
      {{"INTEGER MAX=100", "BEGIN", "PRINT 1"}, {}, 135, "MAX=100: declarations take no value", true},
      {{"INTEGER Summe,i,A@B", "BEGIN", "Summe=3", "i=4", "PRINT Summe+i"}, {"7"}, 0, {}},
      // Routine names that no statement can call.
      {{"PROCEDURE G", "BEGIN", "END", "BEGIN"}, {}, 170, "begins like the statement GOSUB, GOTO"},
      {{"PROCEDURE PRINTREPORT", "BEGIN", "END", "BEGIN"}, {}, 170, "begins with the statement PRINT"},
      {{"PROCEDURE REPEAT", "BEGIN", "END", "BEGIN"}, {}, 170, "is the statement REPEAT"},
      // A name that ends with an operator word behind a declared name, with
      // an operand behind it: read as each reading that compiles.
      {{"INTEGER B,A", "ARRAY INTEGER BAND(5)", "BEGIN", "B=0", "A=9", "BAND(1)=7",
        "IF B AND (A>5) THEN PRINT \"JA\" ELSE PRINT \"NEIN\""},
       {}, 172, "BAND(A>5) or B AND (A>5), written (B) AND (A>5)", true},
      {{"INTEGER ZU,R", "ARRAY INTEGER ZUMOD(5)", "BEGIN", "ZU=7", "ZUMOD(3)=6", "R=ZU MOD (3)", "PRINT R"},
       {}, 172, "ZUMOD(3) or ZU MOD (3), written (ZU) MOD (3)", true},
      {{"INTEGER X,Y", "FUNCTION XOR(N:INTEGER):INTEGER", "BEGIN", "RESULT 5", "END", "BEGIN", "X=0", "Y=3",
        "IF X OR (Y>2) THEN PRINT \"JA\""},
       {}, 172, "XOR(Y>2) or X OR (Y>2), written (X) OR (Y>2)", true},
      {{"INTEGER ZU,ZUMOD", "BEGIN", "ZU=7", "ZUMOD=6", "PRINT ZU MOD -1"}, {}, 172, "ZUMOD-1 or ZU MOD -1", true},
      {{"INTEGER B,C,BAND", "BEGIN", "B=3", "C=6", "BAND=5", "PRINT B AND (C);(B)AND(C)"}, {"11"}, 0, {}},
      {{"INTEGER X", "FUNCTION XOR(N:INTEGER;M:INTEGER):INTEGER", "BEGIN", "RESULT N+M", "END", "BEGIN", "X=0",
        "PRINT XOR(1,2)"},
       {"3"}, 0, {}},
      // N OR M(X) cannot compile beside a variable M, W OR TE(2) beside a
      // variable TE: the whole name is the only reading.
      {{"INTEGER N,M,X", "FUNCTION NORM(A:INTEGER):INTEGER", "BEGIN", "RESULT A*2", "END", "BEGIN", "X=4",
        "PRINT NORM(X)"},
       {"8"}, 0, {}},
      {{"INTEGER W,TE", "ARRAY INTEGER WORTE(3)", "BEGIN", "WORTE(2)=6", "PRINT WORTE(2)"}, {"6"}, 0, {}},
      {{"INTEGER B", "ARRAY INTEGER BAND(5)", "BEGIN", "B=1", "BAND(2)=4", "PRINT BAND(2)"},
       {}, 172, "BAND(2) or B AND (2), written (B) AND (2)", true},
      // THEN and ELSE inside a string literal are text.
      {{"STRING(10) S,ORT", "INTEGER X", "BEGIN", "S=\"THEN\"", "ORT=\"ATHEN\"", "X=1", "IF S=\"THEN\" THEN PRINT 1",
        "IF S=\"THEN\"", "PRINT 2", "ENDIF", "IF ORT=\"ATHEN\" THEN PRINT \"GROSS\" ELSE PRINT \"klein\"",
        "IF X=1 THEN PRINT \"SOMETHING ELSE\"", "IF X=2 THEN PRINT \"A\" ELSE PRINT \"NOT ELSE\""},
       {"1", "2", "GROSS", "SOMETHING ELSE", "NOT ELSE"}, 0, {}},
      // An error of a name takes the name with it.
      {{"BEGIN", "PRINT UNBEKANNT"}, {}, 111, "UNBEKANNT", true},
      {{"INTEGER X", "BEGIN", "X=2", "PRINT X+UNBEKANNT*2"}, {}, 111, "UNBEKANNT", true},
      {{"INTEGER MAX=100", "BEGIN", "MAX=5", "PRINT MAX"}, {}, 135, "MAX=100: declarations take no value", true},
      {{"INTEGER S", "BEGIN", "BYTE S=5", "S=2", "PRINT S"}, {}, 135, "S=5: declarations take no value", true},
      // P1 6 beside P16 is the call of P16; P1(6) reaches P1.
      {{"PROCEDURE P1(N:INTEGER)", "BEGIN", "PRINT \"P1 \";N", "END", "PROCEDURE P16", "BEGIN", "PRINT \"P16\"",
        "END", "BEGIN", "P1 6", "P1(6)"},
       {"P16", "P1 6"}, 0, {}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(rows(row.Lines));
    const BasicRun r = runProgram(GetParam(), row.Lines);
    if (row.Shown.empty()) {
      EXPECT_FALSE(r.Compiled);
      const std::string error = firstError(r.Listing);
      EXPECT_NE(error.find("*** Fehler " + std::to_string(row.Code) + " "), std::string::npos) << r.Listing;
      EXPECT_NE(error.find(row.Names), std::string::npos) << r.Listing;
      if (row.Alone) {
        EXPECT_EQ(errorCount(r.Listing), 1) << r.Listing;
      }
      expectHintCompiles(*this, GetParam(), row.Lines, r.Listing);
      continue;
    }
    // A row that fails does not hide the rows behind it.
    EXPECT_TRUE(r.Compiled) << r.Listing;
    if (!r.Compiled) continue;
    EXPECT_TRUE(r.Assembled) << r.AssemblyReport;
    if (!r.Assembled) continue;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    EXPECT_EQ(rows(r.Lines), rows(row.Shown)) << r.Assembly;
  }
}

const std::vector<TargetRun>& runs() {
  static const std::vector<TargetRun> all = {{bas_Target65VU24, "@OPTIMIZEOFF"},
                                       {bas_Target65VU24, "@OPTIMIZEON"},
                                       {bas_Target68QZ64, "@OPTIMIZEOFF"},
                                       {bas_Target68QZ64, "@OPTIMIZEON"}};
  return all;
}

std::string runName(const TargetRun& run) {
  return std::string(std::get<0>(run) == bas_Target68QZ64 ? "68QZ64" : "65VU24") +
         (std::string(std::get<1>(run)) == "@OPTIMIZEON" ? "_On" : "_Off");
}

INSTANTIATE_TEST_SUITE_P(Targets, DeclaredNamesRun, ::testing::ValuesIn(runs()),
                         [](const auto& info) { return runName(info.param); });

// ---------------------------------------------------------------------------
// Generated names.

// The kind words a parameter list reads at a parameter's start, behind a
// class word (PRIVATE, REGISTER) if one stands there.
constexpr std::string_view kKindWords[] = {voc::PTR, voc::VAR};

// A parameter `name` behind `classWord` beside a global of that name: the
// readings error 172 names where the text behind the class word begins with
// a kind word (PRIVATE VARQ is also PRIVATE VAR Q), else empty: the
// parameter is that name and hides the global.
std::string classParameterReadings(std::string_view classWord, const std::string& name) {
  const std::string c(classWord);
  for (const std::string_view kind : kKindWords)
    if (name.starts_with(kind) && name.size() > kind.size())
      return c + " parameter " + name + " or " + c + " " + std::string(kind) + " parameter " +
             name.substr(kind.size()) + ": rename the parameter";
  return {};
}

// Every word the compiler reads inside a statement, from its own tables,
// and the kind words of a parameter list, each once: those made of name
// bytes only.
std::vector<std::string> compilerWords() {
  std::vector<std::string> words;
  std::set<std::string> seen;
  const auto add = [&](std::string_view w) {
    for (const char c : w)
      if (!bas_IsNameByte(static_cast<uint8_t>(c))) return;
    if (!w.empty() && seen.insert(std::string(w)).second) words.emplace_back(w);
  };
  for (const std::string_view w : bas_OperatorWords) add(w);
  const bas_TypeNameList types = bas_StartTypeNames();
  for (int64_t code = 1; code < bas_TypeCount; ++code) add(types[static_cast<std::size_t>(code)].Elements);
  for (const std::string_view w : bas_StatementKeywords()) add(w);
  for (const bas_StatementWord& w : bas_WordsAfterCalls) add(w.Word);
  for (const std::string_view w : {voc::TO, voc::DOWNTO, voc::STEP, voc::THEN, voc::ELSE}) add(w);
  for (const std::string_view w : kKindWords) add(w);
  return words;
}

const std::vector<std::string>& words() {
  static const std::vector<std::string> all = compilerWords();
  return all;
}

// Word index, run.
class GeneratedDeclaredNames : public DeclaredNames,
                               public ::testing::WithParamInterface<std::tuple<std::size_t, TargetRun>> {};

// Three INTEGER names hold the word at their start, inside and at the end
// (WORDQ, QWORDQ, QWORD); a second program declares their piece Q as well,
// whose value 3 no reading of a name as Q, the word and Q gives; a third
// declares Q beside names whose rest behind the word only begins with Q
// (WORDQZ, QWORDQZ: T beside SORTE), which make no second reading. Each name
// is assigned, printed alone and in a sum, compared in an IF with THEN and
// ELSE and counted by a FOR from its value to its value; a procedure named
// after it with a P behind, whose parameter is named after it with an L
// before (a parameter list reads its own words VAR, PTR, REGISTER and
// PRIVATE at a parameter's start), is called with a value and prints it
// plus one. The program prints every value, or its first error is 170 or
// (not in the third) 172 and names the word; where 172 gives a spelling of
// the other reading, that spelling compiles.
//
// Beside each name's global, two procedures take a parameter of the name
// itself behind PRIVATE and behind REGISTER (an INTEGER, which a REGISTER
// parameter may be on both targets), print it, add one to it and print it
// again on the same row; each is called between the global's assignment and
// its first print. Inside, the name is the parameter: the call prints its
// argument and the argument plus one, and the global keeps its value. Where
// the name begins with a kind word the header reads two ways (PRIVATE VARQ
// is also PRIVATE VAR Q) and is refused with 172 naming both; such a
// procedure, printing the name, is compiled in a program of its own, so the
// name's other uses still run.
TEST_P(GeneratedDeclaredNames, PrintTheirValuesOrAreRefusedNamingTheWord) {
  const auto& [index, run] = GetParam();
  const std::string& word = words()[index];
  enum Pieces { kNone, kWhole, kBeginning };
  for (const Pieces pieces : {kNone, kWhole, kBeginning}) {
    SCOPED_TRACE(pieces == kNone ? "no pieces" : pieces == kWhole ? "pieces declared" : "beginnings of the rest declared");
    const std::string tail = pieces == kBeginning ? "QZ" : "Q";
    const std::vector<std::string> names = {word + tail, "Q" + word + tail, "Q" + word};
    std::vector<std::string> declarations = {"INTEGER " + names[0] + "," + names[1] + "," + names[2]};
    if (pieces != kNone) declarations.push_back("INTEGER Q");
    std::vector<std::string> lines = declarations;
    for (const std::string& n : names)
      lines.insert(lines.end(), {"PROCEDURE " + n + "P(L" + n + ":INTEGER)", "BEGIN", "PRINT L" + n + "+1", "END"});
    // The class-word procedures that compile, called per name; the refused
    // ones, each with the readings of its 172.
    std::vector<std::vector<std::string>> classCalls(names.size());
    std::set<std::string> classHeaders;
    std::vector<std::pair<std::vector<std::string>, std::string>> refused;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& n = names[i];
      for (const auto& [classWord, letter] : {std::pair{voc::PRIVATE, "V"}, std::pair{voc::REGISTER, "R"}}) {
        const std::string procedure = n + letter;
        const std::string header = "PROCEDURE " + procedure + "(" + std::string(classWord) + " " + n + ":INTEGER)";
        const std::string readings = classParameterReadings(classWord, n);
        if (!readings.empty()) {
          std::vector<std::string> alone = declarations;
          alone.insert(alone.end(), {header, "BEGIN", "PRINT " + n, "END", "BEGIN"});
          refused.emplace_back(alone, readings);
          continue;
        }
        lines.insert(lines.end(), {header, "BEGIN", "PRINT " + n + ";\" \";", n + "=" + n + "+1", "PRINT " + n, "END"});
        classHeaders.insert(bas_NormalizeLine(Text(header)).Elements);
        classCalls[i].push_back(procedure);
      }
    }
    lines.push_back("BEGIN");
    if (pieces != kNone) lines.push_back("Q=3");
    std::vector<std::string> shown;
    int value = 11;
    int argument = 100;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& n = names[i];
      const std::string v = std::to_string(value);
      lines.push_back(n + "=" + v);
      for (const std::string& procedure : classCalls[i]) {
        lines.push_back(procedure + " " + std::to_string(argument));
        shown.push_back(std::to_string(argument) + " " + std::to_string(argument + 1));
        argument += 100;
      }
      lines.insert(lines.end(), {"PRINT " + n, "PRINT " + n + "+1",
                                 "IF " + n + "=" + v + " THEN PRINT \"J\" ELSE PRINT \"N\"",
                                 "FOR " + n + "=" + v + " TO " + v, "PRINT " + n, "NEXT"});
      shown.insert(shown.end(), {v, std::to_string(value + 1), "J", v});
      value += 11;
    }
    for (const std::string& n : names) {
      lines.push_back(n + "P " + std::to_string(value));
      shown.push_back(std::to_string(value + 1));
      value += 11;
    }
    for (const auto& [alone, readings] : refused) {
      SCOPED_TRACE(rows(alone));
      const BasicRun r = runProgram(run, alone);
      EXPECT_FALSE(r.Compiled);
      const std::string error = firstError(r.Listing);
      EXPECT_TRUE(error.starts_with("*** Fehler 172 ")) << r.Listing;
      EXPECT_EQ(errorField(error, "Ausdr."), readings) << r.Listing;
      expectHintCompiles(*this, run, alone, r.Listing);
    }
    SCOPED_TRACE(rows(lines));
    const BasicRun r = runProgram(run, lines);
    if (!r.Compiled) {
      const std::string error = firstError(r.Listing);
      const bool twoReadings = error.starts_with("*** Fehler 172 ");
      EXPECT_TRUE((twoReadings && pieces != kBeginning) || error.starts_with("*** Fehler 170 ")) << r.Listing;
      EXPECT_NE(error.find(word), std::string::npos) << r.Listing;
      // A parameter that is only the name reads one way.
      EXPECT_FALSE(classHeaders.contains(errorField(firstErrorBlock(r.Listing), "Zeile"))) << r.Listing;
      if (twoReadings) expectHintCompiles(*this, run, lines, r.Listing);
      continue;
    }
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    EXPECT_EQ(rows(r.Lines), rows(shown)) << r.Assembly;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, GeneratedDeclaredNames,
                         ::testing::Combine(::testing::Range<std::size_t>(0, words().size()), ::testing::ValuesIn(runs())),
                         [](const auto& info) {
                           return words()[std::get<0>(info.param)] + "_" + runName(std::get<1>(info.param));
                         });

// An operator word between operands (OR, AND, MOD, DIV) and a run.
class GeneratedWordNames : public DeclaredNames,
                           public ::testing::WithParamInterface<std::tuple<std::string_view, TargetRun>> {};

std::vector<std::string_view> binaryWords() {
  std::vector<std::string_view> words;
  for (const std::string_view w : bas_OperatorWords)
    if (w != voc::NOT) words.push_back(w);
  return words;
}

// Blanks mean nothing, so Q W (4) and QW(4) are the same bytes. Beside a
// declared Q, an array, a function or a variable named Q and the word W is
// used as Q W (x) and as QW(x): each program prints the value of the one
// reading that compiles (the model's), or, where both compile, is refused
// with 172 naming both, whose spelling of the other reading compiles.
TEST_P(GeneratedWordNames, PrintTheReadingThatCompilesOrAreRefusedNamingBoth) {
  const auto& [word, run] = GetParam();
  const std::string w(word);
  const std::string name = "Q" + w;
  // Q is 9, the argument 4: the model's Q W 4.
  const int64_t q = 9, x = 4;
  const int64_t split = w == voc::MOD ? q % x : w == voc::DIV ? q / x : 1;
  struct Program {
    std::vector<std::string> Declarations;
    std::string Use;
    int64_t Value;  // -1: both readings compile
  };
  const std::string spaced = "Q " + w + " (" + std::to_string(x) + ")";
  const std::string glued = name + "(" + std::to_string(x) + ")";
  const std::vector<Program> programs = {
      {{"ARRAY INTEGER " + name + "(5)"}, spaced, -1},
      {{"ARRAY INTEGER " + name + "(5)"}, glued, -1},
      {{"FUNCTION " + name + "(N:INTEGER):INTEGER", "BEGIN", "RESULT N+50", "END"}, spaced, -1},
      {{"FUNCTION " + name + "(N:INTEGER):INTEGER", "BEGIN", "RESULT N+50", "END"}, glued, -1},
      // Only one reading compiles: the function takes two arguments, the
      // variable no index.
      {{"FUNCTION " + name + "(N:INTEGER;M:INTEGER):INTEGER", "BEGIN", "RESULT N+M+50", "END"},
       name + "(" + std::to_string(x) + ",1)", x + 51},
      {{"INTEGER " + name}, spaced, split},
      {{"INTEGER " + name}, glued, split},
  };
  for (const Program& program : programs) {
    std::vector<std::string> lines = {"INTEGER Q,R"};
    lines.insert(lines.end(), program.Declarations.begin(), program.Declarations.end());
    lines.insert(lines.end(), {"BEGIN", "Q=" + std::to_string(q)});
    if (program.Declarations[0].starts_with("ARRAY")) lines.push_back(name + "(" + std::to_string(x) + ")=77");
    if (program.Declarations[0].starts_with("INTEGER")) lines.push_back(name + "=77");
    lines.insert(lines.end(), {"R=" + program.Use, "PRINT R"});
    SCOPED_TRACE(rows(lines));
    const BasicRun r = runProgram(run, lines);
    if (program.Value < 0) {
      EXPECT_FALSE(r.Compiled);
      const std::string error = firstError(r.Listing);
      EXPECT_NE(error.find("*** Fehler 172 "), std::string::npos) << r.Listing;
      EXPECT_NE(error.find(glued + " or Q " + w + " (" + std::to_string(x) + "), written (Q) " + w), std::string::npos)
          << r.Listing;
      expectHintCompiles(*this, run, lines, r.Listing);
      continue;
    }
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    EXPECT_EQ(rows(r.Lines), rows({std::to_string(program.Value)})) << r.Assembly;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, GeneratedWordNames,
                         ::testing::Combine(::testing::ValuesIn(binaryWords()), ::testing::ValuesIn(runs())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + runName(std::get<1>(info.param));
                         });

// A FOR's limit is compiled at its NEXT: an error in it (a name that reads
// two ways, a name not declared) stands under the FOR, once.
TEST_P(DeclaredNamesRun, ErrorsOfAForLimitStandUnderTheFor) {
  for (const auto& [limit, error] : std::vector<std::pair<std::string, std::string>>{
           {"XANDK", "*** Fehler 172 "}, {"UNBEKANNT", "*** Fehler 111 "}, {"1 STEP UNBEKANNT", "*** Fehler 111 "}}) {
    const std::vector<std::string> lines = {"INTEGER I,X,K,XANDK", "BEGIN", "FOR I=1 TO " + limit, "PRINT I", "NEXT"};
    SCOPED_TRACE(rows(lines));
    const BasicRun r = runProgram(GetParam(), lines);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(errorCount(r.Listing), 1) << r.Listing;
    const std::size_t at = r.Listing.find(error);
    ASSERT_NE(at, std::string::npos) << r.Listing;
    EXPECT_EQ(errorField(r.Listing.substr(at), "Zeile"), bas_NormalizeLine(Text(lines[2])).Elements) << r.Listing;
  }
}

// A parameter behind PRIVATE or REGISTER whose name begins with VAR or PTR,
// beside a global of that name: both readings (the parameter of that name,
// the reference parameter behind the kind word) are refused at the header;
// a parameter whose name holds no kind word hides the global of its name.
TEST_P(DeclaredNamesRun, ClassWordParametersBesideGlobalsAreRefusedOrHideThem) {
  for (const std::string_view classWord : {voc::PRIVATE, voc::REGISTER}) {
    for (const std::string kind : {"VAR", "PTR", ""}) {
      const std::string name = kind + "WERT";
      const std::vector<std::string> lines = {"INTEGER " + name + ",Y",
                                              "PROCEDURE ZEIGE(" + std::string(classWord) + " " + name + ":INTEGER)",
                                              "BEGIN", "PRINT " + name, "END", "BEGIN", name + "=1", "Y=7", "ZEIGE Y",
                                              "PRINT " + name};
      SCOPED_TRACE(rows(lines));
      const BasicRun r = runProgram(GetParam(), lines);
      if (!kind.empty()) {
        EXPECT_FALSE(r.Compiled);
        EXPECT_NE(firstError(r.Listing).find("*** Fehler 172 "), std::string::npos) << r.Listing;
        EXPECT_NE(firstError(r.Listing)
                      .find(std::string(classWord) + " parameter " + name + " or " + std::string(classWord) + " " +
                            kind + " parameter WERT"),
                  std::string::npos)
            << r.Listing;
        continue;
      }
      ASSERT_TRUE(r.Compiled) << r.Listing;
      ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
      EXPECT_TRUE(r.Ran) << rows(r.Screen);
      EXPECT_EQ(rows(r.Lines), rows({"7", "1"})) << r.Assembly;
    }
  }
}

}  // namespace
}  // namespace tav
