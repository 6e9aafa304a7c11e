// The 68QZ64 COP dispatcher, its installer, the flag and argument helpers,
// and the development services $00-$06 (monitor, text buffer, dump,
// disassembly, line assembler, register display).
#include "machine/cop68.h"

#include <string>

#include "cpu68/exceptions.h"
#include "cpu68/state.h"
#include "machine/cop65.h"
#include "machine/asmline68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "machine/monitor68.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/encodings.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

using Service = void (*)(int64_t core);

constexpr int64_t kInputLine = 0x0200;
constexpr int64_t kInputLineLimit = 256;
constexpr int64_t kRegInfoPC = 0x0010;  // W16: the PC that RegInfo shows

constexpr int64_t kClearN = 0x7FFFFFFFFFFFFFF7;
constexpr int64_t kClearZ = 0x7FFFFFFFFFFFFFFB;
constexpr int64_t kClearV = 0x7FFFFFFFFFFFFFFD;

int64_t addWrapping(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t statusWord(int64_t core) { return cpu68_COPRegister(core, cpu68_RegSR); }
void setStatusWord(int64_t core, int64_t sr) { cpu68_COPSetRegister(core, cpu68_RegSR, sr); }

void clearNZ(int64_t core) { setStatusWord(core, statusWord(core) & kClearN & kClearZ); }

// The typed line at $0200 as UTF-8: its bytes up to the first CR, at most
// 256, each the character of that code; unreadable bytes are left out.
std::string inputLine() {
  std::string bytes;
  for (int64_t i = 0; i < kInputLineLimit; ++i) {
    const int64_t b = mmu_GetByte(kInputLine + i, 1);
    if (b == 13) break;
    if (b >= 0) bytes.push_back(static_cast<char>(b));
  }
  return latin1toutf8(bytes);
}

int64_t textWidth() { return t_WindowPos(t_DefaultWindow.load(), 6); }

void writeText(int64_t core) {
  cpu_TextBufferAppendByte(static_cast<uint8_t>(cpu68_COPRegister(core, 0) & 0xFF));
}

void disassemble(int64_t core) {
  const int64_t a = cpu68_COPRegister(core, 0);
  const auto [n, line] = cpu68_DisAsmLine(a, textWidth());
  cpu_TextBufferReplace(line.Elements);
  cpu68_COPSetRegister(core, 0, addWrapping(a, n));
  cpu68_COPSetRegister(core, 1, n);
  clearNZ(core);
  if (n < 0) setStatusWord(core, statusWord(core) | cpu68_SR_N);
  if (n == 0) setStatusWord(core, statusWord(core) | cpu68_SR_Z);
}

// Raises exception n on the core that executed the COP.
void raise(int64_t core, int64_t n) { cpu68_ExceptionOn(static_cast<int>(core), n); }

// Slot numbers the machine names but serves nothing under.
bool unservedSlot(int64_t n) { return (n >= 0x24 && n <= 0x27) || (n >= 0x33 && n <= 0x37); }

const std::array<Service, 256>& services() {
  static const std::array<Service, 256> table = [] {
    std::array<Service, 256> s{};
    s[0x00] = cpu68_COP_00;
    s[0x01] = cpu68_COP_01;
    s[0x02] = writeText;
    s[0x03] = cpu68_COP_03;
    s[0x04] = disassemble;
    s[0x05] = cpu68_COP_05;
    s[0x06] = cpu68_COP_06;
    s[0x21] = cpu68_COP_21;
    s[0x22] = cpu68_COP_22;
    s[0x23] = cpu68_COP_23;
    s[0x31] = cpu68_COP_31;
    s[0x32] = cpu68_COP_32;
    return s;
  }();
  return table;
}

}  // namespace

// --- helpers ----------------------------------------------------------------------------

int64_t cpu68_COPRegister(int64_t core, int index) {
  if (core < 0 || core > 3) return 0;
  return cpu68_Word(static_cast<int>(core), index);
}

void cpu68_COPSetRegister(int64_t core, int index, int64_t value) {
  if (core < 0 || core > 3) return;
  cpu68_SetWord(static_cast<int>(core), index, value);
}

void cpu68_COPSetFlags(int64_t core, bool z, bool v) {
  int64_t sr = statusWord(core) & kClearN & kClearZ & kClearV;
  if (z) sr |= cpu68_SR_Z;
  if (v) sr |= cpu68_SR_V;
  setStatusWord(core, sr);
}

void cpu68_COPByteFlags(int64_t core, int64_t byte) {
  clearNZ(core);
  if (byte > 127)
    setStatusWord(core, statusWord(core) | cpu68_SR_N);
  else if (byte == 0)
    setStatusWord(core, statusWord(core) | cpu68_SR_Z);
}

void cpu68_COPDoneFlag(int64_t core, bool done) {
  clearNZ(core);
  if (done) setStatusWord(core, statusWord(core) | cpu68_SR_Z);
}

int64_t cpu68_COPWord(int64_t address) { return mmu_GetExtended(address, 1).Value; }
int64_t cpu68_COPByte(int64_t address) { return mmu_GetByte(address, 1); }

// --- names, installation, dispatch ----------------------------------------------------------

const std::array<const char*, 256>& cpu68_COPNameTable() {
  static const std::array<const char*, 256> names = [] {
    std::array<const char*, 256> n{};
    n.fill("");
    const char* first[] = {"Monitor", "ReadText", "WriteText", "HexDump", "DisAsm", "Assemble", "RegInfo"};
    for (std::size_t i = 0; i < std::size(first); ++i) n[i] = first[i];
    // The numbers both machines serve carry the same names: the slots and
    // the file system, whose $80 alone is named apart.
    const auto& shared = cpu65_COPNameTable();
    for (std::size_t i = 0x21; i <= 0x27; ++i) n[i] = shared[i];
    for (std::size_t i = 0x31; i <= 0x37; ++i) n[i] = shared[i];
    for (std::size_t i = 0x81; i <= 0x9F; ++i) n[i] = shared[i];
    n[0x80] = "FSGetError";
    return n;
  }();
  return names;
}

void cpu68_COPInstall() {
  cpu68_COPHook = cpu68_Coprocessor;
  const auto& names = cpu68_COPNameTable();
  for (std::size_t i = 0; i < names.size(); ++i) cpu68_COPNames[i] = *names[i] ? names[i] : "(Illegal)";
  for (std::size_t i = 0; i < 256; ++i) cpu68_OpcodeCounters[i] = 0;
  // A freshly installed monitor starts at its command prompt, whatever mode
  // the last session left it in.
  cpu68_MonitorAsmMode = false;
}

void cpu68_Coprocessor(int64_t core) {
  if (core < 0 || core > 3) return;
  const int64_t p = cpu68_COPRegister(core, cpu68_RegPC);
  const int64_t n = mmu_GetByte(p, 1);
  cpu68_COPSetRegister(core, cpu68_RegPC, addWrapping(p, 1));
  if (n < 0) return raise(core, n);
  if (unservedSlot(n)) return raise(core, -3);
  if (const Service service = services()[static_cast<std::size_t>(n)]) return service(core);
  if (cpu68_COPFileCommand(core, n)) return;
  printparts("cpu68_Coprocessor: Unknown command #", hex2(n), ".");
  raise(core, -3);
}

// --- the development services ---------------------------------------------------------------

void cpu68_COP_00(int64_t core) {
  const std::string line = inputLine();
  printparts("cpu68_COP_1A: Monitor Zeile = '", line, "'");
  cpu68_Monitor(core, Text(line));
}

void cpu68_COP_01(int64_t core) {
  const int64_t b = cpu_TextBufferTake();
  int64_t sr = statusWord(core);
  if (b >= 0) {
    cpu68_COPSetRegister(core, 0, b);
    sr &= kClearV;
  } else {
    cpu68_COPSetRegister(core, 0, 0);
    sr |= cpu68_SR_V;
  }
  setStatusWord(core, sr);
  cpu68_COPByteFlags(core, cpu68_COPRegister(core, 0));
}

// The dump stops at the monitor's answer limit: then the buffer ends in the
// monitor's "too large" line and R0 is the first address not shown, so a
// program can go on from there.
void cpu68_COP_03(int64_t core) {
  const int64_t first = cpu68_COPRegister(core, 0);
  const int64_t last = cpu68_COPRegister(core, 1);
  std::optional<int64_t> next;
  std::string text = cpu_MonitorDump(first, last, 6, &next).Elements;
  if (next) text += cpu_MonitorTooLarge;
  cpu_TextBufferReplace(text);
  cpu68_COPSetRegister(core, 0, next ? *next : addWrapping(last, 1));
}

void cpu68_COP_05(int64_t core) {
  const int64_t address = cpu68_COPRegister(core, 0);
  std::string line;
  for (char c : inputLine())
    if (c != ' ') line.push_back(c);
  line = uppercasestring(line);
  if (line.empty()) {
    setStatusWord(core, statusWord(core) | cpu68_SR_V);
    cpu68_COPSetRegister(core, 0, cpu_Monitor_SetAdr);
    return;
  }
  setStatusWord(core, statusWord(core) & kClearV);
  cpu_Monitor_SetAdr = address;
  const Text message = cpu68_AsmCommand(Text(line));
  if (cpu68_MonitorAsmMode && message.Elements.empty()) {
    const auto [n, listing] = cpu68_DisAsmLine(cpu_Monitor_SetAdr, textWidth());
    cpu_TextBufferAppend("\x1E\x1A");
    cpu_TextBufferAppend(listing.Elements);
    cpu_Monitor_SetAdr = addWrapping(cpu_Monitor_SetAdr, n);
  } else {
    cpu_TextBufferAppend(message.Elements);
    cpu_TextBufferAppend("\x07\r");
  }
  cpu68_COPSetRegister(core, 0, cpu_Monitor_SetAdr);
}

void cpu68_COP_06(int64_t core) {
  const int64_t pc = cpu68_COPRegister(core, cpu68_RegPC);
  cpu68_COPSetRegister(core, cpu68_RegPC, cpu68_COPWord(kRegInfoPC));
  const std::string text = cpu68_RegInfoText(core);
  cpu68_COPSetRegister(core, cpu68_RegPC, pc);
  cpu_TextBufferReplace(text);
  printstring(text);
}

}  // namespace tav
