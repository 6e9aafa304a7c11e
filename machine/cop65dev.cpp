// The 65 development and utility services: disassembly, hex dump, the line
// assembler and the monitor, the register display, clocks counted from
// 2001-01-01, the time and date texts, the current folder, a hex byte,
// free memory, random numbers and a bounded sleep.
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "cpu65/state.h"
#include "machine/asmline65.h"
#include "machine/cop65.h"
#include "machine/disasm65.h"
#include "machine/monitor.h"
#include "machine/monitor65.h"
#include "screen/window.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "tools/strings.h"
#include "tools/textcase.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr int64_t kMask = 0xFFFFFF;

int64_t address24() { return ((cpu65_C & 0xFF) << 16) | (int64_t{cpu65_B} << 8) | cpu65_A; }

void setAddress24(int64_t a) {
  cpu65_A = static_cast<uint8_t>(a);
  cpu65_B = static_cast<uint8_t>(a >> 8);
  cpu65_C = (a >> 16) & 0xFF;
}

void setValue32(uint64_t v) {
  cpu65_A = static_cast<uint8_t>(v);
  cpu65_B = static_cast<uint8_t>(v >> 8);
  cpu65_C = static_cast<int64_t>((v >> 16) & 0xFFFF);
}

// The clock in sixtieths of a second. Nanoseconds times 60 are taken whole
// before the division (in 128 bits, for they pass 64 bits within a decade):
// a divisor of 10^9 / 60 cut to an integer gains a tick in 50,000,000,
// some two thousand by now, and TickCount would no longer fit MilliSeconds.
uint64_t clockTicks() {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(cpu65_Clock()) * 60 / 1000000000);
}

// count bytes into the result area DBR + [$9F]/[$9E], zeros past their
// end. The result ends with the memory: bytes past $FFFFFF are not written,
// for wrapped into bank 0 they would overwrite the file services' cells
// there.
void writeResult(const std::string& bytes, int64_t count) {
  const int64_t base = std::clamp<int64_t>(cpu65_DBR, 0, kMask) + cpu65_GetDPByte(0x9F) * 256 +
                       cpu65_GetDPByte(0x9E);
  const int64_t fits = std::clamp<int64_t>(count, 0, std::max<int64_t>(0, kMask + 1 - base));
  for (int64_t i = 0; i < fits; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    mmu_SetByte(base + i, at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0, 1);
  }
}

void disassemble() {
  const int64_t a = address24();
  const auto [n, line] = cpu65_DisAsmLine(a, true);
  cpu_TextBufferReplace(line.Elements);
  setAddress24((a + n) & kMask);
  cpu65_X = static_cast<uint8_t>(n);
  cpu65_FlagZ = n == 0;
  cpu65_FlagN = (n & 0x80) != 0;
}

void hexDump() {
  const int64_t s = int64_t{cpu65_Y} * 256 + cpu65_A;
  const int64_t e = cpu65_GetDPByte(0x3F) * 256 + cpu65_GetDPByte(0x3E);
  cpu_TextBufferReplace(cpu_MonitorDump(s, e, 5).Elements);
  cpu65_A = static_cast<uint8_t>(e + 1);
  cpu65_Y = static_cast<uint8_t>((e + 1) >> 8);
}

void failedAssembly(const std::string& bytes) {
  cpu_TextBufferReplace(bytes + "\x07\r");
  cpu65_X = 0;
  cpu65_FlagZ = true;
  cpu65_FlagN = false;
}

void assemble() {
  std::string line;
  const int64_t start = cpu65_DBR + 0x200;
  for (int64_t i = 0; i < 256; ++i) {
    const int64_t r = mmu_GetByte((start + i) & kMask, 1);
    const int64_t b = r < 0 ? 0 : (r & 0x7F);
    if (b == 13) break;
    if (b != ' ') line.push_back(static_cast<char>(b));
  }
  line = uppertext(Text(line)).Elements;
  cpu65_FlagV = line.empty();
  if (line.empty()) return failedAssembly("");
  const cpu65_AsmResult r = cpu65_AsmCommand(address24(), line);
  setAddress24(r.Address);
  if (!r.Ok) return failedAssembly(stringtotext(r.Message, false).Elements);
  disassemble();
  std::string listing = "\x1E";
  for (int64_t b = cpu_TextBufferTake(); b >= 0; b = cpu_TextBufferTake()) listing.push_back(static_cast<char>(b));
  cpu_TextBufferReplace(listing);
}

void prefixLength() {
  const int64_t n = charcount(FSPrefix);
  cpu65_A = static_cast<uint8_t>(n);
  cpu65_B = static_cast<uint8_t>(n >> 8);
  cpu65_FlagZ = n == 0;
  cpu65_FlagN = n > 127;
  cpu65_FlagC = n > 255;
}

// Bits 16-23 of a × t of one draw.
int64_t randomByte() {
  static std::random_device source;
  uint64_t a = 0, t = 0;
  for (int draw = 0; draw < 100; ++draw) {
    a = source() % 0x10000;
    t = cpu65_Clock() % 0x10000;
    if (a != 0 && t != 0) break;
  }
  return static_cast<int64_t>(((a * t) >> 16) & 0xFF);
}

void suspend() {
  const int64_t v = cpu65_C * 0x10000 + cpu65_B * 256 + cpu65_A;
  const int64_t ms = std::clamp<int64_t>(v, 0, 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

uint64_t cpu65_HostClock() {
  constexpr int64_t kSince1970 = 978307200;  // seconds from 1970-01-01 to 2001-01-01
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return static_cast<uint64_t>(ns) - static_cast<uint64_t>(kSince1970) * 1000000000u;
}

void cpu65_InstallDevelopmentCommands() {
  auto& s = cpu65_COPServices;
  s[0x13] = disassemble;
  s[0x16] = hexDump;
  s[0x17] = assemble;
  s[0x18] = [] { cpu_TextBufferReplace(cpu65_COP_18()); };
  s[0x1A] = cpu65_COP_1A;
  s[0x48] = [] { setValue32(cpu65_Clock() / 1000000); };
  s[0x4F] = [] {
    const uint64_t ticks = clockTicks();
    cpu65_Y = static_cast<uint8_t>(ticks);
    cpu65_A = static_cast<uint8_t>(ticks >> 8);
  };
  s[0x50] = [] { writeResult(aligntime(""), 8); };
  s[0x51] = [] { writeResult(aligndate(""), 10); };
  s[0x52] = prefixLength;
  // The prefix as a program gets every name (one byte per character).
  s[0x53] = [] { writeResult(vm_ProgramBytes(FSPrefix), charcount(FSPrefix) % 256); };
  s[0x54] = [] { writeResult(hex2(cpu65_A), 2); };
  s[0x55] = [] { setValue32(static_cast<uint64_t>(t_param_highmemory.load())); };
  s[0x56] = [] {
    cpu65_A = static_cast<uint8_t>(randomByte());
    cpu65_B = static_cast<uint8_t>(randomByte());
    const int64_t high = randomByte();
    cpu65_C = high * 256 + randomByte();
  };
  s[0x57] = suspend;
  s[0x59] = [] { setValue32(cpu65_Clock() / 1000); };
  s[0x5A] = [] { setValue32(cpu65_Clock()); };
}

}  // namespace tav
