// Corvanic's structured statements; see statements.h.
#include "basic/statements.h"

#include <string>

#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/linecompiler.h"
#include "basic/state.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

void emit(std::string_view a, int64_t n) { bas_EmitLine(Text(std::string(a) + std::to_string(n))); }
void emit(std::string_view a, int64_t c, int64_t i) {
  bas_EmitLine(Text(std::string(a) + std::to_string(c) + "." + std::to_string(i)));
}

// The first position (0-based) of word in s at 1-based positions 1 to
// length - 4; npos when none. A word that ends the text is not seen.
std::size_t findInside(const std::string& s, std::string_view word) {
  if (s.size() <= 4) return std::string::npos;
  const std::size_t last = s.size() - 4;  // 1-based positions up to length - 4
  for (std::size_t p = 0; p < last; ++p)
    if (s.compare(p, word.size(), word) == 0) return p;
  return std::string::npos;
}

void compilePart(const std::string& part) {
  bas_ScanText = Text(part);
  bas_ScanPos = 0;
  bas_CompileSimpleStatement();
}

bas_NestEntry& innermost(bas_Nesting<bas_NestEntry>& n) { return n.Stack[static_cast<std::size_t>(n.Depth - 1)]; }

}  // namespace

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

void bas_CompileIF() {
  const std::string t = bas_ScanText.Elements;
  const int64_t n = bas_If.Count;
  const std::size_t then = findInside(t, voc::THEN);
  if (then == std::string::npos) {
    bas_CompileCondition();
    emit("BNETHEN.", n);
    emit("JMPELSE.", n);
    emit("LBLTHEN.", n);
    bas_OpenConstruct(bas_If, bas_NestEntry{n, 0, 0});
    return;
  }
  std::string thenPart = t.substr(then + 4);
  std::string elsePart;
  if (const std::size_t e = findInside(thenPart, voc::ELSE); e != std::string::npos) {
    elsePart = thenPart.substr(e + 4);
    thenPart.resize(e);
  }
  bas_ScanText = Text(t.substr(0, then));
  bas_CompileCondition();
  emit("BEQELSE.", n);
  if (!thenPart.empty()) compilePart(thenPart);
  if (!elsePart.empty()) emit("BRAENDIF.", n);
  emit("LBLELSE.", n);
  if (!elsePart.empty()) {
    compilePart(elsePart);
    emit("LBLENDIF.", n);
  }
  bas_If.Count += 1;
}

void bas_CompileELSE() {
  if (bas_If.Depth <= 0) return bas_Error(bas_ErrElseWithoutIf);
  bas_NestEntry& e = innermost(bas_If);
  if (e.Flag == 1) bas_Error(bas_ErrDuplicateElse);
  emit("JMPENDIF.", e.Number);
  emit("LBLELSE.", e.Number);
  e.Flag = 1;
}

void bas_CompileENDIF() {
  if (bas_If.Depth <= 0) return bas_Error(bas_ErrEndifWithoutIf);
  bas_If.Depth -= 1;
  const bas_NestEntry& e = bas_If.Stack[static_cast<std::size_t>(bas_If.Depth)];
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
  bas_OpenConstruct(bas_While, bas_NestEntry{n, 0, 0});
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
  bas_OpenConstruct(bas_Repeat, bas_NestEntry{n, 0, 0});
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
  bas_Case.Stack[static_cast<std::size_t>(bas_Case.Depth)] = bas_NestEntry{bas_Case.Count, 0, 0};
}

void bas_CompileCaseBranch() {
  if (bas_Case.Depth <= 0) return bas_Error(bas_ErrColonWithoutCase);
  bas_NestEntry& e = bas_Case.Stack[static_cast<std::size_t>(bas_Case.Depth)];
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
  emit("JMPENDCASE.", e.Number);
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
