// Corvanic's FUNCTION results; see results.h.
#include "basic/results.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basic/emit.h"
#include "basic/factor.h"
#include "basic/labels.h"
#include "basic/reserved.h"
#include "basic/state.h"
#include "basic/store.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

// The marker line; it never reaches the output.
constexpr std::string_view kResultMark = "RESULT.SET";

// What a line of the body does to the flow and to the accumulator.
enum class Kind {
  Transparent,  // a listing line, a comment, the debug call: nothing
  Label,
  Jump,         // JMP or BRA to its operand
  Return,       // the first line of a return (its register restore, UNLINK, RTS)
  ReturnRest,   // the other lines of a return
  Result,       // a RESULT's value is in the accumulator here
  Free,         // the body sets the accumulator another way
  Code,         // anything else: it may change the accumulator, it may branch to its operand
};

struct Line {
  std::string LaidOut;  // as it stands in the output
  std::string Compact;
  Kind What = Kind::Code;
  std::string Operand;     // a label's name, a jump's or branch's target
  bool OwnLabel = false;   // a label the compiler numbers, reached only from this body
};

bool compilerLabel(std::string_view name) {
  for (const bas_LabelFamily& family : lbl::All)
    if (family.Head != lbl::Line.Head && bas_IsLabel(name, family)) return true;
  return false;
}

std::string operandOf(const std::string& compact) {
  const std::size_t mnemonic = compact.size() > 3 && compact[3] == '.' ? 5 : 3;
  return compact.size() > mnemonic ? compact.substr(mnemonic) : std::string();
}

Line read(std::string_view laidOut) {
  Line l;
  l.LaidOut = laidOut;
  bas_CompactLaidOut(l.Compact, laidOut);
  const std::string& c = l.Compact;
  if (laidOut.starts_with(voc::BASlisting) || c.empty() || c[0] == ';' || c[0] == '\'' || c == "JSRDEBUG") {
    l.What = Kind::Transparent;
  } else if (c == kResultMark) {
    l.What = Kind::Result;
  } else if (c == "PLI" || c == voc::POP_XR0 || c == "JSRCALL") {
    l.What = Kind::Free;
  } else if (c.starts_with(voc::LBL)) {
    l.What = Kind::Label;
    l.Operand = c.substr(voc::LBL.size());
    l.OwnLabel = compilerLabel(l.Operand);
  } else if (c == voc::RTS || c == "JMPLINK.DISPOSE") {
    l.What = Kind::Return;
  } else if (c.starts_with("JMP") || c.starts_with("BRA")) {
    l.What = Kind::Jump;
    l.Operand = operandOf(c);
  } else {
    l.Operand = operandOf(c);
  }
  return l;
}

// A return begins with the restore of the REGISTER variables and the
// UNLINK in front of its RTS.
void markReturns(std::vector<Line>& body) {
  for (std::size_t r = 0; r < body.size(); ++r) {
    if (body[r].What != Kind::Return) continue;
    std::size_t g = r;
    for (;;) {
      if (g == 0) break;
      const std::string& c = body[g - 1].Compact;
      if (c == "UNLINKRD,RC" || c.starts_with("POPM.X") || c == "JSRREGISTER.RESTORE") {
        --g;
      } else if (c.starts_with(voc::DCB) && g >= 2 && body[g - 2].Compact == "JSRREGISTER.RESTORE") {
        g -= 2;
      } else {
        break;
      }
    }
    for (std::size_t k = g; k <= r; ++k) body[k].What = k == g ? Kind::Return : Kind::ReturnRest;
  }
}

bool fallsThrough(const Line& l) {
  return l.What != Kind::Jump && l.What != Kind::Return && l.What != Kind::ReturnRest;
}

// The place of the result and its code.
struct Place {
  int64_t Type = 0;
  int64_t Size = 0;
  int64_t Address = 0;
  bool Frame = false;
};

// The compact lines that `emit` gives, as a statement's lines are made.
template <typename F>
std::vector<std::string> linesOf(F emit) {
  bas_StatementLineList saved = std::exchange(bas_StatementLines, {});
  const int64_t savedCount = std::exchange(bas_StatementLineCount, 0);
  emit();
  std::vector<std::string> lines;
  const auto count = static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 0));
  for (std::size_t i = 0; i < count && i < bas_StatementLines.size(); ++i) lines.push_back(bas_StatementLines[i].Elements);
  bas_StatementLines = std::move(saved);
  bas_StatementLineCount = savedCount;
  return lines;
}

// The store of the accumulator of `type` into the place, as an assignment
// to a variable there stores it, without its pop.
std::vector<std::string> storeLines(const Place& p, int64_t type) {
  std::vector<std::string> lines = linesOf([&] {
    bas_LocalTable.push_back({Text(".RESULT"), type, p.Size, p.Address, p.Frame ? 0 : 1, 0});
    bas_CurrentType = type + 256 * (p.Frame ? 1 : 2);
    bas_CompileStore(Text(), static_cast<int64_t>(bas_LocalTable.size()) - 1);
    bas_LocalTable.pop_back();
  });
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

// The place into the accumulator; a STRING is copied out of it as RESULT
// copies one, so that it outlives the frame and the next call.
std::vector<std::string> loadLines(const Place& p) {
  std::vector<std::string> lines;
  const std::string offset = std::to_string(p.Address);
  if (!p.Frame) {
    lines = linesOf([&] {
      bas_CurrentType = p.Type;
      bas_CompileLoad(p.Type, voc::VARplus, Text(offset));
    });
    if (!lines.empty()) lines.pop_back();  // its push
  } else if (!bas_Target68()) {
    lines = {"JSRLDLOC." + std::string(bas_TypeName(p.Type)), std::string(voc::DCW) + offset};
  } else if (p.Type == bas_Pointer) {
    for (int64_t k = 0; k < 3; ++k)
      lines.push_back(std::string(voc::MOVE_X) + std::to_string(p.Address + 8 * k) + std::string(voc::atRC) + ",R" +
                      std::to_string(k));
  } else {
    std::string_view op;
    switch (p.Type) {
      case bas_Byte: case bas_Boolean: op = voc::MOVE_B; break;
      case bas_Integer: op = voc::MOVE_W; break;
      case bas_Longint: op = voc::MOVE_L; break;
      case bas_Extended: op = voc::MOVE_X; break;
      default: op = voc::LEA; break;
    }
    lines.push_back(std::string(op) + offset + std::string(voc::atRC) + std::string(voc::commaR0));
  }
  if (p.Type == bas_String) lines.push_back("JSRRESULT.STRING");
  return lines;
}

// 0, FALSE or the empty text into the place (its length byte).
std::vector<std::string> clearLines(const Place& p) {
  const int64_t bytes = p.Type == bas_String ? 1 : p.Size;
  if (!bas_Target68()) {
    if (p.Frame) return {};  // LINK.NEWFRAME clears the frame
    std::vector<std::string> lines;
    for (int64_t k = 0; k < bytes; ++k) lines.push_back("STZ" + std::string(voc::VARplus) + std::to_string(p.Address + k));
    return lines;
  }
  std::vector<std::string> lines = {"CLR.XR0"};
  if (p.Type == bas_Pointer) lines.insert(lines.end(), {"CLR.XR1", "CLR.XR2"});
  for (std::string& l : storeLines(p, p.Type == bas_String ? bas_Byte : p.Type)) lines.push_back(std::move(l));
  return lines;
}

// The frame's size line made larger by the place.
void growFrame(std::vector<Line>& body, std::size_t end, const Place& p) {
  for (std::size_t i = 0; i < end; ++i) {
    const std::string& c = body[i].Compact;
    if (bas_Target68() && c.starts_with("LINK#")) {
      const std::size_t comma = c.find(',');
      const int64_t now = std::stoll(c.substr(5, comma - 5));
      body[i].Compact = "LINK#" + std::to_string(std::max(now, p.Address + p.Size)) + c.substr(comma);
      body[i].LaidOut.clear();
      return;
    }
    if (!bas_Target68() && c == "JSRLINK.NEWFRAME" && i + 1 < end && body[i + 1].Compact.starts_with(voc::DCW)) {
      body[i + 1].Compact = std::string(voc::DCW) + std::to_string(p.Address + p.Size);
      body[i + 1].LaidOut.clear();
      return;
    }
  }
}

void settle() {
  const auto start = static_cast<std::size_t>(bas_ResultStart);
  if (start > bas_OutputLines.size()) return;
  std::vector<Line> body;
  for (std::size_t i = start; i < bas_OutputLines.size(); ++i) body.push_back(read(bas_OutputLines.view(i)));
  const std::size_t n = body.size();
  // The body's INLINE lines, as the output noted them: the person's own
  // code, which may set the accumulator whatever its text looks like.
  const auto firstInline = std::lower_bound(bas_InlineLines.begin(), bas_InlineLines.end(), uint64_t{start});
  std::vector<char> isInline(n, 0);
  for (auto k = firstInline; k != bas_InlineLines.end(); ++k) {
    if (*k - start >= n) continue;
    isInline[*k - start] = 1;
    body[*k - start].What = Kind::Free;
  }
  bool results = false, free = false;
  for (const Line& l : body) {
    results = results || l.What == Kind::Result;
    free = free || l.What == Kind::Free;
  }
  if (!results && !free) return;
  markReturns(body);

  std::unordered_map<std::string, std::size_t> labels;
  for (std::size_t i = 0; i < n; ++i)
    if (body[i].What == Kind::Label) labels.emplace(body[i].Operand, i);
  // The lines that jump or may branch to each label of the body.
  std::vector<std::vector<std::size_t>> from(n);
  for (std::size_t j = 0; j < n; ++j) {
    if (body[j].What != Kind::Jump && body[j].What != Kind::Code) continue;
    if (const auto at = labels.find(body[j].Operand); at != labels.end()) from[at->second].push_back(j);
  }
  const auto transparent = [&](std::size_t i) {
    const Kind k = body[i].What;
    return k == Kind::Transparent || k == Kind::Label || k == Kind::Jump || k == Kind::Free;
  };

  // held[i]: every path to line i comes straight from a RESULT, so the
  // accumulator holds the result there. The largest such set: start from
  // all and take away.
  std::vector<char> held(n, 1), heldAfter(n, 1);
  // none[i]: some path from the entry reaches line i without a RESULT.
  std::vector<char> none(n, 0), noneAfter(n, 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      const Line& l = body[i];
      const bool afterPrevious = i > 0 && fallsThrough(body[i - 1]);
      bool h = true, z = false;
      if (i == 0 || (l.What == Kind::Label && !l.OwnLabel)) {
        // The entry, or a label a jump from anywhere may reach.
        h = false;
        z = true;
      } else if (l.What == Kind::Label) {
        if (afterPrevious) {
          h = heldAfter[i - 1] != 0;
          z = noneAfter[i - 1] != 0;
        }
        for (std::size_t j : from[i]) {
          h = h && body[j].What == Kind::Jump && heldAfter[j] != 0;
          z = z || noneAfter[j] != 0;
        }
      } else if (afterPrevious) {
        h = heldAfter[i - 1] != 0;
        z = noneAfter[i - 1] != 0;
      }
      const char ha = l.What == Kind::Result ? 1 : (transparent(i) && h ? 1 : 0);
      const char za = l.What == Kind::Result ? 0 : (z ? 1 : 0);
      if (held[i] != h || heldAfter[i] != ha || none[i] != z || noneAfter[i] != za) changed = true;
      held[i] = h;
      heldAfter[i] = ha;
      none[i] = z;
      noneAfter[i] = za;
    }
  }
  // A GOSUB to a label the person wrote in the body (a function without a
  // frame may hold one): any of its returns may be that subroutine's
  // RETURN, back into the body, whose later statements overwrite the
  // accumulator. So no return keeps it: a RESULT before one stores, and
  // each reads the place. The function's own call is no such GOSUB: its
  // return comes back to the statement that called it, with its result.
  const bas_Procedure& proc = bas_ProcTable[static_cast<std::size_t>(bas_ResultProc)];
  const std::string entry = bas_WrittenName(proc.Name.Elements);
  for (const Line& l : body) {
    if (l.What != Kind::Code || !l.Compact.starts_with("JSR") || l.Operand == entry) continue;
    const auto at = labels.find(l.Operand);
    if (at == labels.end() || body[at->second].OwnLabel) continue;
    for (std::size_t i = 0; i < n; ++i)
      if (body[i].What == Kind::Return) held[i] = 0;
    break;
  }

  Place place;
  place.Type = proc.ParamTypes[0] & 0xFF;
  bool needed = !free && results && place.Type > 0 && place.Type <= bas_Extended;
  bool cleared = false;
  if (needed) {
    bool reread = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (body[i].What != Kind::Return || held[i]) continue;
      reread = true;
      cleared = cleared || none[i];
    }
    needed = reread;
  }
  // A RESULT stores where a path from it reaches anything but a return
  // that keeps the accumulator.
  const auto stores = [&](std::size_t s) {
    std::vector<char> seen(n, 0);
    for (std::size_t j = s + 1; j < n;) {
      if (seen[j]) return true;
      seen[j] = 1;
      switch (body[j].What) {
        case Kind::Return: return held[j] == 0;
        case Kind::Jump: {
          const auto at = labels.find(body[j].Operand);
          if (at == labels.end()) return true;
          j = at->second;
          break;
        }
        case Kind::Code: case Kind::ReturnRest: return true;
        default: ++j; break;
      }
    }
    return true;
  };

  const auto bodyEnd = static_cast<std::size_t>(std::clamp<int64_t>(bas_ResultBody - bas_ResultStart, 0,
                                                                     static_cast<int64_t>(n)));
  std::vector<std::string> clear;
  if (needed) {
    place.Size = place.Type == bas_String ? 256 : bas_TypeSizes[static_cast<std::size_t>(place.Type)];
    place.Frame = bas_ResultFrame >= 0;
    if (place.Frame) {
      place.Address = bas_ResultFrame;
      growFrame(body, bodyEnd, place);
    } else {
      place.Address = bas_VarOffset;
      bas_VarOffset += place.Size;
    }
    if (cleared) clear = clearLines(place);
  }

  struct Out {
    bool LaidOut;  // the line stands laid out already
    bool Inline;
    std::string Line;
  };
  std::vector<Out> out;
  const auto add = [&out](const std::vector<std::string>& lines) {
    for (const std::string& l : lines) out.push_back({false, false, l});
  };
  // Where each body line's place moves to: the statements' beginnings and
  // the pairs they left out move with the lines they stood before.
  std::vector<uint64_t> moved(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    moved[i] = start + out.size();
    if (i == bodyEnd) add(clear);
    const Line& l = body[i];
    if (l.What == Kind::Result) {
      if (needed && stores(i)) add(storeLines(place, place.Type));
      continue;
    }
    if (needed && l.What == Kind::Return && !held[i]) add(loadLines(place));
    if (l.LaidOut.empty())
      out.push_back({false, isInline[i] != 0, l.Compact});
    else
      out.push_back({true, isInline[i] != 0, l.LaidOut});
  }
  if (bodyEnd == n) add(clear);
  moved[n] = start + out.size();
  // Both lists are in the order of their places: the body's are at their ends.
  for (auto at = std::lower_bound(bas_StatementStarts.begin(), bas_StatementStarts.end(), uint64_t{start});
       at != bas_StatementStarts.end(); ++at)
    *at = moved[std::min<uint64_t>(*at - start, n)];
  for (auto pair = std::lower_bound(bas_DroppedPairs.begin(), bas_DroppedPairs.end(), uint64_t{start},
                                    [](const bas_DroppedPair& p, uint64_t at) { return p.At < at; });
       pair != bas_DroppedPairs.end(); ++pair)
    pair->At = moved[std::min<uint64_t>(pair->At - start, n)];
  bas_OutputLines.truncate(start);
  bas_InlineLines.erase(firstInline, bas_InlineLines.end());
  for (const Out& o : out) {
    if (o.Inline) bas_InlineLines.push_back(bas_OutputLines.size());
    if (o.LaidOut)
      bas_OutputLines.push_back(std::string_view(o.Line));
    else
      bas_AppendLaidOut(bas_OutputLines, o.Line);
  }
}

}  // namespace

bool bas_InFunctionBody() { return bas_BlockKind == 3 && bas_ResultStart >= 0; }

void bas_MarkResult() {
  if (bas_InFunctionBody()) bas_EmitLine(Text(kResultMark));
}

void bas_BeginResults(int64_t frameBytes) {
  const bool function = bas_ProcIndex >= 0 && bas_ProcIndex < static_cast<int64_t>(bas_ProcTable.size()) &&
                        bas_ProcTable[static_cast<std::size_t>(bas_ProcIndex)].ParamTypes[0] != 0;
  bas_ResultStart = function ? static_cast<int64_t>(bas_OutputLines.size()) : -1;
  bas_ResultBody = -1;
  bas_ResultFrame = frameBytes;
  bas_ResultProc = bas_ProcIndex;
  bas_ResultEnding = false;
}

void bas_EndResults() {
  if (bas_ResultStart >= 0) bas_ResultEnding = true;
}

void bas_SettleResults() {
  if (bas_ResultStart < 0) return;
  if (bas_ResultBody < 0) bas_ResultBody = static_cast<int64_t>(bas_OutputLines.size());
  if (!bas_ResultEnding) return;
  settle();
  bas_ResultStart = bas_ResultBody = bas_ResultFrame = bas_ResultProc = -1;
  bas_ResultEnding = false;
}

}  // namespace tav
