// Corvanic's structured statements; see statements.h.
#include "basic/statements.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/labels.h"
#include "basic/linecompiler.h"
#include "basic/procedures.h"
#include "basic/reserved.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/trial.h"
#include "basic/vocabulary.h"
#include "tools/textcase.h"

namespace tav {

namespace {

void emit(std::string_view a, int64_t n) { bas_EmitLine(Text(std::string(a) + std::to_string(n))); }
void emit(std::string_view a, int64_t c, int64_t i) {
  bas_EmitLine(Text(std::string(a) + std::to_string(c) + "." + std::to_string(i)));
}

void compilePart(const std::string& part) {
  bas_ScanText = Text(part);
  bas_ScanPos = 0;
  bas_CompileSimpleStatement();
}

// What error 182 advises for the statement `word` in a single-line IF. A
// statement moves into a block IF, except END: there it would still end
// the program's body or the routine's, and the program's second END is
// error 127. The EXIT statement that ends the program or the routine at
// that place is named instead (EXITCOMMAND in a COMMAND, where
// EXITPROGRAM would do the same).
std::string lineStatementAdvice(std::string_view word) {
  if (word != voc::END) return "write it as IF ... ENDIF";
  const std::string_view endProgram = bas_ProgramKind == 1 ? voc::EXITCOMMAND : voc::EXITPROGRAM;
  const std::string_view program = bas_ProgramKind == 1 ? "command" : "program";
  const bool known = bas_ProcIndex >= 0 && bas_ProcIndex < static_cast<int64_t>(bas_ProcTable.size());
  if (bas_BlockKind != 3 || !known)
    return "write " + std::string(endProgram) + " to end the " + std::string(program) + " there";
  const bool function = bas_ProcTable[static_cast<std::size_t>(bas_ProcIndex)].ParamTypes[0] != 0;
  return "write " + std::string(function ? voc::EXITFUNCTION : voc::EXITPROCEDURE) + " to end the " +
         (function ? "function" : "procedure") + " there, or " + std::string(endProgram) + " to end the " +
         std::string(program);
}

// A part of a single-line IF is a simple statement. A statement of the line
// compiler (RESULT, FOR, a declaration, ...) cannot stand there, and as a
// simple statement it would only be an assignment gone wrong: the first
// such part is the statement's one error, saying so and what to write
// (IF N>5 THEN RESULT 1 ELSE RESULT 2). True when it was.
bool refuseLineStatementPart(const std::string& thenPart, const std::string& elsePart) {
  for (const std::string* part : {&thenPart, &elsePart}) {
    const std::string_view word = bas_LineStatementWord(*part);
    if (word.empty()) continue;
    bas_ScanText = Text(*part);
    bas_ScanPos = 0;
    bas_ErrorSaying(bas_ErrNotInOneLineIf,
                    std::string(word) + " cannot stand in a single-line IF: " + lineStatementAdvice(word));
    return true;
  }
  return false;
}

// A bound of the bytes that the statement's lines from `from` on assemble
// to, on the safe side: inline texts by their length, anything that
// reserves memory as too long, every other line as the target's longest
// instruction with its operand.
int64_t boundOfBytes(std::size_t from) {
  constexpr int64_t kTooLong = 1 << 20;
  const int64_t perLine = bas_Target68() ? 12 : 8;
  int64_t bytes = 0;
  const std::size_t end = std::min(bas_StatementLines.size(), static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 0)));
  for (std::size_t i = from; i < end; ++i) {
    const std::string& l = bas_StatementLines[i].Elements;
    if (l.rfind("LBL", 0) == 0) continue;
    if (l.rfind("BCH", 0) == 0) bytes += static_cast<int64_t>(l.size());
    else if (l.rfind("DS", 0) == 0) bytes += kTooLong;
    else bytes += perLine;
  }
  return bytes;
}

// The single-line IF jumps with the short conditional branches, which reach
// about 127 bytes forward; a part that may be longer is jumped over as a
// block IF does, with an absolute jump. The bound leaves room for what the
// optimizer may still add.
constexpr int64_t kShortBranchBytes = 96;

bas_NestEntry& innermost(bas_Nesting<bas_NestEntry>& n) { return n.Stack[static_cast<std::size_t>(n.Depth - 1)]; }

// The entry of a block IF or WHILE opened by the line being compiled.
bas_NestEntry opening(int64_t number) {
  return bas_NestEntry{number, 0, 0, bas_SourceLines.Done.size(), bas_NormalLine, false, bas_LineUnit};
}

// A name as the assembler keeps it, upper-cased and cut to 31 bytes (two
// names it takes for one are one here too), hashed.
// The hash of the name in `name`, which it upper-cases and cuts to what the
// assembler keeps.
uint64_t assemblerNameHashInPlace(std::string& name) {
  if (name.size() > bas_AssemblerNameLength) name.resize(bas_AssemblerNameLength);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::hash<std::string>{}(name);
}

uint64_t assemblerNameHash(std::string_view name) {
  std::string n(name.substr(0, bas_AssemblerNameLength));
  return assemblerNameHashInPlace(n);
}

// The blocks of a kind opened since depth `from` and still open: the error
// under each opening line; they are closed. CASEOF keeps its entries from 1
// on, the other kinds from 0.
template <typename Entry>
void closeOpenBlocks(bas_Nesting<Entry>& n, int64_t from, int64_t code, std::vector<bas_LateError>& errors,
                     int64_t first = 0) {
  for (int64_t d = from + first; d < std::min(n.Depth + first, bas_NestSlots); ++d) {
    const Entry& e = n.Stack[static_cast<std::size_t>(d)];
    if (e.Refused) continue;
    errors.push_back({code, e.Position, e.Line, 0, e.Line, {}, e.Unit});
  }
  n.Depth = std::min(n.Depth, from);
}

// Every kind's blocks opened since the depths `from` gives and still open.
template <typename From>
std::vector<bas_LateError> closeAllOpenBlocks(From from) {
  std::vector<bas_LateError> errors;
  closeOpenBlocks(bas_If, from(bas_If), bas_ErrIfWithoutEndif, errors);
  closeOpenBlocks(bas_While, from(bas_While), bas_ErrWhileWithoutEndwhile, errors);
  closeOpenBlocks(bas_Case, from(bas_Case), bas_ErrCaseWithoutEndcase, errors, 1);
  closeOpenBlocks(bas_For, from(bas_For), bas_ErrForWithoutNext, errors);
  closeOpenBlocks(bas_Repeat, from(bas_Repeat), bas_ErrRepeatWithoutUntil, errors);
  return errors;
}

// A name defined here; where a RETURN ends the routine it lies in, no GOSUB
// may go to it.
void defineTarget(uint64_t hash) {
  bas_JumpTargets.push_back(hash);
  // A trial's targets go with it (their count is its mark); this set is
  // read only at the source's end.
  if (bas_ReturnReleases() && bas_TrialDepth == 0) bas_ReleasingTargets.insert(hash);
}

}  // namespace

void bas_DefineJumpTarget(std::string_view name) { defineTarget(assemblerNameHash(name)); }

bool bas_DefineLabel(std::string_view name) {
  const uint64_t hash = assemblerNameHash(name);
  defineTarget(hash);
  return bas_LabelHashes.insert(hash).second;
}

bool bas_LabelDefined(std::string_view name) { return bas_LabelHashes.contains(assemblerNameHash(name)); }

namespace {

// The label of a line that ends with ":", as its normalised text gives it
// behind its line number; "" when the line defines none. A line of name
// bytes, blanks and control bytes is read as it stands; any other goes
// through the normalisation, which may cut a comment or widen an escape.
std::string labelOfLine(const Text& raw, std::string& bytes) {
  const std::string& l = raw.Elements;
  bytes.clear();
  bool plain = true;
  for (const char c : l) {
    const auto b = static_cast<uint8_t>(c);
    if (b <= ' ') continue;
    plain = plain && (bas_IsWideNameByte(b) || c == ':');
    bytes.push_back(c);
  }
  std::string n = plain ? bytes : bas_NormalizeLine(raw).Elements;
  if (n.size() < 2 || n.back() != ':') return {};
  std::size_t from = 0;
  while (from < n.size() && n[from] >= '0' && n[from] <= '9') ++from;
  if (from + 1 >= n.size()) return {};
  n.pop_back();
  n.erase(0, from);
  return n;
}

}  // namespace

void bas_PrescanLabels(const bas_TextList& lines) {
  std::string number, bytes;
  for (const Text& raw : lines) {
    const std::string& l = raw.Elements;
    std::size_t first = 0;
    while (first < l.size() && static_cast<uint8_t>(l[first]) <= ' ') ++first;
    if (first < l.size() && l[first] >= '0' && l[first] <= '9') {
      // A line number: its digits, the blanks and control bytes between
      // them dropped as the line's normalisation drops them.
      number.assign(lbl::Line.Head);
      for (std::size_t i = first; i < l.size(); ++i) {
        if (l[i] >= '0' && l[i] <= '9') number.push_back(l[i]);
        else if (static_cast<uint8_t>(l[i]) > ' ') break;
      }
      bas_SourceLabels.push_back(assemblerNameHashInPlace(number));
    }
    // Only a line whose last byte is a colon can be a label, or one with a
    // comment or an escape behind its last colon.
    if (std::memchr(l.data(), ':', l.size()) == nullptr) continue;
    std::size_t last = l.size();
    while (last > 0 && static_cast<uint8_t>(l[last - 1]) <= ' ') --last;
    const std::size_t colon = l.rfind(':');
    if (last != colon + 1 && l.find_first_of("'/\x1b", colon) == std::string::npos) continue;
    if (std::string label = labelOfLine(raw, bytes); !label.empty())
      bas_SourceLabels.push_back(assemblerNameHashInPlace(label));
  }
  std::sort(bas_SourceLabels.begin(), bas_SourceLabels.end());
}

bool bas_LabelInSource(std::string_view name) {
  const uint64_t hash = assemblerNameHash(name);
  return bas_LabelHashes.contains(hash) || std::binary_search(bas_SourceLabels.begin(), bas_SourceLabels.end(), hash);
}

bool bas_JumpTargetKnown(std::string_view name) {
  if (bas_LabelInSource(name) || bas_ProcIndexByAssemblerName.contains(bas_AssemblerName(name))) return true;
  return std::find(bas_JumpTargets.begin(), bas_JumpTargets.end(), assemblerNameHash(name)) != bas_JumpTargets.end();
}

void bas_RecordJump(std::string_view name, int64_t at, bool gosub) {
  bas_Jumps.push_back({assemblerNameHash(name),
                       {bas_ErrJumpTargetMissing, bas_SourceLines.Done.size(), bas_ScanText, at, bas_NormalLine, {}, bas_LineUnit},
                       gosub});
}

void bas_MarkRoutineBlocks() {
  bas_If.RoutineBase = bas_If.Depth;
  bas_While.RoutineBase = bas_While.Depth;
  bas_Case.RoutineBase = bas_Case.Depth;
  bas_For.RoutineBase = bas_For.Depth;
  bas_Repeat.RoutineBase = bas_Repeat.Depth;
}

void bas_CloseRoutineBlocks() {
  bas_LateErrors(closeAllOpenBlocks([](const auto& n) { return n.RoutineBase; }));
  bas_MarkRoutineBlocks();
}

void bas_CompileSourceEnd() {
  std::vector<bas_LateError> errors = closeAllOpenBlocks([](const auto&) { return int64_t{0}; });
  // A procedure's name is a label of its own: the runtime's and the
  // program's routines may be jumped to as well.
  if (!bas_Jumps.empty()) {
    for (const bas_Procedure& p : bas_ProcTable) bas_JumpTargets.push_back(assemblerNameHash(p.Name.Elements));
    std::sort(bas_JumpTargets.begin(), bas_JumpTargets.end());
  }
  // A GOSUB's RETURN is compiled as the RETURN of the place it comes to:
  // labels are known only here, the ones after the GOSUB too.
  for (bas_Jump& j : bas_Jumps) {
    if (!std::binary_search(bas_JumpTargets.begin(), bas_JumpTargets.end(), j.Target)) {
      errors.push_back(std::move(j.Error));
    } else if (j.Gosub && bas_ReleasingTargets.contains(j.Target)) {
      j.Error.Code = bas_ErrGosubIntoRoutine;
      errors.push_back(std::move(j.Error));
    }
  }
  bas_JumpList().swap(bas_Jumps);
  std::vector<uint64_t>().swap(bas_JumpTargets);
  bas_LateErrors(std::move(errors));
}

template <typename Nesting, typename Entry>
void bas_OpenConstruct(Nesting& n, Entry entry) {
  n.Stack[static_cast<std::size_t>(n.Depth)] = std::move(entry);
  n.Count += 1;
  if (n.Depth > bas_MaxNesting - 1) bas_Error(bas_ErrNoMoreLoops);
  else n.Depth += 1;
}
template void bas_OpenConstruct(bas_Nesting<bas_NestEntry>&, bas_NestEntry);
template void bas_OpenConstruct(bas_Nesting<bas_ForEntry>&, bas_ForEntry);

void bas_CompileCondition() {
  bas_CurrentType = 0;
  bas_CompileExpression();
  bas_EmitTypedPlain(bas_PopText(), bas_CurrentType);
  if (bas_CurrentType != bas_Boolean) bas_EmitTypedPlain(voc::JSRBOOL_, bas_CurrentType);
}

namespace {

// A single-line IF's parts, the ELSE part behind the ELSE at elseAt of the
// text behind THEN (npos: none).
void compileIfParts(int64_t n, const std::string& condition, const std::string& thenText, std::size_t elseAt) {
  std::string thenPart = thenText;
  std::string elsePart;
  if (elseAt != std::string::npos) {
    elsePart = thenText.substr(elseAt + 4);
    thenPart.resize(elseAt);
  }
  bas_ScanText = Text(condition);
  const int64_t refusals = bas_TwoReadingsCount;
  bas_CompileCondition();
  // A condition that reads two ways is the statement's one error: its parts,
  // whose ELSE was looked for without knowing it, are left alone.
  if (bas_TwoReadingsCount != refusals) {
    bas_If.Count += 1;
    return;
  }
  if (refuseLineStatementPart(thenPart, elsePart)) {
    bas_If.Count += 1;
    return;
  }
  const auto lineCount = [] { return static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 0)); };
  const std::size_t branch = lineCount();
  emit("BEQELSE.", n);
  if (!thenPart.empty()) compilePart(thenPart);
  if (boundOfBytes(branch + 1) > kShortBranchBytes && branch < bas_StatementLines.size()) {
    const std::string k = std::to_string(n);
    bas_StatementLines.resize(lineCount());
    bas_StatementLines[branch] = Text("BNETHEN." + k);
    bas_StatementLines.insert(bas_StatementLines.begin() + static_cast<std::ptrdiff_t>(branch) + 1,
                              {Text("JMPELSE." + k), Text("LBLTHEN." + k)});
    bas_StatementLineCount += 2;
  }
  const std::size_t skip = lineCount();
  if (!elsePart.empty()) emit("BRAENDIF.", n);
  emit("LBLELSE.", n);
  if (!elsePart.empty()) {
    compilePart(elsePart);
    if (boundOfBytes(skip + 1) > kShortBranchBytes && skip < bas_StatementLines.size())
      bas_StatementLines[skip] = Text("JMPENDIF." + std::to_string(n));
    emit("LBLENDIF.", n);
  }
  bas_If.Count += 1;
}

// The readings of the text behind THEN besides its ELSE at `first`: each
// later ELSE outside string literals, and none.
std::vector<std::size_t> otherElses(const std::string& s, std::size_t first) {
  std::vector<std::size_t> at;
  bool inString = false;
  for (std::size_t p = 0; p + voc::ELSE.size() <= s.size(); ++p) {
    if (s[p] == '"') inString = !inString;
    if (!inString && p > first && s.compare(p, voc::ELSE.size(), voc::ELSE) == 0) at.push_back(p);
  }
  at.push_back(std::string::npos);
  return at;
}

// The IF of text t, its THEN at byte `then` (npos: a block IF), numbered n.
void compileIfWithThen(const std::string& t, std::size_t then, int64_t n) {
  if (then == std::string::npos) {
    bas_ScanText = Text(t);
    bas_CompileCondition();
    emit("BNETHEN.", n);
    emit("JMPELSE.", n);
    emit("LBLTHEN.", n);
    bas_OpenConstruct(bas_If, opening(n));
    return;
  }
  const std::string thenText = t.substr(then + 4);
  const std::string condition = t.substr(0, then);
  const auto compileWith = [&](std::size_t elseAt) { compileIfParts(n, condition, thenText, elseAt); };
  const std::array<std::string_view, 1> elseWords = {voc::ELSE};
  const auto decide = [&](std::size_t at) { return bas_TryStatement(Text(t), [&] { compileWith(at); }); };
  const bas_WordSearch search{elseWords, false, bas_WordSide::Statement, bas_WordSide::Statement, decide};
  const bas_WordFound elseWord =
      bas_FindWordOutsideNames(thenText, search, thenText.size() > 4 ? thenText.size() - 4 : 0);
  if (elseWord.Refused) return;
  if (elseWord.At == std::string::npos) return compileWith(std::string::npos);
  if (bas_CompiledOrUndone([&] { compileWith(elseWord.At); })) return;
  // The first ELSE's reading has an error: where exactly one other reading
  // compiles (a later ELSE, or none: ZEIGE ELSEWERT calls ZEIGE with
  // ELSEWERT), that one is taken, else the first with its errors. An error
  // of the condition is every reading's.
  std::vector<std::size_t> compiling;
  if (bas_ExpressionCompiles(Text(condition)))
    for (const std::size_t at : otherElses(thenText, elseWord.At))
      if (bas_StatementCompiles(Text(t), [&] { compileWith(at); })) compiling.push_back(at);
  compileWith(compiling.size() == 1 ? compiling.front() : elseWord.At);
}

}  // namespace

void bas_CompileIF() {
  const std::string t = bas_ScanText.Elements;
  const int64_t n = bas_If.Count;
  const std::array<std::string_view, 1> thenWords = {voc::THEN};
  const auto decide = [&](std::size_t at) {
    return bas_TryStatement(Text(t), [&] { compileIfWithThen(t, at, n); });
  };
  const bas_WordSearch search{thenWords, false, bas_WordSide::Expression, bas_WordSide::Statement, decide};
  const bas_WordFound thenWord = bas_FindWordOutsideNames(t, search, t.size() > 4 ? t.size() - 4 : 0);
  if (thenWord.Refused) {
    // One reading opens a block, the other does not: the block is opened
    // without code and closes quietly, at its ENDIF or at the end.
    bas_NestEntry entry = opening(n);
    entry.Refused = true;
    bas_OpenConstruct(bas_If, std::move(entry));
    return;
  }
  compileIfWithThen(t, thenWord.At, n);
}

void bas_CompileELSE() {
  if (bas_If.Depth <= 0) return bas_Error(bas_ErrElseWithoutIf);
  bas_NestEntry& e = innermost(bas_If);
  if (e.Refused) return;
  if (e.Flag == 1) bas_Error(bas_ErrDuplicateElse);
  emit("JMPENDIF.", e.Number);
  emit("LBLELSE.", e.Number);
  e.Flag = 1;
}

void bas_CompileENDIF() {
  if (bas_If.Depth <= 0) return bas_Error(bas_ErrEndifWithoutIf);
  bas_If.Depth -= 1;
  const bas_NestEntry& e = bas_If.Stack[static_cast<std::size_t>(bas_If.Depth)];
  if (e.Refused) return;
  if (e.Flag == 0) emit("LBLELSE.", e.Number);
  emit("LBLENDIF.", e.Number);
}

void bas_CompileWHILE() {
  const int64_t n = bas_While.Count;
  emit("LBLWHILE.", n);
  bas_CompileCondition();
  emit("BNEWHILE.DO", n);
  emit("JMPENDWHILE.", n);
  emit("LBLWHILE.DO", n);
  bas_OpenConstruct(bas_While, opening(n));
}

void bas_CompileENDWHILE() {
  if (bas_While.Depth <= 0) return bas_Error(bas_ErrEndwhileWithoutWhile);
  const int64_t n = innermost(bas_While).Number;
  emit("JMPWHILE.", n);
  emit("LBLENDWHILE.", n);
  bas_While.Depth -= 1;
}

void bas_CompileREPEAT() {
  const int64_t n = bas_Repeat.Count;
  emit("LBLREPEAT.", n);
  bas_OpenConstruct(bas_Repeat, opening(n));
}

void bas_CompileUNTIL() {
  if (bas_Repeat.Depth <= 0) return bas_Error(bas_ErrUntilWithoutRepeat);
  const int64_t n = innermost(bas_Repeat).Number;
  bas_CompileCondition();
  emit("BNEUNTIL.", n);
  emit("JMPREPEAT.", n);
  emit("LBLUNTIL.", n);
  bas_Repeat.Depth -= 1;
}

void bas_CompileCASEOF() {
  bas_Case.Count += 1;
  if (bas_Case.Depth > bas_MaxNesting - 1) bas_Error(bas_ErrNoMoreLoops);
  else bas_Case.Depth += 1;
  bas_Case.Stack[static_cast<std::size_t>(bas_Case.Depth)] = opening(bas_Case.Count);
}

void bas_CompileCaseBranch() {
  if (bas_Case.Depth <= 0) return bas_Error(bas_ErrColonWithoutCase);
  bas_NestEntry& e = bas_Case.Stack[static_cast<std::size_t>(bas_Case.Depth)];
  if (e.Flag == 1) return bas_Error(bas_ErrBranchAfterOtherwise);
  const int64_t c = e.Number;
  const int64_t i = e.Items += 1;
  if (i != 1) {
    emit("JMPENDCASE.", c);
    emit("LBLCASE.", c, i);
  }
  bas_CompileCondition();
  emit("BNECASE.TRUE.", c, i);
  emit("JMPCASE.", c, i + 1);
  emit("LBLCASE.TRUE.", c, i);
}

void bas_CompileOTHERWISE() {
  if (bas_Case.Depth <= 0) return bas_Error(bas_ErrOtherwiseWithoutCase);
  bas_NestEntry& e = bas_Case.Stack[static_cast<std::size_t>(bas_Case.Depth)];
  if (e.Flag == 1) bas_Error(bas_ErrDuplicateOtherwise);
  const int64_t i = e.Items += 1;
  // The first item has no statements before it to end.
  if (i != 1) emit("JMPENDCASE.", e.Number);
  emit("LBLCASE.", e.Number, i);
  e.Flag = 1;
}

void bas_CompileENDCASE() {
  if (bas_Case.Depth <= 0) return bas_Error(bas_ErrEndcaseWithoutCase);
  const bas_NestEntry& e = bas_Case.Stack[static_cast<std::size_t>(bas_Case.Depth)];
  if (e.Flag == 0) emit("LBLCASE.", e.Number, e.Items + 1);
  emit("LBLENDCASE.", e.Number);
  bas_Case.Depth -= 1;
}

}  // namespace tav
