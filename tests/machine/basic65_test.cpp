// The 65 ROM's BASIC interpreter, typed at its prompt through the headless
// backend: programs with their expected screens, errors with their line,
// graphics read back, files in a temporary root, the monitor's entries, and
// the monitor's slot vectors 8-15.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cpu65/run.h"
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "screen/events.h"
#include "screen/graphics.h"
#include "screen/output.h"
#include "tests/machine/machine_testing.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::string kBuiltRom = std::string(TAVOLIA_BUILT_ROMS) + "/";
constexpr int64_t kScreenRows = 25;  // the ROM's text window

// The interpreter, the monitor and the vectors: $D000-$FFFF, which nothing
// a program or a file does may change.
std::vector<int64_t> romBytes() {
  std::vector<int64_t> bytes;
  for (int64_t a = 0xD000; a <= 0xFFFF; ++a) bytes.push_back(mmu_GetByte(a, 1));
  return bytes;
}

class Basic65 : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    root_ = freshTestFolder("basic65");
    CaptureOutput quiet;
    cpu65_ROMFolder = kBuiltRom;
    ASSERT_TRUE(cpu65_Init(5, true));
    cpu65_COPInstall();
    useFileSystemRoot(root_);
    cpu65_Reset();
    runUntilIdle();
  }
  void TearDown() override {
    cpu65_ROMFolder.clear();
    fs::remove_all(root_);
    TextWindowTest::TearDown();
  }

  // Runs the machine until it waits for a key and none is left; bounded by
  // an instruction count, so a hang fails instead of blocking.
  int64_t runUntilIdle(int64_t limit = 200000000) {
    settle();
    CaptureOutput quiet;
    int64_t total = 0;
    while (total < limit) {
      total += cpu65_RunFor(50000);
      // The run loop steps over a $DB it starts on (a page-0 STP), which on
      // the 65VU24 is the page-3 prefix of MUL and DIV: a bounded stretch
      // that ends on one goes on with a single step instead.
      while (mmu_GetByte(cpu65_PC, 1) == 0xDB) {
        cpu65_Step();
        ++total;
      }
      if (!t_KeyEventPending.load() && cpu65_PC >= 0xFD1B && cpu65_PC < 0xFD22) return total;
    }
    ADD_FAILURE() << "the ROM does not come back to a key wait";
    return total;
  }
  void line(const std::string& text) {
    type(text);
    ret();
  }
  // The monitor's Ctrl-B (cold start of BASIC) or Ctrl-C (warm start).
  void monitorKey(char letter) {
    key(std::string(1, static_cast<char>(letter & 0x1F)));
    ret();
    runUntilIdle();
  }
  // Lines typed, then the screen cleared and the program run.
  void runProgram(const std::vector<std::string>& program, const std::string& answers = "") {
    line("NEW");
    for (const std::string& l : program) line(l);
    line("HOME:RUN");
    type(answers);
    runUntilIdle();
  }
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int64_t r = 1; r <= kScreenRows; ++r) {
      std::string s = cells(r, 1, 80);
      s.erase(s.find_last_not_of(std::string(" \0", 2)) + 1);
      rows.push_back(s);
    }
    return rows;
  }
  // The screen's rows from the first, up to the last one that is not empty.
  std::vector<std::string> shownRows() {
    std::vector<std::string> rows = screen();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  bool shows(const std::string& text) {
    for (const std::string& r : screen())
      if (r == text) return true;
    return false;
  }
  std::string dump() {
    std::string s;
    for (const std::string& r : screen()) s += "|" + r + "\n";
    return s;
  }

  fs::path root_;
};

// The program's screen after RUN: its lines, then the prompt.
TEST_F(Basic65, ProgramsAndTheirScreens) {
  monitorKey('B');
  struct Case {
    const char* name;
    std::vector<std::string> program;
    std::string answers;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"FOR loop sum",
       {"10 S=0", "20 FOR I=1 TO 100", "30 S=S+I", "40 NEXT I", "50 PRINT \"SUM \";S"},
       "",
       {"SUM 5050", "]"}},
      {"nested GOSUB",
       {"10 GOSUB 100", "20 PRINT \"BACK\"", "30 END", "100 PRINT \"A\";", "110 GOSUB 200",
        "120 RETURN", "200 PRINT \"B\";", "210 RETURN"},
       "",
       {"ABBACK", "]"}},
      {"string functions",
       {"10 A$=\"Hello World\"", "20 PRINT LEN(A$);\" \";LEFT$(A$,5);\"|\";RIGHT$(A$,5);\"|\";MID$(A$,7,3)",
        "30 B$=A$+\"!\":PRINT B$;MID$(B$,12)", "40 PRINT CHR$(65);ASC(\"B\");STR$(-12);VAL(\" 34x\")+1",
        "50 IF A$<B$ AND \"B\">\"A\" THEN PRINT \"LESS\""},
       "",
       {"11 Hello|World|Wor", "Hello World!!", "A66-1235", "LESS", "]"}},
      {"DATA and READ into arrays",
       {"10 DIM N(4),N$(4)", "20 FOR I=0 TO 4:READ N(I),N$(I):NEXT",
        "30 FOR I=4 TO 0 STEP -1:PRINT N(I);N$(I);\" \";:NEXT:PRINT", "40 DATA 1,ONE,2,\"TWO\",3,THREE",
        "50 DATA -4,FOUR, 5 ,FIVE", "60 RESTORE:READ A,A$:PRINT A;A$"},
       "",
       {"5FIVE -4FOUR 3THREE 2TWO 1ONE", "1ONE", "]"}},
      {"ON GOTO and ON GOSUB",
       {"10 FOR I=1 TO 4", "20 ON I GOTO 100,200,300", "30 NEXT", "40 ON 2 GOSUB 100,400:PRINT \"END\"",
        "50 END", "100 PRINT \"ONE\":GOTO 30", "200 PRINT \"TWO\":GOTO 30", "300 PRINT \"THREE\":GOTO 30",
        "400 PRINT \"SUB\":RETURN"},
       "",
       {"ONE", "TWO", "THREE", "SUB", "END", "]"}},
      {"INPUT answered by keys",
       {"10 INPUT \"NAME? \";N$", "20 INPUT A,B", "30 PRINT N$;A+B", "40 INPUT C", "50 PRINT C*2"},
       "Bob\r3,4\rX\r-21\r",
       {"NAME? Bob", "?3,4", "Bob7", "?X", "?Reenter", "?-21", "-42", "]"}},
      {"INPUT: an empty line, the prompt again, extra values",
       {"10 INPUT \"NAME? \";N$:PRINT \"[\";N$;\"]\"", "20 INPUT \"NUMBER? \";A:PRINT A",
        "30 INPUT B$:PRINT B$", "40 INPUT C,D:PRINT C+D"},
       "\rX\r5\rhello, world\r\r7\r",
       {"NAME?", "[]", "NUMBER? X", "?Reenter", "NUMBER? 5", "5", "?hello, world", "?Extra ignored", "hello", "?",
        "??7", "7", "]"}},
      {"integer arithmetic",
       {"10 PRINT 7/2;\" \";-7/2;\" \";7 MOD 3;\" \";-7 MOD 3;\" \";2*3+4*5;\" \";(2+3)*4",
        "20 PRINT 1<2;2<1;3=3;2<>2;NOT 0;ABS(-5);SGN(-9)",
        "30 PRINT 2147483647;\" \";-2147483647-1"},
       "",
       {"3 -3 1 -1 26 20", "101015-1", "2147483647 -2147483648", "]"}},
      {"an error in line 120",
       {"100 A=1", "110 B=0", "120 C=A/B", "130 PRINT \"NOT HERE\""},
       "",
       {"Division by zero Error in 120", "]"}},
      {"syntax and missing lines",
       {"10 GOTO 55"},
       "",
       {"Undefined statement Error in 10", "]"}},
      {"PRINT separators",
       {"10 PRINT \"A\";TAB(5);\"B\";SPC(2);\"C\"", "20 PRINT 1,2,\"X\";", "30 PRINT \"Y\"",
        "40 VTAB 10:HTAB 4:INVERSE:PRINT \"Z\";:NORMAL:PRINT POS(0)"},
       "",
       {"A   B  C", "1               2               XY", "", "", "", "", "", "", "", "   Z4", "]"}},
      {"POP forgets the return",
       {"10 GOSUB 20", "15 PRINT \"NO\"", "20 POP:RETURN"},
       "",
       {"RETURN without GOSUB Error in 20", "]"}},
      {"overflow",
       {"10 A=2147483647", "20 PRINT A+1"},
       "",
       {"Overflow Error in 20", "]"}},
      {"RETURN without GOSUB",
       {"10 RETURN"},
       "",
       {"RETURN without GOSUB Error in 10", "]"}},
      {"GOSUB nesting too deep",
       {"10 N=N+1:GOSUB 10"},
       "",
       {"Out of memory Error in 10", "]"}},
      {"a string too long",
       {"10 A$=\"0123456789\"", "20 FOR I=1 TO 5:A$=A$+A$:PRINT LEN(A$);\" \";:NEXT"},
       "",
       {"20 40 80 160", "String too long Error in 20", "]"}},
      {"the string space is reused",
       {"10 DIM S$(20):FOR I=0 TO 20:S$(I)=STR$(I*I):NEXT:K$=\"KEEP\"+\"!\"", "20 FOR I=1 TO 4000",
        "30 A$=\"N\"+STR$(I):B$=A$", "40 NEXT", "50 PRINT A$;B$;LEN(B$);S$(20);S$(7);K$"},
       "",
       {"N4000N4000540049KEEP!", "]"}},
      {"text services",
       {"10 T$=TIME$:D$=DATE$", "20 PRINT LEN(T$);MID$(T$,3,1);LEN(D$);MID$(D$,3,1);HEXBYTE$(58)"},
       "",
       {"8:10.3A", "]"}},
  };
  for (const Case& c : cases) {
    runProgram(c.program, c.answers);
    EXPECT_EQ(shownRows(), c.rows) << c.name << "\n" << dump();
  }
}

// A statement that makes no string costs the same however little memory is
// free: a numeric loop with about 100 bytes free, and beside 150 strings of
// about 248 bytes, takes less than twice the instructions it takes with
// plenty free (the instruction count is exact, not a time).
TEST_F(Basic65, StatementsRunAtOneRateWhateverIsFree) {
  monitorKey('B');
  line("NEW");
  for (const char* l : {"10 FOR I=1 TO 1000:A=A+1:NEXT:END", "100 DIM X(FRE(0)/4-30):END",
                        "200 T$=\"\":FOR I=1 TO 20:T$=T$+\"0123456789\":NEXT",
                        "210 T$=T$+\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI\"",
                        "220 DIM S$(149):FOR I=0 TO 149:S$(I)=T$+STR$(I):NEXT:END"})
    line(l);
  runUntilIdle();
  line("RUN");
  const int64_t plenty = runUntilIdle();
  line("RUN 100");
  runUntilIdle();
  line("GOTO 10");
  const int64_t little = runUntilIdle();
  line("HOME:PRINT FRE(0) < 200;A");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"11000", "]"})) << dump();
  line("RUN 200");
  runUntilIdle();
  line("GOTO 10");
  const int64_t strings = runUntilIdle();
  line("HOME:PRINT FRE(0) < 1000;A;LEN(S$(149));RIGHT$(S$(0),4);RIGHT$(S$(149),5)");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"11000248GHI0HI149", "]"})) << dump();
  EXPECT_LT(little, 2 * plenty);
  EXPECT_LT(strings, 2 * plenty);
}

// The string space is collected when a string does not fit, also in the
// middle of a statement: the strings the statement holds (parts of other
// strings among them) survive and the statement goes on; many collections
// under little free memory keep every variable's and element's text.
TEST_F(Basic65, CollectionsKeepEveryHeldString) {
  monitorKey('B');
  struct Case {
    const char* name;
    std::vector<std::string> program;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"temporaries beyond the free space",
       {"10 T$=\"\":FOR I=1 TO 20:T$=T$+\"0123456789\":NEXT",
        "20 A$=T$+\"\":IF PEEK(155)+256*PEEK(156)-PEEK(125)-256*PEEK(126)>1500 THEN 20",
        "50 B$=RIGHT$(T$+\"1\",2)+RIGHT$(T$+\"2\",2)+RIGHT$(T$+\"3\",2)+RIGHT$(T$+\"4\",2)+RIGHT$(T$+\"5\",2)+"
        "RIGHT$(T$+\"6\",2)+RIGHT$(T$+\"7\",2)+RIGHT$(T$+\"8\",2)",
        "60 PRINT B$;LEN(A$);RIGHT$(T$,3)"},
       {"9192939495969798200789", "]"}},
      {"churn beside an array that fills memory",
       {"5 DIM X(9200)", "10 DIM S$(99):FOR I=0 TO 99:S$(I)=STR$(I)+\"/\":NEXT",
        "20 FOR K=1 TO 2500:J=K MOD 100:S$(J)=LEFT$(S$(J),LEN(S$(J))-1)+\"/\"",
        "25 A$=MID$(STR$(K)+\"...\",2)+S$(J):IF S$(J)+\"\"<>STR$(J)+\"/\" THEN PRINT \"LOST\";J:END",
        "27 NEXT", "30 C=0:FOR I=0 TO 99:IF S$(I)<>STR$(I)+\"/\" THEN C=C+1",
        "40 NEXT:PRINT C;A$;FRE(0)<2500"},
       {"0500...0/1", "]"}},
  };
  for (const Case& c : cases) {
    runProgram(c.program);
    EXPECT_EQ(shownRows(), c.rows) << c.name << "\n" << dump();
  }
}

// An error ends the stopped program's FOR loops and GOSUBs: RETURN and NEXT
// typed afterwards do not resume it, and GOSUBs that failed leave no frames
// behind.
TEST_F(Basic65, AnErrorEndsTheFramesOfTheStoppedProgram) {
  monitorKey('B');
  runProgram({"10 GOSUB 100", "20 PRINT \"RESUMED\"", "30 END", "100 FOR I=1 TO 3", "110 PRINT 1/0",
              "120 NEXT", "130 RETURN", "300 RETURN"});
  line("RETURN");
  line("NEXT");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"Division by zero Error in 110", "]RETURN",
                                                   "RETURN without GOSUB Error", "]NEXT",
                                                   "NEXT without FOR Error", "]"}))
      << dump();
  for (int i = 0; i < 50; ++i) {
    line("GOSUB 110");
    runUntilIdle();
  }
  line("HOME:FOR K=1 TO 50:GOSUB 300:NEXT:PRINT K");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"51", "]"})) << dump();
}

// Immediate lines: errors without a line number, DIM beyond the memory,
// a bad statement, LIST of the typed program.
TEST_F(Basic65, ImmediateLinesAndListing) {
  monitorKey('B');
  struct Case {
    std::string typed;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"PRINT 1/0", {"]PRINT 1/0", "Division by zero Error", "]"}},
      {"DIM A(100000)", {"]DIM A(100000)", "Out of memory Error", "]"}},
      {"PRINT \"A\"+1", {"]PRINT \"A\"+1", "Type mismatch Error", "]"}},
      {"PRINT (1", {"]PRINT (1", "Syntax Error", "]"}},
      {"FOR I=1 TO 3:PRINT I;:NEXT", {"]FOR I=1 TO 3:PRINT I;:NEXT", "123", "]"}},
      {"DIM B(2):B(3)=1", {"]DIM B(2):B(3)=1", "Bad subscript Error", "]"}},
      {"NEXT", {"]NEXT", "NEXT without FOR Error", "]"}},
      {"PRINT " + std::string(32, '(') + "1" + std::string(32, ')'),
       {"]PRINT " + std::string(32, '(') + "1" + std::string(32, ')'), "1", "]"}},
      {"PRINT " + std::string(50, '(') + "1" + std::string(50, ')'),
       {"]PRINT " + std::string(50, '(') + "1" + std::string(50, ')'), "Formula too complex Error", "]"}},
      {"A$=\"X\":PRINT " + std::string(32, '(') + "A$+\"Y\"" + std::string(32, ')') + "+A$",
       {"]A$=\"X\":PRINT " + std::string(32, '(') + "A$+\"Y\"" + std::string(32, ')') + "+A$", "XYX", "]"}},
      {"PRINT ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(-3))))))))))))))))",
       {"]PRINT ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(-3))))))))))))))))", "3", "]"}},
      {"PRINT VAL(\"12\")+VAL(\" -7x\");VAL(\"\");\"12\"", {"]PRINT VAL(\"12\")+VAL(\" -7x\");VAL(\"\");\"12\"", "5012", "]"}},
      {"A$=\"99999999999\":B$=A$+\"!\":PRINT VAL(A$)", {"]A$=\"99999999999\":B$=A$+\"!\":PRINT VAL(A$)", "Overflow Error", "]"}},
      {"PRINT A$;B$;LEN(B$)", {"]PRINT A$;B$;LEN(B$)", "9999999999999999999999!12", "]"}},
      {"PRINT ((((((1+2)*3)))))", {"]PRINT ((((((1+2)*3)))))", "9", "]"}},
      {"A$=\"X\":PRINT A$+A$+A$;LEN(A$+A$)", {"]A$=\"X\":PRINT A$+A$+A$;LEN(A$+A$)", "XXX2", "]"}},
      // one rule for coordinates outside the screen, as for negative ones
      {"PLOT 80,0", {"]PLOT 80,0", "Illegal quantity Error", "]"}},
      {"PLOT 0,48", {"]PLOT 0,48", "Illegal quantity Error", "]"}},
      {"PLOT -1,0", {"]PLOT -1,0", "Illegal quantity Error", "]"}},
      {"HLIN 0,80 AT 1", {"]HLIN 0,80 AT 1", "Illegal quantity Error", "]"}},
      {"VLIN 0,48 AT 1", {"]VLIN 0,48 AT 1", "Illegal quantity Error", "]"}},
      {"HPLOT 10000,10000", {"]HPLOT 10000,10000", "Illegal quantity Error", "]"}},
      {"HPLOT 5,5 TO 10000,5", {"]HPLOT 5,5 TO 10000,5", "Illegal quantity Error", "]"}},
      {"HCOLOR=300", {"]HCOLOR=300", "Illegal quantity Error", "]"}},
      // function words this BASIC does not have, and DEF
      {"PRINT SIN(1)", {"]PRINT SIN(1)", "Undefined function Error", "]"}},
      {"PRINT 2+SQR(16)", {"]PRINT 2+SQR(16)", "Undefined function Error", "]"}},
      {"X=COS(0)", {"]X=COS(0)", "Undefined function Error", "]"}},
      {"PRINT TAN(1)+ATN(1)", {"]PRINT TAN(1)+ATN(1)", "Undefined function Error", "]"}},
      {"PRINT LOG(2);EXP(1)", {"]PRINT LOG(2);EXP(1)", "Undefined function Error", "]"}},
      {"DEF FN F(X)=X*2", {"]DEF FN F(X)=X*2", "Syntax Error", "]"}},
      {"PRINT FN F(2)", {"]PRINT FN F(2)", "Undefined function Error", "]"}},
      // the whole 32-bit range as typed and read, and MOD -1
      {"PRINT -2147483648;\" \";VAL(\"-2147483648\");\" \";-2147483648+1",
       {"]PRINT -2147483648;\" \";VAL(\"-2147483648\");\" \";-2147483648+1",
        "-2147483648 -2147483648 -2147483647", "]"}},
      {"PRINT (-2147483647-1) MOD -1;7 MOD -1;-7 MOD 2", {"]PRINT (-2147483647-1) MOD -1;7 MOD -1;-7 MOD 2", "00-1", "]"}},
      {"PRINT 2147483648", {"]PRINT 2147483648", "Overflow Error", "]"}},
      {"PRINT VAL(\"2147483648\")", {"]PRINT VAL(\"2147483648\")", "Overflow Error", "]"}},
      {"PRINT --2147483648", {"]PRINT --2147483648", "Overflow Error", "]"}},
  };
  for (const Case& c : cases) {
    line("HOME");
    runUntilIdle();
    line(c.typed);
    runUntilIdle();
    std::vector<std::string> rows;  // a typed line longer than a row goes on in the next
    for (const std::string& r : c.rows)
      for (std::size_t at = 0; at == 0 || at < r.size(); at += 80) rows.push_back(r.substr(at, 80));
    EXPECT_EQ(shownRows(), rows) << c.typed << "\n" << dump();
  }
  line("NEW");
  line("20 print \"Mixed\":rem  a Remark");
  line("10 for i=1 to 10 step 2:if i>5 then 30");
  line("15 next");
  line("HOME:LIST");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 FOR I=1 TO 10 STEP 2:IF I>5 THEN 30", "15 NEXT",
                                                   "20 PRINT \"Mixed\":REM a Remark", "]"}))
      << dump();
  line("HOME:LIST 15,20:LIST 10-15");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"15 NEXT", "20 PRINT \"Mixed\":REM a Remark",
                                                   "10 FOR I=1 TO 10 STEP 2:IF I>5 THEN 30", "15 NEXT", "]"}))
      << dump();
  line("15");  // deletes the line
  line("HOME:LIST");
  runUntilIdle();
  EXPECT_EQ(shownRows().size(), 3u) << dump();
}

// Lo-res blocks read back with SCRN and from the window; hi-res points and
// lines read back from the window's graphic block (below the text rows that
// the prompt draws over).
TEST_F(Basic65, GraphicsReadBack) {
  monitorKey('B');
  line("GR:COLOR=3:PLOT 1,2:HLIN 0,4 AT 10:VLIN 5,9 AT 7:COLOR=12:PLOT 70,38");
  line("PRINT SCRN(1,2);SCRN(3,10);SCRN(7,6);SCRN(2,2);SCRN(70,38)");
  runUntilIdle();
  EXPECT_TRUE(shows("333012")) << dump();
  EXPECT_EQ(t_Scrn(0, 4, 10), 3);
  EXPECT_EQ(t_Scrn(0, 7, 9), 3);
  EXPECT_EQ(t_Scrn(0, 7, 10), 0);
  line("TEXT:HOME:HGR:HCOLOR=5:HPLOT 10,100 TO 20,100 TO 20,130:HPLOT 3,104");
  runUntilIdle();
  const auto colour = [](int64_t x, int64_t y) {
    const t_RGBColor c = g_ScrnRGB(0, x, y);
    return std::vector<int64_t>{c.Red, c.Green, c.Blue};
  };
  const t_RGBColor five = t_PaletteColor(5);
  const t_RGBColor black = t_PaletteColor(0);
  const std::vector<int64_t> plotted{five.Red, five.Green, five.Blue};
  EXPECT_NE(plotted, (std::vector<int64_t>{black.Red, black.Green, black.Blue}));
  EXPECT_EQ(colour(3, 104), plotted);
  EXPECT_EQ(colour(15, 100), plotted);
  EXPECT_EQ(colour(20, 125), plotted);
  EXPECT_EQ(colour(30, 100), (std::vector<int64_t>{black.Red, black.Green, black.Blue}));
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"]"})) << dump();
}

// COLOR= sets the colour lo-res blocks are drawn in, never the text's: after
// COLOR=15 (white) on the white text background, in a program and typed
// in text mode, every cell of the rows printed later has a foreground other
// than its background, and the block is white. TEXT keeps black on white.
TEST_F(Basic65, ColorFifteenLeavesTheTextReadable) {
  // The rows that hold one of the words, each cell of them checked.
  const auto readableRows = [&](const std::vector<std::string>& words) {
    const t_Window w = record();
    int rows = 0;
    for (int64_t row = 1; row <= kScreenRows; ++row) {
      const std::string text = rowText(row);
      bool wanted = false;
      for (const std::string& word : words) wanted = wanted || text.find(word) != std::string::npos;
      if (!wanted) continue;
      ++rows;
      for (int64_t column = 1; column <= static_cast<int64_t>(text.size()); ++column) {
        // The characters written; GR's block cells stay behind a line.
        if (static_cast<uint8_t>(text[static_cast<std::size_t>(column - 1)]) <= ' ') continue;
        const uint8_t colour = t_CellColor(w, column, row);
        EXPECT_NE(colour >> 4, colour & 0x0F) << "row " << row << " column " << column << ": " << text;
      }
    }
    return rows;
  };
  monitorKey('B');
  runProgram({"10 GR:COLOR=15:PLOT 1,1:HLIN 3,5 AT 2:VLIN 6,7 AT 8:PRINT \"DONE\""});
  line("PRINT 12345");
  runUntilIdle();
  EXPECT_EQ(t_Scrn(0, 1, 1), 15);
  EXPECT_EQ(t_Scrn(0, 4, 2), 15);
  EXPECT_EQ(t_Scrn(0, 8, 7), 15);
  EXPECT_EQ(readableRows({"DONE", "12345"}), 3) << dump();  // DONE, the typed line, its answer
  line("HOME:TEXT:COLOR=15:PRINT 678");
  runUntilIdle();
  EXPECT_EQ(readableRows({"678"}), 1) << dump();  // HOME took the typed line
  EXPECT_EQ(mmu_GetByte(0x30, 1), 0xF0) << "the text colour";
}

// A lo-res block's colour byte is the one the service computes, whatever
// inverse state printing left: after an inverse character each block lands
// in its own half of the cell.
TEST_F(Basic65, LoResBlocksAfterInverseText) {
  monitorKey('B');
  runProgram({"10 INVERSE", "20 PRINT \"X\"", "30 NORMAL", "40 GR", "50 COLOR=12", "60 PLOT 3,6", "70 PLOT 10,11",
              "80 PRINT SCRN(3,6);\" \";SCRN(3,7);\" \";SCRN(10,11);\" \";SCRN(10,10)"});
  // The text rows below the blocks keep GR's block cells behind the line.
  bool printed = false;
  for (const std::string& r : screen())
    printed = printed || (r.starts_with("12 0 12 0") && (r.size() == 9 || !std::isdigit(static_cast<unsigned char>(r[9]))));
  EXPECT_TRUE(printed) << dump();
  EXPECT_EQ(t_Scrn(0, 3, 6), 12);
  EXPECT_EQ(t_Scrn(0, 3, 7), 0);
}

// SAVE, NEW, LOAD and LIST through a .fpbas file in the test's root; CAT
// lists it, DEL removes it; BSAVE and BLOAD of a memory range; a missing
// file is reported with BasicErr's message.
TEST_F(Basic65, FilesRoundTrip) {
  monitorKey('B');
  line("10 PRINT \"SAVED\"");
  line("20 END");
  line("SAVE \"PROG\"");
  runUntilIdle();
  EXPECT_TRUE(fs::exists(root_ / "PROG.fpbas"));
  line("NEW");
  line("LOAD \"PROG\"");
  line("HOME:LIST:RUN");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"SAVED\"", "20 END", "SAVED", "]"})) << dump();
  line("HOME:CAT");
  runUntilIdle();
  bool listed = false;
  for (const std::string& r : screen()) listed = listed || r.find("PROG.fpbas") != std::string::npos;
  EXPECT_TRUE(listed) << dump();
  line("DEL \"PROG.fpbas\"");
  runUntilIdle();
  EXPECT_FALSE(fs::exists(root_ / "PROG.fpbas"));
  line("HOME:LOAD \"PROG\"");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"File not found Error", "]"})) << dump();

  line("BSAVE \"BYTES\",49152,4");
  line("RENAME \"BYTES.bin\",\"MOVED.bin\"");
  line("BSAVE \"BYTES\",49152,4:HOME:RENAME \"BYTES.bin\",\"MOVED.bin\"");
  runUntilIdle();
  EXPECT_TRUE(fs::exists(root_ / "MOVED.bin"));
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"Duplicate File Name Error", "]"})) << dump();
  line("FOR I=0 TO 3:POKE 49152+I,65+I:NEXT:BSAVE \"BYTES\",49152,4");
  line("FOR I=0 TO 3:POKE 49152+I,0:NEXT:BLOAD \"BYTES.bin\"");
  line("HOME:PRINT PEEK(49152);PEEK(49155)");
  runUntilIdle();
  EXPECT_TRUE(fs::exists(root_ / "BYTES.bin"));
  EXPECT_TRUE(shows("6568")) << dump();
  line("BLOAD \"BYTES.bin\",49408:HOME:PRINT PEEK(49408);PEEK(49411)");
  runUntilIdle();
  EXPECT_TRUE(shows("6568")) << dump();
}

// A .fpbas file that loads these bytes at the program's start.
void writeProgramBytes(const fs::path& path, const std::string& bytes) {
  const auto hex8 = [](int64_t v) { return hex8text(v).Elements; };
  const int64_t n = static_cast<int64_t>(bytes.size());
  std::string text = "Filename: " + path.filename().string() + "\rStart   : 00003801\rEnd     : " +
                     hex8(0x3801 + n - 1) + "\rLength  : " + hex8(n) + "\rCPU     : 65x\r\r";
  for (int64_t a = 0; a < n; a += 16) {
    text += hex8(0x3801 + a) + ":";
    for (int64_t i = a; i < a + 16 && i < n; ++i)
      text += " " + hex2text(static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)])).Elements;
    if (a + 16 < n) text += "\r";
  }
  std::ofstream(path, std::ios::binary) << text;
}

// A program line's record: length, number (low, high), the tokenised text,
// its 0.
std::string lineRecord(int number, const std::string& text) {
  return std::string{static_cast<char>(text.size() + 4), static_cast<char>(number & 0xFF),
                     static_cast<char>(number >> 8)} +
         text + '\0';
}

// A .fpbas file of a program of `bytes` bytes, each byte 1 (what they hold
// does not matter: it is refused).
void writeProgramFile(const fs::path& path, int64_t bytes) {
  writeProgramBytes(path, std::string(static_cast<std::size_t>(bytes), '\x01'));
}

// LOAD of a program that does not fit below the interpreter is refused with
// "Out of memory Error": the program in memory, its variables and the
// interpreter stay, also when the file would reach the vectors.
TEST_F(Basic65, LoadRefusesAProgramThatDoesNotFit) {
  monitorKey('B');
  const std::vector<int64_t> rom = romBytes();
  writeProgramFile(root_ / "BIG.fpbas", 39500);
  writeProgramFile(root_ / "HUGE.fpbas", 60000);
  line("10 PRINT \"KEPT\";A$");
  line("A$=\"!\"+\"!\"");
  for (const char* name : {"BIG", "HUGE"}) {
    line("HOME:LOAD \"" + std::string(name) + "\"");
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Out of memory Error", "]"})) << name << "\n" << dump();
    line("HOME:LIST:GOTO 10");
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"KEPT\";A$", "KEPT!!", "]"})) << name << "\n" << dump();
  }
  EXPECT_EQ(romBytes(), rom);
}

// GOTO and GOSUB walk the lines from the first, one record's length after
// the other: 20,000 of each to the end of a 400-line program (a loaded file
// of 397 remarks, three typed lines) take at most 180 M instructions (about
// 172 M; a walk that checks every record's bounds takes twice that). The
// count is exact, not a time.
TEST_F(Basic65, GotoAndGosubToTheEndOfALongProgram) {
  monitorKey('B');
  std::string remarks;
  for (int n = 20; n <= 3980; n += 10) remarks += lineRecord(n, "\xA2");  // REM
  writeProgramBytes(root_ / "LONG.fpbas", remarks + '\0');
  line("LOAD \"LONG\"");
  line("10 FOR I=1 TO 20000:GOSUB 3990:GOTO 4000");
  line("3990 RETURN");
  line("4000 NEXT:PRINT I");
  line("HOME");
  runUntilIdle();
  line("RUN");
  const int64_t instructions = runUntilIdle(1000000000);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"]RUN", "20001", "]"})) << dump();
  EXPECT_LE(instructions, 180000000) << instructions;
}

// Strings at 254 and 255 characters (and one past), a FOR inside a
// subroutine, program lines at the longest a record holds, INPUT of a number
// out of range, LIST of a file that is no program, nested function calls,
// COLOR's range and a RENAME target outside the root. Each row types its
// lines after NEW and HOME; the screen's rows follow (a row longer than the
// screen's width goes on in the next).
TEST_F(Basic65, LimitsOfStringsLinesLoopsAndNesting) {
  monitorKey('B');
  // The characters 65 + I MOD 26 for I = 1 .. n, as the programs build them.
  const auto pattern = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += static_cast<char>(65 + i % 26);
    return s;
  };
  const auto nested = [](const std::string& open, int n, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  // A valid line 10, then a record whose link leads beyond the file's end.
  writeProgramBytes(root_ / "JUNK.fpbas", std::string("\x06\x0A\x00" "AB\x00" "\xF0\x14\x00" "CD\x00" "\x01\x01\x01\x01\x00", 17));
  // 162 lines of 239 bytes: 192 bytes are left below the interpreter.
  std::string big;
  for (int n = 100; n < 262; ++n)
    big += std::string{'\xEF', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), '\xA2'} + std::string(234, 'R') + '\0';
  writeProgramBytes(root_ / "BIG.fpbas", big + '\0');
  const std::string oldLine = "10 PRINT \"OLD\"";
  const std::string line254 = "10 A$=\"" + std::string(246, 'X') + "\"";
  const std::string line255 = "10 A$=\"" + std::string(247, 'X') + "\"";
  // Typed lines of 266 characters, which the reader cannot hold whole (it
  // shows the first 255), and one of 255 that it can.
  const std::string long266 = "10 B=1:PRINT \"" + std::string(246, 'Q') + "\";:B=2";
  const std::string typed255 = "10 B=1:PRINT \"" + std::string(235, 'Q') + "\";:B=2";
  const std::string immediate266 = "B=1:PRINT \"" + std::string(249, 'Q') + "\";:B=2";
  // One past the reader's limit: cut to 255 it would still be a line that fits.
  const std::string typed256 = "10 B=1:PRINT \"" + std::string(236, 'Q') + "\";:B=2";
  // Length, length, characters wrong, the first, the first five, the last
  // two, the neighbour.
  std::vector<std::string> joined = {"]RUN"};
  for (int n = 248; n <= 255; ++n)
    joined.push_back(std::to_string(n) + std::to_string(n) + "066" + pattern(n).substr(0, 5) + pattern(n).substr(n - 2) +
                     "KEEPME");
  joined.push_back("]");
  struct Row {
    const char* name;
    std::vector<std::string> program;  // typed before HOME
    std::vector<std::string> typed;    // typed after HOME
    std::string answers;
    std::vector<std::string> rows;
  };
  const std::vector<Row> rows = {
      {"strings of 248 to 255 characters built by joining, a neighbour kept",
       {"10 FOR L=248 TO 255",
        "20 K$=\"KEEP\"+\"ME\":A$=\"\":FOR I=1 TO L:A$=A$+CHR$(65+I MOD 26):NEXT",
        "30 C=0:FOR I=1 TO L:IF ASC(MID$(A$,I,1))<>65+I MOD 26 THEN C=C+1",
        "40 NEXT:PRINT L;LEN(A$);C;ASC(A$);LEFT$(A$,5);RIGHT$(A$,2);K$", "50 NEXT L"},
       {"RUN"},
       "",
       joined},
      {"255 characters copied to another variable; one more is too long",
       {"10 K$=\"KEEP\"+\"ME\":FOR I=1 TO 255:A$=A$+CHR$(65+I MOD 26):NEXT:B$=A$",
        "20 PRINT LEN(B$);ASC(B$);RIGHT$(B$,2);B$=A$;K$;LEN(A$+\"\")", "30 A$=A$+\"!\""},
       {"RUN", "PRINT LEN(A$);ASC(A$);K$"},
       "",
       {"]RUN", "25566UV1KEEPME255", "String too long Error in 30", "]PRINT LEN(A$);ASC(A$);K$", "25566KEEPME",
        "]"}},
      {"an array of three 255-character strings",
       {"10 DIM S$(3):FOR I=1 TO 3:FOR J=1 TO 255:S$(I)=S$(I)+CHR$(64+I):NEXT:NEXT",
        "20 FOR I=1 TO 3:C=0:FOR J=1 TO 255:IF MID$(S$(I),J,1)<>CHR$(64+I) THEN C=C+1",
        "30 NEXT:PRINT I;LEN(S$(I));C;LEFT$(S$(I),3);RIGHT$(S$(I),3):NEXT"},
       {"RUN"},
       "",
       {"]RUN", "12550AAAAAA", "22550BBBBBB", "32550CCCCCC", "]"}},
      {"a 254-character INPUT",
       {"10 K$=\"KEEP\"+\"ME\":INPUT A$:B$=A$",
        "20 C=0:FOR I=1 TO LEN(A$):IF MID$(A$,I,1)<>CHR$(65+I MOD 26) THEN C=C+1",
        "30 NEXT:PRINT LEN(A$);C;ASC(A$);K$;B$=A$"},
       {"RUN"},
       pattern(254) + "\r",
       {"]RUN", "?" + pattern(254), "254066KEEPME1", "]"}},
      {"a 255-character INPUT",
       {"10 K$=\"KEEP\"+\"ME\":INPUT A$:B$=A$",
        "20 C=0:FOR I=1 TO LEN(A$):IF MID$(A$,I,1)<>CHR$(65+I MOD 26) THEN C=C+1",
        "30 NEXT:PRINT LEN(A$);C;ASC(A$);K$;B$=A$"},
       {"RUN"},
       pattern(255) + "\r",
       {"]RUN", "?" + pattern(255), "255066KEEPME1", "]"}},
      {"a FOR in a subroutine with the caller's variable",
       {"10 FOR I=1 TO 3", "20 GOSUB 100", "30 PRINT \"B\";I;", "40 NEXT I", "50 PRINT \"END\"", "60 END",
        "100 FOR I=1 TO 2:PRINT \"S\";I;:NEXT I", "110 RETURN"},
       {"RUN"},
       "",
       {"]RUN", "S1S2B3END", "]"}},
      {"a FOR in a subroutine that calls itself",
       {"10 N=N+1:FOR I=1 TO 2:GOSUB 10"},
       {"RUN", "PRINT N"},
       "",
       {"]RUN", "Out of memory Error in 10", "]PRINT N", "17", "]"}},
      {"a line of 254 characters replaces the old line",
       {oldLine},
       {line254, "LIST"},
       "",
       {"]" + line254, "]LIST", line254, "]"}},
      {"a line of 255 characters is refused, the old line stays",
       {oldLine},
       {line255, "LIST"},
       "",
       {"]" + line255, "String too long Error", "]LIST", oldLine, "]"}},
      {"a 256th character is not taken",
       {oldLine},
       {line255 + "Y", "LIST"},
       "",
       {"]" + line255, "String too long Error", "]LIST", oldLine, "]"}},
      {"a typed line longer than 255 characters is refused, the old line stays",
       {oldLine},
       {long266, "LIST", "RUN", "PRINT B"},
       "",
       {"]" + long266.substr(0, 255), "String too long Error", "]LIST", oldLine, "]RUN", "OLD", "]PRINT B", "0",
        "]"}},
      {"a typed line longer than 255 characters adds no line",
       {},
       {long266, "LIST"},
       "",
       {"]" + long266.substr(0, 255), "String too long Error", "]LIST", "]"}},
      {"a typed line of 255 characters is taken whole",
       {oldLine},
       {typed255, "RUN", "PRINT B"},
       "",
       {"]" + typed255, "]RUN", std::string(235, 'Q'), "]PRINT B", "2", "]"}},
      {"a typed line of 256 characters is refused, the old line stays",
       {oldLine},
       {typed256, "LIST"},
       "",
       {"]" + typed256.substr(0, 255), "String too long Error", "]LIST", oldLine, "]"}},
      {"an INPUT answer of 255 characters is taken whole",
       {"10 INPUT A$:PRINT LEN(A$)"},
       {"RUN"},
       std::string(255, 'Z') + "\r",
       {"]RUN", "?" + std::string(255, 'Z'), "255", "]"}},
      {"an INPUT answer of 256 characters is asked again",
       {"10 INPUT A$:PRINT LEN(A$)"},
       {"RUN"},
       std::string(256, 'Z') + "\rABC\r",
       {"]RUN", "?" + std::string(255, 'Z'), "?Reenter", "?ABC", "3", "]"}},
      {"an immediate line longer than 255 characters is not run",
       {},
       {immediate266, "PRINT B"},
       "",
       {"]" + immediate266.substr(0, 255), "String too long Error", "]PRINT B", "0", "]"}},
      {"an INPUT answer longer than 255 characters is asked again, the program goes on",
       {"10 INPUT A$:PRINT LEN(A$)", "20 PRINT \"GO ON\""},
       {"RUN"},
       std::string(300, 'Z') + "\rABC\r",
       {"]RUN", "?" + std::string(255, 'Z'), "?Reenter", "?ABC", "3", "GO ON", "]"}},
      {"a long answer after ?? is asked again from the statement's prompt",
       {"10 INPUT A$,B$:PRINT A$;B$", "20 PRINT \"GO ON\""},
       {"RUN"},
       "X\r" + std::string(300, 'Z') + "\rP,Q\r",
       {"]RUN", "?X", "??" + std::string(255, 'Z'), "?Reenter", "?P,Q", "PQ", "GO ON", "]"}},
      {"a line that does not fit in memory is refused, the old line stays",
       {"LOAD \"BIG\"", oldLine},
       {"10 REM " + std::string(200, 'Z'), "LIST 10"},
       "",
       {"]10 REM " + std::string(200, 'Z'), "Out of memory Error", "]LIST 10", oldLine, "]"}},
      {"INPUT of numbers out of range asks again",
       {"10 INPUT A:PRINT A:INPUT B:PRINT B"},
       {"RUN"},
       "99999999999\r2147483648\r2147483647\r-2147483649\r-2147483648\r",
       {"]RUN", "?99999999999", "?Reenter", "?2147483648", "?Reenter", "?2147483647", "2147483647",
        "?-2147483649", "?Reenter", "?-2147483648", "-2147483648", "]"}},
      {"LIST of a file that is no program ends at its last whole line; a typed line goes behind it",
       {"LOAD \"JUNK\""},
       {"LIST", "LIST 20", "30 PRINT 6", "LIST"},
       "",
       {"]LIST", "10 AB", "]LIST 20", "]30 PRINT 6", "]LIST", "10 AB", "30 PRINT 6", "]"}},
      {"32 nested function calls fit, 33 do not",
       {},
       {"PRINT " + nested("ABS(", 32, "-3", ")"), "PRINT " + nested("ABS(", 33, "-3", ")")},
       "",
       {"]PRINT " + nested("ABS(", 32, "-3", ")"), "3", "]PRINT " + nested("ABS(", 33, "-3", ")"),
        "Formula too complex Error", "]"}},
      {"32 levels of parentheses and function calls mixed",
       {},
       {"PRINT " + nested("(", 16, nested("ABS(", 16, "-3", ")"), ")"),
        "PRINT " + nested("CHR$(ASC(", 16, "\"Q\"", "))"),
        "A$=\"XYZ\":PRINT " + nested("(", 8, nested("LEFT$(", 24, "A$", ",2)"), ")")},
       "",
       {"]PRINT " + nested("(", 16, nested("ABS(", 16, "-3", ")"), ")"), "3",
        "]PRINT " + nested("CHR$(ASC(", 16, "\"Q\"", "))"), "Q",
        "]A$=\"XYZ\":PRINT " + nested("(", 8, nested("LEFT$(", 24, "A$", ",2)"), ")"), "XY", "]"}},
      {"COLOR takes 0 to 15",
       {},
       {"COLOR=15:COLOR=0:COLOR=16", "COLOR=-1"},
       "",
       {"]COLOR=15:COLOR=0:COLOR=16", "Illegal quantity Error", "]COLOR=-1", "Illegal quantity Error", "]"}},
      {"a RENAME target outside the root is a path not found",
       {"BSAVE \"A\",49152,4"},
       {"RENAME \"A.bin\",\"../moved.bin\"", "RENAME \"A.bin\",\"sub/moved.bin\""},
       "",
       {"]RENAME \"A.bin\",\"../moved.bin\"", "Path not found", "]RENAME \"A.bin\",\"sub/moved.bin\"",
        "Path not found", "]"}},
  };
  for (const Row& r : rows) {
    line("NEW");
    for (const std::string& l : r.program) line(l);
    line("HOME");
    for (const std::string& l : r.typed) line(l);
    type(r.answers);
    runUntilIdle();
    std::vector<std::string> expected;
    for (const std::string& e : r.rows)
      for (std::size_t at = 0; at == 0 || at < e.size(); at += 80) expected.push_back(e.substr(at, 80));
    EXPECT_EQ(shownRows(), expected) << r.name << "\n" << dump();
  }
  EXPECT_TRUE(fs::exists(root_ / "A.bin"));
  EXPECT_FALSE(fs::exists(root_.parent_path() / "moved.bin"));
}

// A line typed after LOAD of a file that is no sound program: the program
// ends at the first record that holds no line, the typed line goes among
// the lines kept, the prompt comes back and no byte of the interpreter and
// the monitor changes; LIST shows what the program now holds, and a new
// program runs.
TEST_F(Basic65, TypingALineAfterABadLoadWritesOnlyTheProgram) {
  monitorKey('B');
  struct Case {
    const char* name;
    std::string bytes;
    bool text;  // written as it is, not as a program file
    std::string typed;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"a text file", "hello world\n", true, "30000 PRINT 6", {"30000 PRINT 6"}},
      {"a program cut inside its second line", std::string("\x0C\x0A\x00\xA5\"SAVED\"\x00\x0C\x14\x00\xA5", 16), false,
       "30 PRINT 6", {"10 PRINT \"SAVED\"", "30 PRINT 6"}},
      {"a record longer than the file, its number deleted", std::string("\xFF\x0A\x00\x00", 4), false, "10", {}},
      {"a record longer than the file, its number typed", std::string("\xFF\x0A\x00\x00", 4), false, "10 PRINT 5",
       {"10 PRINT 5"}},
  };
  const std::vector<int64_t> rom = romBytes();
  for (const Case& c : cases) {
    if (c.text) std::ofstream(root_ / "BAD.fpbas", std::ios::binary) << c.bytes;
    else writeProgramBytes(root_ / "BAD.fpbas", c.bytes);
    line("LOAD \"BAD\"");
    line("HOME");
    line(c.typed);
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"]" + c.typed, "]"})) << c.name << "\n" << dump();
    EXPECT_EQ(romBytes(), rom) << c.name;
    line("HOME:LIST");
    runUntilIdle();
    std::vector<std::string> listed = c.listed;
    listed.push_back("]");
    EXPECT_EQ(shownRows(), listed) << c.name << "\n" << dump();
    line("NEW");
    line("10 PRINT 6*7");
    line("HOME:RUN");
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"42", "]"})) << c.name << "\n" << dump();
  }
}

// A file that is no program (its first record no line, and no end mark of
// an empty program) is refused by LOAD with "File type mismatch Error", and
// the program in memory stays whole; an empty program SAVE wrote loads as
// an empty program.
TEST_F(Basic65, LoadOfAFileThatIsNoProgramKeepsTheProgram) {
  monitorKey('B');
  line("SAVE \"EMPTY\"");
  std::ofstream(root_ / "TXT.fpbas", std::ios::binary) << "Dies ist ein Brief.\nZweite Zeile\n";
  writeProgramBytes(root_ / "SHORT.fpbas", std::string("\x02\x0A\x00\xA8\x00\x00", 6));
  writeProgramBytes(root_ / "ZERO.fpbas", std::string("\x00\x0A\x00\xA5\x00", 5));
  line("10 PRINT \"KEPT\"");
  line("20 END");
  for (const char* name : {"TXT", "SHORT", "ZERO"}) {
    line("HOME:LOAD \"" + std::string(name) + "\"");
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"File type mismatch Error", "]"})) << name << "\n" << dump();
    line("HOME:LIST:RUN");
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"KEPT\"", "20 END", "KEPT", "]"}))
        << name << "\n" << dump();
  }
  line("HOME:LOAD \"EMPTY\"");
  line("LIST");
  line("PRINT FRE(0)=FRE(0)");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"]LIST", "]PRINT FRE(0)=FRE(0)", "1", "]"})) << dump();
}

// A LOAD on a fresh machine, with lines typed before it and after it: what
// RUN and READ take is what LIST shows. A file that is no sound program
// keeps its lines up to the first record that holds none, its last whole
// line too when the end mark is missing; nothing behind them ever runs or
// is read, also after lines are typed.
struct LoadRow {
  const char* name;
  std::vector<std::string> before;  // typed before the LOAD
  std::string bytes;                // of the file
  bool text;                        // written as it is, not as a program file
  std::vector<std::string> after;   // typed after the LOAD and HOME
  std::vector<std::string> rows;
};

void PrintTo(const LoadRow& r, std::ostream* os) { *os << r.name; }

class Basic65Load : public Basic65, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(Basic65Load, RunAndReadTakeWhatListShows) {
  const LoadRow& r = GetParam();
  monitorKey('B');
  for (const std::string& l : r.before) line(l);
  if (r.text) std::ofstream(root_ / "F.fpbas", std::ios::binary) << r.bytes;
  else writeProgramBytes(root_ / "F.fpbas", r.bytes);
  line("LOAD \"F\"");
  line("HOME");
  for (const std::string& l : r.after) line(l);
  runUntilIdle();
  EXPECT_EQ(shownRows(), r.rows) << dump();
}

// Tokens: END $80, DATA $83, READ $87, GOTO $9C, GOSUB $A0, RETURN $A1,
// PRINT $A5, NEW $A8.
const std::string kCutProgram = lineRecord(10, "\xA5\"SAVED\"") + lineRecord(20, "\xA0" "100") +
                                lineRecord(30, "\xA5\"BACK\"") + lineRecord(40, "\x9C" "120") +
                                lineRecord(50, "\x80") + lineRecord(100, "\xA5\"SUB\"") + lineRecord(110, "\xA1");

INSTANTIATE_TEST_SUITE_P(
    Lines, Basic65Load,
    ::testing::Values(
        LoadRow{"a program cut by its last byte keeps its last line; a line typed then goes behind it",
                {},
                kCutProgram,
                false,
                {"LIST", "GOTO 110", "RUN", "120 PRINT \"NEW LINE\"", "RUN"},
                {"]LIST", "10 PRINT \"SAVED\"", "20 GOSUB 100", "30 PRINT \"BACK\"", "40 GOTO 120", "50 END",
                 "100 PRINT \"SUB\"", "110 RETURN", "]GOTO 110", "RETURN without GOSUB Error in 110", "]RUN", "SAVED",
                 "SUB", "BACK", "Undefined statement Error in 40", "]120 PRINT \"NEW LINE\"", "]RUN", "SAVED", "SUB",
                 "BACK", "NEW LINE", "]"}},
        LoadRow{"after NEW a line without its end mark loaded over the old ones: they stay gone",
                {"10 PRINT \"OLD10\"", "20 PRINT \"OLD20\"", "30 PRINT \"OLD30\"", "NEW"},
                lineRecord(10, "\xA5\"NEW10\""),
                false,
                {"LIST", "RUN"},
                {"]LIST", "10 PRINT \"NEW10\"", "]RUN", "NEW10", "]"}},
        LoadRow{"a record too short for a line, holding NEW: the typed program survives",
                {},
                std::string("\x02\x0A\x00\xA8\x00\x00", 6),
                false,
                {"10 PRINT \"ONE\"", "20 PRINT \"TWO\"", "RUN", "LIST"},
                {"]10 PRINT \"ONE\"", "]20 PRINT \"TWO\"", "]RUN", "ONE", "TWO", "]LIST", "10 PRINT \"ONE\"",
                 "20 PRINT \"TWO\"", "]"}},
        LoadRow{"a record too short for a line, holding DATA: READ finds none",
                {},
                std::string("\x02\x0A\x00\x83" "42\x00", 7),
                false,
                {"10 READ A:PRINT \"READ \";A", "RUN"},
                {"]10 READ A:PRINT \"READ \";A", "]RUN", "Out of DATA Error in 10", "]"}},
        LoadRow{"a text file",
                {},
                "hello world\n",
                true,
                {"10 PRINT \"HI\"", "RUN", "LIST"},
                {"]10 PRINT \"HI\"", "]RUN", "HI", "]LIST", "10 PRINT \"HI\"", "]"}},
        LoadRow{"a line numbered below the one before ends the program",
                {},
                lineRecord(20, "\xA5\"A\"") + lineRecord(10, "\xA5\"B\"") + '\0',
                false,
                {"LIST", "RUN", "GOTO 10"},
                {"]LIST", "20 PRINT \"A\"", "]RUN", "A", "]GOTO 10", "Undefined statement Error", "]"}},
        LoadRow{"a line numbered 63999 is kept, one numbered beyond ends the program",
                {},
                lineRecord(10, "\xA5\"A\"") + lineRecord(63999, "\xA5\"B\"") + lineRecord(64000, "\xA5\"C\"") +
                    lineRecord(65535, "\xA5\"D\"") + '\0',
                false,
                {"LIST", "RUN"},
                {"]LIST", "10 PRINT \"A\"", "63999 PRINT \"B\"", "]RUN", "A", "B", "]"}},
        LoadRow{"a 0 inside a line's text ends the program before that line",
                {},
                lineRecord(10, "\xA5\"A\"") + lineRecord(20, std::string("\xA5\0\xA5\"B\"", 5)) +
                    lineRecord(30, "\xA5\"C\"") + '\0',
                false,
                {"LIST", "RUN"},
                {"]LIST", "10 PRINT \"A\"", "]RUN", "A", "]"}},
        LoadRow{"a sound program runs and reads after LOAD, after lines typed and after NEW",
                {},
                lineRecord(10, "\x87" "A:\xA5" "A") + lineRecord(20, "\x83" "5") + '\0' + lineRecord(30, "\x83" "9"),
                false,
                {"RUN", "10 READ A,B:PRINT A+B", "30 DATA 6", "RUN", "NEW", "10 DATA 7",
                 "20 READ C:PRINT C:READ D", "RUN"},
                {"]RUN", "5", "]10 READ A,B:PRINT A+B", "]30 DATA 6", "]RUN", "11", "]NEW", "]10 DATA 7",
                 "]20 READ C:PRINT C:READ D", "]RUN", "7", "Out of DATA Error in 20", "]"}}),
    [](const ::testing::TestParamInfo<LoadRow>& info) { return "Row" + std::to_string(info.index); });

// LOAD keeps a damaged file's lines up to the first record that is none,
// and says so when it keeps fewer bytes than the file held: how many lines
// it kept. A SAVE then writes what LIST shows, no more. A sound file, or
// one only missing its end mark, loads without a word.
TEST_F(Basic65, LoadSaysHowManyLinesOfADamagedFileItKept) {
  monitorKey('B');
  std::string program;
  for (int n = 10; n <= 5000; n += 10) program += lineRecord(n, "\xA5\"L" + std::to_string(n) + "\";");
  std::string damaged = program + '\0';
  damaged[lineRecord(10, "\xA5\"L10\";").size() * 2 + 4] = '\0';  // in line 30's text
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;  // after LOAD
  };
  const std::vector<Row> rows = {
      {"500 lines, line 30 with a 0 in its text", damaged, {"Program cut, lines kept: 2", "]"}},
      {"500 sound lines", program + '\0', {"]"}},
      {"500 lines without the end mark", program, {"]"}},
      {"500 lines, bytes behind the end mark", program + '\0' + "\x05\x0A", {"Program cut, lines kept: 500", "]"}},
      {"no line at all: no program", "\x02\x0A\x00", {"File type mismatch Error", "]"}},
  };
  for (const Row& r : rows) {
    writeProgramBytes(root_ / "DMG.fpbas", r.bytes);
    line("HOME:LOAD \"DMG\"");
    runUntilIdle();
    EXPECT_EQ(shownRows(), r.rows) << r.name << "\n" << dump();
  }
  writeProgramBytes(root_ / "DMG.fpbas", damaged);
  line("LOAD \"DMG\"");
  line("SAVE \"DMG\"");
  line("NEW");
  line("LOAD \"DMG\"");
  line("HOME:LIST");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"L10\";", "20 PRINT \"L20\";", "]"})) << dump();
}

// A warm start from the monitor checks the program as LOAD does: bytes the
// monitor wrote behind its end mark never run, and a line spoilt at the
// monitor ends the program there, with the same word.
TEST_F(Basic65, WarmStartKeepsWhatListShows) {
  monitorKey('B');
  const auto toMonitor = [&] {
    line("CALL 63531");  // the monitor's prompt loop at $F82B
    runUntilIdle();
  };
  const auto hexAddress = [](int64_t a) { return hex4text(a).Elements; };
  line("10 PRINT \"A\"");  // $3801-$3808
  line("20 PRINT \"B\"");  // $3809-$3810, the end mark at $3811
  runUntilIdle();
  const int64_t end = mmu_GetByte(0x69, 1) + 256 * mmu_GetByte(0x6A, 1);
  ASSERT_EQ(end, 0x3812);
  toMonitor();
  line(hexAddress(end - 1) + ":06 32 00 A5 31 00");  // 50 PRINT 1 over the end mark
  monitorKey('C');
  EXPECT_FALSE(shows("Program cut, lines kept: 2")) << dump();
  line("HOME:LIST");
  line("RUN");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"A\"", "20 PRINT \"B\"", "]RUN", "A", "B", "]"}))
      << dump();

  toMonitor();
  line("380D:00");  // into line 20's text
  monitorKey('C');
  EXPECT_TRUE(shows("Program cut, lines kept: 1")) << dump();
  line("HOME:LIST");
  line("RUN");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"A\"", "]RUN", "A", "]"})) << dump();
}

// Generated files, one after the other on one machine: programs of up to
// five lines `PRINT "Xk":DATA k` whose length bytes, numbers, closing 0s,
// text bytes or end mark are spoiled, cut short or followed by bytes
// without a 0. Whatever LOAD keeps, RUN prints exactly the lines LIST
// shows, in its order, READ reads exactly their DATA, and GOTO finds each.
TEST_F(Basic65, RunReadAndGotoAgreeWithListOnSpoiledFiles) {
  monitorKey('B');
  std::mt19937 random(86);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int file = 0; file < 40; ++file) {
    std::string bytes;
    std::vector<std::size_t> starts;
    int number = 0;
    const int lines = 1 + below(5);
    for (int k = 0; k < lines; ++k) {
      number += 1 + below(number < 60000 ? 2000 : 10);
      starts.push_back(bytes.size());
      bytes += lineRecord(number, "\xA5\"X" + std::to_string(k) + "\":\x83" + std::to_string(k));
    }
    bytes += '\0';
    for (int spoil = below(3); spoil > 0; --spoil) {
      const std::size_t at = starts[static_cast<std::size_t>(below(lines))];
      const std::size_t length = static_cast<uint8_t>(bytes[at]);
      switch (below(6)) {
        case 0: bytes[at] = static_cast<char>(below(256)); break;
        case 1: bytes[at + 1 + static_cast<std::size_t>(below(2))] = static_cast<char>(below(256)); break;
        case 2: bytes[at + length - 1] = static_cast<char>(1 + below(255)); break;
        case 3: bytes[at + 3 + static_cast<std::size_t>(below(static_cast<int>(length) - 4))] = '\0'; break;
        case 4: bytes.resize(static_cast<std::size_t>(below(static_cast<int>(bytes.size()) + 1))); break;
        default:
          bytes.pop_back();
          for (int n = below(20); n > 0; --n) bytes += static_cast<char>(1 + below(255));
      }
    }
    writeProgramBytes(root_ / "SPOILT.fpbas", bytes);
    const std::string name = "file " + std::to_string(file);
    line("LOAD \"SPOILT\"");
    line("HOME:LIST");
    runUntilIdle();
    const std::vector<std::string> listed = shownRows();
    ASSERT_FALSE(listed.empty()) << name;
    std::vector<std::string> numbers, printed, data;
    for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
      const std::string& l = listed[i];
      numbers.push_back(l.substr(0, l.find(' ')));
      const std::string k = l.substr(l.find("DATA ") + 5);
      printed.push_back("X" + k);
      data.push_back(k);
    }
    printed.push_back("]");
    line("HOME:RUN");
    runUntilIdle();
    EXPECT_EQ(shownRows(), printed) << name << "\n" << dump();
    line("HOME:FOR I=1 TO 6:READ A$:PRINT A$:NEXT");
    runUntilIdle();
    data.push_back("Out of DATA Error");
    data.push_back("]");
    EXPECT_EQ(shownRows(), data) << name << "\n" << dump();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      line("HOME:GOTO " + numbers[i]);
      runUntilIdle();
      const std::vector<std::string> rest(printed.begin() + static_cast<std::ptrdiff_t>(i), printed.end());
      EXPECT_EQ(shownRows(), rest) << name << " GOTO " << numbers[i] << "\n" << dump();
    }
  }
}

// A POKE that makes a line's record longer than the program: typing that
// line again, or deleting it, moves nothing beyond the program, so the
// interpreter and the monitor stay as they were and NEW brings back a
// program that runs.
TEST_F(Basic65, EditingALineAPokeLengthenedWritesOnlyTheProgram) {
  monitorKey('B');
  const std::vector<int64_t> rom = romBytes();
  for (const char* typed : {"10", "10 PRINT 5"}) {
    line("NEW");
    line("10 PRINT \"A\"");
    line("POKE 14337,255");  // the record's length byte at $3801
    line(typed);
    line("HOME");
    runUntilIdle();
    ASSERT_EQ(romBytes(), rom) << typed;  // a wrecked interpreter may wait for ever
    line("NEW");
    line("10 PRINT 6*7");
    line("RUN");
    runUntilIdle();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"]NEW", "]10 PRINT 6*7", "]RUN", "42", "]"})) << typed << "\n"
                                                                                                   << dump();
  }
}

// LIST shows the control characters of a line's text as inverse letters:
// the listing neither switches the glyph set, nor escapes, inverts or
// clears the screen, so the prompt and what follows look as before.
TEST_F(Basic65, ListShowsControlCharactersAsInverseLetters) {
  monitorKey('B');
  // 10 A <20> B <27> <15> <12> C: the glyph set above $80, an escape, inverse, clear.
  writeProgramBytes(root_ / "CTRL.fpbas", std::string("\x0B\x0A\x00" "A\x14" "B\x1B\x0F\x0C" "C\x00\x00", 12));
  line("LOAD \"CTRL\"");
  line("HOME:LIST");
  line("PRINT \"OK\"");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 ATB[OLC", "]PRINT \"OK\"", "OK", "]"})) << dump();
  EXPECT_EQ(mmu_GetByte(0x32, 1), 0xFF);  // INVFLG: normal
  // A cell's top left pixel is its background: white on the plain letters,
  // black on the shown control characters.
  const auto background = [](int64_t column, int64_t row) {
    const t_RGBColor c = g_ScrnRGB(0, (column - 1) * 8, (row - 1) * 16);
    return std::vector<int64_t>{c.Red, c.Green, c.Blue};
  };
  const std::vector<int64_t> plain = background(4, 1);  // A
  for (const int64_t column : {5, 7, 8, 9}) EXPECT_NE(background(column, 1), plain) << column;
  for (const int64_t column : {6, 10}) EXPECT_EQ(background(column, 1), plain) << column;
  EXPECT_EQ(background(1, 3), plain);  // OK
  EXPECT_EQ(background(1, 4), plain);  // the prompt
}

// NMI while the prompt waits for a line leaves no cursor block behind on the
// "]" line: its cell looks like the blank cells beside it.
TEST_F(Basic65, NmiAtThePromptTakesTheCursorAway) {
  monitorKey('B');
  line("HOME");
  runUntilIdle();
  const auto pixel = [](int64_t column, int64_t row) {
    const t_RGBColor c = g_ScrnRGB(0, (column - 1) * 8 + 4, (row - 1) * 16 + 8);
    return std::vector<int64_t>{c.Red, c.Green, c.Blue};
  };
  ASSERT_NE(pixel(2, 1), pixel(10, 1));  // the cursor shows
  cpu65_NMI();
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"]", "*"})) << dump();
  EXPECT_EQ(pixel(2, 1), pixel(10, 1));
}

// The monitor reads its lines with the same reader: a line that lost keys
// to the 255-character limit is refused with the monitor's own line and
// does nothing; the next line is read as usual.
TEST_F(Basic65, MonitorRefusesALineLongerThan255Characters) {
  std::string stores = "1000:";
  for (int i = 0; i < 100; ++i) stores += " 41";
  const int64_t before = mmu_GetByte(0x1000, 1);
  ASSERT_NE(before, 0x41);
  line(stores);
  runUntilIdle();
  EXPECT_TRUE(shows("*** Error: Line longer than 255 characters.")) << dump();
  EXPECT_EQ(mmu_GetByte(0x1000, 1), before);
  line("1000:42 43");
  runUntilIdle();
  EXPECT_EQ(mmu_GetByte(0x1000, 1), 0x42);
  EXPECT_EQ(mmu_GetByte(0x1001, 1), 0x43);
}

// Ctrl-B shows BasicInfo's banner with the free bytes; Ctrl-C from the
// monitor keeps the program.
TEST_F(Basic65, MonitorEntriesColdAndWarm) {
  EXPECT_EQ(mmu_GetByte(0xE000, 1), 0x4C);
  EXPECT_EQ(mmu_GetByte(0xE003, 1), 0x4C);
  monitorKey('B');
  const std::vector<std::string> rows = shownRows();
  ASSERT_GE(rows.size(), 4u) << dump();
  EXPECT_EQ(rows[rows.size() - 4], "QZ65x Basic Interpreter") << dump();
  EXPECT_EQ(rows[rows.size() - 2], "38.908 Basic Bytes frei") << dump();
  EXPECT_EQ(rows.back(), "]");
  line("HOME:PRINT FRE(0)");  // the banner's figure
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"38908", "]"})) << dump();
  line("10 PRINT \"KEPT\"");
  line("CALL 63531");  // the monitor's prompt loop at $F82B
  runUntilIdle();
  EXPECT_EQ(shownRows().back(), "*") << dump();
  monitorKey('C');
  line("HOME:LIST");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"10 PRINT \"KEPT\"", "]"})) << dump();
  line("CALL 63531");
  runUntilIdle();
  monitorKey('B');
  line("HOME:LIST");
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"]"})) << dump();
}

// FuncAdr answers for the interpreter's own tokens: a routine called from
// BASIC asks it for PRINT ($A5), LEN ($E3) and TIME$ ($EB) and compares the
// answer with the tables at $D000, $D080 and $F580.
TEST_F(Basic65, FuncAdrFindsTheRoutinesOfRealTokens) {
  monitorKey('B');
  line("POKE 49152,160:POKE 49154,2:POKE 49155,77:POKE 49156,96");  // LDY #n, COP $4D, RTS
  line("HOME");
  for (const char* row : {"74,53322", "198,53410", "214,62848"}) {
    const std::string r(row);
    const std::string y = r.substr(0, r.find(',')), table = r.substr(r.find(',') + 1);
    line("POKE 49153," + y + ":CALL 49152:A=PEEK(145)+256*PEEK(146)");
    line("PRINT A>=53248 AND A<63488 AND A=PEEK(" + table + ")+256*PEEK(" + table + "+1)");
  }
  runUntilIdle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"]POKE 49153,74:CALL 49152:A=PEEK(145)+256*PEEK(146)",
                                                   "]PRINT A>=53248 AND A<63488 AND A=PEEK(53322)+256*PEEK(53322+1)",
                                                   "1",
                                                   "]POKE 49153,198:CALL 49152:A=PEEK(145)+256*PEEK(146)",
                                                   "]PRINT A>=53248 AND A<63488 AND A=PEEK(53410)+256*PEEK(53410+1)",
                                                   "1",
                                                   "]POKE 49153,214:CALL 49152:A=PEEK(145)+256*PEEK(146)",
                                                   "]PRINT A>=53248 AND A<63488 AND A=PEEK(62848)+256*PEEK(62848+1)",
                                                   "1", "]"}))
      << dump();
}

// Every slot number the monitor's Ctrl-P and Ctrl-K accept (n AND 15) leads
// to an entry that prints on the screen or reads the keyboard: the prompt
// comes back after each.
TEST_F(Basic65, MonitorSlotVectorsEightToFifteen) {
  for (int n = 8; n <= 15; ++n) {
    for (char vector : {'P', 'K'}) {
      type(std::string(1, "0123456789ABCDEF"[n]));  // the monitor reads hex
      key(std::string(1, static_cast<char>(vector & 0x1F)));
      ret();
      runUntilIdle(2000000);
      type("1");
      runUntilIdle(2000000);
      EXPECT_EQ(shownRows().back(), "*1") << n << vector << "\n" << dump();
      key("\x08");
      runUntilIdle(2000000);
    }
  }
  EXPECT_EQ(mmu_GetByte(0x36, 1) + 256 * mmu_GetByte(0x37, 1), 0xF970 + 3 * 15);
  EXPECT_EQ(mmu_GetByte(0x38, 1) + 256 * mmu_GetByte(0x39, 1), 0xF9A0 + 3 * 15);
}

}  // namespace
}  // namespace tav
