// The monitor core: number entry, calculator, dump, store and the range
// commands, with the state of the line being typed in module globals.
#include "machine/monitor.h"

#include <algorithm>
#include <optional>

#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr std::nullopt_t kNone = std::nullopt;

std::string bytesOf(const Text& t) { return t.Elements; }

void append(const std::string& bytes) { cpu_TextBufferAppend(bytes); }

// An answer that grows line by line: it refuses more than the limit.
struct Answer {
  std::string Bytes;
  bool Full = false;
  bool add(const std::string& s) {
    if (Full) return false;
    if (static_cast<int64_t>(Bytes.size() + s.size()) > cpu_MonitorAnswerLimit) {
      Full = true;
      return false;
    }
    Bytes += s;
    return true;
  }
  void finish(bool cut = false) {
    append(Bytes);
    if (Full || cut) append(cpu_MonitorTooLarge);
  }
};

// The bytes from a to the end of its page when that page is unmapped (or
// lies above the top of virtual memory), else 0.
uint64_t unmappedRest(uint64_t a) {
  const uint64_t page = tounsigned(mmu_PageMask) + 1;
  const uint64_t rest = page - (a & tounsigned(mmu_PageMask));
  if (a > tounsigned(mmu_topVM)) return rest;
  return (mmu_GetEntry(tosigned(a >> mmu_PageBits)) & 7) == 0 ? rest : 0;
}

// The range commands' common frame: start, end and the walk over them.
// Where the source lies in an unmapped page no search finds and no move
// writes anything, nor does a verify report anything where the destination
// (compared) is unmapped as well; the walk runs over such stretches after
// their first address, so a range of the whole 40-bit address space costs
// what its mapped memory costs. At most cpu_MonitorWalkLimit addresses are
// visited besides (more than all memory there is, unless a program mapped
// pages many times over); true when the walk stopped there.
template <typename Each>
bool rangeCommand(bool compared, Each each) {
  bool cut = false;
  if (cpu_MonitorParam3) {
    int64_t start = cpu_MonitorDumpAdr;
    if (cpu_MonitorParam2) start = cpu_MonitorDumpAdr = *cpu_MonitorParam2;
    const int64_t end = cpu_MonitorParam1.value_or(start);
    cpu_MonitorParam2 = end;
    // No address lies above the top of virtual memory: the walk ends there.
    const int64_t last = std::min(end, mmu_topVM);
    int64_t visited = 0;
    int64_t p = *cpu_MonitorParam3;
    for (int64_t a = start; a <= last; ++a) {
      if (!each(a, p)) break;
      p = tosigned(tounsigned(p) + 1);
      if (a == last) break;
      if (++visited == cpu_MonitorWalkLimit) {
        cut = true;
        break;
      }
      const uint64_t there = compared ? unmappedRest(tounsigned(p) - 1) : ~uint64_t{0};
      const uint64_t skip = std::min({unmappedRest(tounsigned(a)), there, tounsigned(last) - tounsigned(a)});
      if (skip > 1) {
        a += tosigned(skip - 1);
        p = tosigned(tounsigned(p) + skip - 1);
      }
    }
    cpu_MonitorParam2 = kNone;
    cpu_MonitorParam3 = kNone;
  }
  cpu_MonitorCommandReset();
  return cut;
}

}  // namespace

void cpu_MonitorResetState() {
  cpu_MonitorParam1 = cpu_MonitorParam2 = cpu_MonitorParam3 = kNone;
  cpu_MonitorDumpAdr = 0;
  cpu_Monitor_SetAdr = 0;
  cpu_MonitorOperator = 0;
  cpu_MonitorCalcMode = false;
  cpu_MonitorStoreMode = false;
  cpu_MonitorDigits.clear();
  cpu_MonitorLineLength = 0;
  cpu_MonitorChar = 0;
}

void cpu_MonitorCommandReset() {
  cpu_MonitorParam1 = kNone;
  cpu_MonitorDigits.clear();
  cpu_MonitorCalcMode = false;
  cpu_MonitorStoreMode = false;
}

void cpu_MonitorNumberEntry(int64_t digit) {
  const uint64_t d = tounsigned(digit) & 15;
  // Past 16 digits the value is not used (cpu_MonitorRefuseNumber).
  cpu_MonitorParam1 = tosigned(tounsigned(cpu_MonitorParam1.value_or(0)) * 16 + d);
  cpu_MonitorDigits += "0123456789ABCDEF"[d];
}

bool cpu_MonitorRefuseNumber(const std::string& digits, bool stores) {
  if (digits.size() <= cpu_MonitorNumberDigits || stores) return false;
  append(cpu_MonitorNumberTooLong);
  return true;
}

cpu_MonitorValue cpu_MonitorCompute(int64_t a, int64_t op, int64_t b) {
  const uint64_t ua = tounsigned(a), ub = tounsigned(b);
  switch (op) {
    case '+': return {tosigned(ua + ub), false};
    case '-': return {tosigned(ua - ub), false};
    case '*': return {tosigned(ua * ub), false};
    case '&': return {a & b, false};
    case '|': return {a | b, false};
    case '^': return {a ^ b, false};
    case '/':
      if (b == 0) return {a, true};
      if (b == -1) return {tosigned(0 - ua), false};  // the smallest value wraps to itself
      return {a / b, false};
    case '%':
      if (b == 0) return {a, true};
      if (b == -1) return {0, false};
      return {a % b, false};
    default: return {a, true};
  }
}

Text cpu_MonitorDumpLine(int64_t address, int64_t count, int64_t width, int64_t cpuType) {
  const bool family65 = cpuType <= 5;
  const int64_t a = address & (family65 ? 0xFFFFFF : 0xFFFFFFFFFF);
  std::string line = family65 ? bytesOf(hex6text(a)) : bytesOf(hex10text(a));
  line += ": ";
  std::string characters;
  const int64_t n = std::clamp<int64_t>(count, 0, 256);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t r = mmu_GetByte(a + i, 1);
    int64_t character;
    if (family65) {
      const int64_t v = r < 0 ? 0 : r;
      line += hex2(v);
      character = v & 0x7F;
    } else if (r < 0) {
      line += r == -2 ? "PV" : "--";
      character = 127;
    } else {
      line += hex2(r);
      character = r;
    }
    line += ' ';
    if (character < 32) {
      characters += '\x11';
      characters += static_cast<char>(character + 64);
      characters += '\x11';
    } else {
      characters += static_cast<char>(character);
    }
  }
  const std::size_t column =
      static_cast<std::size_t>(3 * std::clamp<int64_t>(width, 0, 256) + (family65 ? 9 : 13));
  line.resize(column, ' ');
  return Text(line + characters);
}

Text cpu_MonitorDump(int64_t start, int64_t end, int64_t cpuType, std::optional<int64_t>* next) {
  if (next) *next = kNone;
  std::string text;
  if (end < start) return Text(text);
  // The range runs from start up to end as signed numbers, so it may pass
  // from $FFFFFFFFFFFFFFFF to 0: the walk counts the bytes still to go
  // (modulo 2^64, never more than 2^64 - 1 past c) rather than comparing
  // addresses, and the answer limit ends a huge range.
  uint64_t c = tounsigned(start);
  const uint64_t last = tounsigned(end);
  for (;;) {
    const uint64_t beyond = last - c;  // bytes after c still in the range
    const uint64_t n = beyond < 16 - (c & 15) ? beyond + 1 : 16 - (c & 15);
    const std::string line = bytesOf(cpu_MonitorDumpLine(tosigned(c), tosigned(n), 16, cpuType));
    if (static_cast<int64_t>(text.size() + line.size() + 1) > cpu_MonitorAnswerLimit) {
      if (next) *next = tosigned(c);
      break;
    }
    if (!text.empty()) text += '\r';
    text += line;
    if (beyond < n) break;
    c += n;
  }
  return Text(text);
}

void cpu_MonitorStoreDigits(const std::string& digits, int64_t mask, bool beep) {
  if (digits.empty()) return;
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  std::string h = digits.substr(first);
  if (h.size() % 2 == 1) h = "0" + h;
  if (digits.size() > h.size()) h = std::string(digits.size() - h.size(), '0') + h;
  for (std::size_t i = 0; i < h.size(); i += 2) {
    const int64_t byte = dec(h.substr(i, 2));
    if (mmu_SetByte(cpu_Monitor_SetAdr, byte, 1) != 0 && beep) sysbeep();
    cpu_Monitor_SetAdr = tosigned((tounsigned(cpu_Monitor_SetAdr) + 1) & tounsigned(mask));
  }
}

void cpu_MonitorCalc() {
  if (!cpu_MonitorParam1) {
    cpu_MonitorParam2 = cpu_MonitorDumpAdr;
  } else if (!cpu_MonitorParam2) {
    cpu_MonitorParam2 = cpu_MonitorParam1;
  } else {
    printparts("cpu_MonitorCalc: ", static_cast<char>(cpu_MonitorOperator), " $", hex(*cpu_MonitorParam2), " = ",
               *cpu_MonitorParam1);
    cpu_MonitorParam2 = cpu_MonitorCompute(*cpu_MonitorParam2, cpu_MonitorOperator, *cpu_MonitorParam1).Value;
  }
  cpu_MonitorOperator = cpu_MonitorChar;
  cpu_MonitorParam1 = kNone;
  cpu_MonitorDigits.clear();
  cpu_MonitorStoreMode = false;
  cpu_MonitorCalcMode = true;
  printparts("cpu_MonitorCalc: Operator ", cpu_MonitorChar, " = $", hex(*cpu_MonitorParam2));
}

void cpu_Monitor_20() {
  if (cpu_MonitorStoreMode) {
    if (cpu_MonitorParam1) cpu_MonitorStoreDigits(cpu_MonitorDigits, mmu_topVM, true);
    cpu_MonitorParam1 = kNone;
    cpu_MonitorDigits.clear();
    return;
  }
  if (cpu_MonitorCalcMode) {
    if (!cpu_MonitorParam1) {
      cpu_MonitorParam2 = 0;
    } else {
      printparts("cpu_Monitor_20: Calc = $", hex(*cpu_MonitorParam2));
      cpu_MonitorParam2 = cpu_MonitorCompute(*cpu_MonitorParam2, cpu_MonitorOperator, *cpu_MonitorParam1).Value;
      append("=" + hex(*cpu_MonitorParam2));
    }
    cpu_MonitorCommandReset();
    return;
  }
  auto dump = [](int64_t start, int64_t end) {
    std::optional<int64_t> next;
    append("\r" + bytesOf(cpu_MonitorDump(start, end, 6, &next)));
    if (next) {
      append(cpu_MonitorTooLarge);
      cpu_MonitorDumpAdr = *next;
    } else {
      cpu_MonitorDumpAdr = tosigned(tounsigned(end) + 1);
    }
    cpu_MonitorParam2 = kNone;
  };
  if (cpu_MonitorLineLength < 2) {
    dump(cpu_MonitorDumpAdr, cpu_MonitorDumpAdr | 0xF);
  } else if (cpu_MonitorParam2) {
    cpu_MonitorDumpAdr = *cpu_MonitorParam2;
    const int64_t end = cpu_MonitorParam1.value_or(*cpu_MonitorParam2);
    printparts("cpu_Monitor_20: Dump endadr = $", hex(end));
    dump(cpu_MonitorDumpAdr, end);
  } else if (cpu_MonitorParam1) {
    cpu_MonitorDumpAdr = *cpu_MonitorParam1;
    append("\r" + bytesOf(cpu_MonitorDumpLine(cpu_MonitorDumpAdr, 1, 16, 6)));
    cpu_MonitorDumpAdr = tosigned(tounsigned(cpu_MonitorDumpAdr) + 1);
  }
  cpu_MonitorCommandReset();
}

void cpu_Monitor_46() {
  if (cpu_MonitorCalcMode) {
    if (!cpu_MonitorParam1) {
      printstring("cpu_Monitor_46: Calc cpu_MonitorParam1 < 0");
      cpu_MonitorParam1 = 0;
    }
    printparts("cpu_Monitor_46: Calc = $", hex(*cpu_MonitorParam2));
    cpu_MonitorParam1 = cpu_MonitorCompute(*cpu_MonitorParam2, cpu_MonitorOperator, *cpu_MonitorParam1).Value;
  }
  if (cpu_MonitorParam1)
    cpu_MonitorParam2 = cpu_MonitorParam1;
  else if (!cpu_MonitorParam2)
    cpu_MonitorParam2 = cpu_MonitorDumpAdr;
  printparts("cpu_Monitor_46: Set cpu_MonitorParam2 = $", hex(*cpu_MonitorParam2));
  cpu_MonitorCommandReset();
}

void cpu_Monitor_3A() {
  if (cpu_MonitorParam1) cpu_Monitor_SetAdr = *cpu_MonitorParam1 & mmu_topVM;
  printparts("cpu_Monitor_3A: Set cpu_Monitor_SetAdr = $", hex(cpu_Monitor_SetAdr));
  printparts("mmu_topVM: ", hex(mmu_topVM));
  cpu_MonitorParam1 = kNone;
  cpu_MonitorDigits.clear();
  cpu_MonitorCalcMode = false;
  cpu_MonitorStoreMode = true;
}

void cpu_Monitor_3C() {
  if (cpu_MonitorParam1) cpu_MonitorParam3 = cpu_MonitorParam1;
  printparts("cpu_Monitor_3C: Set cpu_MonitorParam3 = $", hex(cpu_MonitorParam3.value_or(-1)));
  cpu_MonitorCommandReset();
}

void cpu_Monitor_13() {
  const int64_t wanted = cpu_MonitorParam3.value_or(0) & 0xFF;
  Answer answer;
  const bool cut = rangeCommand(false, [&](int64_t a, int64_t) {
    if (mmu_GetByte(a, 1) == wanted) return answer.add("\r" + hex8(a) + ":");
    return true;
  });
  answer.finish(cut);
}

void cpu_Monitor_4D() {
  bool beeped = false;
  const bool cut = rangeCommand(false, [&](int64_t a, int64_t p) {
    const int64_t b = mmu_GetByte(a, 1);
    const bool failed = b < 0 || mmu_SetByte(p, b, 1) != 0;
    if (failed && !beeped) {
      sysbeep();
      beeped = true;
    }
    // Past the top of memory every further write fails too.
    return tounsigned(p) <= tounsigned(mmu_topVM);
  });
  if (cut) append(cpu_MonitorTooLarge);
}

void cpu_Monitor_56() {
  Answer answer;
  const bool cut = rangeCommand(true, [&](int64_t a, int64_t p) {
    const int64_t here = mmu_GetByte(a, 1);
    const int64_t there = mmu_GetByte(p, 1);
    if (here == there) return true;
    return answer.add("\r" + hex8(a) + ": " + hex2(here) + " (" + hex2(there) + ")");
  });
  answer.finish(cut);
}

void cpu_MonitorIllegalChar() {
  const int64_t c = cpu_MonitorChar;
  std::string shown = c > 31 ? std::string(1, static_cast<char>(c)) : "^" + std::string(1, static_cast<char>(c + 64));
  append("\r*** Error: Illegal character '" + shown + "' (" + hex(c) + ") in line.\x07");
  cpu_MonitorCommandReset();
}

}  // namespace tav
