// Corvanic's procedure headers and frames; see procedures.h.
#include "basic/procedures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "assembler/operands68.h"
#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/linecompiler.h"
#include "basic/reserved.h"
#include "basic/results.h"
#include "basic/statements.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/store.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

constexpr int64_t kErrNested = 108;
constexpr int64_t kErrNoMoreProcs = 128;
constexpr int64_t kErrColonExpected = 106;
constexpr int64_t kErrRedeclared = 141;
constexpr int64_t kErrRedeclaredExternal = 142;
constexpr int64_t kErrRedeclaredRomcall = 143;
constexpr int64_t kErrOpenBracket = 122;
constexpr int64_t kErrRegisterTypeExpected = 151;

// A name at the start of the scanned text: the name, and the byte that
// stopped it (0 at the end); bas_ScanText keeps the text from that byte on.
struct NameRead {
  std::string Name;
  int Stop = 0;
};
NameRead readName() {
  const std::string& s = bas_ScanText.Elements;
  std::size_t i = 0;
  while (i < s.size() && bas_IsWideNameByte(static_cast<uint8_t>(s[i]))) ++i;
  NameRead r{s.substr(0, i), i < s.size() ? static_cast<uint8_t>(s[i]) : 0};
  bas_ScanText = Text(s.substr(i));
  return r;
}

// Drops the stopping byte the scanned text starts with.
void skipStop() {
  if (!bas_ScanText.empty()) bas_ScanText.Elements.erase(0, 1);
}

bool cut(std::string& s, std::string_view prefix) {
  if (s.compare(0, prefix.size(), prefix) != 0) return false;
  s.erase(0, prefix.size());
  return true;
}

// The type of a parameter group, behind its ":". False when the header ends.
bool readType(int64_t& type, int64_t& size, int& stop) {
  NameRead t = readName();
  const Text rest = bas_ParseTypeName(Text(t.Name));
  (void)rest;
  type = bas_CurrentType;
  size = 0;
  if (type == 0) bas_Error(bas_ErrTypeNotImplemented);
  bas_RefuseFloatingType(type);
  stop = t.Stop;
  if (type == bas_String) {
    size = 255;
    if (stop == '(') {
      skipStop();
      const std::string& s = bas_ScanText.Elements;
      std::size_t i = 0;
      int64_t length = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (length <= 255) length = length * 10 + (s[i] - '0');
        ++i;
      }
      if (i == 0) {
        bas_Error(bas_ErrMissing);
        return false;
      }
      if (i >= s.size() || s[i] != ')') {
        bas_Error(bas_ErrParenthesis);
        return false;
      }
      if (bas_RefuseStringLength(std::string_view(s).substr(0, i), length)) return false;
      size = length;
      bas_ScanText = Text(s.substr(i + 1));
      stop = bas_ScanText.empty() ? 0 : bas_ScanText.at0(0);
    }
  }
  skipStop();
  return true;
}

// The parameter list behind "(": false when the header ends early.
bool readParameters(bas_Procedure& proc, int64_t& count) {
  int64_t p = 1;
  for (;;) {
    bas_FrameKind = 0;
    int64_t reference = 0;
    int64_t g = 1;
    int64_t type = 0;
    int64_t size = 0;
    bool typed = false;
    int stop = 0;
    for (;;) {
      NameRead n = readName();
      if (n.Name.empty()) bas_Error(bas_ErrParameterDefinition);
      const Text whole(n.Name);
      // Blanks are gone, so VAR IANTE and VARIANTE are one text: the kind
      // words are read off its start. Where the whole text is a name the
      // routine can see, an untyped parameter (bound to a global) is that
      // name; a typed one reads both ways and is refused.
      const auto seen = [](const Text& name) {
        return bas_FindGlobal(name) < static_cast<int64_t>(bas_GlobalTable.size()) ||
               bas_ProcIndexByName.contains(name);
      };
      const bool visible = seen(whole);
      const bool untyped = n.Stop == ')' || n.Stop == ';';
      std::string kind;
      // Behind a class word the text behind it reads both ways as the
      // whole text does: PRIVATE VARIANTE is also PRIVATE VAR IANTE.
      std::string classWord, behindClass;
      if (!(visible && untyped)) {
        if (cut(n.Name, voc::PRIVATE)) {
          bas_FrameKind = 2;
          classWord = voc::PRIVATE;
        } else if (cut(n.Name, voc::REGISTER)) {
          bas_FrameKind = 3;
          classWord = voc::REGISTER;
        }
        kind = classWord;
        if (reference == 0) {
          const std::string before = n.Name;
          if (cut(n.Name, "PTR")) reference = 100;
          else if (cut(n.Name, "VAR")) reference = 200;
          if (before != n.Name) {
            kind += (kind.empty() ? "" : " ") + before.substr(0, 3);
            if (!classWord.empty()) behindClass = before;
          }
        }
      }
      if (bas_FrameKind == 0) bas_FrameKind = 1;
      // A refused header goes on with the name whole (of the class word's
      // kind where one stands before it), so that the calls and the body
      // add no errors of the reading the person did not mean.
      if (!kind.empty() && !n.Name.empty()) {
        if (visible) {
          bas_RefuseTwoReadings("parameter " + whole.Elements + " or " + kind + " parameter " + n.Name +
                                ": rename the parameter");
          n.Name = whole.Elements;
          reference = 0;
          bas_FrameKind = 1;
        } else if (!behindClass.empty() && seen(Text(behindClass))) {
          bas_RefuseTwoReadings(classWord + " parameter " + behindClass + " or " + kind + " parameter " + n.Name +
                                ": rename the parameter");
          n.Name = behindClass;
          reference = 0;
        } else {
          bas_KindParameters.push_back({whole, Text(n.Name), kind});
          if (!behindClass.empty()) bas_KindParameters.push_back({Text(behindClass), Text(n.Name), kind});
        }
      }
      const int64_t slot = p + g - 1;
      if (slot > bas_MaxParams) {
        // The parameter tables end here.
        bas_Error(bas_ErrTooComplex);
        return false;
      }
      bas_ParamNames[static_cast<std::size_t>(slot)] = Text(n.Name);
      skipStop();
      stop = n.Stop;
      if (stop == ',') {
        ++g;
        continue;
      }
      if (stop == ':') {
        typed = true;
      } else if (stop == ')' || stop == ';') {
        typed = false;
      } else {
        bas_Error(kErrColonExpected);
        typed = true;
      }
      break;
    }
    if (typed && !readType(type, size, stop)) return false;
    for (int64_t k = p; k < p + g; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (typed) {
        proc.ParamTypes[i] = type + reference + 256 * bas_FrameKind;
        proc.ParamSizes[i] = size;
        continue;
      }
      if (bas_FrameKind == 2) bas_Error(bas_ErrLocalType);
      if (bas_FrameKind == 3) bas_Error(kErrRegisterTypeExpected);
      if (reference != 0) {
        // A reference needs a type of its own: the bound global holds a value,
        // so the parameter's definition is what is missing.
        bas_Error(bas_ErrParameterDefinition);
        return false;
      }
      const int64_t global = bas_FindGlobal(bas_ParamNames[i]);
      if (global >= static_cast<int64_t>(bas_GlobalTable.size())) {
        bas_Error(bas_ErrNotDefined);
        return false;
      }
      const bas_GlobalVariable& gv = bas_GlobalTable[static_cast<std::size_t>(global)];
      proc.ParamTypes[i] = gv.Type;
      proc.ParamSizes[i] = gv.ElementSize;
    }
    p += g;
    if (stop == ';') continue;
    if (stop != ')') {
      bas_Error(bas_ErrParenthesis);
      return false;
    }
    count = p - 1;
    return true;
  }
}

std::string fit(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

void listLine(std::string line) {
  bas_SourceLines.Done.push_back(Text(std::move(line)));
}

// The locals of the procedure, below its BEGIN in the report.
void listLocals(const bas_Procedure& proc) {
  const std::string equals(65, '='), dashes(65, '-');
  listLine(equals);
  listLine("Lokale Variable   Typ        Bytes  Adresse");
  listLine(dashes);
  int64_t frame = 0, priv = 0, registers = 0;
  for (const bas_LocalVariable& l : bas_LocalTable) {
    std::string address;
    if (l.Class == 0) {
      address = "StackFrame+" + std::to_string(l.Address);
      frame += l.Size;
    } else if (l.Class == 1) {
      if (bas_VarMemory >= 1) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "$%04llX", static_cast<unsigned long long>(bas_VarMemory + l.Address));
        address = hex;
      } else {
        address = "VAR+" + std::to_string(l.Address);
      }
      priv += l.Size;
    } else {
      address = bas_Target68() ? "Register R" + std::to_string(l.Address) : "Register+" + std::to_string(l.Address);
      registers += bas_Target68() ? 1 : l.Size;
    }
    listLine(fit(l.Name.Elements, 18) + fit(std::string(bas_TypeName(l.Type)), 11) + fit(std::to_string(l.Size), 7) + address);
  }
  listLine(dashes);
  listLine(proc.Name.Elements + " benutzt:");
  std::string ending;
  if (bas_Target68())
    ending = registers == 1 ? " Register-Variable" : " Register-Variablen";
  else
    ending = registers == 1 ? " Byte Register-Variable" : " Bytes Register-Variablen";
  listLine(std::to_string(frame) + "  Bytes lokale, " + std::to_string(priv) + " Bytes globale und " +
           std::to_string(registers) + ending);
  listLine(equals);
}

// The register list of R3 and the count - 1 registers after it, each one
// hex digit: "<R345>" for three.
std::string registerList(int64_t count) {
  std::string list = "<R";
  for (int64_t r = 3; r < 3 + count; ++r) list += "0123456789ABCDEF"[r];
  return list + ">";
}

// The REGISTER variables of the body being entered are the caller's too (every
// body counts them from the first): what it takes is saved, before a REGISTER
// parameter is stored, on the processor stack, apart from the arguments on
// the evaluation stack.
// The bytes the entry's push of the last argument puts on the 68QZ64's data
// stack: its type's, a reference's POINTER words; 0 for a STRING, whose push
// keeps the bytes it covers itself (PUSH.STRING).
int64_t argumentPushBytes(const bas_Procedure& proc, int64_t params) {
  if (params < 1) return 0;
  const int64_t low = proc.ParamTypes[static_cast<std::size_t>(params)] & 0xFF;
  const int64_t type = low > 99 ? bas_Pointer : low;
  if (type == bas_String || type < 0 || type >= bas_TypeCount) return 0;
  return bas_TypeSizes[static_cast<std::size_t>(type)];
}

// The 68QZ64's LINK reserves a frame without clearing it: the locals the
// body declared (offsets 0 to `end`, below the parameters) are cleared after
// the parameters are in, so that they read as 0, FALSE and the empty text
// until written, as a 65 target's cleared frame reads. A STRING needs only
// its length byte. The bytes to clear are covered with as few CLR as the
// widths allow, each kept inside the locals, so that no parameter is hit.
void emitLocalClears68(int64_t end) {
  std::vector<char> needed(static_cast<std::size_t>(std::max<int64_t>(end, 0)), 0);
  for (const bas_LocalVariable& l : bas_LocalTable) {
    if (l.Class != 0 || l.Address < 0 || l.Address >= end) continue;
    const int64_t bytes = std::min(l.Type == bas_String ? 1 : l.Size, end - l.Address);
    std::fill_n(needed.begin() + l.Address, bytes, 1);
  }
  for (int64_t p = 0; p < end;) {
    if (!needed[static_cast<std::size_t>(p)]) {
      ++p;
      continue;
    }
    // The last byte to clear that one CLR.X from here could reach.
    int64_t last = p;
    for (int64_t q = p; q < std::min(p + 8, end); ++q)
      if (needed[static_cast<std::size_t>(q)]) last = q;
    int64_t width = 1;
    while (width < last - p + 1 && p + width * 2 <= end) width *= 2;
    const std::string_view size = width == 8 ? voc::sizeX : width == 4 ? voc::sizeL : width == 2 ? voc::sizeW : voc::sizeB;
    bas_Emit(std::string(voc::CLR) + std::string(size) + std::to_string(p) + std::string(voc::atRC));
    p += width;
  }
}

void emitRegisterSave() {
  int64_t taken = 0;
  for (const bas_LocalVariable& l : bas_LocalTable)
    if (l.Class == 2) taken = std::max(taken, bas_Target68() ? l.Address - 2 : l.Address + l.Size);
  if (bas_Target68()) taken = std::min<int64_t>(taken, 9);  // R3-R11; more is error 150
  else taken = std::min<int64_t>(taken, 64);
  bas_SavedRegisters = taken;
  if (taken <= 0) return;
  if (bas_Target68()) return bas_Emit("PUSHM.X" + registerList(taken));
  bas_Emit("JSRREGISTER.SAVE");
  bas_Emit(std::string(voc::DCB) + std::to_string(taken));
}

}  // namespace

void bas_UndefinedName(const Text& name) {
  for (const bas_KindParameter& p : bas_KindParameters)
    if (p.Whole == name)
      return bas_ErrorSaying(bas_ErrNotDefined,
                             name.Elements + ": the parameter is " + p.Name.Elements + " (" + p.Kind + ")");
  bas_Error(bas_ErrNotDefined);
}

void bas_CompileProcHeader(int64_t kind) {
  if (static_cast<int64_t>(bas_ProcTable.size()) >= bas_MaxProcs) return bas_Error(kErrNoMoreProcs);
  if (bas_BlockKind != 0) return bas_Error(kErrNested);
  bas_KindParameters.clear();
  const Text header = bas_ScanText;
  NameRead n = readName();
  Text name(n.Name);
  // Its calls would name a register. The header is taken all the same, so
  // that its body is compiled as one and finds no errors of its own. The
  // runtime names its routines itself.
  // The runtime's header declares the runtime's own names.
  if (!bas_InRuntimeHeader()) {
    const bool registerName = bas_Target68() && asm_Asm68QZ64NamesRegister(n.Name);
    const bool reserved = bas_NameReserved(n.Name);
    const bool labelled = !reserved && bas_LabelDefined(n.Name);
    // Another spelling of a procedure's name that the assembler reads as
    // the same (case, or the bytes past its 31st): the assembler would take
    // the two for one routine. A header of the runtime's own routine is
    // left to the reserved name's check.
    const auto twin = bas_ProcIndexByAssemblerName.find(bas_AssemblerName(n.Name));
    const bool spelledTwice = !reserved && !labelled && twin != bas_ProcIndexByAssemblerName.end() &&
                              bas_ProcTable[static_cast<std::size_t>(twin->second)].Name != name;
    // Every statement that begins with the name would be read as its call,
    // whether or not the header gets a body.
    const bool takesOver = bas_TakesOverStatement(n.Name);
    // A call names the routine as an operand, where the assembler reads a
    // byte outside its symbols (A@B) as an operator.
    const int64_t unreadable = bas_UnreadableNameAt(n.Name);
    if (registerName || reserved || labelled || spelledTwice || takesOver || unreadable != 0) {
      const Text rest = std::exchange(bas_ScanText, header);
      const int64_t at = std::exchange(bas_ScanPos, 1);
      if (registerName) bas_Error(bas_ErrRegisterName);
      // Only a body defines the name: an EXTERNAL, ROMCALL or FORWARD
      // header may name the runtime's routine. The error waits for BEGIN
      // and goes under the header.
      if (reserved && !takesOver)
        bas_ReservedHeader = {{bas_ErrReservedName, bas_SourceLines.Done.size(), bas_ScanText, bas_ScanPos,
                               bas_NormalLine, bas_ReservedReason(n.Name), bas_LineUnit}};
      if (labelled || spelledTwice) bas_Error(bas_ErrDuplicateLabel);
      if (takesOver) bas_ErrorSaying(bas_ErrReservedName, bas_TakeOverReason(n.Name));
      if (unreadable != 0) {
        bas_ScanPos = unreadable;
        bas_Error(bas_ErrNameCharacter);
      }
      bas_ScanText = rest;
      bas_ScanPos = at;
    }
  }
  bas_ProcIndex = static_cast<int64_t>(bas_ProcTable.size());
  auto found = bas_ProcIndexByName.find(name);
  if (found != bas_ProcIndexByName.end()) {
    const int64_t target = bas_ProcTable[static_cast<std::size_t>(found->second)].CallTarget;
    if (target != bas_CallForward) {
      return bas_Error(target == bas_CallExternal  ? kErrRedeclaredExternal
                       : target == bas_CallDefined ? kErrRedeclared
                                                   : kErrRedeclaredRomcall);
    }
    bas_ProcIndex = found->second;
  } else {
    bas_LongestDeclaredName = std::max(bas_LongestDeclaredName, name.size());
    bas_ProcIndexByName.emplace(name, bas_ProcIndex);
    bas_ProcIndexByAssemblerName.emplace(bas_AssemblerName(n.Name), bas_ProcIndex);
    bas_ProcTable.emplace_back();
  }
  bas_Procedure& proc = bas_ProcTable[static_cast<std::size_t>(bas_ProcIndex)];
  proc.Name = name;
  proc.CallTarget = bas_CallDefined;

  int64_t count = 0;
  if (n.Stop == 0 || n.Stop == '(') {
    if (n.Stop == '(') {
      skipStop();
      if (!readParameters(proc, count)) return;
    }
  } else if (!(n.Stop == ':' && kind == bas_HeaderFunction)) {
    return bas_Error(kErrOpenBracket);
  }
  if (kind == bas_HeaderFunction) {
    skipStop();
    bas_ScanText = bas_ParseTypeName(bas_ScanText);
    if (bas_CurrentType == 0) bas_Error(bas_ErrTypeNotImplemented);
    proc.ParamTypes[0] = bas_CurrentType;
    bas_BlockKind = 2;
  } else {
    proc.ParamTypes[0] = 0;
    bas_BlockKind = 1;
  }
  proc.ParamCount = count;
  if (!bas_ScanText.empty()) bas_Error(bas_ErrSyntax);
}

void bas_CompileBEGIN() {
  const int64_t n = bas_ProcIndex;
  if (n < 0 || n >= static_cast<int64_t>(bas_ProcTable.size())) return;
  const bas_Procedure proc = bas_ProcTable[static_cast<std::size_t>(n)];
  const int64_t params = std::min<int64_t>(proc.ParamCount, bas_MaxParams);
  bas_CallProc = n;
  if (bas_ProgramState == 0 && bas_CodeEmitted == 0 && bas_LeadingJump == 0) {
    // Without PROGRAM the run would start in this body: the main program,
    // which follows the procedures, is jumped to as PROGRAM makes it.
    bas_Emit("JMPPROGRAM");
    bas_LeadingJump = 1;
  }
  bas_Emit(std::string(voc::LBL) + bas_WrittenName(proc.Name.Elements));

  int64_t frameBytes = -1;
  // The frame's bytes below its parameters: the locals the body declared.
  int64_t ownLocals = 0;
  if (bas_FrameKind != 0) {
    for (const bas_LocalVariable& l : bas_LocalTable)
      if (l.Class == 0) ownLocals = std::max(ownLocals, l.Address + l.Size);
    for (int64_t p = params; p >= 1; --p) {
      const int64_t code = proc.ParamTypes[static_cast<std::size_t>(p)];
      if (code < 256) continue;
      const int64_t low = code & 0xFF;
      std::string decl(bas_TypeName(low));
      if (low == bas_String && proc.ParamSizes[static_cast<std::size_t>(p)] != 255)
        decl += "(" + std::to_string(proc.ParamSizes[static_cast<std::size_t>(p)]) + ")";
      decl += bas_ParamNames[static_cast<std::size_t>(p)].Elements;
      bas_ScanText = Text(decl);
      bas_CompileLocalDecl((code >> 8) - 1);
      if (low >= 200) {
        const int64_t entry = bas_FindLocal(bas_ParamNames[static_cast<std::size_t>(p)]);
        if (entry < static_cast<int64_t>(bas_LocalTable.size()))
          bas_LocalTable[static_cast<std::size_t>(entry)].Refers = low - 200;
      }
    }
    int64_t frame = 0;
    for (const bas_LocalVariable& l : bas_LocalTable)
      if (l.Class == 0) frame += l.Size;
    emitRegisterSave();
    if (!bas_LocalTable.empty()) listLocals(proc);
    if (!bas_LocalTable.empty() && frame != 0) {
      if (bas_Target68()) {
        // Between the two EXG the last argument is pushed back onto the data
        // stack, whose top is then the frame's top: a push wider than the
        // frame (a REGISTER, PRIVATE or bound parameter beside a small
        // frame) would overwrite the link that the second EXG reads back.
        // The frame takes the push's bytes as well.
        const int64_t reserved = std::max(frame, argumentPushBytes(proc, params));
        bas_Emit("LINK#" + std::to_string(reserved) + ",RD,RC");
        bas_Emit("EXG.XRD,-8(RC)");
      } else {
        bas_Emit("JSRLINK.NEWFRAME");
        bas_Emit(std::string(voc::DCW) + std::to_string(frame));
      }
      frameBytes = frame;
    } else {
      bas_FrameKind = 0;
    }
  }

  for (int64_t p = params; p >= 1; --p) {
    const auto i = static_cast<std::size_t>(p);
    const int64_t code = proc.ParamTypes[i];
    const int64_t low = code & 0xFF;
    if (p == params) bas_EmitTypedPlain(bas_PushText(), low);
    const Text& name = bas_ParamNames[i];
    int64_t entry = 0;
    if (code > 255) {
      entry = bas_FindLocal(name);
    } else {
      entry = bas_FindGlobal(name);
      if (entry >= static_cast<int64_t>(bas_GlobalTable.size())) {
        // The global a parameter is bound to is declared at main level.
        const int64_t block = bas_BlockKind;
        bas_BlockKind = 0;
        bas_ScanText = Text(std::string(bas_TypeName(low)) + name.Elements);
        bas_CompileVAR();
        bas_BlockKind = block;
        entry = bas_FindGlobal(name);
      }
    }
    bas_CurrentType = code > 255 && low > 99 ? (code & ~int64_t{0xFF}) | bas_Pointer : code;
    bas_CompileStore(Text(), entry);
  }

  if (bas_FrameKind != 0 && !bas_LocalTable.empty()) {
    if (bas_Target68()) {
      bas_Emit("EXG.XRD,-8(RC)");
      emitLocalClears68(ownLocals);
    } else {
      bas_Emit("JSRLINK.SAVEPTR");
    }
  }
  // Every entry is checked, a body without a frame too: its return address
  // and its evaluation stack grow as well.
  if (bas_OptCheckStack == 1) bas_Emit(std::string(voc::JSRCHECKSTACK));
  bas_BlockKind = 3;
  bas_BeginResults(frameBytes);
}

bool bas_ReturnReleases() { return bas_FrameKind != 0 || bas_SavedRegisters > 0; }

void bas_EmitRegisterRestore() {
  if (bas_SavedRegisters <= 0) return;
  if (bas_Target68()) return bas_Emit("POPM.X" + registerList(bas_SavedRegisters));
  bas_Emit("JSRREGISTER.RESTORE");
  bas_Emit(std::string(voc::DCB) + std::to_string(bas_SavedRegisters));
}

}  // namespace tav
