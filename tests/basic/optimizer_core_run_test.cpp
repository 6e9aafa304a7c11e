// The optimizer checked on running programs: every program of the run table,
// and a set of generated programs, print the same with the optimizer on as
// with it off, and the generated ones what a small reference evaluator of
// the same unsigned modular arithmetic computes; where the optimizer changed
// the code, fewer instructions run. The generated programs hold STRING
// variables and STRING functions of every kind of result, called several
// times in one expression. Also the lines that must survive behind a jump:
// PROMEM's ORG and DATA between statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "basic/scanner.h"
#include "basic/state.h"
#include "run_harness.h"
#include "run_programs.h"

namespace tav {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The code lines of a generated .asm text, blanks removed, without the
// comment, listing and empty lines: what the optimizer may change.
std::vector<std::string> codeLines(const std::string& assembly) {
  std::vector<std::string> code;
  std::string line;
  auto take = [&] {
    std::string compact;
    for (char c : line)
      if (c != ' ') compact += c;
    if (!compact.empty() && compact[0] != ';' && compact.rfind("BAS", 0) != 0) code.push_back(compact);
    line.clear();
  };
  for (char c : assembly) {
    if (c == '\n') take();
    else line += c;
  }
  take();
  return code;
}

struct Pair {
  BasicRun off, on;
};

class OptimizerCoreRunTest : public BasicRunTest {
 protected:
  // The source compiled and run once with each optimization level.
  Pair runBoth(const std::vector<std::string>& source, int64_t target) {
    Pair p;
    for (const char* level : {"@OPTIMIZEOFF", "@OPTIMIZEON"}) {
      std::string text = std::string(level) + "\r";
      for (const std::string& l : source) text += l + "\r";
      BasicRun r = compileAndRunText(text, target);
      EXPECT_TRUE(r.Compiled) << level << "\n" << r.Listing;
      EXPECT_TRUE(r.Assembled) << level << "\n" << r.AssemblyReport << r.Assembly;
      EXPECT_TRUE(r.Ran) << level << "\n" << joined(r.Screen);
      (std::string(level) == "@OPTIMIZEOFF" ? p.off : p.on) = std::move(r);
    }
    return p;
  }
};

// Program index, target.
class OptimizerCoreTableRuns : public OptimizerCoreRunTest,
                               public ::testing::WithParamInterface<std::tuple<std::size_t, int64_t>> {};

TEST_P(OptimizerCoreTableRuns, PrintsTheSameWithFewerInstructions) {
  const auto [index, target] = GetParam();
  const RunProgram& program = runPrograms()[index];
  const Pair p = runBoth(program.Source, target);
  EXPECT_EQ(joined(p.on.Lines), joined(p.off.Lines)) << p.on.Assembly;
  EXPECT_EQ(joined(p.on.Lines), joined(program.Expected));
  ASSERT_GT(p.off.Instructions, 0);
  ASSERT_GT(p.on.Instructions, 0);
  if (codeLines(p.on.Assembly) != codeLines(p.off.Assembly))
    EXPECT_LT(p.on.Instructions, p.off.Instructions);
  else
    EXPECT_EQ(p.on.Instructions, p.off.Instructions);
}

INSTANTIATE_TEST_SUITE_P(Programs, OptimizerCoreTableRuns,
                         ::testing::Combine(::testing::Range<std::size_t>(0, runPrograms().size()),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           return runPrograms()[std::get<0>(info.param)].Name + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// Generated programs and their reference evaluation.

enum Kind { kByte, kInteger, kLongint, kExtended, kBoolean };
// The numeric kinds are the first ones.
constexpr uint64_t kNumericKinds = 4;

uint64_t maskOf(Kind k) {
  switch (k) {
    case kByte: return 0xFF;
    case kInteger: return 0xFFFF;
    case kLongint: return 0xFFFFFFFF;
    case kExtended: return ~uint64_t{0};
    case kBoolean: return 1;
  }
  return 0;
}

// The arrays of the generated programs: name, kind, highest index.
struct ArrayOf {
  const char* name;
  Kind kind;
  uint64_t last;
};
constexpr ArrayOf kArrays[] = {
    {"AB", kByte, 7}, {"AI", kInteger, 7}, {"AL", kLongint, 7}, {"AE", kExtended, 7}, {"AF", kBoolean, 9}};

// One program: its source lines and, computed beside them, the values its
// statements leave, so the expected output is known without running it.
class ProgramMaker {
 public:
  // The wide constants, the names, and the frames and negated constants
  // draw from streams of their own, so the rest of a program is the one
  // the seed always gave.
  explicit ProgramMaker(uint32_t seed)
      : rng_(seed), wide_(seed ^ 0x9E3779B9u), names_(seed ^ 0x85EBCA6Bu), frames_(seed ^ 0xC2B2AE35u) {}

  std::vector<std::string> source;
  std::vector<std::string> expected;

  void make(int number) {
    source.push_back("PROGRAM R" + std::to_string(number));
    source.push_back("BYTE B0,B1,B2");
    source.push_back("INTEGER I0,I1,I2,W0,W1,C0,C1,N0");
    source.push_back("LONGINT L0,L1,L2");
    source.push_back("EXTENDED E0,E1,E2");
    source.push_back("BOOLEAN F0,F1");
    source.push_back("STRING S0,S1,S2,SG");
    for (const ArrayOf& a : kArrays)
      source.push_back("ARRAY " + typeName(a.kind) + " " + a.name + "(" + std::to_string(a.last) + ")");
    // The procedures and functions: each a fixed list of statements that
    // the evaluator runs again at every call.
    for (int k = 0; k < 2; ++k) {
      Proc p;
      p.param = k == 0 ? kInteger : kByte;
      p.name = "P" + std::to_string(k);
      source.push_back("PROCEDURE " + p.name + "(X:" + typeName(p.param) + ")");
      source.push_back("BEGIN");
      param_ = p.param;
      const int n = 1 + static_cast<int>(pick(2));
      for (int s = 0; s < n; ++s) {
        Var target = anyNumericGlobal();
        Expr e = expr(target.kind, 2, true);
        source.push_back(target.name + "=" + e.text);
        p.body.push_back({target, e});
      }
      param_.reset();
      source.push_back("END");
      procs_.push_back(p);
    }
    // Procedures with a VAR parameter: one assignment to it, which lands in
    // the variable the call names.
    for (int k = 0; k < 2; ++k) {
      VarProc v;
      v.kind = static_cast<Kind>(pick(kNumericKinds));
      v.name = "V" + std::to_string(k);
      source.push_back("PROCEDURE " + v.name + "(VAR X:" + typeName(v.kind) + ")");
      source.push_back("BEGIN");
      param_ = v.kind;
      v.value = expr(v.kind, 2, false);
      param_.reset();
      source.push_back("X=" + v.value.text);
      source.push_back("END");
      varProcs_.push_back(v);
    }
    for (const Kind kind : {kInteger, kLongint, kExtended}) {
      Func f;
      f.kind = kind;
      f.name = "Q" + std::to_string(funcs_.size());
      source.push_back("FUNCTION " + f.name + "(X:" + typeName(f.kind) + "):" + typeName(f.kind));
      source.push_back("BEGIN");
      param_ = f.kind;
      f.result = expr(f.kind, 2, false);
      param_.reset();
      source.push_back("RESULT " + f.result.text);
      source.push_back("END");
      funcs_.push_back(f);
    }
    for (int k = 0; k < 2; ++k) makeStringFunction(k);
    // A step with a side effect: NC counts its calls in N0.
    for (const char* line : {"FUNCTION NC:INTEGER", "BEGIN", "N0=N0+1", "RESULT N0 MOD 3+1", "END"})
      source.push_back(line);
    makeWideProcedure();
    makeNamedAfterRoutines();
    makeFrameProcedures();
    source.push_back("BEGIN");
    source.push_back("N0=0");
    values_["N0"] = 0;
    for (const std::string& v : stringVariables()) {
      const SExpr c = stringConstant();
      source.push_back(v + "=" + c.text);
      strings_[v] = c.eval();
    }
    for (const Var& v : globals()) {
      const uint64_t value = v.kind == kBoolean ? pick(2) : constant(v.kind);
      source.push_back(v.name + "=" + (v.kind == kBoolean ? std::string(value ? "1>0" : "1>2") : std::to_string(value)));
      values_[v.name] = value;
    }
    // Every element gets a value of its own index, through the FOR counter.
    for (const ArrayOf& a : kArrays) {
      const uint64_t factor = 1 + pick(a.kind == kExtended ? 2000000000 : 300), add = pick(100);
      source.push_back("FOR C0=0 TO " + std::to_string(a.last));
      if (a.kind == kBoolean) {
        source.push_back(std::string(a.name) + "(C0)=C0 MOD 3=" + std::to_string(add % 3));
      } else {
        source.push_back(std::string(a.name) + "(C0)=C0*" + std::to_string(factor) + "+" + std::to_string(add));
      }
      source.push_back("NEXT");
      for (uint64_t i = 0; i <= a.last; ++i)
        values_[element(a, i)] = a.kind == kBoolean ? uint64_t{i % 3 == add % 3} : (i * factor + add) & maskOf(a.kind);
    }
    const int statements = 6 + static_cast<int>(pick(8));
    for (int s = 0; s < statements; ++s) statement(0);
    wideStatements();
    namedStatements();
    frameStatements();
    for (const Var& v : globals()) {
      source.push_back("PRINT " + v.name);
      const uint64_t value = values_[v.name];
      expected.push_back(shown(v.kind, value));
    }
    // NC's count shares the last line: the window holds no line more.
    source.back() += ";\" \";N0";
    expected.back() += " " + shown(kInteger, values_["N0"]);
    // A STRING is checked against its expected text, which may be longer
    // than a line of the window; a wrong one is shown.
    for (const std::string& v : stringVariables()) {
      source.push_back("IF " + v + "=\"" + strings_[v] + "\" THEN PRINT \"" + v + " RICHTIG\" ELSE PRINT " + v);
      expected.push_back(v + " RICHTIG");
    }
    for (const ArrayOf& a : kArrays) {
      // As many elements to a line as fit into the window's width.
      const uint64_t perLine = a.kind == kExtended ? 4 : 10;
      for (uint64_t from = 0; from <= a.last; from += perLine) {
        std::string print = "PRINT ", line;
        for (uint64_t i = from; i <= a.last && i < from + perLine; ++i) {
          if (i != from) {
            print += ";\" \";";
            line += " ";
          }
          print += std::string(a.name) + "(" + std::to_string(i) + ")";
          line += shown(a.kind, values_[element(a, i)]);
        }
        source.push_back(print);
        expected.push_back(line);
      }
    }
    source.push_back("END");
  }

 private:
  struct Var {
    std::string name;
    Kind kind;
  };
  // An expression: its text and how to compute it from the present values.
  struct Expr {
    std::string text;
    std::function<uint64_t()> eval;
  };
  struct Assign {
    Var target;
    Expr value;
  };
  struct Proc {
    std::string name;
    Kind param;
    std::vector<Assign> body;
  };
  struct Func {
    std::string name;
    Kind kind;
    Expr result;
  };
  struct VarProc {
    std::string name;
    Kind kind;
    Expr value;
  };

  // A STRING expression: its text and how to compute it.
  struct SExpr {
    std::string text;
    std::function<std::string()> eval;
  };
  // A STRING function: its parameter, the expression its body computes and
  // where its RESULT takes it from (the expression itself, the parameter, a
  // frame variable or a PRIVATE L, or the global SG).
  struct StringFunc {
    std::string name;
    std::string param;
    SExpr body;
    std::string holder;  // empty: RESULT of the expression itself
  };

  std::mt19937 rng_;
  std::map<std::string, uint64_t> values_;
  std::map<std::string, std::string> strings_;
  std::optional<std::string> stringParam_;  // the STRING parameter while a body is made
  int callDepth_ = 0;                       // STRING calls around the expression being made
  std::vector<StringFunc> stringFuncs_;
  std::optional<Kind> param_;  // the parameter X while a body is made
  std::vector<Proc> procs_;
  std::vector<Func> funcs_;
  std::vector<VarProc> varProcs_;

  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }
  uint64_t any64() { return std::uniform_int_distribution<uint64_t>()(rng_); }

  static std::string shown(Kind k, uint64_t value) {
    return k == kBoolean ? (value ? "TRUE" : "FALSE") : std::to_string(value);
  }
  static std::string element(const ArrayOf& a, uint64_t index) { return std::string(a.name) + "#" + std::to_string(index); }

  static std::string typeName(Kind k) {
    switch (k) {
      case kByte: return "BYTE";
      case kInteger: return "INTEGER";
      case kLongint: return "LONGINT";
      case kExtended: return "EXTENDED";
      case kBoolean: return "BOOLEAN";
    }
    return "";
  }

  static std::vector<Var> globals() {
    return {{"B0", kByte},    {"B1", kByte},    {"B2", kByte},    {"I0", kInteger}, {"I1", kInteger}, {"I2", kInteger},
            {"L0", kLongint}, {"L1", kLongint}, {"L2", kLongint}, {"E0", kExtended}, {"E1", kExtended},
            {"E2", kExtended}, {"F0", kBoolean}, {"F1", kBoolean}};
  }
  Var anyNumericGlobal() {
    const std::vector<Var> g = globals();
    return g[pick(12)];
  }
  Var numericOf(Kind k) {
    const char* prefix = k == kByte ? "B" : k == kInteger ? "I" : k == kLongint ? "L" : "E";
    return {prefix + std::to_string(pick(3)), k};
  }
  static const ArrayOf& arrayOf(Kind k) {
    for (const ArrayOf& a : kArrays)
      if (a.kind == k) return a;
    return kArrays[0];
  }
  // An index within the array's bounds: a constant, or a BYTE variable
  // brought into range.
  struct Index {
    std::string text;
    std::function<uint64_t()> eval;
  };
  Index index(const ArrayOf& a) {
    if (pick(2) == 0) {
      const uint64_t i = pick(a.last + 1);
      return {std::to_string(i), [i] { return i; }};
    }
    const std::string b = "B" + std::to_string(pick(3));
    const uint64_t n = a.last + 1;
    return {b + " MOD " + std::to_string(n), [this, b, n] { return values_[b] % n; }};
  }
  Expr readElement(const ArrayOf& a) {
    const Index i = index(a);
    return {std::string(a.name) + "(" + i.text + ")", [this, a, i] { return values_[element(a, i.eval())]; }};
  }

  // Small numbers most of the time, so that comparisons go both ways.
  uint64_t constant(Kind k) {
    if (pick(3) == 0) return k == kExtended ? any64() : pick(maskOf(k) + 1);
    return pick(k == kByte ? 20 : 300);
  }

  // The value of a variable (or of the parameter X) when it is read.
  Expr read(const Var& v) {
    return {v.name, [this, v] { return values_[v.name]; }};
  }

  // An expression computed in kind k, flat so that it needs no parentheses
  // (a parenthesised part is typed by its own operands): a sum of terms,
  // each a product of factors or a variable of kind k DIV or MOD a
  // constant. Factors are constants, variables and calls of kind k; only
  // the first factor, which the expected kind converts, may be of another
  // kind. A constant that begins a later term is typed by its own value, so
  // none stands there.
  Expr expr(Kind k, int terms, bool allowCalls) {
    const uint64_t mask = maskOf(k);
    Expr sum = term(k, allowCalls, true);
    const int n = static_cast<int>(pick(static_cast<uint64_t>(terms)));
    for (int i = 0; i < n; ++i) {
      const Expr next = term(k, allowCalls, false);
      const bool plus = pick(2) == 0;
      const Expr left = sum;
      sum = {left.text + (plus ? "+" : "-") + next.text, [left, next, plus, mask] {
               const uint64_t x = left.eval(), y = next.eval();
               return (plus ? x + y : x - y) & mask;
             }};
    }
    return sum;
  }
  Expr term(Kind k, bool allowCalls, bool first) {
    const uint64_t mask = maskOf(k);
    if (pick(5) == 0) {
      const Var v = numericOf(k);
      const uint64_t c = 1 + pick(12);
      const bool div = pick(2) == 0;
      return {v.name + (div ? " DIV " : " MOD ") + std::to_string(c), [this, v, c, div] {
                const uint64_t x = values_[v.name];
                return div ? x / c : x % c;
              }};
    }
    Expr product = factor(k, allowCalls, first, !first);
    if (pick(3) == 0) {
      const Expr left = product, right = factor(k, allowCalls, false, false);
      product = {left.text + "*" + right.text, [left, right, mask] { return (left.eval() * right.eval()) & mask; }};
    }
    return product;
  }
  Expr factor(Kind k, bool allowCalls, bool first, bool termStart) {
    const Func* call = nullptr;
    for (const Func& f : funcs_)
      if (f.kind == k && (first || pick(2) == 0)) call = &f;
    switch (termStart ? 2 : pick(allowCalls && !param_ && call ? 4 : 3)) {
      case 0: {
        const uint64_t c = constant(k);
        return {std::to_string(c), [c] { return c; }};
      }
      case 1: {
        if (param_ && (first || *param_ == k) && pick(2) == 0) return read({"X", *param_});
        // An element keeps its own kind where a variable takes the
        // expected one, so only elements of kind k stand here.
        if (pick(3) == 0) return readElement(arrayOf(k));
        return read(numericOf(first ? static_cast<Kind>(pick(kNumericKinds)) : k));
      }
      case 2:
        if (pick(4) == 0) return readElement(arrayOf(k));
        return read(numericOf(k));
      default: {
        // The argument is one variable of any kind, made the parameter's kind.
        const Func& f = *call;
        const Var arg = numericOf(static_cast<Kind>(pick(kNumericKinds)));
        const Expr result = f.result;
        const uint64_t argMask = maskOf(f.kind);
        return {f.name + "(" + arg.name + ")", [this, arg, result, argMask] {
                  const uint64_t x = values_[arg.name] & argMask;
                  const uint64_t saved = values_["X"];
                  values_["X"] = x;
                  const uint64_t r = result.eval() & argMask;
                  values_["X"] = saved;
                  return r;
                }};
      }
    }
  }

  // A condition: a comparison of a variable with an expression of its own
  // kind, a BOOLEAN variable, or two comparisons joined by AND or OR.
  Expr comparison() {
    const Kind k = static_cast<Kind>(pick(kNumericKinds));
    const Var v = numericOf(k);
    // The right side is typed by its own operands, not by the left side:
    // one operand keeps the comparison exact.
    const Expr e = exprOfOwnKind(k, 0);
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    const int op = static_cast<int>(pick(6));
    return {v.name + ops[op] + e.text, [this, v, e, op] {
              const uint64_t x = values_[v.name], y = e.eval();
              switch (op) {
                case 0: return uint64_t{x == y};
                case 1: return uint64_t{x != y};
                case 2: return uint64_t{x < y};
                case 3: return uint64_t{x > y};
                case 4: return uint64_t{x <= y};
                default: return uint64_t{x >= y};
              }
            }};
  }
  // Only variables of kind k and constants: a comparison is made in the
  // kind of its left side.
  Expr exprOfOwnKind(Kind k, int depth) {
    const uint64_t mask = maskOf(k);
    if (depth == 0 || pick(2) == 0) {
      if (pick(2) == 0) {
        const uint64_t c = constant(k);
        return {std::to_string(c), [c] { return c; }};
      }
      return read(numericOf(k));
    }
    Expr a = exprOfOwnKind(k, depth - 1), b = exprOfOwnKind(k, depth - 1);
    const char op = "+-"[pick(2)];
    return {a.text + op + b.text, [a, b, op, mask] {
              const uint64_t x = a.eval(), y = b.eval();
              return (op == '+' ? x + y : x - y) & mask;
            }};
  }
  Expr condition() {
    switch (pick(4)) {
      case 0: {
        if (pick(3) == 0) return readElement(arrayOf(kBoolean));
        const Var f{"F" + std::to_string(pick(2)), kBoolean};
        return read(f);
      }
      case 1: {
        Expr a = comparison(), b = comparison();
        const bool both = pick(2) == 0;
        return {a.text + (both ? " AND " : " OR ") + b.text, [a, b, both] {
                  const bool x = a.eval() != 0, y = b.eval() != 0;
                  return uint64_t{both ? (x && y) : (x || y)};
                }};
      }
      default:
        return comparison();
    }
  }

  // One statement, run on the values at once; bodies of loops and branches
  // are made once and run as often as the program would.
  using Run = std::function<void()>;

  // short: the body of a single-line IF, which the 68QZ64 code jumps over
  // with a byte branch: one term, no call.
  Run assignment(bool short_ = false) {
    if (!short_ && pick(5) == 0) {
      const Var f{"F" + std::to_string(pick(2)), kBoolean};
      const Expr c = condition();
      if (pick(2) == 0) {
        source.push_back("IF " + c.text + " THEN " + f.name + "=1>0 ELSE " + f.name + "=1>2");
      } else {
        source.push_back(f.name + "=" + c.text);
      }
      return [this, f, c] { values_[f.name] = c.eval() != 0; };
    }
    if (!short_ && pick(6) == 0) {
      const VarProc& p = varProcs_[pick(varProcs_.size())];
      const Var arg = numericOf(p.kind);
      source.push_back(p.name + " " + arg.name);
      const Expr value = p.value;
      const uint64_t mask = maskOf(p.kind);
      return [this, arg, value, mask] {
        const uint64_t saved = values_["X"];
        values_["X"] = values_[arg.name];
        values_[arg.name] = value.eval() & mask;
        values_["X"] = saved;
      };
    }
    if (!short_ && pick(5) == 0) {
      // An array element: a BOOLEAN one takes a condition.
      const ArrayOf& a = kArrays[pick(std::size(kArrays))];
      const Index i = index(a);
      const Expr e = a.kind == kBoolean ? condition() : expr(a.kind, 2, true);
      source.push_back(std::string(a.name) + "(" + i.text + ")=" + e.text);
      return [this, a, i, e] {
        const uint64_t at = i.eval();
        const uint64_t v = e.eval();
        values_[element(a, at)] = a.kind == kBoolean ? uint64_t{v != 0} : v & maskOf(a.kind);
      };
    }
    if (!short_ && pick(4) == 0) {
      const std::string t = stringVariables()[pick(4)];
      const SExpr e = pick(3) == 0 ? stringExpr(4, true) : stringCalls();
      source.push_back(t + "=" + e.text);
      return [this, t, e] { strings_[t] = cut(e.eval()); };
    }
    if (!short_ && pick(5) == 0) {
      const Proc& p = procs_[pick(procs_.size())];
      const Expr arg = expr(p.param, 1, true);
      source.push_back(p.name + " " + arg.text);
      const std::vector<Assign> body = p.body;
      const uint64_t argMask = maskOf(p.param);
      return [this, arg, body, argMask] {
        const uint64_t saved = values_["X"];
        values_["X"] = arg.eval() & argMask;
        for (const Assign& a : body) values_[a.target.name] = a.value.eval() & maskOf(a.target.kind);
        values_["X"] = saved;
      };
    }
    const Var v = anyNumericGlobal();
    const Expr e = short_ ? expr(v.kind, 1, false) : expr(v.kind, 3, true);
    source.push_back(v.name + "=" + e.text);
    return [this, v, e] { values_[v.name] = e.eval() & maskOf(v.kind); };
  }

  std::vector<Run> block(int depth) {
    std::vector<Run> runs;
    const int n = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < n; ++i) runs.push_back(statementRun(depth));
    return runs;
  }
  static void runAll(const std::vector<Run>& runs) {
    for (const Run& r : runs) r();
  }

  Run statementRun(int depth) {
    const uint64_t kind = depth >= 2 ? 0 : pick(6);
    switch (kind) {
      case 1: {  // IF ... THEN one statement
        const Expr c = condition();
        const std::size_t at = source.size();
        const Run body = assignment(true);
        source[at] = "IF " + c.text + " THEN " + source[at];
        return [c, body] {
          if (c.eval()) body();
        };
      }
      case 2: {  // block IF with ELSE
        const Expr c = pick(3) == 0 ? stringComparison() : condition();
        source.push_back("IF " + c.text);
        const std::vector<Run> yes = block(depth + 1);
        source.push_back("ELSE");
        const std::vector<Run> no = block(depth + 1);
        source.push_back("ENDIF");
        return [c, yes, no] { runAll(c.eval() ? yes : no); };
      }
      case 3: {  // WHILE with its own counter
        const std::string w = "W" + std::to_string(depth);
        const uint64_t n = pick(5);
        source.push_back(w + "=0");
        source.push_back("WHILE " + w + "<" + std::to_string(n));
        source.push_back(w + "=" + w + "+1");
        const std::vector<Run> body = block(depth + 1);
        source.push_back("ENDWHILE");
        return [this, w, n, body] {
          values_[w] = 0;
          while (values_[w] < n) {
            values_[w] += 1;
            runAll(body);
          }
        };
      }
      case 4: {  // FOR over a short range
        const std::string c = "C" + std::to_string(depth);
        if (pick(2) == 0) return forWithExpressionStep(c, depth);
        const uint64_t from = pick(300), count = 1 + pick(4);
        source.push_back("FOR " + c + "=" + std::to_string(from) + " TO " + std::to_string(from + count - 1));
        const std::vector<Run> body = block(depth + 1);
        source.push_back("NEXT");
        return [count, body] {
          for (uint64_t i = 0; i < count; ++i) runAll(body);
        };
      }
      default:
        return assignment();
    }
  }

  // A FOR whose STEP is an expression of its variable or the counting
  // function NC: the step is evaluated once per pass, after the end test,
  // and that value steps and tests the wrap past the INTEGER's top.
  Run forWithExpressionStep(const std::string& c, int depth) {
    const uint64_t from = pick(300), limit = from + pick(40), how = pick(3);
    const std::string step = how == 0 ? c + "+1" : how == 1 ? c + " MOD 3+1" : "NC";
    source.push_back("FOR " + c + "=" + std::to_string(from) + " TO " + std::to_string(limit) + " STEP " + step);
    const std::vector<Run> body = block(depth + 1);
    source.push_back("NEXT");
    return [this, from, limit, how, body] {
      uint64_t v = from;
      for (;;) {
        runAll(body);
        if (v >= limit) return;
        uint64_t t = 0;
        if (how == 0) {
          t = (v + 1) & 0xFFFF;
        } else if (how == 1) {
          t = v % 3 + 1;
        } else {
          values_["N0"] = (values_["N0"] + 1) & 0xFFFF;
          t = values_["N0"] % 3 + 1;
        }
        v = (v + t) & 0xFFFF;
        if (v < t || v > limit) return;
      }
    };
  }

  void statement(int depth) { statementRun(depth)(); }

  // ---- A constant wider than the assignment's type, leftmost, divided by
  // or taken MOD a wider variable: the constant is first cut to the
  // assignment's type, the operation is done in the wider one, and the
  // result is cut again (BYTE B=1000/E with E=46 gives 232/46 = 5).
  std::mt19937 wide_;
  std::vector<Run> wideBody_;  // PW's statements, run at every call

  uint64_t widePick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(wide_); }
  Var wideGlobal(Kind k) {
    const char* prefix = k == kByte ? "B" : k == kInteger ? "I" : k == kLongint ? "L" : "E";
    return {prefix + std::to_string(widePick(3)), k};
  }

  // Above the top of kind k: a known troublemaker or a number of 16, 32 or
  // 63 bits.
  uint64_t wideConstant(Kind k) {
    static constexpr uint64_t kKnown[] = {1000, 65535, 65536, 70000, 100000, 4294967295u, 4294967296u};
    for (;;) {
      uint64_t v = 0;
      switch (widePick(4)) {
        case 0: v = kKnown[widePick(std::size(kKnown))]; break;
        case 1: v = widePick(uint64_t{1} << 16); break;
        case 2: v = widePick(uint64_t{1} << 32); break;
        default: v = widePick(uint64_t{1} << 63); break;
      }
      if (v > maskOf(k)) return v;
    }
  }
  static Kind widerThan(Kind k, uint64_t pick) { return static_cast<Kind>(k + 1 + pick % (kExtended - k)); }

  // "c/V", "c MOD V" or either followed by " MOD c2", computed for target
  // kind k against the wider variable v.
  Expr wideExpr(Kind k, const Var& v) {
    const uint64_t c = wideConstant(k);
    const bool div = widePick(2) == 0;
    const uint64_t after = widePick(3) == 0 ? 1 + widePick(250) : 0;
    std::string text = std::to_string(c) + (div ? "/" : " MOD ") + v.name;
    if (after != 0) text += " MOD " + std::to_string(after);
    return {text, [this, c, div, after, k, v] {
              const uint64_t x = c & maskOf(k), y = values_[v.name];
              uint64_t r = div ? (y == 0 ? maskOf(v.kind) : x / y) : (y == 0 ? x : x % y);
              if (after != 0) r %= after;
              return r;
            }};
  }

  // A procedure whose frame and REGISTER variables take such values, against
  // wider frame, REGISTER and global variables; what it assigns it leaves in
  // globals of the same kinds.
  void makeWideProcedure() {
    const std::vector<std::pair<std::string, Var>> locals = {
        {"BYTE LB", {"LB", kByte}},          {"INTEGER LI", {"LI", kInteger}},
        {"LONGINT LL", {"LL", kLongint}},    {"INTEGER DI", {"DI", kInteger}},
        {"LONGINT DL", {"DL", kLongint}},    {"EXTENDED DE", {"DE", kExtended}},
        {"REGISTER BYTE RB", {"RB", kByte}}, {"REGISTER INTEGER RI", {"RI", kInteger}},
        {"REGISTER LONGINT RL", {"RL", kLongint}}, {"REGISTER INTEGER QI", {"QI", kInteger}},
        {"REGISTER LONGINT QL", {"QL", kLongint}}, {"REGISTER EXTENDED QE", {"QE", kExtended}}};
    source.push_back("PROCEDURE PW");
    for (const auto& l : locals) source.push_back(l.first);
    source.push_back("BEGIN");
    // The divisors first, never 0.
    for (const Var& d : std::vector<Var>{{"DI", kInteger}, {"DL", kLongint}, {"DE", kExtended},
                                         {"QI", kInteger}, {"QL", kLongint}, {"QE", kExtended}}) {
      const uint64_t value = 1 + widePick(widePick(2) == 0 ? 300 : maskOf(d.kind) >> 1);
      source.push_back(d.name + "=" + std::to_string(value));
      wideBody_.push_back([this, d, value] { values_[d.name] = value; });
    }
    static const Var kTargets[] = {{"LB", kByte}, {"LI", kInteger}, {"LL", kLongint},
                                   {"RB", kByte}, {"RI", kInteger}, {"RL", kLongint}};
    std::vector<Var> assigned;
    const int n = 3 + static_cast<int>(widePick(4));
    for (int i = 0; i < n; ++i) {
      const Var t = kTargets[widePick(std::size(kTargets))];
      const Kind w = widerThan(t.kind, widePick(3));
      const uint64_t where = widePick(3);
      const std::string prefix = where == 0 ? "D" : where == 1 ? "Q" : "";
      const Var v = prefix.empty() ? wideGlobal(w)
                                   : Var{prefix + std::string(w == kInteger ? "I" : w == kLongint ? "L" : "E"), w};
      const Expr e = wideExpr(t.kind, v);
      source.push_back(t.name + "=" + e.text);
      wideBody_.push_back([this, t, e] { values_[t.name] = e.eval() & maskOf(t.kind); });
      if (std::find_if(assigned.begin(), assigned.end(), [&](const Var& a) { return a.name == t.name; }) ==
          assigned.end())
        assigned.push_back(t);
    }
    for (const Var& t : assigned) {
      const Var g = wideGlobal(t.kind);
      source.push_back(g.name + "=" + t.name);
      wideBody_.push_back([this, g, t] { values_[g.name] = values_[t.name]; });
    }
    source.push_back("END");
  }

  // Global assignments of the same shape, and calls of PW.
  void wideStatements() {
    const int n = 2 + static_cast<int>(widePick(4));
    for (int i = 0; i < n; ++i) {
      if (widePick(3) == 0) {
        source.push_back("PW");
        for (const Run& r : wideBody_) r();
        continue;
      }
      const Var t = wideGlobal(static_cast<Kind>(widePick(3)));
      const Var v = wideGlobal(widerThan(t.kind, widePick(3)));
      const Expr e = wideExpr(t.kind, v);
      source.push_back(t.name + "=" + e.text);
      values_[t.name] = e.eval() & maskOf(t.kind);
    }
  }

  // ---- Names that begin with a routine's name. Variables named after each
  // routine of the runtime headers and of the program, with a suffix, are
  // assigned (with a blank at the routine's end now and then: P0 1=5 is
  // P01=5) and added to a printed global of their kind; routines whose names
  // are prefixes of one another, declared in both orders, are each called by
  // their own name. Also from a stream of their own.
  std::mt19937 names_;
  struct Named {
    Var var;
    std::string routine;   // the routine's name the variable's begins with
    bool element = false;  // an ARRAY of 4, assigned and read at one index
  };
  std::vector<Named> named_;
  struct PrefixProc {
    std::string name;
    bool param;  // N:INTEGER
    uint64_t add;
  };
  std::vector<PrefixProc> prefixProcs_;

  uint64_t namesPick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(names_); }

  // The routines the runtime headers of both targets declare.
  static std::vector<std::string> runtimeRoutines() {
    std::set<std::string> names;
    for (const char* header : {"Runtime65VU24.hdr.bas", "Runtime68QZ64.hdr.bas"}) {
      std::ifstream in(std::string(TAVOLIA_SOURCE_DIR) + "/resources/CorvanicLibrary/" + header);
      EXPECT_TRUE(in.good()) << header;
      for (std::string line; std::getline(in, line);) {
        for (const std::string word : {"PROCEDURE ", "FUNCTION "}) {
          if (line.rfind(word, 0) != 0) continue;
          std::size_t end = word.size();
          while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
          names.insert(line.substr(word.size(), end - word.size()));
        }
      }
    }
    EXPECT_GE(names.size(), 15u);
    return {names.begin(), names.end()};
  }

  // An expression reads the variable back: its name holds no operator word
  // (HIWORD and RESTORE hold OR), where the scanner ends a name.
  static bool readsBack(const std::string& name) {
    bas_ScanText = Text(name);
    bas_ScanPos = 1;
    bas_LoadScanChar();
    bas_ScanIdentifier();
    return bas_ScanPos == static_cast<int64_t>(name.size()) + 1;
  }

  void makeNamedAfterRoutines() {
    std::vector<std::string> routines = runtimeRoutines();
    for (const char* own : {"P0", "P1", "V0", "V1", "Q0", "Q1", "Q2", "T0", "T1", "NC", "PW"})
      routines.push_back(own);
    static const char* const kSuffixes[] = {"1", "S", "X", "0", "_2"};
    for (const std::string& r : routines) {
      Named n;
      n.routine = r;
      n.var = {r + kSuffixes[namesPick(std::size(kSuffixes))], static_cast<Kind>(namesPick(kNumericKinds))};
      n.element = r.size() == 2 && namesPick(3) == 0;
      source.push_back((n.element ? "ARRAY " : "") + typeName(n.var.kind) + " " + n.var.name + (n.element ? "(3)" : ""));
      named_.push_back(n);
    }
    // KA before KAn, and KBn before KB: the shorter takes an argument now
    // and then, which the longer never gives it.
    for (const std::string base : {"KA", "KB"}) {
      PrefixProc shorter{base, namesPick(2) == 0, 1 + namesPick(200)};
      PrefixProc longer{base + std::to_string(namesPick(10)), false, 1 + namesPick(200)};
      for (const PrefixProc& p : base == "KA" ? std::vector{shorter, longer} : std::vector{longer, shorter}) {
        source.push_back("PROCEDURE " + p.name + (p.param ? "(N:INTEGER)" : ""));
        source.push_back("BEGIN");
        source.push_back("I2=I2*3+" + std::string(p.param ? "N" : std::to_string(p.add)));
        source.push_back("END");
        prefixProcs_.push_back(p);
      }
    }
  }

  void namedStatements() {
    for (const Named& n : named_) {
      const uint64_t c = namesPick(3) == 0 ? names_() & maskOf(n.var.kind) : namesPick(300) & maskOf(n.var.kind);
      const std::string index = n.element ? "(" + std::to_string(namesPick(4)) + ")" : "";
      const std::string target = n.var.name + index;
      const bool digitSuffix = std::isdigit(static_cast<unsigned char>(n.var.name[n.routine.size()])) != 0;
      const std::string written = digitSuffix && !n.element && namesPick(2) == 0
                                      ? n.routine + " " + n.var.name.substr(n.routine.size())
                                      : target;
      source.push_back(written + "=" + std::to_string(c));
      if (!readsBack(n.var.name)) continue;
      const char* prefix = n.var.kind == kByte ? "B" : n.var.kind == kInteger ? "I" : n.var.kind == kLongint ? "L" : "E";
      const std::string g = prefix + std::to_string(namesPick(3));
      source.push_back(g + "=" + g + "+" + target);
      values_[g] = (values_[g] + c) & maskOf(n.var.kind);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      const PrefixProc& p = prefixProcs_[namesPick(prefixProcs_.size())];
      uint64_t add = p.add;
      if (p.param) {
        add = namesPick(300);
        source.push_back(p.name + "(" + std::to_string(add) + ")");
      } else {
        source.push_back(p.name);
      }
      values_["I2"] = (values_["I2"] * 3 + add) & 0xFFFF;
    }
  }

  // ---- Procedures whose REGISTER or PRIVATE parameter, of any width, lies
  // outside a frame of any size, called with arguments that hold negated
  // constants on either side of an operator or on both: an argument is
  // typed by its own operands, and a negated constant keeps its value where
  // it meets a wider operand.
  std::mt19937 frames_;
  struct FrameProc {
    std::string name;
    Kind param, frame;
    uint64_t add;
    Var into;  // the global of the frame's kind that takes J
  };
  std::vector<FrameProc> frameProcs_;

  uint64_t framePick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(frames_); }
  Var frameGlobal(Kind k) {
    const char* prefix = k == kByte ? "B" : k == kInteger ? "I" : k == kLongint ? "L" : "E";
    return {prefix + std::to_string(framePick(3)), k};
  }

  void makeFrameProcedures() {
    for (int k = 0; k < 2; ++k) {
      FrameProc f;
      f.name = "PF" + std::to_string(k);
      f.param = static_cast<Kind>(framePick(kNumericKinds));
      f.frame = static_cast<Kind>(framePick(kNumericKinds));
      f.add = 1 + framePick(9);
      f.into = frameGlobal(f.frame);
      source.push_back("PROCEDURE " + f.name + "(" + (framePick(3) == 0 ? "PRIVATE" : "REGISTER") +
                       " D:" + typeName(f.param) + ")");
      source.push_back("REGISTER BYTE C");
      source.push_back(typeName(f.frame) + " J");
      source.push_back("BEGIN");
      source.push_back("C=" + std::to_string(f.add));
      source.push_back("J=D+C");
      source.push_back(f.into.name + "=J");
      source.push_back("END");
      frameProcs_.push_back(f);
    }
  }

  // An operand: a negated constant of any width, or a variable, with the
  // kind it has on its own.
  struct Operand {
    std::string text;
    Kind kind;
    bool negated;
    uint64_t constant;  // c of -c
    std::string variable;
  };
  Operand frameOperand(bool negated) {
    if (!negated) {
      const Var v = frameGlobal(static_cast<Kind>(framePick(kNumericKinds)));
      return {v.name, v.kind, false, 0, v.name};
    }
    uint64_t c = 0;
    switch (framePick(4)) {
      case 0: c = 1 + framePick(0xFF); break;
      case 1: c = 1 + framePick(0xFFFF); break;
      case 2: c = 1 + framePick(0xFFFFFFFF); break;
      default: c = 1 + framePick(uint64_t{1} << 62); break;
    }
    const Kind k = c <= 0xFF ? kByte : c <= 0xFFFF ? kInteger : c <= 0xFFFFFFFF ? kLongint : kExtended;
    return {"-" + std::to_string(c), k, true, c, ""};
  }

  // Calls of the frame procedures. The argument is a variable of the
  // parameter's kind, one negated constant, or two operands of which one or
  // both are negated constants, computed in the wider kind.
  void frameStatements() {
    const int n = 2 + static_cast<int>(framePick(3));
    for (int i = 0; i < n; ++i) {
      const FrameProc& f = frameProcs_[framePick(frameProcs_.size())];
      std::string text;
      uint64_t d = 0;
      switch (framePick(4)) {
        case 0: {
          const Var arg = frameGlobal(f.param);
          text = arg.name;
          d = values_[arg.name];
          break;
        }
        case 1: {
          const Operand a = frameOperand(true);
          text = a.text;
          d = 0 - a.constant;
          break;
        }
        default: {
          const uint64_t sides = framePick(3);  // 0: both negated, 1: the left, 2: the right
          const Operand a = frameOperand(sides != 2), b = frameOperand(sides != 1);
          static const char* const ops[] = {"+", "-", "*", "/", " MOD "};
          const int op = static_cast<int>(framePick(5));
          text = a.text + ops[op] + b.text;
          const uint64_t mask = maskOf(std::max(a.kind, b.kind));
          auto value = [this, mask](const Operand& o) { return (o.negated ? 0 - o.constant : values_[o.variable]) & mask; };
          const uint64_t x = value(a), y = value(b);
          switch (op) {
            case 0: d = x + y; break;
            case 1: d = x - y; break;
            case 2: d = x * y; break;
            case 3: d = y == 0 ? mask : x / y; break;
            default: d = y == 0 ? x : x % y; break;
          }
          d &= mask;
          break;
        }
      }
      source.push_back(f.name + " " + text);
      values_[f.into.name] = ((d & maskOf(f.param)) + f.add) & maskOf(f.frame);
    }
  }

  // ---- STRING values: sums cut to 255 characters, as the runtimes do.
  static constexpr std::size_t kStringMax = 255;
  static std::string cut(std::string s) {
    if (s.size() > kStringMax) s.resize(kStringMax);
    return s;
  }
  static std::vector<std::string> stringVariables() { return {"S0", "S1", "S2", "SG"}; }

  // A constant of 0 to 3 letters: the empty one, one letter and a run of
  // one letter are the optimizer's own cases.
  SExpr stringConstant() {
    std::string c;
    const uint64_t n = pick(4);
    for (uint64_t i = 0; i < n; ++i) c += "ABKQ"[pick(pick(2) == 0 ? 1 : 4)];
    return {"\"" + c + "\"", [c] { return c; }};
  }

  void makeStringFunction(int k) {
    StringFunc f;
    f.name = "T" + std::to_string(k);
    f.param = "Y" + std::to_string(k);
    const uint64_t kind = pick(5);
    source.push_back("FUNCTION " + f.name + "(" + f.param + ":STRING):STRING");
    if (kind == 2) source.push_back("STRING L");
    if (kind == 3) source.push_back("PRIVATE STRING L");
    source.push_back("BEGIN");
    stringParam_ = f.param;
    f.body = stringExpr(4, false);
    stringParam_.reset();
    f.holder = kind == 0 ? "" : kind == 1 ? f.param : kind == 4 ? "SG" : "L";
    if (f.holder.empty()) {
      source.push_back("RESULT " + f.body.text);
    } else {
      source.push_back(f.holder + "=" + f.body.text);
      source.push_back("RESULT " + f.holder);
    }
    source.push_back("END");
    stringFuncs_.push_back(f);
  }

  SExpr callOf(const StringFunc& f, const SExpr& arg) {
    return {f.name + "(" + arg.text + ")", [this, f, arg] {
              const std::string x = arg.eval();
              const std::string saved = strings_[f.param];
              strings_[f.param] = x;
              const std::string r = cut(f.body.eval());
              if (f.holder == "SG") strings_["SG"] = r;
              strings_[f.param] = saved;
              return r;
            }};
  }

  // A sum of up to `terms` STRING terms. A number stands only behind a
  // STRING, which makes it one.
  SExpr stringExpr(int terms, bool allowCalls) {
    SExpr sum = stringTerm(allowCalls, true);
    const int n = static_cast<int>(pick(static_cast<uint64_t>(terms)));
    for (int i = 0; i < n; ++i) {
      const SExpr left = sum, right = stringTerm(allowCalls, false);
      sum = {left.text + "+" + right.text, [left, right] {
               const std::string a = left.eval();
               const std::string b = right.eval();
               return cut(a + b);
             }};
    }
    return sum;
  }
  SExpr stringTerm(bool allowCalls, bool first) {
    switch (pick(allowCalls && callDepth_ < 2 ? 6 : 4)) {
      case 0: return stringConstant();
      case 1:
        if (stringParam_) {
          const std::string y = *stringParam_;
          return {y, [this, y] { return strings_[y]; }};
        }
        [[fallthrough]];
      case 2: {
        const std::string v = stringVariables()[pick(4)];
        return {v, [this, v] { return strings_[v]; }};
      }
      case 3: {
        if (first) return stringConstant();
        const Var v = numericOf(static_cast<Kind>(pick(3)));
        return {v.name, [this, v] { return std::to_string(values_[v.name]); }};
      }
      default:
        return stringCall();
    }
  }
  // A call whose argument may hold calls again (F(G(H(S))) at most).
  SExpr stringCall() {
    const StringFunc& f = stringFuncs_[pick(stringFuncs_.size())];
    ++callDepth_;
    const SExpr arg = callDepth_ < 3 && pick(3) == 0 ? stringCall() : stringExpr(2, true);
    --callDepth_;
    return callOf(f, arg);
  }
  // A sum of two to four terms, most of them calls: results that meet.
  SExpr stringCalls() {
    SExpr sum = stringCall();
    const int n = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < n; ++i) {
      const SExpr left = sum, right = pick(4) == 0 ? stringTerm(true, false) : stringCall();
      sum = {left.text + "+" + right.text, [left, right] {
               const std::string a = left.eval();
               const std::string b = right.eval();
               return cut(a + b);
             }};
    }
    return sum;
  }
  Expr stringComparison() {
    const SExpr a = stringCalls(), b = pick(2) == 0 ? stringCalls() : stringExpr(3, true);
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    const int op = static_cast<int>(pick(6));
    return {a.text + ops[op] + b.text, [a, b, op] {
              const std::string x = a.eval();
              const std::string y = b.eval();
              const int c = x.compare(y);
              switch (op) {
                case 0: return uint64_t{c == 0};
                case 1: return uint64_t{c != 0};
                case 2: return uint64_t{c < 0};
                case 3: return uint64_t{c > 0};
                case 4: return uint64_t{c <= 0};
                default: return uint64_t{c >= 0};
              }
            }};
  }
};

// Seed, target.
class OptimizerCoreGeneratedRuns : public OptimizerCoreRunTest,
                                   public ::testing::WithParamInterface<std::tuple<int, int64_t>> {};

TEST_P(OptimizerCoreGeneratedRuns, MatchTheReference) {
  const auto [seed, target] = GetParam();
  ProgramMaker maker(static_cast<uint32_t>(seed) * 7919u + 17u);
  maker.make(seed);
  const Pair p = runBoth(maker.source, target);
  EXPECT_EQ(joined(p.on.Lines), joined(p.off.Lines)) << joined(maker.source) << p.on.Assembly;
  EXPECT_EQ(joined(p.off.Lines), joined(maker.expected)) << joined(maker.source);
  EXPECT_LE(p.on.Instructions, p.off.Instructions);
}

INSTANTIATE_TEST_SUITE_P(Seeds, OptimizerCoreGeneratedRuns,
                         ::testing::Combine(::testing::Range(0, 200), ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// Lines behind a jump that must stay.

TEST_F(OptimizerCoreRunTest, PromemContinuesAtItsAddress) {
  struct Case {
    int64_t target;
    const char* address;
    const char* org;
  };
  for (const Case& c : {Case{2, "$5000", "ORG  $5000"}, Case{3, "$30000", "ORG$30000"}}) {
    SCOPED_TRACE(c.target);
    const Pair p = runBoth(
        {"PROGRAM MOVED", "INTEGER I", "BEGIN", "I=6", std::string("PROMEM ") + c.address, "I=I*7", "PRINT I", "END"},
        c.target);
    EXPECT_EQ(joined(p.off.Lines), "42\n");
    EXPECT_EQ(joined(p.on.Lines), "42\n");
    EXPECT_NE(p.on.Assembly.find(c.org), std::string::npos) << p.on.Assembly;
  }
}

TEST_F(OptimizerCoreRunTest, DataBetweenStatementsIsJumpedOverAndKept) {
  for (int64_t target : {2, 3}) {
    SCOPED_TRACE(target);
    const Pair p = runBoth({"PROGRAM JUMPS", "BYTE A", "BEGIN", "DATAMEM", "A=1", "GOTO 10", "DATA BYTE 7,8,9",
                            "DATA STRING \"AB\"", "10 A=A+2", "PRINT A", "END"},
                           target);
    EXPECT_EQ(joined(p.off.Lines), "3\n");
    EXPECT_EQ(joined(p.on.Lines), "3\n");
    const std::vector<std::string> code = codeLines(p.on.Assembly);
    EXPECT_NE(std::find(code.begin(), code.end(), "DCB7,8,9"), code.end()) << p.on.Assembly;
    EXPECT_NE(std::find(code.begin(), code.end(), "BST\"AB\""), code.end()) << p.on.Assembly;
  }
}

}  // namespace
}  // namespace tav
