// The 65 monitor: its key table, the parameters of one call, the jump
// commands that hand the rest of the line to the called code, the register
// display and the file commands.
#include "machine/monitor65.h"

#include <optional>

#include "cpu65/stack.h"
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine/disasm65.h"
#include "machine/monitor.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "tools/textcase.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

// Interprets one typed line per call of cpu65_COP_1A. Hex digits gather in a Params that lives for
// that call, and any other key goes to a helper, or a short case of the switch, that uses the
// parameters up and appends its answer to cpu_TextBuffer. cpu_MonitorDumpAdr and
// cpu_Monitor_SetAdr outlive the call, so a line can go on where the one before stopped. Keys that
// start code leave the loop through jump, and G and Ctrl-Y first write the rest of the line back
// so that a later call can resume it.
constexpr int64_t kMask = 0xFFFFFF;
constexpr std::nullopt_t kNone = std::nullopt;

// Keeps the low 24 bits, so $FFFFFF + 1 becomes 0 and -1 becomes $FFFFFF.
int64_t at(int64_t address) { return address & kMask; }

// The parameters of one call; nothing of them survives it.
struct Params {
  std::optional<int64_t> P1;
  std::optional<int64_t> P2;
  std::optional<int64_t> P3;
  // Has a meaning only while Calc is set; reset() leaves it as it is.
  int64_t Operator = 0;
  bool Calc = false;
  bool Store = false;
  std::string Digits;  // as typed

  // P2 and P3 stay on purpose: in "2000<1000.100FM" both "<" and "." reset the line state, yet M
  // still needs the two addresses. The commands that use them up clear them themselves.
  void reset() {
    P1 = kNone;
    Digits.clear();
    Calc = false;
    Store = false;
  }
};

void append(const std::string& bytes) { cpu_TextBufferAppend(bytes); }

// An answer of many lines: it stops at the limit with the visible line.
struct Lines {
  std::string Bytes;
  // A piece that would pass the limit is refused whole and Bytes stays unchanged, so callers never
  // cut a line in the middle. They note the refusal and append cpu_MonitorTooLarge afterwards.
  bool add(const std::string& s) {
    if (static_cast<int64_t>(Bytes.size() + s.size()) > cpu_MonitorAnswerLimit) return false;
    Bytes += s;
    return true;
  }
};

// The layout must match what cpu65_COP_18 reads back: A, B and C at $3E, $3F and $40, X, Y and Z
// at $42, $43 and $44, then the status at $46, SP at $47 and D at $4A.
void saveRegisters() {
  cpu65_SetDPLong(0x3E, cpu65_A + cpu65_B * 0x100 + cpu65_C * 0x10000);
  cpu65_SetDPLong(0x42, cpu65_X + cpu65_Y * 0x100 + cpu65_Z * 0x10000);
  cpu65_SetDPByte(0x46, cpu65_PackStatus());
  cpu65_SetDP24(0x47, cpu65_SP);
  cpu65_SetDP24(0x4A, cpu65_D);
}

// cpu65_COP_1A clears V at its start; setting it here is what tells the caller that $3A-$3C hold a
// target.
void jump(int64_t target) {
  cpu65_FlagV = true;
  cpu65_SetDP24(0x3A, at(target));
}

// The ROM entries of Ctrl-B and Ctrl-C in the caller's bank.
void romEntry(bool coldStart) {
  // The bank comes from bits 16-23 of the PC, and both lambdas work on offsets within it. The
  // probes run in order and the first byte that matches decides the entry.
  const int64_t k = (cpu65_PC >> 16) & 0xFF;
  auto byte = [&](int64_t x) { return mmu_PeekByte(k * 0x10000 + x); };
  auto in = [&](int64_t x) { return k * 0x10000 + x; };
  if (coldStart) {
    if (byte(0xE000) == 0x4C || byte(0xE000) == 0x20) return jump(in(0xE000));
    if (byte(0xD000) == 0xA0) return jump(in(0xD000));
  } else {
    if (byte(0xE003) == 0x4C) return jump(in(0xE003));
    if (byte(0xD113) == 0xA9) return jump(in(0xD113));
  }
  // With no match above, the byte at $1000 decides: 0 beeps, $FF does nothing, and anything else
  // jumps to $FA62 for Ctrl-B or to $1000 for Ctrl-C.
  const int64_t first = byte(0x1000);
  if (first == 0) {
    sysbeep();
    return;
  }
  if (first == 0xFF) return;
  jump(in(coldStart ? 0xFA62 : 0x1000));
}

// G and Ctrl-Y: the rest of the line for the continuation, a return address
// on the stack that leads back into this COP instruction, and the jump.
void call(int64_t target, const std::string& rest) {
  const int64_t line = cpu65_DBR + 0x200;
  // The rest still carries its final CR, so fewer than two characters means that nothing is left
  // to do. The 0 behind the $7F then makes the next cpu65_COP_1A save the registers and return at
  // once.
  if (rest.size() < 2) {
    mmu_SetByte(at(line), 0x7F, 1);
    mmu_SetByte(at(line + 1), 0, 1);
    mmu_SetByte(at(line + 2), 0, 1);
  } else {
    for (std::size_t i = 0; i < rest.size(); ++i)
      mmu_SetByte(at(line + 1 + static_cast<int64_t>(i)), static_cast<uint8_t>(rest[i]), 1);
    mmu_SetByte(at(line), 0x7F, 1);
  }
  printparts("cpu65_COP_1A: Address = ", hex(cpu_MonitorDumpAdr), ", line = '", rest, "'");
  // RTS adds 1 to the address it pulls. With a two-byte COP at $2000 the PC is $2002, $1FFF is
  // pushed, and the return lands on $2000 again. The high byte goes first because the stack grows
  // downward and RTS pulls the low byte first.
  const int64_t back = cpu65_PC - 3;
  cpu65_PushByte(static_cast<uint8_t>(back >> 8));
  cpu65_PushByte(static_cast<uint8_t>(back));
  ++cpu65_CallDepth;
  jump(target);
}

// Works from left to right without precedence: in "10+2+3" the first "+" moves $10 to P2, the
// second makes it $12, and the CR adds 3 for "=15". An operator with no number before it starts
// from the dump address.
void operatorKey(Params& p, int64_t c) {
  if (!p.P1) {
    p.P2 = cpu_MonitorDumpAdr;
  } else if (!p.P2) {
    p.P2 = p.P1;
  } else {
    printparts("cpu65_COP_1A: Calc ", static_cast<char>(p.Operator), " $", hex(*p.P2), " = ", *p.P1);
    p.P2 = cpu_MonitorCompute(*p.P2, p.Operator, *p.P1).Value;
  }
  p.Operator = c;
  p.P1 = kNone;
  p.Digits.clear();
  p.Store = false;
  p.Calc = true;
  printparts("cpu65_COP_1A: Operator ", c, " = $", hex(*p.P2));
}

// When the dump was cut, the next empty line goes on at the first address not shown; otherwise it
// goes on behind the end, and behind $FFFFFF that is 0.
void dumpRange(int64_t start, int64_t end) {
  std::optional<int64_t> next;
  append("\r" + cpu_MonitorDump(start, end, 5, &next).Elements);
  if (next) {
    append(cpu_MonitorTooLarge);
    cpu_MonitorDumpAdr = *next;
  } else {
    cpu_MonitorDumpAdr = at(end + 1);
  }
}

void returnKey(Params& p, bool emptyLine) {
  // Store mode comes first and stays on after each group, so "1000:12 34" stores at $1000 on the
  // blank and at $1001 on the CR. P1 only tells that something was typed; the bytes come from
  // Digits, where leading zeros count.
  if (p.Store) {
    if (p.P1) {
      printparts("cpu65_COP_1A: Set Memory Adr = $", hex(cpu_Monitor_SetAdr), ", param = $", hex(*p.P1 & 0xFF));
      cpu_MonitorStoreDigits(p.Digits, kMask, false);
    }
    p.P1 = kNone;
    p.Digits.clear();
    return;
  }
  if (p.Calc) {
    if (!p.P1) {
      printstring("cpu65_COP_1A: Calc Param < 0");
      p.P1 = 0;
    }
    // P2 holds a value whenever Calc is set, because operatorKey fills it before it sets the flag.
    printparts("cpu65_COP_1A: Calc = $", hex(*p.P2));
    p.P2 = cpu_MonitorCompute(*p.P2, p.Operator, *p.P1).Value;
    append("=" + hex(*p.P2));
  } else if (emptyLine) {
    // Shows up to the end of the 16-byte row: from $1005 to $100F, and with the next empty line
    // $1010 to $101F. emptyLine speaks of the whole line, so the CR after a command such as L adds
    // no dump.
    dumpRange(cpu_MonitorDumpAdr, (cpu_MonitorDumpAdr | 0xF) & kMask);
  } else if (p.P2) {
    cpu_MonitorDumpAdr = at(*p.P2);
    // A start without an end, as in "1000.", shows one byte.
    const int64_t end = p.P1 ? at(*p.P1) : cpu_MonitorDumpAdr;
    printparts("cpu65_COP_1A: Dump endadr = $", hex(end));
    dumpRange(cpu_MonitorDumpAdr, end);
    p.P2 = kNone;
  } else if (p.P1) {
    cpu_MonitorDumpAdr = at(*p.P1);
    append("\r" + hex6text(*p.P1).Elements + ": " + hex2(mmu_PeekByte(cpu_MonitorDumpAdr)));
    cpu_MonitorDumpAdr = at(cpu_MonitorDumpAdr + 1);
  }
  p.reset();
}

// A pending calculation is finished first, so "1000+20.1030" starts its range at $1020. With
// neither a number nor an earlier start, "." takes the dump address.
void rangeStart(Params& p) {
  if (p.Calc) {
    if (!p.P1) {
      printstring("cpu65_COP_1A: Calc Param < 0");
      p.P1 = 0;
    }
    p.P1 = cpu_MonitorCompute(*p.P2, p.Operator, *p.P1).Value;
    printparts("cpu65_COP_1A: Calc . = $", hex(*p.P2));
  }
  if (p.P1)
    p.P2 = at(*p.P1);
  else if (!p.P2)
    p.P2 = at(cpu_MonitorDumpAdr);
  printparts("cpu65_COP_1A: Set param2 . = $", hex(*p.P2));
  p.reset();
}

void list(Params& p) {
  Lines lines;
  bool full = false;
  auto one = [&] {
    const auto [length, text] = cpu65_DisAsmLine(cpu_MonitorDumpAdr, true);
    if (!lines.add("\r" + text.Elements)) {
      full = true;
      return;
    }
    // At least one byte is passed for each line, so a length of 0 could not hold the loop in
    // place.
    cpu_MonitorDumpAdr += std::max<int64_t>(length, 1);
  };
  if (!p.P2) {
    if (p.P1) cpu_MonitorDumpAdr = at(*p.P1);
    for (int i = 0; i < 20; ++i) {
      one();
      cpu_MonitorDumpAdr = at(cpu_MonitorDumpAdr);
    }
  } else {
    cpu_MonitorDumpAdr = at(*p.P2);
    const int64_t end = p.P1 ? at(*p.P1) : cpu_MonitorDumpAdr;
    // The address is masked only after the loop. With an end of $FFFFFF it must reach $1000000 to
    // pass the end; masked inside, it would restart at 0 and list on. One line is shown even if
    // the end lies below the start.
    do one();
    while (!full && cpu_MonitorDumpAdr <= end);
    cpu_MonitorDumpAdr = at(cpu_MonitorDumpAdr);
    p.P2 = kNone;
  }
  append(lines.Bytes);
  if (full) append(cpu_MonitorTooLarge);
  p.reset();
}

// S, M and V: P3 < start . end.
void rangeCommand(Params& p, int64_t c) {
  // Without a "<" before it the command does nothing but reset the line state.
  if (p.P3) {
    if (p.P2) cpu_MonitorDumpAdr = at(*p.P2);
    const int64_t start = cpu_MonitorDumpAdr;
    const int64_t end = p.P1 ? at(*p.P1) : start;
    Lines lines;
    bool full = false;
    const int64_t wanted = *p.P3 & 0xFF;
    int64_t d = *p.P3;
    // Only d needs the mask, since a never passes an end of 24 bits. M copies upward one byte at a
    // time, so "1001<1000.100FM" spreads the byte at $1000 over $1001 to $1010.
    for (int64_t a = start; a <= end && !full; ++a, d = (d + 1) & kMask) {
      if (c == 'M') {
        mmu_PokeByte(d, mmu_PeekByte(a));
      } else if (c == 'S') {
        // S takes the low byte of P3 as the value sought: "A9<1000.1FFFS" lists each address that
        // holds $A9.
        if (mmu_PeekByte(a) == wanted) full = !lines.add("\r" + hex6text(a).Elements + ":");
      } else if (mmu_PeekByte(d) != mmu_PeekByte(a)) {
        full = !lines.add("\r" + hex6text(a).Elements + ": " + hex2(mmu_PeekByte(a)) + " (" +
                          hex2(mmu_PeekByte(d)) + ")");
      }
    }
    append(lines.Bytes);
    if (full) append(cpu_MonitorTooLarge);
    p.P2 = kNone;
    p.P3 = kNone;
  }
  p.reset();
}

void vector(Params& p, bool output) {
  if (p.P1) {
    const int64_t n = *p.P1 & 15;
    // Entries lie three bytes apart, and 0 has an address of its own: 6 gives $F982 for output and
    // $F9B2 for input. The mask makes $10 act as 0.
    const int64_t v = output ? (n == 0 ? 0xFDF0 : 0xF970 + 3 * n) : (n == 0 ? 0xFD1B : 0xF9A0 + 3 * n);
    cpu65_SetDPByte(output ? 0x36 : 0x38, v & 0xFF);
    cpu65_SetDPByte(output ? 0x37 : 0x39, v >> 8);
  }
  p.reset();
}

// The typed line from its start up to the CR, at most to DBR + $2FF.
std::string readLine(int64_t start) {
  std::string line;
  const int64_t last = cpu65_DBR + 0x2FF;
  for (int64_t a = start; a <= last; ++a) {
    const int64_t r = mmu_GetByte(at(a), 1);
    // Bit 7 is dropped, so characters typed with the high bit set match the plain key codes; a
    // failed read counts as 0.
    const int64_t b = r < 0 ? 0 : (r & 0x7F);
    if (b == 13) break;
    line.push_back(static_cast<char>(b));
  }
  // The CR is added after compacting, so the last key of a line is a CR and a length of 1 means an
  // empty line.
  return compacttext(Text(line)).Elements + "\r";
}

int64_t hexDigit(int64_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string cpu65_COP_18() {
  // Read one, two and three bytes of the direct page, low byte first.
  auto b = [](int64_t o) { return cpu65_GetDPByte(o); };
  auto w = [&](int64_t o) { return b(o) + b(o + 1) * 0x100; };
  auto l = [&](int64_t o) { return w(o) + b(o + 2) * 0x10000; };
  return "A=" + hex8(cpu65_GetDPLong(0x3E)) + " X=" + hex8(cpu65_GetDPLong(0x42)) + " P=" + hex2(b(0x46)) +
         " S=" + hex6text(l(0x47)).Elements + " D=" + hex6text(l(0x4A)).Elements +
         " DBR=" + hex2(cpu65_DBR >> 16) + " TPA=" + hex8(0xFFFFFF) + "\r" + "A=" + hex2(b(0x3E)) +
         " B=" + hex2(b(0x3F)) + " C=" + hex4(w(0x40)) + " X=" + hex2(b(0x42)) + " Y=" + hex2(b(0x43)) +
         " Z=" + hex4(w(0x44)) + " P=" + hex2(b(0x46)) + " (" + cpu65_StatusLetters(cpu65_PackStatus()) + ")" +
         " PC=" + hex6text(l(0x3A)).Elements;
}

void cpu65_COP_1A() {
  cpu_TextBufferClear();
  cpu65_FlagV = false;
  int64_t start = cpu65_DBR + 0x200;
  // $7F marks the return of a called program: its registers are saved before anything changes
  // them, and the line goes on one byte later.
  if (mmu_PeekByte(at(start)) == 0x7F) {
    saveRegisters();
    ++start;
  }
  if (mmu_PeekByte(at(start)) == 0) return;
  const std::string line = readLine(start);
  printparts("cpu65_COP_1A: Input line = ", line);
  Params p;
  const bool emptyLine = line.size() < 2;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int64_t c = static_cast<uint8_t>(line[i]);
    const std::string rest = line.substr(i + 1);
    // Each digit shifts the number left by four bits: 1 and then 0 give 1 * 16 + 0 = $10. The sum
    // is unsigned because a long number may overflow, which signed arithmetic does not allow.
    if (const int64_t v = hexDigit(c); v >= 0) {
      // Past 16 digits the value is not used (cpu_MonitorRefuseNumber).
      p.P1 = tosigned(tounsigned(p.P1.value_or(0)) * 16 + tounsigned(v));
      p.Digits += static_cast<char>(c >= 'a' ? c - 32 : c);
      continue;
    }
    // Must come before the switch, whose commands would otherwise work with a P1 that has lost its
    // upper digits.
    if (cpu_MonitorRefuseNumber(p.Digits, p.Store && (c == 13 || c == ' '))) return;
    switch (c) {
      case 2: return romEntry(true);
      case 3: return romEntry(false);
      case 5:
        append("\r" + cpu65_COP_18());
        // A following ":12 34" then writes to $3E and $3F, the offsets where saveRegisters keeps A
        // and B.
        cpu_Monitor_SetAdr = 0x3E;
        p.reset();
        break;
      case 11: vector(p, false); break;
      case 16: vector(p, true); break;
      case 13:
      case ' ': returnKey(p, emptyLine); break;
      case 25: return call(0x3F8, rest);
      case '!': return jump(((cpu65_PC >> 16) & 0xFF) * 0x10000 + 0xF82B);
      case '%': case '&': case '*': case '+': case '-': case '/': case '^': case '|':
        operatorKey(p, c);
        break;
      case '.': rangeStart(p); break;
      case ':':
        // Without a number, storing goes on behind the last byte stored: after "1000:12", ":34"
        // goes to $1001.
        if (p.P1) cpu_Monitor_SetAdr = at(*p.P1);
        printparts("cpu65_COP_1A: Set cpu_Monitor_SetAdr = $", hex(cpu_Monitor_SetAdr));
        p.P1 = kNone;
        p.Digits.clear();
        p.Calc = false;
        p.Store = true;
        break;
      case '<':
        if (p.P1) p.P3 = at(*p.P1);
        printparts("cpu65_COP_1A: Set param3 = $", hex(p.P3.value_or(-1)));
        p.reset();
        break;
      case '@': append("\x0C"); p.reset(); break;
      case 'G': case 'g':
        if (p.P1) cpu_MonitorDumpAdr = at(*p.P1);
        return call(cpu_MonitorDumpAdr, rest);
      case 'I': case 'i': append("\x0F"); p.reset(); break;
      case 'N': case 'n': append("\x0E"); p.reset(); break;
      case 'L': case 'l': list(p); break;
      case 'M': case 'm': rangeCommand(p, 'M'); break;
      case 'S': case 's': rangeCommand(p, 'S'); break;
      case 'V': case 'v': rangeCommand(p, 'V'); break;
      case 'R': case 'r': cpu65_Monitor_Read(p.P1 ? at(*p.P1) : -1); p.reset(); break;
      case 'W': case 'w':
        if (p.P2) cpu65_Monitor_Write(at(*p.P2), p.P1.value_or(-1));
        p.P2 = kNone;
        p.reset();
        break;
      case 'X': case 'x': append(t_MemoryMap("")); p.reset(); break;
      default:
        // Ends the line here; answers of the keys before it stay in the buffer.
        append("\r*** Error: Illegal character '" + std::string(1, static_cast<char>(c)) + "' in line.\x07");
        return;
    }
  }
}

void cpu65_Monitor_Read(int64_t start) {
  cpu_MonitorDumpAdr = start < 0 ? -1 : at(start);
  const std::string path = cpu_MonitorOpenDialog("Binärdatei laden", "DIR,BIN,OBJ", 20);
  if (path.empty()) {
    cpu_TextBufferReplace("\rCancel.");
    return;
  }
  printparts("cpu65_Monitor_Read: Start = ", hex6text(cpu_MonitorDumpAdr).Elements);
  const cpu_LoadedBinary r = cpu_LoadBinary(path, cpu_MonitorDumpAdr, 5);
  // The load reports the start it used, which matters when -1 left the choice to the file; L then
  // lists the loaded bytes.
  cpu_MonitorDumpAdr = r.Start;
  append("\rRead " + hex6text(r.Start).Elements + "." + hex6text(r.End).Elements + ": " +
         cpu_MonitorFileNameBytes(r.FileName) + cpu_MonitorNotStoredLine(r));
}

void cpu65_Monitor_Write(int64_t start, int64_t end) {
  if (start < 0) return;
  const int64_t s = cpu_MonitorDumpAdr = at(start);
  const int64_t e = at(end);
  // Both ends count: $1000 to $100F is $10 bytes. The check below comes before the dialog, so no
  // name is asked for a range that cannot be written.
  const int64_t length = e - s + 1;
  printparts("cpu65_Monitor_Write: Start = ", hex(start), ", end = ", hex(end), ", length = ", hex(length));
  if (e < s) {
    append("\r*** End address must be greater than start address\x07");
    return;
  }
  const std::string path = cpu_MonitorBinaryName(cpu_MonitorSaveDialog("Binärdatei speichern", 20), false);
  if (path.empty()) {
    append("\rCancel.");
    return;
  }
  const std::string name = cpu_SaveBinHex(path, s, length, "65x", 5);
  append("\rWrite " + hex6text(s).Elements + "." + hex6text(e).Elements + ": " + cpu_MonitorFileNameBytes(name));
}

}  // namespace tav
