// Corvanic's declarations and variable layout; see declarations.h.
#include "basic/declarations.h"

#include <algorithm>
#include <string>

#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"

namespace tav {

namespace {

constexpr int64_t kMaxStringLength = 255;  // the runtime's element-size routines end there
constexpr uint64_t kBank = 65536;
constexpr uint64_t kFourGB = 0x100000000ULL;
// Beyond this no array is declared at all: its byte count would not fit the counters.
constexpr unsigned __int128 kSaneBytes = static_cast<unsigned __int128>(1) << 48;

// The size of the item's elements: a STRING's "(n)" gives n + 1 and is cut
// off the item; other types their table size. False when a length is
// missing (error 120) or above 255 (error 164, naming the limit): the
// statement ends.
bool itemSize(Text& item, int64_t& size) {
  if (bas_CurrentType != bas_String) {
    size = bas_CurrentType >= 0 && bas_CurrentType < bas_TypeCount ? bas_TypeSizes[static_cast<std::size_t>(bas_CurrentType)] : 0;
    return true;
  }
  if (textbyte(item, 1) != '(') return true;  // the previous name's size
  const std::string& s = item.Elements;
  std::size_t i = 1;
  int64_t length = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (length <= kMaxStringLength) length = length * 10 + (s[i] - '0');
    ++i;
  }
  if (i == 1) {
    bas_Error(bas_ErrMissing);
    return false;
  }
  if (bas_RefuseStringLength(std::string_view(s).substr(1, i - 1), length)) return false;
  size = length + 1;
  item = Text(s.substr(std::min(i + 1, s.size())));  // the ")" is not examined
  return true;
}

// An item that holds a byte no name holds is refused, naming it: S=5 would
// otherwise be entered as a name no statement can reach, and MAX stay
// undeclared until its first use. The name the refused item begins with
// (MAX of MAX=100) is what `item` keeps: declared all the same, its uses
// report nothing more.
bool itemIsName(Text& item) {
  std::string& s = item.Elements;
  const auto notName = [](char c) { return !bas_IsWideNameByte(static_cast<uint8_t>(c)); };
  const auto stop = std::find_if(s.begin(), s.end(), notName);
  if (stop == s.end()) return true;
  const std::string why = s.find('=') != std::string::npos   ? "declarations take no value"
                          : s.find('(') != std::string::npos ? "an array is declared with ARRAY"
                                                             : "a declaration lists names";
  bas_ErrorSaying(bas_ErrNameExpected, s + ": " + why);
  s.erase(stop, s.end());
  return false;
}

// Walks the items of a declaration: fn(item, size) returns false to end it.
template <typename Fn>
void forEachItem(Fn fn) {
  int64_t size = 256;
  for (;;) {
    auto [rest, kind] = bas_SplitAtSeparator();
    if (kind == bas_SepSemicolon || kind == bas_SepColon) bas_Error(bas_ErrCommaExpected);
    Text item = bas_ScanText;
    if (!itemSize(item, size)) return;
    if (!fn(std::move(item), size)) return;
    if (rest.empty()) return;
    bas_ScanText = std::move(rest);
  }
}

}  // namespace

bool bas_RefuseFloatingType(int64_t type) {
  if (type != bas_Real && type != bas_Double) return false;
  bas_Error(bas_ErrTypeNotImplemented);
  return true;
}

bool bas_RefuseStringLength(std::string_view digits, int64_t length) {
  if (length <= kMaxStringLength) return false;
  bas_ErrorSaying(bas_ErrStringTooLong, "STRING(" + std::string(digits) + "): a STRING holds at most " +
                                            std::to_string(kMaxStringLength) + " characters");
  return true;
}

int64_t bas_FindGlobal(const Text& name) {
  auto it = bas_GlobalIndex.find(name);
  return it == bas_GlobalIndex.end() ? static_cast<int64_t>(bas_GlobalTable.size()) : it->second;
}

int64_t bas_FindLocal(const Text& name) {
  for (std::size_t i = 0; i < bas_LocalTable.size(); ++i)
    if (bas_LocalTable[i].Name == name) return static_cast<int64_t>(i);
  return static_cast<int64_t>(bas_LocalTable.size());
}

int64_t bas_FindFunction(const Text& name) {
  const int64_t none = static_cast<int64_t>(bas_ProcTable.size());
  auto it = bas_ProcIndexByName.find(name);
  if (it == bas_ProcIndexByName.end()) return none;
  for (int64_t i = it->second; i < none; ++i)
    if (bas_ProcTable[static_cast<std::size_t>(i)].ParamTypes[0] != 0 &&
        bas_ProcTable[static_cast<std::size_t>(i)].Name == name)
      return i;
  return none;
}

bool bas_AddGlobal(bas_GlobalVariable g) {
  if (static_cast<int64_t>(bas_GlobalTable.size()) >= bas_MaxGlobals) {
    bas_Error(bas_ErrNoMoreVariables);
    return false;
  }
  bas_LongestDeclaredName = std::max(bas_LongestDeclaredName, g.Name.size());
  bas_GlobalIndex.emplace(g.Name, static_cast<int64_t>(bas_GlobalTable.size()));
  bas_GlobalTable.push_back(std::move(g));
  return true;
}

void bas_EmitElementBound(const bas_GlobalVariable& g) {
  const int64_t count = g.ElementCount > 0 ? g.ElementCount : 0;
  if (bas_Target == bas_Target68QZ64) {
    bas_Emit("CMP.X#" + std::to_string(count) + ",R0");
    bas_Emit("BCC.LRT.INDEXERROR");
    return;
  }
  const int64_t bound = g.Type == bas_String ? count * g.ElementSize : count;
  bas_Emit("DCL" + std::to_string(bound));
}

void bas_CompileVAR() {
  const Text items = bas_ParseTypeName(bas_ScanText);
  if (bas_CurrentType == 0) return;
  if (bas_BlockKind == 1 || bas_BlockKind == 2) return bas_CompileLocalDecl(0);
  const int64_t type = bas_CurrentType;
  bas_RefuseFloatingType(type);
  bas_ScanText = items;
  forEachItem([type](Text name, int64_t size) {
    const bool named = itemIsName(name);
    const bool found = bas_FindGlobal(name) < static_cast<int64_t>(bas_GlobalTable.size());
    if (!named && (name.empty() || found)) return false;
    // A second entry of a name takes its space but is never found.
    if (found) bas_Error(bas_ErrRedefined);
    if (bas_AddGlobal({std::move(name), type, bas_VarOffset, size, 0, 0})) bas_VarOffset += size;
    return named;
  });
}

void bas_CompileLocalDecl(int64_t kind) {
  Text items = bas_ParseTypeName(bas_ScanText);
  if (bas_CurrentType == 0) bas_Error(bas_ErrLocalType);
  const int64_t type = bas_CurrentType;
  bas_RefuseFloatingType(type);
  bas_ScanText = std::move(items);
  forEachItem([type, kind](Text name, int64_t size) {
    const bool named = itemIsName(name);
    const bool found = bas_FindLocal(name) < static_cast<int64_t>(bas_LocalTable.size());
    if (!named && (name.empty() || found)) return false;
    if (found) {
      bas_Error(bas_ErrRedefined);
      return false;
    }
    if (static_cast<int64_t>(bas_LocalTable.size()) >= bas_MaxLocals) {
      bas_Error(bas_ErrNoMoreLocals);
      return false;
    }
    bas_LocalVariable v{std::move(name), type, size, 0, kind};
    if (kind == 0) {
      v.Address = bas_LocalSize;
      bas_LocalSize += size;
    } else if (kind == 1) {
      v.Address = bas_VarOffset;
      bas_VarOffset += size;
    } else if (bas_Target68()) {
      if (type == bas_String || type == bas_Pointer) bas_Error(bas_ErrRegisterType);
      v.Address = bas_NextRegister;
      bas_NextRegister += 1;
      if (bas_NextRegister >= 13) bas_Error(bas_ErrNoMoreRegisters);
    } else {
      v.Address = bas_NextRegister;
      bas_NextRegister += size;
      if (bas_NextRegister > 64) bas_Error(bas_ErrNoMoreRegisters);
    }
    bas_LongestDeclaredName = std::max(bas_LongestDeclaredName, v.Name.size());
    bas_LocalTable.push_back(std::move(v));
    bas_FrameKind = 1;
    return named;
  });
}

void bas_CompileARRAY() {
  Text items = bas_ParseTypeName(bas_ScanText);
  if (bas_CurrentType == 0) bas_Error(bas_ErrArrayType);
  const int64_t type = bas_CurrentType;
  bas_RefuseFloatingType(type);
  bas_ScanText = std::move(items);
  forEachItem([type](Text item, int64_t size) {
    Text name = item;
    int64_t count = 1;
    // AUX declares variables of one element: A(5) would be a name no
    // statement reaches.
    if (bas_ArrayAux == 1 && !itemIsName(item)) return false;
    if (bas_ArrayAux != 1) {
      if (item.empty() || !bas_IsNameByte(item.at0(0))) {
        bas_Error(bas_ErrMissing);
        return false;
      }
      // The name is declared whole, operator words inside it or not.
      bas_ScanText = item;
      bas_ScanPos = 1;
      bas_LoadScanChar();
      while (bas_ScanChar != 0 && bas_IsNameByte(bas_ScanChar)) bas_NextChar();
      const std::size_t end = static_cast<std::size_t>(bas_ScanPos - 1);
      name = Text(item.Elements.substr(0, end));
      if (textbyte(item, bas_ScanPos) != '(') {
        bas_Error(bas_ErrBracketExpected);
        return false;
      }
      const int64_t last = texttoint(Text(item.Elements.substr(end + 1)));
      if (last < -1) {
        // A negative count has no elements to place.
        bas_Error(bas_ErrMissing);
        return false;
      }
      count = last + 1;
    }
    if (bas_FindGlobal(name) < static_cast<int64_t>(bas_GlobalTable.size())) {
      bas_Error(bas_ErrRedefined);
      return false;
    }
    unsigned __int128 bytes = static_cast<unsigned __int128>(count) * static_cast<uint64_t>(std::max<int64_t>(size, 0));
    if (type == bas_Boolean) bytes = (bytes + 7) / 8;
    if (bytes > kSaneBytes) {
      bas_Error(bas_Target68() ? bas_ErrArray4G : bas_ErrArray64K);
      return false;
    }
    const uint64_t b = static_cast<uint64_t>(bytes);
    int64_t address = 0;
    if (bas_Target68()) {
      if (b > kFourGB) bas_Error(bas_ErrArray4G);
    } else {
      if (b > kBank) {
        bas_Error(bas_ErrArray64K);
      } else if (static_cast<uint64_t>(bas_ArrayOffset) + b > kBank) {
        bas_ArrayBank += 1;
        bas_ArrayOffset = 0;
      }
      address = bas_ArrayBank;
    }
    if (!bas_AddGlobal({std::move(name), type, address, size, count, bas_ArrayOffset})) return false;
    bas_ArrayOffset += static_cast<int64_t>(b);
    return true;
  });
}

}  // namespace tav
