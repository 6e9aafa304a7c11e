// Corvanic's driver; see driver.h.
#include "basic/driver.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "basic/emit.h"
#include "basic/linecompiler.h"
#include "basic/optimizer/optimizer.h"
#include "basic/report.h"
#include "basic/results.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/vocabulary.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/hostmemory.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

constexpr char kCR = '\r';

// The names the program's own lines define around the runtime.
constexpr std::string_view kEndOfData = "ENDOFDATA";
constexpr std::string_view kStartRuntime = "STARTRUNTIME";
constexpr std::string_view kEndOfVar = "ENDOFVAR";
constexpr std::string_view kEndOfArray = "ENDOFARRAY";
constexpr std::string_view kProdosBuffer = "IOBUFPRODOS";

std::string label(std::string_view name) { return std::string("LBL  ").append(name); }
std::string equate(std::string_view name, std::string_view value) {
  return std::string("EQU  ").append(name).append(",").append(value);
}

struct TargetTexts {
  std::string_view org;
  bool prodosBuffer;  // the 65C02's file buffer is named in the header
  std::string_view symbols;
  std::string_view runtimeHeader;
  std::string_view runtime;
  // The lowest address a program header's ORG takes: the 68QZ64's symbol
  // file ends with the runtime's first instruction (JSR RT.START at $10000,
  // six bytes), which an ORG cannot go back over. The 65 targets' symbol
  // files hold no code, so their first ORG moves the start itself: -1.
  int64_t lowestStart;
};

TargetTexts targetTexts() {
  if (bas_Target == bas_Target68QZ64)
    return {"ORG  $10000", false, "INS  Runtime68QZ64.sym.asm", "USESRuntime68QZ64.hdr.bas", "INS  Runtime68QZ64.asm",
            0x10006};
  if (bas_Target == bas_Target65VU24)
    return {"ORG  $1000", false, "INS  Runtime65VU24.sym.asm", "USESRuntime65VU24.hdr.bas", "INS  Runtime65VU24.asm",
            -1};
  return {"ORG  $1000", true, "INS  Runtime65c02.sym.asm", "USESRuntime65c02.hdr.bas", "INS  Runtime65c02.asm", -1};
}

void out(std::string_view a, std::string_view b = {}, std::string_view c = {}) { bas_OutputLines.append(a, b, c); }

void writeHeader(const TargetTexts& t, const std::string& outputName) {
  const std::string& col = bas_LabelColumn.Elements;
  out(";        ", outputName, "\r");
  out(col, t.org);
  if (t.prodosBuffer) out(col, equate(kProdosBuffer, "$BF00"));
  out(col, t.symbols, "\r");
}

void writeTail(const TargetTexts& t) {
  const std::string& col = bas_LabelColumn.Elements;
  // Procedures that came first were jumped over to a main program that has
  // no code of its own: it is the end.
  if (bas_LeadingJump == 1) out(col, label(voc::PROGRAM));
  if (bas_ProgramKind == 1 && bas_Target == bas_Target65VU24) out(col, voc::JSREXITTOSHELL);  // see the COMMAND's END
  out(col, bas_ProgramKind == 1 ? voc::JMPhex1000 : voc::JMPEXITTOSHELL);
  if (bas_DataMem != 1) {
    out("\r", col, label(voc::DATA));
    for (const Text& d : bas_DataLines) out(col, d.Elements);
  }
  out(col, label(kEndOfData), "\r");
  out(col, label(kStartRuntime));
  out(col, t.runtime);
  out("");
  if (bas_VarMemory == -1) out(col, label(voc::VAR));
  out(col, equate(kEndOfVar, std::string(voc::VARplusHex).append(hextext(bas_VarOffset).Elements)));
  if (bas_Target == bas_Target68QZ64) {
    if (bas_ArrayMemory == -1) out(col, equate(voc::ARRAY, kEndOfVar));
    out(col, equate(kEndOfArray, std::string(voc::ARRAY).append("+").append(std::to_string(bas_ArrayOffset))));
  }
}

// Free heap memory, whole pages of it, goes back to the system.
void giveBackFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The source's lines as splitlines gives them (CR or LF ends a line; one at
// the very end adds none), last first, in a list of the exact size.
bas_TextList linesLastFirst(const Text& source) {
  const std::string& b = source.Elements;
  const auto ends = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t count = 0;
  for (const char c : b) count += ends(c) ? 1 : 0;
  if (!b.empty() && !ends(b.back())) ++count;
  bas_TextList lines(count);
  std::size_t start = 0;
  for (std::size_t k = count; k-- > 0;) {
    std::size_t end = start;
    while (end < b.size() && !ends(b[end])) ++end;
    lines[k].Elements.assign(b, start, end - start);
    start = end + 1;
  }
  return lines;
}

// One source line of the loop: normalised, compiled, passed on when it had
// no error, and taken out of the listing when it is empty or listed off.
void compileSourceLine() {
  bas_TextList& done = bas_SourceLines.Done;
  bas_TextList& pending = bas_SourceLines.Pending;
  done.push_back(std::move(pending.back()));
  pending.pop_back();
  const std::size_t owner = bas_UsesChain.size();
  if (owner == 0) bas_LineUnit.clear();
  else if (bas_LineUnit != bas_UsesChain[owner - 1].Path) bas_LineUnit = bas_UsesChain[owner - 1].Path;

  bas_SourceLine = trimtext(done.back());
  bas_NormalLine = bas_NormalizeLine(bas_SourceLine);
  done.back() = bas_SourceLine;
  if (bas_NormalLine.empty()) {
    done.pop_back();
  } else {
    bas_LineErrorCount = 0;
    bas_ArgDepth = 0;
    const int64_t listLevel = bas_ListLevel;
    bas_CompileLine(bas_NormalLine);
    if (bas_LineErrorCount == 0) bas_EndStatement();
    bas_SettleResults();
    if (listLevel < 128 || bas_ListLevel < 128) done.pop_back();
  }
  // The line belonged to the innermost library open when it was taken.
  if (owner > 0) bas_UsesChain[owner - 1].Remaining -= 1;
  while (!bas_UsesChain.empty() && bas_UsesChain.back().Remaining <= 0) bas_UsesChain.pop_back();
}

// Which compact lines the feed hands to the window as lines of their own:
// the listing lines of BEGIN and the routines' headers, and every code
// line but empty ones and comments.
bool fedListing(const std::string& line) {
  return line == "BASBEGIN" || line.starts_with("BASPROCEDURE") || line.starts_with("BASFUNCTION");
}
bool emptyOrComment(const std::string& line) { return line.empty() || line.front() == '\'' || line.front() == ';'; }
bool fedToWindow(const std::string& line) {
  return line.starts_with(voc::BAS) ? fedListing(line) : !emptyOrComment(line);
}

// The first of the lines before the INLINE line at `inlineAt` whose
// registers it may read, the line at `from` or a later one: of the last
// ten that are fed (the window it meets, optimizer.h), those after the
// last jump or return, which no register value crosses, unless a label
// between may be reached past it (a routine's entry is reached by calls).
std::size_t windowBefore(const bas_LineStore& lines, uint64_t inlineAt, std::size_t from) {
  std::string line;
  std::size_t at = static_cast<std::size_t>(inlineAt);
  bool reached = false;
  for (int fed = 0; fed < 10 && at > from;) {
    bas_CompactLaidOut(line, lines.view(at - 1));
    if (!reached && (line.starts_with(voc::JMP) || line.starts_with("BRA") || line == voc::RTS)) break;
    if (line.starts_with(voc::LBL)) {
      std::string name = line.substr(voc::LBL.size());
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      reached = reached || !bas_ProcIndexByAssemblerName.contains(name);
    }
    --at;
    if (fedToWindow(line)) ++fed;
  }
  return at;
}

// The plan of what goes out as the compiler wrote it before INLINE lines:
// for each output line whether it is held, for each pair a statement left
// out whether it comes back.
struct HoldPlan {
  std::vector<char> Held;
  std::vector<char> Restored;
};

// The program's lines as the plan looks at them: compact, the lines that
// jump, branch to or call each label, and the names that other lines use
// (a label so named may be reached from anywhere).
struct ProgramLines {
  std::vector<std::string> Compact;
  std::unordered_map<std::string, std::size_t> Labels;
  std::unordered_map<std::string, std::vector<std::size_t>> ReachedFrom;
  std::unordered_set<std::string> NamedElsewhere;
};

ProgramLines programLines(const bas_LineStore& lines) {
  ProgramLines program;
  program.Compact.resize(lines.size());
  std::string name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = program.Compact[i];
    bas_CompactLaidOut(line, lines.view(i));
    if (line.starts_with(voc::BAS) || emptyOrComment(line)) continue;
    const bas_LineFlow flow = bas_InlineLineFlow(line, name);
    if (flow == bas_LineFlow::Label) program.Labels.emplace(name, i);
    if (flow == bas_LineFlow::Jump || flow == bas_LineFlow::Branch || flow == bas_LineFlow::Call) {
      program.ReachedFrom[name].push_back(i);
    } else if (flow == bas_LineFlow::Other) {
      // Every name in an operand: a value, data or an address.
      std::size_t from = std::min<std::size_t>(3, line.size());
      for (std::size_t k = from; k <= line.size(); ++k) {
        const bool part = k < line.size() && (std::isalnum(static_cast<unsigned char>(line[k])) || line[k] == '.' ||
                                              line[k] == '_');
        if (part) continue;
        if (k > from) program.NamedElsewhere.insert(line.substr(from, k - from));
        from = k + 1;
      }
    }
  }
  return program;
}

// The compact code lines of output lines `begin` to `end` (not included)
// as written: with the pairs left out by the statements from `statement`
// on that stood between them back in their places (those before `end`
// too), noted in `pairs` by their numbers.
std::vector<std::string> asWritten(const ProgramLines& program, std::size_t begin, std::size_t end,
                                   uint64_t statement, std::vector<std::size_t>* pairs = nullptr) {
  std::vector<std::string> code;
  auto pair = std::lower_bound(bas_DroppedPairs.begin(), bas_DroppedPairs.end(), uint64_t{begin},
                               [](const bas_DroppedPair& p, uint64_t at) { return p.At < at; });
  for (std::size_t i = begin;; ++i) {
    for (; pair != bas_DroppedPairs.end() && pair->At == i; ++pair) {
      if (pair->Statement < statement) continue;
      code.push_back(pair->First);
      code.push_back(pair->Second);
      if (pairs) pairs->push_back(static_cast<std::size_t>(pair - bas_DroppedPairs.begin()));
    }
    if (i >= end) break;
    const std::string& line = program.Compact[i];
    if (emptyOrComment(line) || line.starts_with(voc::BAS)) continue;
    code.push_back(line);
  }
  return code;
}

// What must hold where: before output line At, the registers and flags
// Needed must be what the compiler's lines leave there.
struct Need {
  std::size_t At;
  uint32_t Needed;
};

// The lines held and pairs restored for one INLINE line's needs.
struct Holding {
  std::vector<std::pair<std::size_t, std::size_t>> Ranges;  // [from, to)
  std::vector<std::size_t> Pairs;
};

constexpr std::size_t kFarthestHold = 400;  // output lines one need may hold

// The returns of the program's own routine at `label`: every RTS its lines
// reach, along its jumps and branches (a jump out of the program's lines
// ends the run). False where a way cannot be followed.
bool routineReturns(const ProgramLines& program, const std::string& label, std::vector<std::size_t>& returns) {
  const auto entry = program.Labels.find(label);
  if (entry == program.Labels.end()) return false;
  std::vector<std::size_t> work = {entry->second};
  std::unordered_set<std::size_t> seen;
  std::string name;
  while (!work.empty()) {
    std::size_t i = work.back();
    work.pop_back();
    for (; i < program.Compact.size(); ++i) {
      if (!seen.insert(i).second) break;
      if (seen.size() > 4 * kFarthestHold) return false;
      const std::string& line = program.Compact[i];
      if (line.starts_with(voc::BAS) || emptyOrComment(line)) continue;
      const bas_LineFlow flow = bas_InlineLineFlow(line, name);
      if (flow == bas_LineFlow::Return) {
        if (line != voc::RTS) return false;
        returns.push_back(i);
        break;
      }
      if (flow == bas_LineFlow::Jump || flow == bas_LineFlow::Branch) {
        const auto to = program.Labels.find(name);
        if (to != program.Labels.end()) work.push_back(to->second);
        if (flow == bas_LineFlow::Jump) break;
      }
    }
  }
  return true;
}

// Holds the lines after line `at` (a label, or a call) up to the need's
// line and the pairs left out between them: what those lines need where
// they begin; nothing where they make a difference of their own (a call not
// followed), which no way to them can prove.
std::optional<uint32_t> holdAfter(const ProgramLines& program, std::size_t at, const Need& need, Holding& holding) {
  std::vector<std::size_t> pairs;
  const std::vector<std::string> code = asWritten(program, at + 1, need.At, 0, &pairs);
  if (!bas_InlineLinesLeaveTheSame(code, need.Needed, 0)) return std::nullopt;
  holding.Ranges.emplace_back(at, need.At);
  holding.Pairs.insert(holding.Pairs.end(), pairs.begin(), pairs.end());
  return code.empty() ? need.Needed : bas_InlineLinesNeedBefore(code, need.Needed);
}

// Proves one need: back from its line to the nearest statement whose lines
// as written leave the needed registers and flags the same however they
// began, which are then held; or to a label, where the lines after it are
// held and what they need is needed on every way to it (its jumps,
// branches and calls, and the line before it), or to the program's first
// line. False where no proof is found within reach.
bool prove(const ProgramLines& program, const Need& need, Holding& holding, std::vector<Need>& work) {
  const std::vector<uint64_t>& starts = bas_StatementStarts;
  auto k = std::lower_bound(starts.begin(), starts.end(), uint64_t{need.At});
  std::string name;
  for (std::size_t i = need.At; i-- > 0;) {
    if (need.At - i > kFarthestHold) return false;
    while (k != starts.begin() && *(k - 1) > i) --k;
    if (k != starts.begin() && *(k - 1) == i) {
      std::vector<std::size_t> pairs;
      const auto statement = static_cast<uint64_t>(k - 1 - starts.begin());
      const std::vector<std::string> code = asWritten(program, i, need.At, statement, &pairs);
      if (!code.empty() && bas_InlineLinesLeaveTheSame(code, need.Needed)) {
        holding.Ranges.emplace_back(i, need.At);
        holding.Pairs.insert(holding.Pairs.end(), pairs.begin(), pairs.end());
        return true;
      }
    }
    const std::string& line = program.Compact[i];
    if (line.starts_with(voc::BAS) || emptyOrComment(line)) continue;
    const bas_LineFlow flow = bas_InlineLineFlow(line, name);
    if (flow == bas_LineFlow::Jump || flow == bas_LineFlow::Return) return false;
    if (flow == bas_LineFlow::Call && program.Labels.contains(name)) {
      // A call of the program's own routine: what the lines after it need
      // is needed where the routine returns.
      std::vector<std::size_t> returns;
      const std::optional<uint32_t> before = holdAfter(program, i, need, holding);
      if (!before) return false;
      if (*before == 0) return true;
      // A POP leaves by another return than the routine's own.
      if (bas_ProgramPops || !routineReturns(program, name, returns)) return false;
      for (const std::size_t r : returns) {
        holding.Ranges.emplace_back(r, r + 1);
        work.push_back({r, *before});
      }
      return true;
    }
    if (flow != bas_LineFlow::Label) continue;
    const std::optional<uint32_t> before = holdAfter(program, i, need, holding);
    if (!before) return false;
    if (*before == 0) return true;
    if (program.NamedElsewhere.contains(name)) return false;
    if (const auto from = program.ReachedFrom.find(name); from != program.ReachedFrom.end()) {
      for (const std::size_t j : from->second) {
        holding.Ranges.emplace_back(j, j + 1);
        work.push_back({j, *before});
      }
    }
    // The line before the label, unless it jumps or returns.
    std::size_t p = i;
    while (p > 0 && (program.Compact[p - 1].starts_with(voc::BAS) || emptyOrComment(program.Compact[p - 1]))) --p;
    if (p > 0) {
      const bas_LineFlow previous = bas_InlineLineFlow(program.Compact[p - 1], name);
      if (previous != bas_LineFlow::Jump && previous != bas_LineFlow::Return) work.push_back({i, *before});
    }
    return true;
  }
  // Back at the program's first line: it begins as the machine starts.
  std::vector<std::size_t> pairs;
  if (!bas_InlineLinesLeaveTheSame(asWritten(program, 0, need.At, 0, &pairs), need.Needed, 0)) return false;
  holding.Ranges.emplace_back(0, need.At);
  holding.Pairs.insert(holding.Pairs.end(), pairs.begin(), pairs.end());
  return true;
}

// Everything one INLINE line needs, proven; false where a need is not.
bool proveAll(const ProgramLines& program, Need first, Holding& holding) {
  std::vector<Need> work = {first};
  std::unordered_map<std::size_t, uint32_t> done;
  for (int steps = 0; !work.empty(); ++steps) {
    if (steps > 256) return false;
    Need need = work.back();
    work.pop_back();
    uint32_t& had = done[need.At];
    if ((need.Needed & ~had) == 0) continue;
    need.Needed |= had;
    had = need.Needed;
    if (!prove(program, need, holding, work)) return false;
  }
  return true;
}

// The plan for all INLINE lines. Each run of INLINE lines reads some
// registers and flags (bas_InlineLinesRead); those must be what the lines
// the compiler wrote leave there, whatever the optimizer does before: the
// lines that compute them are held as written. Where that cannot be proven,
// the lines before it that the window meets are held, back to the last jump
// or return (windowBefore).
HoldPlan holdPlan(const bas_LineStore& lines) {
  HoldPlan plan;
  const std::vector<uint64_t>& inlineLines = bas_InlineLines;
  if (inlineLines.empty()) return plan;
  plan.Held.assign(lines.size(), 0);
  plan.Restored.assign(bas_DroppedPairs.size(), 0);
  const ProgramLines program = programLines(lines);
  std::size_t from = 0;
  for (std::size_t k = 0; k < inlineLines.size();) {
    const auto at = static_cast<std::size_t>(inlineLines[k]);
    // The run of INLINE lines from here: nothing of the compiler's between.
    std::vector<std::string> run;
    std::size_t next = k;
    for (std::size_t i = at; i < lines.size(); ++i) {
      const std::string& line = program.Compact[i];
      if (next < inlineLines.size() && inlineLines[next] == i) {
        run.push_back(line);
        next += 1;
      } else if (!line.starts_with(voc::BAS) && !emptyOrComment(line)) {
        break;
      }
    }
    const uint32_t needed = bas_InlineLinesRead(run);
    Holding holding;
    if (needed != 0 && !proveAll(program, {at, needed}, holding)) {
      // Each register and flag that can be proven on its own is; for the
      // others the window's hold stands as well.
      holding = {};
      for (uint32_t bit = 1; bit <= needed; bit <<= 1) {
        Holding one;
        if ((needed & bit) != 0 && proveAll(program, {at, bit}, one)) {
          holding.Ranges.insert(holding.Ranges.end(), one.Ranges.begin(), one.Ranges.end());
          holding.Pairs.insert(holding.Pairs.end(), one.Pairs.begin(), one.Pairs.end());
        }
      }
      holding.Ranges.emplace_back(windowBefore(lines, at, from), at);
    }
    for (const auto& [begin, end] : holding.Ranges)
      for (std::size_t i = begin; i < end; ++i) plan.Held[i] = 1;
    for (const std::size_t p : holding.Pairs) plan.Restored[p] = 1;
    from = static_cast<std::size_t>(inlineLines[next - 1]) + 1;
    k = next;
  }
  // The person's lines themselves go out as written in any case.
  for (const uint64_t i : inlineLines) plan.Held[static_cast<std::size_t>(i)] = 0;
  return plan;
}

// The optimizer feed: every generated line back to its compact form. The
// lines as they were come back for the report.
bas_LineStore optimizerPass() {
  bas_LineStore lines = std::move(bas_OutputLines);
  lines.releaseLookup();
  bas_OptimizerReset();
  std::string line;
  // The person's own assembler goes out as written (optimizer.h). Most
  // programs have no INLINE line: one comparison a line finds the next.
  const std::vector<uint64_t>& inlineLines = bas_InlineLines;
  std::size_t inlineCount = 0;
  uint64_t nextInline = inlineLines.empty() ? UINT64_MAX : inlineLines[0];
  const HoldPlan plan = holdPlan(lines);
  const std::vector<bas_DroppedPair>& pairs = bas_DroppedPairs;
  std::size_t pairAt = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool held = !plan.Held.empty() && plan.Held[i] != 0;
    if (held != bas_OptimizerHeld && i != nextInline) {
      // Held lines are optimized apart from those around them: no rule
      // joins them to a line whose registers an INLINE line may read.
      bas_OptimizerFlush();
      bas_OptimizerHeld = held;
    }
    // Held statements go out as written, with the pairs they left out.
    for (; pairAt < pairs.size() && pairs[pairAt].At <= i; ++pairAt) {
      if (pairs[pairAt].At != i || plan.Restored.empty() || plan.Restored[pairAt] == 0) continue;
      for (const std::string* l : {&pairs[pairAt].First, &pairs[pairAt].Second}) {
        bas_OptimizerInputLine.Elements = *l;
        bas_OptimizerAddLine();
      }
    }
    if (i == nextInline) {
      inlineCount += 1;
      nextInline = inlineCount < inlineLines.size() ? inlineLines[inlineCount] : UINT64_MAX;
      // Lines not held before it are optimized to their end first.
      if (!bas_OptimizerHeld) bas_OptimizerFlush();
      bas_OptimizerAddInlineLine(lines.view(i));
      continue;
    }
    bas_CompactLaidOut(line, lines.view(i));
    if (line.starts_with(voc::BAS)) {
      if (fedListing(line)) {
        bas_OptimizerInputListing = bas_ListingLine();
        bas_OptimizerInputLine.Elements = line;
        bas_OptimizerAddLine();
      } else if (line == bas_OptimizerInputListing.text().Elements) {
        // The same line again is another statement: listed again.
        line.push_back(' ');
        bas_OptimizerInputListing = Text(line);
      } else {
        bas_OptimizerInputListing = Text(line);
      }
      bas_OptimizerInputLine.Elements.clear();
      continue;
    }
    if (emptyOrComment(line)) continue;
    bas_OptimizerInputLine.Elements = line;
    bas_OptimizerAddLine();
  }
  bas_OptimizerHeld = false;
  bas_OptimizerFlush();
  // The optimized lines are all out: their lookup goes before the report
  // and the joined text are built. The INLINE lines' places were those of
  // the lines before.
  bas_OutputLines.releaseLookup();
  std::vector<uint64_t>().swap(bas_InlineLines);
  std::vector<uint64_t>().swap(bas_StatementStarts);
  std::vector<bas_DroppedPair>().swap(bas_DroppedPairs);
  return lines;
}

}  // namespace

int64_t bas_LowestProgramStart() { return targetTexts().lowestStart; }

std::string bas_RuntimeSourceName() {
  std::string_view ins = targetTexts().runtime;
  ins.remove_prefix(std::min(ins.size(), voc::INS.size()));
  while (!ins.empty() && ins.front() == ' ') ins.remove_prefix(1);
  return std::string(ins);
}

std::vector<std::string_view> bas_GeneratedNames() {
  std::vector<std::string_view> names = {voc::PROGRAM, voc::DATA, kEndOfData, kStartRuntime, voc::VAR, kEndOfVar};
  if (bas_Target == bas_Target68QZ64) names.insert(names.end(), {voc::ARRAY, kEndOfArray});
  if (bas_Target != bas_Target68QZ64 && bas_Target != bas_Target65VU24) names.push_back(kProdosBuffer);
  return names;
}

std::string bas_OutputFileName(const std::string& name) {
  const std::size_t n = name.size();
  const std::string last = n <= 4 ? name : name.substr(n - 4);
  if (uppertext(Text(last)) == Text(".BAS")) return name.substr(0, n - last.size()) + ".asm";
  return name + ".asm";
}

bas_CompileResult bas_Compile(const Text& source, const std::string& path, int64_t width) {
  bas_Reset();
  bas_ReportWidth = width;
  bas_SourceFileName = pathtofilename(path);
  bas_SourceFolder = pathtofolderpath(path);
  const std::string outputName = bas_OutputFileName(bas_SourceFileName);
  Text report;
  bas_StartTime = absolutemilliseconds();
  bas_FrameKind = 0;
  bas_LocalTable.clear();
  bas_LocalSize = 0;
  bas_NextRegister = bas_Target == bas_Target68QZ64 ? 3 : 0;
  bas_StatData = source.size();
  bas_SourceLines.Pending = linesLastFirst(source);
  bas_PrescanLabels(bas_SourceLines.Pending);
  // Every line is taken in turn; the list of taken ones, grown by doubling,
  // would leave its earlier copies behind as free heap beside the output.
  bas_SourceLines.Done.reserve(bas_SourceLines.Pending.size() + 1);

  const TargetTexts texts = targetTexts();
  writeHeader(texts, outputName);
  // The 65VU24's stacks leave the ROM's page 1 before anything else runs,
  // the checks on or off: there a return address pushed first would be
  // overwritten by the 129th.
  bas_StartPending = bas_Target == bas_Target65VU24 ? 1 : 0;

  // The runtime header, compiled before the document's first line; its
  // listing line is "BAS  " alone.
  if (bas_Target != 0) {
    bas_ArgDepth = 0;
    bas_SourceLine = Text();
    bas_NormalLine = Text(texts.runtimeHeader);
    bas_CompileLine(bas_NormalLine);
  }
  while (!bas_SourceLines.Pending.empty()) compileSourceLine();
  bas_CompileSourceEnd();
  // Every line is taken: the room of the list of lines to come goes before
  // the output is joined.
  bas_TextList().swap(bas_SourceLines.Pending);
  // The listing's own lines (a procedure's locals) may have grown the list
  // of taken lines past its room, doubling it, and empty lines leave room
  // unused: the huge pages at its end would stay mostly empty beside the
  // report, so the list is cut to its size.
  bas_TextList& done = bas_SourceLines.Done;
  if ((done.capacity() - done.size()) * sizeof(Text) >= bas_LargeBytes) done.shrink_to_fit();

  writeTail(texts);
  bas_StatDuration = absolutemilliseconds() - bas_StartTime;

  // With the printer on, the report goes over section by section, converted
  // to the printer's text; the printer is read only at the end, so that
  // nothing written to it meanwhile is lost.
  const bool toPrinter = bas_OptPrinter == 1;
  std::string printed;
  const auto section = [&] {
    if (toPrinter) bas_ReportToPrinter(report, printed);
  };
  {
    // The source, the listing and the symbols are the report: room for
    // them at once, so that it does not grow by copies of itself. Room not
    // written to costs nothing.
    std::size_t room = 65536;
    if (bas_OptSource == 1) room += source.size();
    if (bas_OptList == 1)
      for (const Text& line : bas_SourceLines.Done) room += line.size() + 1;
    if (bas_OptSymbols == 1) {
      room += 256 * (bas_GlobalTable.size() + bas_ProcTable.size());
      for (const Text& line : bas_DataLines) room += line.size() + 1;
    }
    if (bas_OptOptimize == 2 && bas_ErrorCount == 0) {
      // The pooled string constants, a row each at most, and the lines as
      // they were before the optimizer.
      if (bas_OptSymbols != 0) room += 128 * static_cast<std::size_t>(std::max<int64_t>(bas_StringCount, 0));
      if (bas_OptUnoptimized != 0) room += bas_OutputLines.joinedSize() + 2;
    }
    std::string& whole = toPrinter ? printed : report.Elements;
    whole.reserve(room);
    preferlargepages(whole.data(), room);
  }
  if (bas_OptSource == 1) {
    bas_ReportSource(report, source);
    section();
  }
  if (bas_OptList == 1) {
    bas_ReportListing(report);
    section();
  }
  if (bas_OptSymbols == 1) {
    bas_ReportSymbols(report);
    section();
  }
  bas_CompileResult result;
  result.Statistics = bas_StatisticsBlock();
  if (bas_OptOptimize == 2 && bas_ErrorCount == 0) {
    const bas_LineStore unoptimized = optimizerPass();
    if (bas_OptSymbols != 0) bas_ReportStringConstants(report);
    if (bas_OptStatistic == 1) bas_ReportStatistics(report, result.Statistics);
    if (bas_OptUnoptimized != 0) {
      if (toPrinter) bas_PrintUnoptimized(report, printed, unoptimized);
      else bas_ReportUnoptimized(report, unoptimized);
    }
  } else if (bas_OptStatistic == 1) {
    bas_ReportStatistics(report, result.Statistics);
  }

  // No more lines come: the room of the lookup and whatever else the
  // compilation freed goes back to the system before the largest blocks,
  // the printer's text and the joined one, are taken; left in the heap it
  // would stay resident beside them.
  bas_OutputLines.releaseLookup();
  giveBackFreeMemory();
  // The report reaches the printer before the joined text is made, so
  // that the two are never held together with the printer's copy.
  if (toPrinter) {
    section();
    std::string().swap(report.Elements);  // its room goes back now
    p_AppendPrinter(std::move(printed));
    std::string().swap(printed);
  }
  if (bas_ErrorCount == 0) {
    giveBackFreeMemory();
    result.Assembly = bas_OutputLines.joined(kCR);
    if (bas_OptAssemblySave == 1) {
      const std::string target = bas_SourceFolder + outputName;
      // Plain text is written as it stands, without a copy of it.
      const int64_t written = isplainasciitext(result.Assembly)
                                  ? setstringtofile(target, result.Assembly.Elements)
                                  : setstringtofile(target, textfilestring(result.Assembly));
      if (written != 0) {
        // An older file of that name must not pass for this compilation's.
        bas_AssemblySaveFailed = true;
        printstring("bas_Compile: Pelzar file not written: " + target);
        Text notSaved("*** Pelzar-Datei nicht gesichert: ");
        notSaved.Elements.append(filestringtext(target, true).Elements);
        notSaved.Elements.push_back(kCR);
        if (toPrinter) p_AppendPrinter(textfilestring(notSaved));
        else report.Elements.append(notSaved.Elements);
      }
    }
  }
  result.Report = std::move(report);
  return result;
}

}  // namespace tav
