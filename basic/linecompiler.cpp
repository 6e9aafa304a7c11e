// Corvanic's line compiler; see linecompiler.h.
#include "basic/linecompiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "assembler/operands68.h"
#include "assembler/state.h"
#include "basic/characters.h"
#include "basic/declarations.h"
#include "basic/driver.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/forloop.h"
#include "basic/labels.h"
#include "basic/meta.h"
#include "basic/procedures.h"
#include "basic/reserved.h"
#include "basic/results.h"
#include "basic/scanner.h"
#include "basic/statements.h"
#include "basic/store.h"
#include "basic/state.h"
#include "basic/trial.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"
#include "vm/filesystem.h"

namespace tav {

namespace {

// The first bytes of the scanned text spell the keyword.
bool begins(std::string_view keyword) {
  const std::string& s = bas_ScanText.Elements;
  // Most keywords asked for differ in the first byte; it is looked at alone first.
  return s.size() >= keyword.size() && (keyword.empty() || s[0] == keyword[0]) &&
         s.compare(0, keyword.size(), keyword) == 0;
}

// The scanned text from byte k on (1-based).
Text from(int64_t k) { return midtextfrom(bas_ScanText, k); }

Text concat(std::string_view a, const Text& b) {
  Text t;
  t.Elements.reserve(a.size() + b.Elements.size());
  t.Elements.append(a).append(b.Elements);
  return t;
}

void emit(std::string_view a, const Text& b = Text()) { bas_EmitLine(concat(a, b)); }

// Back to no procedure: locals gone, no frame, registers from the start.
void resetProcedureState() {
  bas_FrameKind = 0;
  bas_LocalTable.clear();
  bas_KindParameters.clear();
  bas_LocalSize = 0;
  bas_NextRegister = bas_Target68() ? 3 : 0;
  bas_SavedRegisters = 0;
}

void emitReturn() {
  bas_EmitRegisterRestore();
  if (bas_FrameKind != 0) {
    if (bas_Target68()) {
      emit("UNLINKRD,RC");
      emit(voc::RTS);
    } else {
      emit("JMPLINK.DISPOSE");
    }
  } else {
    emit(voc::RTS);
  }
  resetProcedureState();
}

// A COMMAND program jumps to $1000, where its shell would be; the 65VU24
// runs it under the runner instead, with nothing of its own at $1000, so its
// runtime's program end comes first and the run ends there.
void emitCommandEnd65VU24() {
  if (bas_Target == bas_Target65VU24) emit(voc::JSREXITTOSHELL);
}

void emitProgramExit() {
  if (bas_ProgramKind == 1) emitCommandEnd65VU24();
  emit(bas_ProgramKind == 1 ? voc::JMPhex1000 : voc::JMPEXITTOSHELL);
}

// A number as the language writes one, as a DATA item or an address: an
// optional sign, then decimal digits or "$" and hex digits. Its value, past
// 2^40 held at 2^40 (beyond every DATA type and address either way); false
// for any other text (an expression or a name, which the assembler
// evaluates).
bool writtenNumber(std::string_view item, int64_t& value) {
  constexpr int64_t kBeyond = int64_t{1} << 40;
  const bool negative = !item.empty() && item[0] == '-';
  if (!item.empty() && (item[0] == '-' || item[0] == '+')) item.remove_prefix(1);
  const bool hex = !item.empty() && item[0] == '$';
  if (hex) item.remove_prefix(1);
  if (item.empty()) return false;
  int64_t v = 0;
  for (const char c : item) {
    const int digit = hexvaluetable[static_cast<uint8_t>(c)];
    if (digit < 0 || (!hex && digit > 9)) return false;
    v = std::min(v * (hex ? 16 : 10) + digit, kBeyond);
  }
  value = negative ? -v : v;
  return true;
}

// The highest start a program takes on the target, -1 where its addresses
// reach further (the 68QZ64). The 65 targets run a program in bank 0,
// where its jumps and calls hold 16-bit addresses: its first byte lies
// below $10000, or no label of it can be reached.
int64_t highestProgramStart() { return bas_Target68() ? -1 : 0xFFFF; }

// A start of the program's code (a PROGRAM or COMMAND header, PROMEM)
// written as a number outside the starts the target takes is error 181
// naming the bound it passes, so the assembler never refuses lines the
// person did not write; one written otherwise (an expression) the
// assembler evaluates.
void refuseStartOutside(const Text& address) {
  const int64_t lowest = bas_LowestProgramStart();
  const int64_t highest = highestProgramStart();
  int64_t start = 0;
  if (!writtenNumber(address.Elements, start)) return;
  std::string message;
  if (lowest >= 0 && start < lowest)
    message = " lies below the runtime's start: the lowest start is $" + hextext(lowest).Elements;
  else if (highest >= 0 && start > highest)
    message = " lies beyond the 16-bit program addresses: the start must lie below $" +
              hextext(highest + 1).Elements;
  if (message.empty()) return;
  bas_ScanText = address;
  bas_ScanPos = 1;
  bas_ErrorSaying(bas_ErrProgramStart, "Start address " + address.Elements + message);
}

// PROGRAM name[,address] / COMMAND name[,address]
void compileProgramHeader(bool command) {
  bas_ScanText = from(8);
  if (bas_ProgramState > 0) bas_Error(bas_ErrProgramRedefined);
  if (bas_CodeEmitted == 1) bas_Error(bas_ErrProgramFirst);
  auto [after, kind] = bas_SplitAtSeparator();
  bas_ScanText = after;
  if (kind != bas_SepNone && kind != bas_SepComma) {
    bas_Error(bas_ErrCommaExpected);
  } else {
    if (command && kind == bas_SepNone) {
      // $8000 lies below a 68QZ64 program's own ORG $10000 (and in the
      // ROM's stack), which no assembly can go back to: there the command
      // stays where the program starts.
      if (!bas_Target68()) emit(voc::ORG, Text("$8000"));
    } else if (kind == bas_SepComma) {
      refuseStartOutside(after);
      emit(voc::ORG, after);
    }
    emit("JMPPROGRAM");
    bas_ProgramState = 1;
  }
  if (command) bas_ProgramKind = 1;
  bas_RuntimeProcCount = static_cast<int64_t>(bas_ProcTable.size());
}

void compileBegin() {
  if (bas_BlockKind == 1 || bas_BlockKind == 2) {
    bas_LateErrors(std::exchange(bas_ReservedHeader, {}));
    bas_MarkRoutineBlocks();
    return bas_CompileBEGIN();
  }
  if (bas_BlockKind == 3 || bas_ProgramState == 2) bas_Error(bas_ErrDuplicateBegin);
  if (bas_LeadingJump == 1) bas_LeadingJump = 2;  // the jump over the procedures lands here
  emit(voc::LBL, Text("PROGRAM"));
  bas_ProgramState = 2;
}

void compileEnd() {
  if (bas_BlockKind == 1 || bas_BlockKind == 2) bas_Error(bas_ErrBeginExpected);
  if (bas_BlockKind == 3) {
    bas_BlockKind = 0;
    bas_CloseRoutineBlocks();
    bas_EndResults();
    emitReturn();
    return;
  }
  if (bas_ProgramState == 3) bas_Error(bas_ErrDuplicateEnd);
  if (bas_ProgramState == 2 || bas_ProgramState == 0) {
    if (bas_ProgramState == 2) bas_ProgramState = 3;
    emitProgramExit();
    return;
  }
  if (bas_ProgramState == 1) bas_Error(bas_ErrBeginExpected);
  emitReturn();
}

// EXTERNAL, FORWARD, ROMCALL address: a procedure header without a body.
void compileBodyless(int64_t target) {
  if (bas_BlockKind != 1 && bas_BlockKind != 2) bas_Error(bas_ErrExternalWithoutProc);
  bas_ReservedHeader.clear();
  bas_BlockKind = 0;
  if (bas_ProcIndex >= 0 && bas_ProcIndex < static_cast<int64_t>(bas_ProcTable.size()))
    bas_ProcTable[bas_ProcIndex].CallTarget = target;
  resetProcedureState();
}

void compileArrmem() {
  const Text address = from(7);
  const int64_t a = bas_AddressValue(address);
  bas_ArrayMemory = a;
  if (bas_Target68()) {
    emit("EQUARRAY,", address);
  } else {
    bas_ArrayBank = a >> 16;
    bas_ArrayOffset = a & 0xFFFF;
  }
}

void compileDatamem() {
  if (bas_DataMem == 1) bas_Error(bas_ErrDatamemRedefined);
  if (!bas_DataLines.empty()) bas_Error(bas_ErrDataAlreadyDefined);
  bas_DataMem = 1;
  emit(voc::LBL, Text("DATA"));
}

void addDataLine(Text line) {
  if (bas_DataMem == 1)
    bas_EmitLine(std::move(line));
  else
    bas_DataLines.push_back(std::move(line));
}

// The numeric DATA items of a type of `bytes` bytes, each as the line
// stores it: a negative number as its two's complement in the type (-1 a
// BYTE's 255), every other item as written. An item outside the type's
// range (the signed lowest to the unsigned highest) is error 180 at its
// DATA line, the caret under the item; false then.
bool dataItems(const Text& values, int64_t bytes, Text& items) {
  const int64_t top = (int64_t{1} << (8 * bytes)) - 1;
  const int64_t bottom = -(int64_t{1} << (8 * bytes - 1));
  const std::string& v = values.Elements;
  items = Text();
  std::size_t start = 0;
  bool quoted = false;
  int depth = 0;
  for (std::size_t p = 0; p <= v.size(); ++p) {
    if (p < v.size()) {
      const char c = v[p];
      if (c == '"') quoted = !quoted;
      if (!quoted && c == '(') ++depth;
      if (!quoted && c == ')') --depth;
      if (quoted || depth > 0 || c != ',') continue;
    }
    const std::string item = v.substr(start, p - start);
    int64_t n = 0;
    if (!writtenNumber(item, n)) {
      items.Elements += item;
    } else if (n < bottom || n > top) {
      bas_ScanText = values;
      bas_ScanPos = static_cast<int64_t>(start) + 1;
      bas_ErrorSaying(bas_ErrDataRange, "DATA item " + item + " outside the range of " +
                                            std::string(bas_TypeName(bas_CurrentType)) + " (" +
                                            std::to_string(bottom) + "..." + std::to_string(top) + ")");
      return false;
    } else {
      items.Elements += n < 0 ? std::to_string(n + top + 1) : item;
    }
    if (p < v.size()) items.Elements.push_back(',');
    start = p + 1;
  }
  return true;
}

}  // namespace

void bas_CompileDATA() {
  const Text values = bas_ParseTypeName(from(5));
  std::string_view word;
  switch (bas_CurrentType) {
    case 1: word = voc::DCB; break;
    case 2: word = voc::DCW; break;
    case 4: word = voc::DCL; break;
    case bas_String: break;
    default: bas_Error(bas_ErrIllegalDataType); return;
  }
  if (bas_CurrentType != bas_String) {
    Text items;
    if (dataItems(values, bas_TypeSizes[static_cast<std::size_t>(bas_CurrentType)], items))
      addDataLine(concat(std::string(word).append(voc::Blanks2), items));
    return;
  }
  bas_ScanText = values;
  for (;;) {
    auto [rest, kind] = bas_SplitAtSeparator();
    if (kind == bas_SepSemicolon || kind == bas_SepColon) {
      bas_Error(bas_ErrCommaExpected);
      return;
    }
    std::string item = bas_ScanText.Elements;
    if (!item.empty() && item.front() == '"') item.erase(0, 1);
    if (!item.empty() && item.back() == '"') item.pop_back();
    if (static_cast<int64_t>(item.size()) > bas_MaxStringConstant) bas_Error(bas_ErrStringTooLong);
    addDataLine(Text(std::string(voc::BST).append(voc::Blanks2).append("\"").append(item).append("\"")));
    if (kind == bas_SepNone) return;
    bas_ScanText = std::move(rest);
  }
}

namespace {

// The first of the fourteen candidates that is a regular file, held for
// reading, and its path; "" when none is. The file system's root (the
// person's data folder) comes after the bare name: units a program saved
// there are found as well as the installed ones. A pipe or device would be
// read without end: it counts as not found, and the search goes on. A file
// too large to be a source is found, held as such (kTooLarge).
std::string findLibrary(const std::string& name, HeldRegularFile& held) {
  for (const std::string& n : {name, name + ".bas"}) {
    const std::string inRoot = FSRootFolder.empty() || n.starts_with("/") ? n : FSRootFolder + n;
    for (const std::string& candidate :
         {n, inRoot, asm_LibraryPath68x + n, asm_LibraryPath68x + "CorvanicLibrary/" + n, asm_LibraryPath65x + n,
          asm_LibraryPath65x + "CorvanicLibrary/" + n, bas_SourceFolder + n}) {
      held = HeldRegularFile(candidate, kSourceFileLimit);
      if (held.Status == HeldRegularFile::kRegular || held.Status == HeldRegularFile::kTooLarge) return candidate;
    }
  }
  return "";
}

// A runtime header's name: "Runtime" ... ".hdr.bas".
bool isRuntimeHeaderName(std::string_view name) { return name.starts_with("Runtime") && name.ends_with(".hdr.bas"); }

std::string identity(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

// Error 126 for a library that was found but cannot be read, with the
// cause in place of "not found".
void unreadable(const std::string& name, std::string_view cause) {
  bas_ScanPos = 5;
  bas_ErrorSaying(bas_ErrUsesNotFound, "USES Library File could not be read: " + name + " (" + std::string(cause) + ")");
}

void compileUses() {
  const std::string name = texttostring(from(5));
  HeldRegularFile held;
  const std::string path = findLibrary(name, held);
  if (path.empty()) {
    bas_ScanPos = 5;
    bas_Error(bas_ErrUsesNotFound);
    printstring("USES-Path not found: '" + name + "'.");
    return;
  }
  // Refused before any of it is read: the desktop runs the compiler in its
  // own process. The listing, which is what the desktop shows, says why.
  if (held.Status == HeldRegularFile::kTooLarge) {
    unreadable(name, "over 64 MiB");
    printstring("USES-Path is too large (over 64 MiB): '" + path + "'.");
    return;
  }
  // A library that is already being compiled would insert itself for ever.
  const std::string id = identity(path);
  bool onChain = static_cast<int64_t>(bas_UsesChain.size()) >= bas_MaxUsesDepth;
  for (const bas_UsesFile& f : bas_UsesChain) onChain = onChain || f.Path == id;
  if (onChain) {
    bas_ScanPos = 5;
    bas_Error(bas_ErrNestedUses);
    return;
  }
  // A file that cannot be read whole (one that may not be read, or that
  // grew past the bound since its size was taken) is no empty library; the
  // reader's line names it in full.
  std::string read;
  if (const int err = getstringfromheldfile(held, read); err != 0) {
    unreadable(name, std::strerror(err));
    return;
  }
  // A text as the program's own document reads one: each character the code
  // the screen shows it at, one without a code its escape, which the
  // compiler refuses as it does in the program.
  const Text text = filestringtext(read, true);
  (isRuntimeHeaderName(name) ? bas_StatHeader : bas_StatUnits) += text.size();
  if (isRuntimeHeaderName(pathtofilename(path))) bas_ReadRuntimeNames(path);
  std::vector<Text> lines = splitlines(text);
  if (lines.empty()) return;
  bas_UsesChain.push_back({id, static_cast<int64_t>(lines.size())});
  bas_TextList& pending = bas_SourceLines.Pending;
  pending.insert(pending.end(), std::make_move_iterator(lines.rbegin()), std::make_move_iterator(lines.rend()));
}

// The runtime call that copies a STRING function's result (RESULT) into a
// runtime buffer.
constexpr std::string_view kJSRResultString = "JSRRESULT.STRING";

// RESULT expression: the function's value into the accumulator, converted
// to the function's type as an assignment to a variable of that type
// converts it (a comparison in an INTEGER function is 0 or 1, a number in a
// STRING function its digits): the caller takes the accumulator as that
// type. A POINTER converts to nothing, so its value goes as it is. A STRING
// result is copied into a runtime buffer (RESULT.STRING): in the
// accumulator a STRING is an address, and the parameter or frame variable
// it may name lies in the frame that the function's end gives back.
void compileResult() {
  bas_ScanText = from(7);
  const bool known = bas_ProcIndex >= 0 && bas_ProcIndex < static_cast<int64_t>(bas_ProcTable.size());
  const int64_t type = known ? bas_ProcTable[static_cast<std::size_t>(bas_ProcIndex)].ParamTypes[0] : 0;
  bas_CurrentType = bas_ExpectedType(type);
  bas_CompileExpression();
  const int64_t valueType = (bas_CurrentType & 0xFF) % 100;
  if (type != 0 && valueType != 0 && valueType != type && type != bas_Pointer && valueType != bas_Pointer) {
    bas_EmitConversion(valueType, type);
    bas_CurrentType = type;
  }
  bas_EmitTypedPlain(bas_PopText(), bas_CurrentType);
  if (bas_CurrentType == bas_String) bas_EmitLine(Text(kJSRResultString));
  bas_MarkResult();
}

// A line that the processor runs, not a label, an equate or data.
bool isCodeLine(const std::string& l) {
  for (std::string_view p : {voc::LBL, std::string_view("EQU"), std::string_view("DC"), std::string_view("BST"),
                             std::string_view("BCH")})
    if (l.compare(0, p.size(), p) == 0) return false;
  return true;
}

// A program without PROGRAM whose procedures came first jumps over them to
// its main program: the first code at main level after them gets the label.
void placeMainLabel() {
  const auto count = static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 0));
  if (count > bas_StatementLines.size()) return;
  bool code = false;
  for (std::size_t i = 0; i < count && !code; ++i) code = isCodeLine(bas_StatementLines[i].Elements);
  if (!code) return;
  bas_StatementLines.resize(count);
  bas_StatementLines.insert(bas_StatementLines.begin(), Text(std::string(voc::LBL) + "PROGRAM"));
  bas_StatementLineCount += 1;
  bas_LeadingJump = 2;
}

// The statements the line compiler knows by their first bytes (Prefix) or
// by their whole text, in the order they are tried: FORWARD before FOR,
// DATAMEM before DATA. A statement that none takes is a declaration (a type
// name first) or a simple statement.
struct StatementRow {
  std::string_view Word;
  bool Prefix;
  void (*Compile)();
};

void after(std::size_t word) { bas_ScanText = from(static_cast<int64_t>(word) + 1); }

// The compiler counts the rows, so no empty row can stand in the table.
constexpr auto kStatementRows = std::to_array<StatementRow>({
    {voc::PROCEDURE, true, [] { after(voc::PROCEDURE.size()); bas_CompileProcHeader(bas_HeaderProcedure); }},
    {voc::FUNCTION, true, [] { after(voc::FUNCTION.size()); bas_CompileProcHeader(bas_HeaderFunction); }},
    {voc::DATAMEM, false, compileDatamem},
    {voc::REGISTER, true, [] {
       if (bas_BlockKind != 1 && bas_BlockKind != 2) bas_Error(bas_ErrRegisterPlace);
       after(voc::REGISTER.size());
       bas_CompileLocalDecl(2);
     }},
    {voc::PROGRAM, true, [] { compileProgramHeader(false); }},
    {voc::COMMAND, true, [] { compileProgramHeader(true); }},
    {voc::PRIVATE, true, [] {
       if (bas_BlockKind != 1 && bas_BlockKind != 2) bas_Error(bas_ErrPrivatePlace);
       after(voc::PRIVATE.size());
       bas_CompileLocalDecl(1);
     }},
    {voc::VARMEM, true, [] {
       const Text address = from(7);
       emit("EQUVAR,", address);
       bas_VarMemory = bas_AddressValue(address);
     }},
    {voc::ARRMEM, true, compileArrmem},
    {voc::PROMEM, true, [] {
       const Text address = from(7);
       refuseStartOutside(address);
       emit(voc::JMP, address);
       emit(voc::ORG, address);
     }},
    {voc::RESULT, true, compileResult},
    {voc::WHILE, true, [] { after(voc::WHILE.size()); bas_CompileWHILE(); }},
    {voc::UNTIL, true, [] { after(voc::UNTIL.size()); bas_CompileUNTIL(); }},
    {voc::ARRAY, true, [] {
       after(voc::ARRAY.size());
       bas_ArrayAux = 0;
       bas_CompileARRAY();
     }},
    {voc::DATA, true, bas_CompileDATA},
    {voc::UNIT, true, [] {
       if (bas_BlockKind != 0) bas_Error(bas_ErrUnitInBlock);
     }},
    {voc::USES, true, compileUses},
    {voc::EXTERNAL, false, [] { compileBodyless(bas_CallExternal); }},
    {voc::FORWARD, false, [] { compileBodyless(bas_CallForward); }},
    {voc::ROMCALL, true, [] { compileBodyless(bas_AddressValue(from(8))); }},
    {voc::FOR, true, [] { after(voc::FOR.size()); bas_CompileFORHead(); }},
    {voc::ENDFOR, false, bas_CompileFOR},
    {voc::AUX, true, [] {
       after(voc::AUX.size());
       bas_ArrayAux = 1;
       bas_CompileARRAY();
     }},
    {voc::IF, true, [] { after(voc::IF.size()); bas_CompileIF(); }},
    {voc::CASEOF, false, bas_CompileCASEOF},
    {":", true, [] { after(1); bas_CompileCaseBranch(); }},
    {voc::OTHERWISE, false, bas_CompileOTHERWISE},
    {voc::ENDCASE, false, bas_CompileENDCASE},
    {voc::BEGIN, false, compileBegin},
    {voc::END, false, compileEnd},
    {voc::ELSE, false, bas_CompileELSE},
    {voc::ENDIF, false, bas_CompileENDIF},
    {voc::ENDWHILE, false, bas_CompileENDWHILE},
    {voc::REPEAT, false, bas_CompileREPEAT},
    {voc::LISTON, false, [] { bas_ListLevel += 1; }},
    {voc::LISTOFF, false, [] { bas_ListLevel -= 1; }},
    {voc::DEBUGON, false, [] { bas_DebugLevel += 1; }},
    {voc::DEBUGOFF, false, [] { bas_DebugLevel -= 1; }},
});
// (A row's routine cannot be looked at here: under the address sanitizer a
// function's address is no constant.)
static_assert(std::ranges::none_of(kStatementRows, [](const StatementRow& r) { return r.Word.empty(); }),
              "every statement row has a word");

// Most words asked for differ in the first byte; it is looked at alone first.
bool beginsWith(std::string_view statement, std::string_view word) {
  return !statement.empty() && statement[0] == word[0] && statement.starts_with(word);
}

bool takes(const StatementRow& row, std::string_view statement) {
  return row.Prefix ? beginsWith(statement, row.Word) : statement == row.Word;
}

// The statement words whose reading is never tried by compiling it: a
// routine's header, which changes what no trial's marks hold, and ROMCALL,
// which sets the routine's call target.
bool untried(std::string_view keyword) {
  return keyword == voc::PROCEDURE || keyword == voc::FUNCTION || keyword == voc::ROMCALL;
}

// The keyword's own reading compiles: the statement compiled by the row's
// code in a trial. USES is not run: its reading compiles where a library
// of that name is found.
bool keywordReadingCompiles(const std::string& s, std::string_view keyword, void (*compile)()) {
  if (untried(keyword)) return true;
  if (keyword == voc::USES) {
    HeldRegularFile held;
    return !findLibrary(s.substr(keyword.size()), held).empty();
  }
  return bas_StatementCompiles(Text(s), compile);
}

// How a statement that begins with a keyword reads besides: as the
// assignment of a variable in scope, or as the call of a routine whose name
// is longer than the keyword (the whole leading name, or one with parameters
// and an operand behind it: DATALOAD 3).
struct NameReading {
  std::size_t Run = 0;  // the leading name's length
  int64_t Call = -1;    // the routine whose name begins it, or -1
  bool Assigns = false;
  bool Calls = false;
};

NameReading nameReading(const std::string& s, std::string_view keyword) {
  NameReading r;
  r.Run = bas_LeadingNameLength(s);
  r.Call = bas_LongestRoutineBeginning(s, r.Run);
  r.Assigns = bas_AssignsVariable(s, r.Run);
  if (r.Call >= 0) {
    const bas_Procedure& routine = bas_ProcTable[static_cast<std::size_t>(r.Call)];
    const auto name = static_cast<std::size_t>(routine.Name.size());
    // FORI=1TO3 is no call of a procedure FORI: an assignment's "=" follows.
    r.Calls = name > keyword.size() && ((name == r.Run && (r.Run == s.size() || s[r.Run] != '=')) ||
                                        (routine.ParamCount > 0 && bas_OperandAt(s, name, true)));
  }
  return r;
}

// The statement reads as the assignment of a variable in scope or the call
// of a routine whose name is longer than the keyword it begins with (the
// whole leading name, or one with parameters and an operand behind it:
// DATALOAD 3), and as the keyword's statement where a declared name stands
// behind the keyword. Each reading is compiled in a trial: where only one
// compiles, it is taken; where both do (WHILEX=1 beside a variable X,
// RESULTAT=1 beside AT), the statement is refused naming both; where
// neither does, the keyword's statement reports its errors. True when the
// name's reading or the refusal took the statement.
bool nameTakesStatement(const std::string& s, std::string_view keyword, void (*compile)()) {
  const auto [run, call, assigns, calls] = nameReading(s, keyword);
  if (!assigns && !calls) return false;
  // A keyword before a name not declared reads as the declared name: a
  // routine BYTESWAP is called, no BYTE SWAP declared.
  if (bas_ReadDeclaredName(s, keyword.size(), {}, true).Length == 0) {
    bas_CompileSimpleStatement();
    return true;
  }
  // Where the keyword's reading does not compile, the name's is compiled in
  // place, and taken back where it does not compile either.
  if (!keywordReadingCompiles(s, keyword, compile)) return bas_CompiledOrUndone(bas_CompileSimpleStatement);
  if (!bas_StatementCompiles(Text(s), bas_CompileSimpleStatement)) return false;
  bas_RefuseTwoReadings((assigns ? "assignment to " + s.substr(0, run)
                                 : "call of " + bas_ProcTable[static_cast<std::size_t>(call)].Name.Elements) +
                        " or " + std::string(keyword) + " statement");
  return true;
}

// The type name the statement begins with, or "".
std::string_view typeNameBeginning(std::string_view statement) {
  for (int64_t code = 1; code < bas_TypeCount; ++code)
    if (beginsWith(statement, bas_TypeNames[code].Elements)) return bas_TypeNames[code].Elements;
  return {};
}

void compileStatement() {
  // Read before any row changes the scanned text; a row that is taken
  // returns at once.
  const std::string& s = bas_ScanText.Elements;
  for (const StatementRow& row : kStatementRows)
    if (takes(row, s)) return row.Prefix && nameTakesStatement(s, row.Word, row.Compile) ? void() : row.Compile();
  // A declaration, else a simple statement.
  if (const std::string_view type = typeNameBeginning(s); !type.empty() && nameTakesStatement(s, type, bas_CompileVAR))
    return;
  bas_CompileVAR();
  if (bas_CurrentType == 0) bas_CompileSimpleStatement();
}

}  // namespace

bool bas_InRuntimeHeader() {
  for (const bas_UsesFile& f : bas_UsesChain)
    if (isRuntimeHeaderName(pathtofilename(f.Path))) return true;
  return false;
}

int64_t bas_AddressValue(const Text& text) {
  if (textbyte(text, 1) == '$') return dectext(midtextfrom(text, 2));
  return texttoint(text);
}

std::vector<std::string_view> bas_StatementKeywords() {
  std::vector<std::string_view> words;
  for (const StatementRow& row : kStatementRows) words.push_back(row.Word);
  return words;
}

std::string_view bas_KeywordStatement(std::string_view statement) {
  for (const StatementRow& row : kStatementRows)
    if (takes(row, statement)) return row.Word;
  return typeNameBeginning(statement);
}

std::string_view bas_LineStatementWord(const std::string& statement) {
  for (const StatementRow& row : kStatementRows) {
    if (!takes(row, statement)) continue;
    if (!row.Prefix) return row.Word;
    const NameReading r = nameReading(statement, row.Word);
    return r.Assigns || r.Calls ? std::string_view() : row.Word;
  }
  const std::string_view type = typeNameBeginning(statement);
  if (type.empty()) return {};
  const NameReading r = nameReading(statement, type);
  return r.Assigns || r.Calls ? std::string_view() : type;
}

Text bas_ParseTypeName(const Text& text) {
  for (int64_t code = 1; code < bas_TypeCount; ++code) {
    const std::string& name = bas_TypeNames[code].Elements;
    if (text.Elements.compare(0, name.size(), name) == 0 && text.Elements.size() >= name.size()) {
      bas_CurrentType = code;
      return Text(text.Elements.substr(name.size()));
    }
  }
  bas_CurrentType = 0;
  return text;
}

void bas_CompileLine(const Text& line) {
  bas_ScanText = line;
  bas_StatementLines.clear();
  bas_StatementLineCount = 0;
  bas_ScanPos = 0;

  if (begins("@")) {
    bas_MetaCommand(uppertext(trimtext(from(2))));
    return;
  }
  if (bas_DebugLevel == 128) bas_OutputLines.append(bas_LabelColumn.Elements, "JSR  DEBUG");
  if (bas_OptBasLines == 1 && bas_ListLevel >= 128 && !begins(voc::LIST))
    bas_OutputLines.append(voc::BASlisting, bas_SourceLine.Elements);

  // Line number.
  bas_ScanPos = 1;
  bas_LoadScanChar();
  while (bas_ScanChar >= '0' && bas_ScanChar <= '9') bas_NextChar();
  if (bas_ScanPos > 1) {
    const std::size_t digits = static_cast<std::size_t>(bas_ScanPos - 1);
    const Text number(bas_ScanText.Elements.substr(0, digits));
    const std::string label = std::string(lbl::Line.Head) + number.Elements;
    if (!bas_DefineLabel(label)) {
      bas_ScanPos = 1;
      bas_Error(bas_ErrDuplicateLabel);
    }
    emit(voc::LBL, Text(label));
    bas_ScanText.Elements.erase(0, digits);
  }
  // Label.
  if (!bas_ScanText.empty() && bas_ScanText.Elements.back() == ':') {
    const Text label(bas_ScanText.Elements.substr(0, bas_ScanText.Elements.size() - 1));
    const bool fresh = bas_DefineLabel(label.Elements);
    bas_ScanPos = 1;
    if (bas_Target68() && asm_Asm68QZ64NamesRegister(label.Elements)) bas_Error(bas_ErrRegisterName);
    if (const int64_t at = bas_UnreadableNameAt(label.Elements); at != 0 && !bas_InRuntimeHeader()) {
      // A jump names the label as an operand, where the assembler reads the
      // byte as an operator.
      bas_ScanPos = at;
      bas_Error(bas_ErrNameCharacter);
      bas_ScanPos = 1;
    }
    if (const std::string reason = bas_ReservedReason(label.Elements); !bas_InRuntimeHeader() && !reason.empty())
      bas_ErrorSaying(bas_ErrReservedName, reason);
    else if (!fresh || bas_ProcIndexByAssemblerName.contains(bas_AssemblerName(label.Elements)))
      bas_Error(bas_ErrDuplicateLabel);
    emit(voc::LBL, Text(bas_WrittenName(label.Elements)));
    bas_ScanText = Text();
  }
  if (bas_ScanText.empty() || bas_RefuseUncodedCharacter()) return;
  const bool mainLevel = bas_BlockKind == 0;
  compileStatement();
  if (mainLevel && bas_BlockKind == 0 && bas_LeadingJump == 1) placeMainLabel();
}

}  // namespace tav
