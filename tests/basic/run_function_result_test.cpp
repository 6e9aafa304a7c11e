// A FUNCTION returns the value of the last RESULT it ran, whatever
// statements follow that RESULT, and 0, FALSE or the empty text of its type
// on a path that runs no RESULT: per call where the function has a frame
// (recursion keeps each call's own result), in one place shared by its
// recursive calls where it has none. Each row runs on both targets with the
// optimizer off and on; a generated test compares random functions with
// RESULT at random places against a model of that rule.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct ResultRow {
  const char* Name;
  std::vector<std::string> Source;
  std::vector<std::string> Expected;
  std::vector<std::string> Source68 = {};  // the 68QZ64's program where it differs (machine code)
};

std::vector<std::string> program(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines{"PROGRAM P"};
  for (const auto& p : parts) lines.insert(lines.end(), p.begin(), p.end());
  lines.push_back("END");
  return lines;
}

const std::vector<ResultRow>& resultRows() {
  static const std::vector<ResultRow> table = {
      // A RESULT 0 first, a RESULT 1 in a loop that EXITFOR leaves.
      {"FoundInLoop",
       program({{"ARRAY INTEGER A(10)", "INTEGER K", "FUNCTION GEFUNDEN(X:INTEGER):BYTE", "INTEGER I", "BEGIN",
                 "RESULT 0", "FOR I=1 TO 10", "IF A(I)=X", "RESULT 1", "EXITFOR", "ENDIF", "NEXT", "END"},
                {"BEGIN", "FOR K=1 TO 10", "A(K)=K*K", "NEXT", "PRINT GEFUNDEN(49);\" \";GEFUNDEN(50)",
                 "IF GEFUNDEN(50) THEN PRINT \"WAHR?\"", "PRINT \"ENDE\""}}),
       {"1 0", "ENDE"}},
      {"PrintAfterResult",
       program({{"FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "RESULT N*2", "PRINT \"RECHNE\"", "END"},
                {"BEGIN", "PRINT F(21)"}}),
       {"RECHNE", "42"}},
      {"CountAfterResult",
       program({{"INTEGER G", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "RESULT N+1", "G=G+1", "END"},
                {"BEGIN", "PRINT F(5);\" \";G"}}),
       {"6 1"}},
      {"ResultInLoop",
       program({{"FUNCTION SUMME(N:INTEGER):INTEGER", "INTEGER I,S", "BEGIN", "S=0", "FOR I=1 TO N", "S=S+I",
                 "RESULT S", "NEXT", "END"},
                {"BEGIN", "PRINT SUMME(4)"}}),
       {"10"}},
      {"StringAfterResult",
       program({{"INTEGER G", "FUNCTION W(N:INTEGER):STRING", "BEGIN", "RESULT \"W\"+N", "G=G+1", "END"},
                {"BEGIN", "PRINT W(5)", "PRINT W(6)+W(7);\" \";G"}}),
       {"W5", "W6W7 3"}},
      {"LongintAfterResult",
       program({{"INTEGER G", "FUNCTION L(N:LONGINT):LONGINT", "BEGIN", "RESULT N*3", "G=G+1", "END"},
                {"BEGIN", "PRINT L(100000);\" \";G"}}),
       {"300000 1"}},
      // Fault 2: a path that runs no RESULT.
      {"NoResultInteger",
       program({{"FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "IF N>0", "RESULT 7", "ENDIF", "END"},
                {"BEGIN", "PRINT F(0);\" \";F(3)", "IF F(0) THEN PRINT \"WAHR?\"", "PRINT \"ENDE\""}}),
       {"0 7", "ENDE"}},
      {"NoResultByte",
       program({{"FUNCTION F(N:BYTE):BYTE", "BEGIN", "IF N>5", "RESULT 7", "ENDIF", "END"},
                {"BEGIN", "PRINT F(3);\" \";F(9)"}}),
       {"0 7"}},
      {"NoResultBoolean",
       program({{"FUNCTION F(N:INTEGER):BOOLEAN", "BEGIN", "IF N>5", "RESULT N>5", "ENDIF", "END"},
                {"BEGIN", "IF F(3) THEN PRINT \"WAHR?\"", "IF F(9) THEN PRINT \"WAHR\"", "PRINT \"ENDE\""}}),
       {"WAHR", "ENDE"}},
      // An EXITFUNCTION before any RESULT (as sample.bas's LIMIT).
      {"ExitFunctionBeforeResult",
       program({{"FUNCTION L(N:INTEGER):INTEGER", "BEGIN", "IF N>5 THEN EXITFUNCTION", "RESULT N", "END"},
                {"BEGIN", "PRINT L(9);\" \";L(3)"}}),
       {"0 3"}},
      {"CaseBranches",
       program({{"INTEGER G", "FUNCTION C(N:INTEGER):INTEGER", "BEGIN", "CASEOF", ":N=1", "RESULT 10", ":N=2",
                 "RESULT 20", "G=G+1", "ENDCASE", "END"},
                {"BEGIN", "PRINT C(1);\" \";C(2);\" \";C(3);\" \";G"}}),
       {"10 20 0 1"}},
      // Recursion with a statement after the RESULTs: each call's own result.
      {"FactorialWithCounter",
       program({{"INTEGER Z", "FUNCTION FAKULTAET(N:INTEGER):INTEGER", "BEGIN", "IF N<=1", "RESULT 1", "ELSE",
                 "RESULT N*FAKULTAET(N-1)", "ENDIF", "Z=Z+1", "END"},
                {"BEGIN", "PRINT FAKULTAET(5);\" \";Z"}}),
       {"120 5"}},
      {"ResultBeforeRecursiveCall",
       program({{"FUNCTION TIEFE(N:INTEGER):INTEGER", "INTEGER D", "BEGIN", "RESULT N*10", "IF N>0",
                 "D=TIEFE(N-1)", "ENDIF", "END"},
                {"BEGIN", "PRINT TIEFE(3)"}}),
       {"30"}},
      {"StringResultBeforeRecursiveCall",
       program({{"FUNCTION NAME(N:INTEGER):STRING", "STRING D", "BEGIN", "RESULT \"N\"+N", "IF N>0",
                 "D=NAME(N-1)", "ENDIF", "END"},
                {"BEGIN", "PRINT NAME(3)+NAME(1)"}}),
       {"N3N1"}},
      // Without a frame (a parameter bound to a global): one place.
      {"FramelessAfterResult",
       program({{"INTEGER G,GN", "FUNCTION ZAEHLE(GN):INTEGER", "BEGIN", "RESULT GN+G", "G=G+2", "END"},
                {"BEGIN", "G=5", "PRINT ZAEHLE(1);\" \";ZAEHLE(1);\" \";G"}}),
       {"6 8 9"}},
      {"FramelessNoResult",
       program({{"INTEGER G,GN", "FUNCTION K(GN):INTEGER", "BEGIN", "IF GN>100", "RESULT 1", "ENDIF", "G=G+1",
                 "END"},
                {"BEGIN", "PRINT K(200);\" \";K(3);\" \";G"}}),
       {"1 0 2"}},
      {"FramelessString",
       program({{"INTEGER G,GN", "FUNCTION S(GN):STRING", "BEGIN", "IF GN>0", "RESULT \"S\"+GN", "ENDIF", "G=G+1",
                 "END"},
                {"BEGIN", "PRINT \"[\";S(0);\"]\";S(4)+S(5)"}}),
       {"[]S4S5"}},
      // A GOSUB inside a function without a frame: the subroutine's RESULT
      // is the last one run, though its RETURN leads back into the body.
      {"ResultInASubroutine",
       program({{"INTEGER G,GN", "FUNCTION F(GN):INTEGER", "BEGIN", "RESULT 1", "GOSUB SETZF", "G=G+1", "EXITFUNCTION",
                 "SETZF:", "RESULT GN+100", "RETURN", "END", "FUNCTION H(GN):INTEGER", "BEGIN", "GOSUB SETZH",
                 "G=G+1", "EXITFUNCTION", "SETZH:", "IF GN>5", "RESULT GN", "ENDIF", "RETURN", "END"},
                {"BEGIN", "PRINT F(2);\" \";H(9);\" \";H(3);\" \";G"}}),
       {"102 9 0 3"}},
      // A frameless function's result is shared by its recursive calls.
      {"FramelessRecursionShares",
       program({{"INTEGER GN,D", "FUNCTION RUECK(GN):INTEGER", "BEGIN", "RESULT GN", "IF GN>0", "D=RUECK(GN-1)", "ENDIF",
                 "END"},
                {"BEGIN", "PRINT RUECK(3)"}}),
       {"0"}},
      // A body that sets the accumulator another way keeps its code: the
      // function returns what the accumulator holds at its END, here the
      // return address that POP takes off the stack, or what the machine
      // code that CALL runs loads: 24576 (LDA #0, LDY #$60, RTS on the
      // 65VU24; on the 68QZ64 an RTS, behind the runtime's CALL, which
      // jumps through R0).
      {"PopSetsTheResult",
       program({{"INTEGER GN", "FUNCTION WOHER(GN):INTEGER", "BEGIN", "RESULT 0", "GOSUB HIER", "HIER:", "POP", "END"},
                {"BEGIN", "IF WOHER(1)<>0 THEN PRINT \"ADRESSE\"", "PRINT \"ENDE\""}}),
       {"ADRESSE", "ENDE"}},
      {"CallSetsTheResult",
       program({{"FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "RESULT N", "CALL 24576", "END"},
                {"BEGIN", "POKE 24576,169", "POKE 24577,0", "POKE 24578,160", "POKE 24579,96", "POKE 24580,96",
                 "PRINT F(3)"}}),
       {"24576"},
       program({{"FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "RESULT N", "CALL 24576", "END"},
                {"BEGIN", "POKE 24576,1", "POKE 24577,7", "PRINT F(3)"}})},
  };
  return table;
}

class FunctionResult : public BasicRunTest, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(FunctionResult, ReturnsTheLastResultRun) {
  const auto& [index, optimize, target] = GetParam();
  const ResultRow& row = resultRows()[index];
  stepBound_ = 20'000'000;
  expectRunShows(optimize, target == 3 && !row.Source68.empty() ? row.Source68 : row.Source, target, row.Expected);
}

// A recursive function whose every return comes straight from a RESULT
// keeps its result in the accumulator: no place, no larger frame. FIB(15)
// costs what it cost before functions had a place for their result
// (within 1 %), and still gives 610.
struct TailCost {
  const char* Optimize;
  int64_t Target;
  int64_t Instructions;
};

const std::vector<std::string> kFib = program(
    {{"FUNCTION FIB(N:INTEGER):INTEGER", "BEGIN", "IF N<2", "RESULT N", "ELSE", "RESULT FIB(N-1)+FIB(N-2)", "ENDIF",
      "END"},
     {"BEGIN", "PRINT FIB(15)"}});

class RecursiveTailResult : public BasicRunTest, public ::testing::WithParamInterface<TailCost> {};

TEST_P(RecursiveTailResult, CostsWhatItDidWithoutAPlace) {
  const TailCost& cost = GetParam();
  stepBound_ = 20'000'000;
  const BasicRun r = compileAndRunRow(cost.Optimize, kFib, cost.Target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  ASSERT_TRUE(r.Ran) << rows(r.Screen);
  EXPECT_EQ(rows(r.Lines), "610\n");
  EXPECT_NEAR(static_cast<double>(r.Instructions), static_cast<double>(cost.Instructions), cost.Instructions / 100.0)
      << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Fib15, RecursiveTailResult,
                         ::testing::Values(TailCost{"@OPTIMIZEOFF", 2, 1'492'948}, TailCost{"@OPTIMIZEON", 2, 794'420},
                                           TailCost{"@OPTIMIZEOFF", 3, 141'076}, TailCost{"@OPTIMIZEON", 3, 72'028}),
                         [](const auto& info) {
                           return std::string(std::string(info.param.Optimize) == "@OPTIMIZEOFF" ? "Off" : "On") +
                                  (info.param.Target == 3 ? "_QZ64" : "_VU24");
                         });

INSTANTIATE_TEST_SUITE_P(Rows, FunctionResult, basicRowRuns(resultRows().size()), [](const auto& info) {
  return basicRowRunName(resultRows()[std::get<0>(info.param)].Name, info.param);
});

// ---------------------------------------------------------------------------
// Generated functions against a model: RESULT at random places (first,
// inside IF, ELSE, CASE and FOR, followed by statements, on paths that skip
// it, behind an EXITFUNCTION), each function called with several arguments.

struct Machine {
  int64_t n = 0;   // the argument
  int64_t g = 0;   // the global counter
  int64_t i = 0;   // the loop variable
  std::string result;
  bool set = false;
  bool exited = false;
};

struct Statement {
  std::vector<std::string> lines;  // its source lines
  std::function<void(Machine&)> run;
};

class FunctionMaker {
 public:
  explicit FunctionMaker(uint32_t seed) : rng_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A function of the kind: 0 INTEGER with a frame, 1 BYTE with a frame,
  // 2 STRING with a frame, 3 INTEGER without a frame, 4 STRING without one.
  void function(const std::string& name, int kind) {
    kind_ = kind;
    arg_ = kind >= 3 ? "GN" : "N";
    inLoop_ = false;
    std::vector<std::string> head;
    const std::string type = kind == 1 ? "BYTE" : kind == 2 || kind == 4 ? "STRING" : "INTEGER";
    head.push_back("FUNCTION " + name + (kind >= 3 ? "(GN):" : "(N:INTEGER):") + type);
    head.push_back(kind >= 3 ? "PRIVATE INTEGER I" : "INTEGER I");
    head.push_back("BEGIN");
    std::vector<Statement> body = block(2, 2 + pick(4));
    for (const std::string& l : head) source.push_back(l);
    for (const Statement& s : body)
      for (const std::string& l : s.lines) source.push_back(l);
    source.push_back("END");
    const bool text = kind == 2 || kind == 4;
    call_.push_back([body, text](Machine& m) {
      m.result.clear();
      m.set = false;
      m.exited = false;
      for (const Statement& s : body) {
        if (m.exited) break;
        s.run(m);
      }
      if (!m.set) m.result = text ? "" : "0";
      return m.result;
    });
  }

  std::vector<std::string> source;
  std::vector<std::function<std::string(Machine&)>> call_;

 private:
  Statement result() {
    const int k = pick(9);
    const bool text = kind_ == 2 || kind_ == 4;
    const int64_t wrap = kind_ == 1 ? 256 : 65536;
    const auto number = [wrap](int64_t v) { return std::to_string(v % wrap); };
    const int form = pick(inLoop_ ? 3 : 2);
    Statement s;
    if (form == 0) {
      s.lines = {text ? "RESULT \"R\"+" + arg_ : "RESULT " + arg_ + "+" + std::to_string(k)};
      s.run = [number, k, text](Machine& m) {
        m.result = text ? "R" + std::to_string(m.n) : number(m.n + k);
        m.set = true;
      };
    } else if (form == 1) {
      s.lines = {text ? "RESULT \"K" + std::to_string(k) + "\"" : "RESULT " + std::to_string(k)};
      s.run = [number, k, text](Machine& m) {
        m.result = text ? "K" + std::to_string(k) : number(k);
        m.set = true;
      };
    } else {
      s.lines = {text ? "RESULT \"I\"+I" : "RESULT I*2"};
      s.run = [number, text](Machine& m) {
        m.result = text ? "I" + std::to_string(m.i) : number(m.i * 2);
        m.set = true;
      };
    }
    return s;
  }

  Statement statement(int depth) {
    const int what = pick(depth > 0 ? 8 : 4);
    if (what <= 1) return result();
    if (what == 2) return {{"G=G+1"}, [](Machine& m) { m.g += 1; }};
    if (what == 3) {
      const int k = pick(5);
      return {{"IF " + arg_ + "=" + std::to_string(k) + " THEN EXITFUNCTION"}, [k](Machine& m) {
                if (m.n == k) m.exited = true;
              }};
    }
    if (what == 4 || what == 5) {
      const int k = pick(5);
      const bool otherwise = pick(2) == 0;
      std::vector<Statement> yes = block(depth - 1, 1 + pick(3));
      std::vector<Statement> no = otherwise ? block(depth - 1, 1 + pick(3)) : std::vector<Statement>{};
      Statement s;
      s.lines.push_back("IF " + arg_ + ">" + std::to_string(k));
      append(s.lines, yes);
      if (otherwise) {
        s.lines.push_back("ELSE");
        append(s.lines, no);
      }
      s.lines.push_back("ENDIF");
      s.run = [k, yes, no](Machine& m) { runAll(m.n > k ? yes : no, m); };
      return s;
    }
    if (what == 6) {
      const int a = pick(5), b = pick(5);
      std::vector<Statement> first = block(depth - 1, 1 + pick(3));
      std::vector<Statement> second = block(depth - 1, 1 + pick(3));
      Statement s;
      s.lines = {"CASEOF", ":" + arg_ + "=" + std::to_string(a)};
      append(s.lines, first);
      s.lines.push_back(":" + arg_ + "=" + std::to_string(b));
      append(s.lines, second);
      s.lines.push_back("ENDCASE");
      s.run = [a, b, first, second](Machine& m) {
        if (m.n == a)
          runAll(first, m);
        else if (m.n == b)
          runAll(second, m);
      };
      return s;
    }
    if (inLoop_) return result();
    const int to = 1 + pick(3);
    inLoop_ = true;
    std::vector<Statement> inner = block(depth - 1, 1 + pick(3));
    inLoop_ = false;
    Statement s;
    s.lines = {"FOR I=1 TO " + std::to_string(to)};
    append(s.lines, inner);
    s.lines.push_back("NEXT");
    s.run = [to, inner](Machine& m) {
      for (m.i = 1; m.i <= to && !m.exited; ++m.i) runAll(inner, m);
    };
    return s;
  }

  std::vector<Statement> block(int depth, int count) {
    std::vector<Statement> b;
    for (int k = 0; k < count; ++k) b.push_back(statement(depth));
    return b;
  }

  static void append(std::vector<std::string>& lines, const std::vector<Statement>& b) {
    for (const Statement& s : b) lines.insert(lines.end(), s.lines.begin(), s.lines.end());
  }

  static void runAll(const std::vector<Statement>& b, Machine& m) {
    for (const Statement& s : b) {
      if (m.exited) return;
      s.run(m);
    }
  }

  std::mt19937 rng_;
  int kind_ = 0;
  std::string arg_;
  bool inLoop_ = false;
};

// Seed, optimizer line, target.
class GeneratedFunctionResults : public BasicRunTest,
                                 public ::testing::WithParamInterface<std::tuple<int, const char*, int64_t>> {};

TEST_P(GeneratedFunctionResults, PrintWhatTheModelPrints) {
  const auto [seed, optimize, target] = GetParam();
  FunctionMaker maker(static_cast<uint32_t>(seed) * 2654435761u + 121u);
  constexpr int kFunctions = 6;
  std::vector<std::string> lines = {"PROGRAM GEN", "INTEGER G,GN"};
  for (int f = 0; f < kFunctions; ++f) maker.function("F" + std::to_string(f), (seed + f) % 5);
  lines.insert(lines.end(), maker.source.begin(), maker.source.end());
  lines.push_back("BEGIN");
  Machine m;
  std::vector<std::string> expected;
  for (int f = 0; f < kFunctions; ++f) {
    std::string printed, call;
    for (int n = 0; n < 5; ++n) {
      call += std::string(n ? ";\",\";" : "") + "F" + std::to_string(f) + "(" + std::to_string(n) + ")";
      m.n = n;
      printed += std::string(n ? "," : "") + maker.call_[static_cast<std::size_t>(f)](m);
    }
    lines.push_back("PRINT " + call);
    expected.push_back(printed);
  }
  lines.push_back("PRINT G");
  expected.push_back(std::to_string(m.g % 65536));
  lines.push_back("END");
  stepBound_ = 20'000'000;
  const BasicRun r = compileAndRunRow(optimize, lines, target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran) << rows(r.Screen);
  EXPECT_EQ(rows(r.Lines), rows(expected)) << "seed " << seed << "\n" << rows(lines);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedFunctionResults,
                         ::testing::Combine(::testing::Range(0, 20), ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON"),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) +
                                  (std::string(std::get<1>(info.param)) == "@OPTIMIZEOFF" ? "_Off" : "_On") +
                                  (std::get<2>(info.param) == 3 ? "_QZ64" : "_VU24");
                         });

}  // namespace
}  // namespace tav
