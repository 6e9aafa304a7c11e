// The 65 development and utility services through COP: disassembly, dump,
// assembly, register display, the clocks, the texts, free memory, random
// numbers and Suspend, with a Stop queued during a Suspend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "cpu65/run.h"
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "screen/events.h"
#include "screen/window.h"
#include "tests/machine/machine_testing.h"
#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

class Cop65Dev : public ::testing::Test {
 protected:
  void SetUp() override {
    cop65TestMachine();
    for (int64_t o = 0; o < 256; ++o) cpu65_SetDPByte(o, 0);
  }
  static void cop(int command) {
    mmu_SetByte(0x0801, command, 1);
    cpu65_PC = 0x0801;
    CaptureOutput quiet;
    cpu65_COPHook();
  }
  static void address(int64_t a) {
    cpu65_A = static_cast<uint8_t>(a);
    cpu65_B = static_cast<uint8_t>(a >> 8);
    cpu65_C = a >> 16;
  }
  static int64_t address() { return (cpu65_C << 16) | (cpu65_B << 8) | cpu65_A; }
  static int64_t value32() { return (cpu65_C << 16) | (cpu65_B << 8) | cpu65_A; }
  static void typed(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), static_cast<uint8_t>(line[i]), 1);
    mmu_SetByte(0x200 + static_cast<int64_t>(line.size()), 13, 1);
  }
  // The result area at $3000.
  static std::string result(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(mmu_GetByte(0x3000 + i, 1)));
    return s;
  }
  static void resultArea() {
    cpu65_SetDPByte(0x9E, 0x00);
    cpu65_SetDPByte(0x9F, 0x30);
  }
};

TEST_F(Cop65Dev, DisAsmStoresOnly24BitsOfTheNextAddress) {
  for (int64_t a : {0xFFFFFF, 0, 1}) mmu_SetByte(a, a == 0xFFFFFF ? 0xAD : 0x34, 1);
  address(0xFFFFFF);
  cop(0x13);
  EXPECT_EQ(address(), 0x000002);
  EXPECT_EQ(cpu65_X, 3);
  EXPECT_FALSE(cpu65_FlagZ);
  EXPECT_EQ(takeTextBuffer().substr(0, 8), "FFFFFF: ");
}

TEST_F(Cop65Dev, HexDumpOfTwoLines) {
  for (int64_t a = 0x800; a <= 0x812; ++a) mmu_SetByte(a, 0x41, 1);
  cpu65_A = 0x00;
  cpu65_Y = 0x08;
  cpu65_SetDPByte(0x3E, 0x12);
  cpu65_SetDPByte(0x3F, 0x08);
  cop(0x16);
  const std::string dump = takeTextBuffer();
  ASSERT_EQ(std::count(dump.begin(), dump.end(), '\r'), 1);
  EXPECT_EQ(dump.substr(0, 8), "000800: ");
  EXPECT_EQ(dump.substr(dump.find('\r'), 18), "\r000810: 41 41 41 ");
  EXPECT_EQ(cpu65_A, 0x13);
  EXPECT_EQ(cpu65_Y, 0x08);
  cpu65_A = 0x13;  // end below start: empty
  cop(0x16);
  EXPECT_EQ(takeTextBuffer(), "");
}

TEST_F(Cop65Dev, AssembleValidEmptyAndFailedLines) {
  typed("LDA#41");
  address(0x300);
  cop(0x17);
  EXPECT_EQ(mmu_GetByte(0x300, 1), 0xA9);
  EXPECT_EQ(address(), 0x302);
  EXPECT_EQ(cpu65_X, 2);
  EXPECT_FALSE(cpu65_FlagV);
  const std::string listing = takeTextBuffer();
  EXPECT_EQ(listing.substr(0, 9), "\x1E" "000300: ");

  typed("    ");
  address(0x300);
  cop(0x17);
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(address(), 0x300);
  EXPECT_EQ(takeTextBuffer(), "\x07\r");
  EXPECT_TRUE(cpu65_FlagZ);

  typed("1000:XYZ");
  cop(0x17);
  EXPECT_FALSE(cpu65_FlagV);
  EXPECT_EQ(address(), 0x1000);
  EXPECT_EQ(takeTextBuffer(), "*** Unknown mnemonic\x07\r");
  EXPECT_EQ(cpu65_X, 0);
}

TEST_F(Cop65Dev, RegInfoAndMonitorShareTheDisplay) {
  cop(0x18);
  const std::string info = takeTextBuffer();
  EXPECT_EQ(info.substr(0, 11), "A=00000000 ");
  typed("\x05");
  cop(0x1A);
  EXPECT_EQ(takeTextBuffer(), "\r" + info);
}

TEST_F(Cop65Dev, ClocksCountFrom2001) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() - 978307200000;
  cop(0x48);
  const int64_t got = value32();
  // The low 32 bits of the milliseconds: within a minute of the host clock.
  EXPECT_LT((got - (ms & 0xFFFFFFFF)) & 0xFFFFFFFF, 60000);
  cop(0x59);
  cop(0x5A);
  EXPECT_LE(cpu65_C, 0xFFFF);
  cop(0x4F);  // ticks: only Y and A
  EXPECT_LE(cpu65_C, 0xFFFF);
}

// The clock the services read while a test sets it.
uint64_t g_clock = 0;

// Nanoseconds from 2001-01-01 00:00 UTC to midnight UTC of a day, counted
// unsigned: past about 2293 they no longer fit a signed 64-bit count.
uint64_t nanosecondsAt(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  const sys_days start{std::chrono::year{2001} / January / 1};
  return static_cast<uint64_t>((date - start).count()) * 86400 * 1000000000;
}

TEST_F(Cop65Dev, TickCountFitsMilliSecondsOnAnyDate) {
  const uint64_t today = cpu65_HostClock();
  const uint64_t clocks[] = {
      today,
      nanosecondsAt(2026, 12, 17) + 3599999999999,  // a hair before 01:00
      nanosecondsAt(2026, 12, 17) + 16666667,       // just past the first tick of the day
      nanosecondsAt(2060, 2, 29) + 43200000000000,
      nanosecondsAt(2100, 1, 1) + 123456789,
      nanosecondsAt(2500, 6, 30) + 987654321012,
  };
  for (const uint64_t clock : clocks) {
    SCOPED_TRACE(clock);
    g_clock = clock;
    cpu65_Clock = [] { return g_clock; };
    cop(0x48);
    const uint64_t milliseconds = static_cast<uint64_t>(value32());
    cop(0x4F);
    const uint64_t ticks = cpu65_Y | (uint64_t{cpu65_A} << 8);
    const uint64_t fullMilliseconds = clock / 1000000;
    ASSERT_EQ(milliseconds, fullMilliseconds & 0xFFFFFFFF);
    // One reading of the clock: the ticks are the milliseconds' ticks, or
    // one more where the cut milliseconds lose the last part of a tick.
    EXPECT_LE((ticks - fullMilliseconds * 60 / 1000) & 0xFFFF, 1u);
    const uint64_t exact =
        static_cast<uint64_t>(static_cast<unsigned __int128>(clock) * 60 / 1000000000) & 0xFFFF;
    EXPECT_EQ(ticks, exact);
  }
}

// A template character '9' stands for any digit.
bool fitsTemplate(const std::string& bytes, const std::string& pattern) {
  if (bytes.size() > pattern.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
    if (pattern[i] == '9' ? !digit : bytes[i] != pattern[i]) return false;
  }
  return true;
}

TEST_F(Cop65Dev, AResultAreaAtTheTopOfMemoryEndsThere) {
  FSPrefix = "/" + std::string(298, 'p') + "/";  // PREFIX$ writes 44 characters
  struct Service {
    int Command;
    std::string Text;
  };
  const Service services[] = {
      {0x50, "99:99:99"},
      {0x51, "99.99.9999"},
      {0x54, "3A"},
      {0x53, "/" + std::string(43, 'p')},
  };
  // Areas past the end by one character and more, ending on the last
  // cell, and one of bank 0 that goes on into bank 1.
  const int64_t areas[] = {0xFFFFFF, 0xFFFFFE, 0xFFFFF8, 0xFFFFF6, 0xFFFFD4, 0x00FFFF};
  for (const Service& service : services) {
    for (const int64_t area : areas) {
      SCOPED_TRACE(::testing::Message() << "COP $" << std::hex << service.Command << " at $" << area);
      const int64_t length = static_cast<int64_t>(service.Text.size());
      const int64_t end = std::min<int64_t>(area + length, 0x1000000);
      for (int64_t a = 0; a < 12; ++a) mmu_SetByte(a, 0xA5, 1);
      for (int64_t a = area; a < end; ++a) mmu_SetByte(a, 0xEE, 1);
      cpu65_DBR = area & 0xFF0000;
      cpu65_SetDPByte(0x9E, area & 0xFF);
      cpu65_SetDPByte(0x9F, (area >> 8) & 0xFF);
      cpu65_A = 0x3A;
      cop(service.Command);
      std::string written;
      for (int64_t a = area; a < end; ++a) written.push_back(static_cast<char>(mmu_GetByte(a, 1)));
      EXPECT_EQ(static_cast<int64_t>(written.size()), std::min<int64_t>(length, 0x1000000 - area));
      EXPECT_TRUE(fitsTemplate(written, service.Text)) << written;
      for (int64_t a = 0; a < 12; ++a) EXPECT_EQ(mmu_GetByte(a, 1), 0xA5) << "at $" << a;
    }
  }
}

TEST_F(Cop65Dev, TextServices) {
  resultArea();
  cop(0x50);
  EXPECT_TRUE(std::regex_match(result(8), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));
  cop(0x51);
  EXPECT_TRUE(std::regex_match(result(10), std::regex("[0-3][0-9]\\.[01][0-9]\\.2[0-9]{3}")));
  cpu65_A = 0x3A;
  cop(0x54);
  EXPECT_EQ(result(2), "3A");

  FSPrefix = "/" + std::string(298, 'p') + "/";
  cop(0x52);
  EXPECT_EQ(cpu65_A, 44);
  EXPECT_EQ(cpu65_B, 1);
  EXPECT_TRUE(cpu65_FlagN);
  EXPECT_TRUE(cpu65_FlagC);
  EXPECT_FALSE(cpu65_FlagZ);
  for (int i = 0; i < 50; ++i) mmu_SetByte(0x3000 + i, 0, 1);
  cop(0x53);
  EXPECT_EQ(result(45), "/" + std::string(43, 'p') + std::string(1, '\0'));
}

// PREFIX$ hands the folder's name out as the file services hand out every
// name: a composed accent as its one byte, a character without a code of
// its own as 127, never its low byte (Ł is no A).
TEST_F(Cop65Dev, ThePrefixIsHandedOutAsEveryName) {
  resultArea();
  FSPrefix = "/U\u0308ber/\u0141odz/\u20AC/";
  cop(0x52);
  EXPECT_EQ(cpu65_A, 13);
  cop(0x53);
  EXPECT_EQ(result(13), "/\xDC" "ber/\x7F" "odz/\xA4/");
}

TEST_F(Cop65Dev, FreeMemoryAndRandomNumbers) {
  const int64_t saved = t_param_highmemory;
  t_param_highmemory = 0x123456;
  cop(0x55);
  EXPECT_EQ(value32(), 0x123456);
  t_param_highmemory = saved;
  bool differs = false;
  int64_t first = -1;
  for (int i = 0; i < 20; ++i) {
    cop(0x56);
    EXPECT_LE(cpu65_C, 0xFFFF);
    const int64_t v = value32();
    if (first >= 0 && v != first) differs = true;
    first = v;
  }
  EXPECT_TRUE(differs);
}

TEST_F(Cop65Dev, SuspendSleepsAtMostOneSecond) {
  for (int64_t ms : {100, 0x0F4240}) {
    address(ms);
    const auto before = std::chrono::steady_clock::now();
    cop(0x57);
    const auto slept = std::chrono::steady_clock::now() - before;
    EXPECT_GE(slept, std::chrono::milliseconds(std::min<int64_t>(ms, 1000)));
  }
}

std::atomic<bool> g_suspending{false};
std::atomic<bool> g_stopQueued{false};

TEST_F(Cop65Dev, AStopQueuedDuringASuspendActsRightAfterIt) {
  static cpu65_COPService suspend = cpu65_COPServices[0x57];
  // The suspend returns only once the stop is queued, however late a busy
  // machine runs the other thread (a minute guards against a hang).
  cpu65_COPServices[0x57] = [] {
    g_suspending = true;
    suspend();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!g_stopQueued && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  };
  g_suspending = false;
  g_stopQueued = false;
  t_ResetEvents();
  cpu65_MenuEventHook = [] { cpu65_Running = false; };
  // COP $57 with 300 ms, then a branch to itself.
  for (int64_t i = 0; i < 4; ++i) mmu_SetByte(0x1000 + i, std::array<int, 4>{0x02, 0x57, 0x80, 0xFE}[i], 1);
  address(300);
  cpu65_PC = 0x1000;
  std::thread stopper([] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!g_suspending && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    t_MenuEvent event;
    event.Kind = 3;
    event.MenuTitle = "Ausf\xC3\xBChrung";
    event.ItemTitle = "Stop";
    t_AppendMenuEvent(event);
    g_stopQueued = true;
  });
  CaptureOutput quiet;
  const int64_t steps = cpu65_RunFor(1000000);
  stopper.join();
  EXPECT_TRUE(g_suspending);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(cpu65_PC, 0x1002);
  cpu65_MenuEventHook = [] {};
}

}  // namespace
}  // namespace tav
