// The 68QZ64 monitor: the key table over the shared monitor core, the
// commands that concern the processor (registers, go and call, step and
// trace, listing, slots, the line-assembler mode, the opcode list) and the
// two register displays.
#include "machine/monitor68.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "cpu68/run.h"
#include "cpu68/state.h"
#include "machine/asmline68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "tools/textcase.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

// Runs one typed line for a 68QZ64 core. cpu68_Monitor clears the parameters of the line, then
// either hands the whole line to the assembler or takes it key by key: digits build
// cpu_MonitorParam1, and other keys call a routine here or in the shared core. The routines here
// take their input from those shared variables, append to cpu_TextBuffer and finish with
// cpu_MonitorCommandReset, so the next command starts without a number. The dump address, the
// store address and the assembler mode carry over to later lines. Addresses use all 64 bits and
// are therefore compared as unsigned.
constexpr int64_t kCursorColumn = 0x24;
constexpr int64_t kCursorRow = 0x25;
constexpr int64_t kPrompt = 0x33;
constexpr int64_t kProcedurePointer = 0x38;
constexpr int64_t kOutputVector = 0x40;
constexpr int64_t kInputVector = 0x48;

void append(const std::string& bytes) { cpu_TextBufferAppend(bytes); }

void error(const char* text) { append(std::string("\r") + text + "\x07"); }

uint8_t defaultWindow() { return t_DefaultWindow.load(); }

int64_t textWidth() { return t_WindowPos(defaultWindow(), 6); }

int64_t reg(int64_t core, int index) { return cpu68_GetCoreRegister(tounsigned(core), static_cast<uint64_t>(index)); }

void setReg(int64_t core, int index, int64_t value) {
  cpu68_SetCoreRegister(tounsigned(core), static_cast<uint64_t>(index), value);
}

bool running(int64_t core) { return (reg(core, cpu68_RegSR) & cpu68_SR_R) != 0; }

// A flag of the register display: reversed capital when set.
std::string flag(bool set, char letter) {
  if (set) return std::string("\x11") + letter + "\x11";
  return std::string(1, static_cast<char>(letter - 'A' + 'a'));
}

std::string h(int64_t x) { return hex16(x); }

// The cursor of the default window as the ROM's cursor cells.
void cursorCells() {
  // Window positions count from 1 and the ROM's cells from 0, hence the - 1.
  mmu_SetByte(kCursorColumn, t_Hpos(defaultWindow()) - 1, 1);
  mmu_SetByte(kCursorRow, t_Vpos(defaultWindow()) - 1, 1);
}

// The address of go, call, step and trace: the typed one or the core's PC.
int64_t startAddress(int64_t core) {
  const int64_t address = cpu_MonitorParam1 ? *cpu_MonitorParam1 : reg(core, cpu68_RegPC);
  cpu_MonitorDumpAdr = address;
  return address;
}

// A typed number picks the core, as in "2#" for core 2; otherwise the monitor's own is shown. The
// unsigned comparison also refuses values that are negative when signed, such as sixteen F digits.
void registerDisplay(int64_t core, bool floatingPoint) {
  const int64_t shown = cpu_MonitorParam1.value_or(core);
  if (tounsigned(shown) > 3) {
    error("*** Illegal CPU core");
  } else {
    append("\r" + (floatingPoint ? cpu68_FPRegInfoText(shown) : cpu68_RegInfoText(shown)));
  }
  cpu_MonitorCommandReset();
}

// Ctrl-G (until the core stops) and G (until the routine returns). A
// running core gets the address through the procedure pointer instead.
void go(int64_t core, bool call) {
  cursorCells();
  const int64_t address = startAddress(core);
  if (running(core)) {
    // V goes off before the pointer changes and comes on only after the write has returned 0. V
    // set therefore stands for a pointer written in full; a refused write leaves it off and
    // reports the error.
    const int64_t sr = reg(core, cpu68_RegSR) & ~cpu68_SR_V;
    setReg(core, cpu68_RegSR, sr);
    if (mmu_SetExtended(kProcedurePointer, address, 1) == 0)
      setReg(core, cpu68_RegSR, sr | cpu68_SR_V);
    else
      error("*** Exception while setting procedure-pointer");
  } else {
    setReg(core, cpu68_RegPC, address);
    // Both times are whole microseconds, and the difference counts as at least 1, so the division
    // below has no zero divisor. Instructions per microsecond are MIPS: 5,000,000 in 250,000
    // microseconds give 20.0 MIPS and 250 ms.
    const double start = std::trunc(absolutetime() * 1000000.0);
    const int64_t n = call ? cpu68_CallCore(tounsigned(core)) : cpu68_RunCore(tounsigned(core));
    const double us = std::max(1.0, std::trunc(absolutetime() * 1000000.0) - start);
    // The figures go straight to the window and not into the answer. The window and its column are
    // read after the run, because the program may have left the cursor in the middle of a line.
    const uint8_t w = defaultWindow();
    if (t_Hpos(w) != 1) t_Cr(w);
    t_Print(w, formatreal(32, 1, 1, true, static_cast<double>(n) / us) + " MIPS, " + formatnumber(n, 32, 1, true) +
                   " instructions, " + formatnumber(static_cast<int64_t>(us / 1000.0), 32, 1, true) + " ms.");
    t_Cr(w);
  }
  cpu_MonitorCommandReset();
}

void slot(bool output) {
  // A missing number becomes -1 and so ends in the same error as one above 7. Entries lie four
  // bytes apart: slot 3 is $F20C for output and $F28C for input.
  const int64_t n = cpu_MonitorParam1.value_or(-1);
  if (n >= 0 && n <= 7) {
    if (output)
      mmu_SetExtended(kOutputVector, 0xF200 + 4 * n, 1);
    else
      mmu_SetExtended(kInputVector, 0xF280 + 4 * n, 1);
  } else {
    error(output ? "*** Illegal output slot" : "*** Illegal input slot");
  }
  cpu_MonitorCommandReset();
}

void assemblerMode() {
  cpu68_MonitorAsmMode = true;
  // The old prompt must be read before "!" overwrites it.
  cpu68_MonitorSavedPrompt = static_cast<uint8_t>(mmu_PeekByte(kPrompt));
  mmu_SetByte(kPrompt, '!', 1);
  cpu_MonitorCommandReset();
}

// L: a range, or 20 instructions from the typed or current address. The
// answer stops at the monitor's limit with the visible line.
void list() {
  const int64_t width = textWidth();
  std::string lines;
  bool full = false;
  auto one = [&] {
    const auto [length, line] = cpu68_DisAsmLine(cpu_MonitorDumpAdr, width);
    // The + 1 counts the CR put before each line. When the limit is hit the address has not moved
    // yet, so it stays on the first instruction not shown.
    if (static_cast<int64_t>(lines.size() + line.Elements.size() + 1) > cpu_MonitorAnswerLimit) {
      full = true;
      return false;
    }
    lines += "\r" + line.Elements;
    // The sum is unsigned so that it may pass the top of the 64-bit range; a result below the old
    // address shows that it did. The listing then stops, since it would otherwise go on from 0
    // with an address that still lies below the end.
    const uint64_t next = tounsigned(cpu_MonitorDumpAdr) + tounsigned(std::max<int64_t>(length, 1));
    const bool wrapped = next < tounsigned(cpu_MonitorDumpAdr);
    cpu_MonitorDumpAdr = tosigned(next);
    return !wrapped;
  };
  if (cpu_MonitorParam2) {
    cpu_MonitorDumpAdr = *cpu_MonitorParam2;
    const uint64_t end = tounsigned(cpu_MonitorParam1.value_or(*cpu_MonitorParam2));
    // The test follows the first line, so a start without an end, or with a lower one, still lists
    // one instruction.
    while (one() && tounsigned(cpu_MonitorDumpAdr) <= end) {
    }
    cpu_MonitorParam2.reset();
  } else {
    if (cpu_MonitorParam1) cpu_MonitorDumpAdr = *cpu_MonitorParam1;
    for (int i = 0; i < 20 && one(); ++i) {
    }
  }
  append(lines);
  if (full) append(cpu_MonitorTooLarge);
  cpu_MonitorCommandReset();
}

void stepOrTrace(int64_t core, bool trace) {
  if (running(core)) {
    error(trace ? "*** Tracing not available while running cpu-code" : "*** Stepping not available while running cpu-code");
  } else {
    cursorCells();
    // A typed address replaces the PC before the step; without one the PC is written back
    // unchanged.
    setReg(core, cpu68_RegPC, startAddress(core));
    if (trace)
      cpu68_TraceCore(tounsigned(core));
    else if (core >= 0 && core <= 3)
      cpu68_Step();
    // Reads the PC again after the run, so the line shows the instruction that comes next, with
    // the registers as they now stand.
    const auto [length, line] = cpu68_DisAsmLine(reg(core, cpu68_RegPC), textWidth());
    append("\r" + line.Elements + "\r" + cpu68_RegInfoText(core));
  }
  cpu_MonitorCommandReset();
}

// One entry of the opcode list: the blank and eight characters of the
// instruction at address 0, or "" for an undefined opcode.
std::string opcodeEntry(bool rename) {
  const std::string line = cpu68_DisAsmLine(0, 90).second.Elements;
  // The instruction text starts at column 42 of the listing line. The length check is needed
  // because substr throws when the start lies beyond the end.
  std::string entry = line.size() > 42 ? line.substr(42, 9) : "";
  // A question mark marks an undefined opcode, which gets no entry and leaves no gap.
  if (entry.find('?') != std::string::npos) return "";
  if (rename) {
    const std::string text = entry.substr(std::min<std::size_t>(1, entry.size()));
    // One member stands for the whole family of conditions: " BRA" becomes " Bcc", and what
    // follows the name is kept.
    if (text.starts_with("BRA")) entry = " Bcc" + text.substr(3);
    else if (text.starts_with("DBT")) entry = " DBcc" + text.substr(3);
    else if (text.starts_with("SETT")) entry = "SETcc";
  }
  // Each entry fills ten characters, as the NOP that opens the list does, so the columns line up.
  entry.resize(10, ' ');
  return entry;
}

// $: the instruction names, decoded from each opcode at address 0.
void opcodeList() {
  // Address 0 serves as scratch memory for the disassembler. Its long is saved here, cleared so
  // that the operand bytes are 0, and put back after the loops; without that the memory there
  // would keep the last opcode tried.
  const int64_t saved = mmu_GetLong(0, 1);
  mmu_SetLong(0, 0, 1);
  std::string list = "\rNOP       ";
  for (int b = 0x02; b <= 0xFF; ++b) {
    mmu_SetByte(0, b, 1);
    list += opcodeEntry(true);
  }
  // $01 is a prefix: it stays in byte 0 while byte 1 runs through all 256 values. That is why the
  // first loop starts at $02, with the NOP entered by hand.
  mmu_SetByte(0, 0x01, 1);
  for (int b = 0x00; b <= 0xFF; ++b) {
    mmu_SetByte(1, b, 1);
    list += opcodeEntry(false);
  }
  mmu_SetLong(0, saved, 1);
  append(list);
  cpu_MonitorCommandReset();
}

// A typed byte as the key it stands for: lower-case letters act as their
// capitals (the sharp s upper-cases to "SS", whose first letter decides).
int64_t keyOf(int64_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c == 0xDF) return 'S';
  return c;
}

// The line-assembler mode: the line is an instruction; a stored one
// replaces the typed line by its listing line.
void assemblerLine(const Text& line) {
  const Text message = cpu68_AsmCommand(line);
  // The mode is tested after the call: only with the mode still on does an empty message mean that
  // an instruction was stored. Otherwise the message is appended as it is and the store address
  // stays.
  if (cpu68_MonitorAsmMode && message.empty()) {
    const auto [length, listing] = cpu68_DisAsmLine(cpu_Monitor_SetAdr, textWidth());
    append("\x1E\x1A" + listing.Elements);
    // Moves on only after the listing was made from the old address: four bytes stored at $1000
    // leave $1004 for the next line.
    cpu_Monitor_SetAdr = tosigned(tounsigned(cpu_Monitor_SetAdr) + tounsigned(length));
  } else {
    append(message.Elements);
  }
}

}  // namespace

void cpu68_Monitor(int64_t core, const Text& line) {
  // The dump and store addresses are left alone, so an empty line goes on dumping and ":" goes on
  // storing where the last line ended.
  cpu_MonitorParam1 = cpu_MonitorParam2 = cpu_MonitorParam3 = std::nullopt;
  cpu_MonitorDigits.clear();
  cpu_MonitorCalcMode = false;
  cpu_MonitorStoreMode = false;
  cpu_MonitorOperator = 0;
  cpu_TextBufferClear();
  // Must come before the key loop, which would take the letters of an instruction as digits and
  // commands. The assembler gets the line as typed, not compacted.
  if (cpu68_MonitorAsmMode) return assemblerLine(line);

  // The added CR makes sure that a last number or calculation is carried out even though nothing
  // follows it.
  const std::string typed = compacttext(line).Elements + "\r";
  cpu_MonitorLineLength = static_cast<int64_t>(typed.size());
  for (const char ch : typed) {
    const int64_t c = static_cast<uint8_t>(ch);
    // Set before any routine runs, since the shared ones take no argument: cpu_MonitorCalc learns
    // its operator from here.
    cpu_MonitorChar = c;
    // The cast to uint8_t above keeps the index within 0-255. Digits are taken first, so the
    // letters A to F never reach the switch as commands.
    if (const int64_t v = hexvaluetable[static_cast<std::size_t>(c)]; v >= 0) {
      cpu_MonitorNumberEntry(v);
      continue;
    }
    const int64_t key = keyOf(c);
    if (cpu_MonitorRefuseNumber(cpu_MonitorDigits, cpu_MonitorStoreMode && (key == 13 || key == ' '))) {
      cpu_MonitorCommandReset();
      return;
    }
    switch (key) {
      case 5: case '#': registerDisplay(core, false); break;
      case 6: registerDisplay(core, true); break;
      case 7: go(core, false); break;
      case 11: slot(false); break;
      case 13: case ' ': cpu_Monitor_20(); break;
      case 16: slot(true); break;
      case 19: cpu_Monitor_13(); break;
      case 23: cpu_Monitor_17(6); break;
      case '!': return assemblerMode();
      case '$': opcodeList(); break;
      case '%': case '&': case '*': case '+': case '-': case '/': case '^': case '|': cpu_MonitorCalc(); break;
      case '.': cpu_Monitor_46(); break;
      case ':': cpu_Monitor_3A(); break;
      case '<': cpu_Monitor_3C(); break;
      case '@': append("\x0C"); cpu_MonitorCommandReset(); break;
      case 'G': go(core, true); break;
      // Passed over without a reset, so a number goes on across them: "12H34" is $1234.
      case 'H': case 'J': case 'K': case 'O': case 'P': case 'Q': case 'U': case 'Y': case 'Z': break;
      case 'I': append("\x0F"); cpu_MonitorCommandReset(); break;
      case 'L': list(); break;
      case 'M': cpu_Monitor_4D(); break;
      case 'N': append("\x0E"); cpu_MonitorCommandReset(); break;
      case 'R': cpu_Monitor_52(6); break;
      case 'S': stepOrTrace(core, false); break;
      case 'T': stepOrTrace(core, true); break;
      case 'V': cpu_Monitor_56(); break;
      case 'W': cpu_Monitor_57("68QZ64", 6); break;
      case 'X': append(cpu_MonitorMemoryMap("")); cpu_MonitorCommandReset(); break;
      default: cpu_MonitorIllegalChar(); break;
    }
  }
}

std::string cpu68_RegInfoText(int64_t core) {
  std::string text;
  for (int n = 0; n <= 13; ++n) {
    text += "R" + hex(n) + "=" + h(reg(core, n));
    // Four registers to a line; R12 and R13 share the last one with the two stack pointers.
    if (n == 3 || n == 7 || n == 11) text += "\r";
    else if (n != 13) text += " ";
  }
  const int64_t sr = reg(core, cpu68_RegSR);
  // cpu68_RegSP is the pointer in use. In supervisor mode it is the SSP and the user one is
  // fetched separately; in user mode it is the other way round. The one in use stands in reversed
  // capitals.
  if (sr & cpu68_SR_S)
    text += "\x11SSP\x11=" + h(reg(core, cpu68_RegSP)) + "usp=" + h(reg(core, cpu68_RegUSP));
  else
    text += "ssp=" + h(reg(core, cpu68_RegSSP)) + "\x11USP\x11=" + h(reg(core, cpu68_RegSP));
  text += "\r";
  text += "PC=" + h(reg(core, cpu68_RegPC)) + " SR=" + h(sr) + "  I=" + hex2((sr >> 26) & 31) + "  SSR=" +
          flag(sr & cpu68_SR_S, 'S') + flag(sr & cpu68_SR_R, 'R') + flag(sr & cpu68_SR_E, 'E') + "  CCR=" +
          flag(sr & cpu68_SR_N, 'N') + flag(sr & cpu68_SR_Z, 'Z') + flag(sr & cpu68_SR_V, 'V') +
          flag(sr & cpu68_SR_C, 'C') + "  Core=" + std::to_string(core);
  return text;
}

std::string cpu68_FPRegInfoText(int64_t core) {
  std::string text;
  for (int n = 0; n <= 15; ++n) {
    // The register holds the bits of a double, so they are reinterpreted and not converted:
    // $3FF0000000000000 is the number 1.
    std::string value = realtostring(std::bit_cast<double>(reg(core, cpu68_RegFP0 + n)));
    // Pads or cuts each value to 21 characters, which keeps the three columns aligned.
    value.resize(21, ' ');
    text += "FP" + hex(n) + "=" + value;
    // The line breaks after FP2, FP5, FP8, FP11 and FP14; FP15 ends with a blank, and the core
    // number follows on its line.
    text += (n % 3 == 2 && n < 15) ? "\r" : " ";
  }
  return text + "Core=" + std::to_string(core);
}

}  // namespace tav
