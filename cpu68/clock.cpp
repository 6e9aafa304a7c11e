// Revision, clock, random and suspend handlers of core 0 (secondary.h).
// Times come from the host clock as seconds since 1 January 2001 GMT.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/secondary.h"
#include "screen/events.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;

// The destination operand of a secondary instruction (.X), mode byte at PC.
cpu68_Decoded destination(int64_t access) {
  const int64_t mode = cpu68_FetchModeByte(access);
  if (mode < 0) return cpu68_DecodeFailure(mode);
  return cpu68_Decode<cpu68_SizeX>(mode, cpu68_KindDestination, access);
}

cpu68_Decoded source(int64_t access) {
  const int64_t mode = cpu68_FetchModeByte(access);
  if (mode < 0) return cpu68_DecodeFailure(mode);
  return cpu68_Decode<cpu68_SizeX>(mode, cpu68_KindSource, access);
}

void store(int64_t value) {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = destination(access);
  if (d.Error) return cpu68_Exception(d.Error);
  cpu68_Raise(cpu68_SetResultExtendedNZ(value, d.Location, access));
}

// The absolute time scaled and truncated to an integer.
void storeTime(double scale) { store(static_cast<int64_t>(cpu68_AbsoluteTime() * scale)); }

}  // namespace

double cpu68_AbsoluteTime() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count() - kSecondsFrom1970To2001;
}

int64_t cpu68_PackClock(int64_t year, int64_t month, int64_t day, int64_t weekday, int64_t hour,
                        int64_t minute, int64_t second) {
  const uint64_t packed = (static_cast<uint64_t>(year & 0xFFFF) << 48) | (static_cast<uint64_t>(month & 0xFF) << 40) |
                          (static_cast<uint64_t>(day & 0xFF) << 32) | (static_cast<uint64_t>(weekday & 0xFF) << 24) |
                          (static_cast<uint64_t>(hour & 0xFF) << 16) | (static_cast<uint64_t>(minute & 0xFF) << 8) |
                          static_cast<uint64_t>(second & 0xFF);
  return static_cast<int64_t>(packed);
}

void cpu68_CMD00_11F(int64_t constant) { store(constant); }

void cpu68_CMD00_120() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  store(cpu68_PackClock(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday + 1, local.tm_hour,
                        local.tm_min, local.tm_sec));
}

void cpu68_CMD00_121() {
  const cpu68_Decoded s = source(cpu68_AccessMode());
  if (s.Error) return cpu68_Exception(s.Error);
  printparts("cpu68_CMD00_121: SETCLOCK #$", hex16(s.Value), " (not implemented)");
}

void cpu68_CMD00_122() { storeTime(1.0); }
void cpu68_CMD00_123() { storeTime(1e3); }
void cpu68_CMD00_124() { storeTime(1e6); }
void cpu68_CMD00_125() { storeTime(1e9); }

void cpu68_CMD00_126() {
  uint64_t value = 0;
  for (int byte = 0; byte < 8; ++byte) {
    uint64_t d = 0, t = 0;
    for (int attempt = 1; attempt <= 100; ++attempt) {
      d = arc4random() & 0xFFFF;
      t = static_cast<uint64_t>(static_cast<int64_t>(cpu68_AbsoluteTime() * 1e9)) & 0xFFFF;
      if (d != 0 && t != 0) break;
    }
    value = (value << 8) | (((d * t) >> 16) & 0xFF);
  }
  store(static_cast<int64_t>(value));
}

void cpu68_CMD00_127() {
  const cpu68_Decoded s = source(cpu68_AccessMode());
  if (s.Error) return cpu68_Exception(s.Error);
  const uint64_t v = static_cast<uint64_t>(s.Value);
  srandom(static_cast<unsigned>(((v >> 32) ^ v) & 0x7FFFFFFF));
}

// SUSPEND sleeps in steps of at most 1 ms, so the core never spins, and
// ends early when core 0 is stopped or a choice of the execution menu (Stop,
// Reset, NMI) waits, also behind another menu's (the loop takes them after
// the instruction, so they still act between instructions); any other
// choice waits for the time to pass.
void cpu68_CMD00_128() {
  const cpu68_Decoded s = source(cpu68_AccessMode());
  if (s.Error) return cpu68_Exception(s.Error);
  if (s.Value < 1) return;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // A time from the program may reach 2^63 ns: the deadline stops at the
  // clock's end instead of running over it into the past.
  const Clock::duration room = Clock::time_point::max() - start;
  const auto wanted = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(s.Value));
  const auto end = start + std::min(wanted, room);
  for (;;) {
    if (!(cpu68_Reg(cpu68_RegSR) & cpu68_SR_R)) return;
    if (t_ExecutionChoiceWaiting()) return;
    const auto now = Clock::now();
    if (now >= end) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(1)));
  }
}

}  // namespace tav
