// Block and memory-manager instructions, revision, clock, random and
// suspend, and the core-control instructions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "cpu68/secondary.h"
#include "cpu68_fixture.h"
#include "screen/events.h"
#include "screen/menuitems.h"

namespace tav {
namespace {

constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z;

using Cpu68Blocks = Cpu68Test;
using Cpu68Clock = Cpu68Test;
using Cpu68Cores = Cpu68Test;

std::vector<uint8_t> abs16(int64_t a) { return {0xBE, static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)}; }

TEST_F(Cpu68Blocks, ClearAndSetIncludeBothEnds) {
  cpu68_TestPoke(0x1FFF, std::vector<uint8_t>(0x13, 0xAA));
  exec(cat({{0x01, 0x0D}, abs16(0x2010), abs16(0x2000)}));  // CLRBLK: the higher address first
  for (int64_t a = 0x2000; a <= 0x2010; ++a) EXPECT_EQ(mmu_GetByte(a, 1), 0) << a;
  EXPECT_EQ(mmu_GetByte(0x1FFF, 1), 0xAA);
  EXPECT_EQ(mmu_GetByte(0x2011, 1), 0xAA);
  exec(cat({{0x01, 0x0E, 0x2F, 0x01, 0xAB}, abs16(0x2000), abs16(0x2003)}));  // SETBLK #$1AB
  for (int64_t a = 0x2000; a <= 0x2003; ++a) EXPECT_EQ(mmu_GetByte(a, 1), 0xAB);
  EXPECT_EQ(mmu_GetByte(0x2004, 1), 0);
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
}

TEST_F(Cpu68Blocks, MoveCopiesOverlappingRangesBothWays) {
  cpu68_TestPoke(0x3000, {1, 2, 3, 4, 5, 6});
  exec(cat({{0x01, 0x0F, 0x04}, abs16(0x3000), abs16(0x3002)}));  // MOVEBLK #4,$3000,$3002
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mmu_GetByte(0x3000 + i, 1), (std::vector<int>{1, 2, 1, 2, 3, 4}[i]));
  exec(cat({{0x01, 0x0F, 0x04}, abs16(0x3002), abs16(0x3000)}));  // and back down
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mmu_GetByte(0x3000 + i, 1), (std::vector<int>{1, 2, 3, 4, 3, 4}[i]));
  for (uint8_t count : {0x00, 0x0F}) {  // 0 and -1 move nothing
    exec(cat({{0x01, 0x0F, count}, abs16(0x3000), abs16(0x3001)}));
    EXPECT_EQ(mmu_GetByte(0x3001, 1), 2);
  }
  // A move that runs off the memory stops there with the bytes before it moved.
  cpu68_TestPoke(0x3FFFFFE, {7, 8});
  exec(cat({{0x01, 0x0F, 0x3F, 0x10, 0, 0, 0}, {0xCE, 0x03, 0xFF, 0xFF, 0xFE}, abs16(0x3000)}));
  EXPECT_TRUE(took(0xFF80));
  EXPECT_EQ(mmu_GetByte(0x3000, 1), 7);
  EXPECT_EQ(mmu_GetByte(0x3001, 1), 8);
  EXPECT_EQ(mmu_GetByte(0x3002, 1), 3);
}

// The block instructions move whole page runs where they can. Whatever the
// pages are (small ones, unmapped, read-only, the end of the address space),
// every byte must come out as the definition's byte-by-byte walk leaves it,
// and a walk that fails must fail as well.
TEST_F(Cpu68Blocks, PageRunsGiveWhatTheByteWalkGives) {
  {
    CaptureOutput quiet;
    mmu_Init(6, 8);  // 256-byte pages, so runs end often
  }
  const int64_t kLow = 0x2000, kHigh = 0x3000;
  mmu_SetEntry(0x28, 0);                                                  // $2800: unmapped
  mmu_SetEntry(0x2A, mmu_GetEntry(0x2A) & ~(mmu_UserWrite * 5));          // $2A00: read-only
  mmu_SetEntry(0x2C, mmu_GetEntry(0x2D));                                 // $2C00 shows $2D00's bytes
  const auto seed = [&] {
    for (int64_t a = kLow; a < kHigh; ++a) mmu_SetByte(a, (a * 37 + 11) & 0xFF, 1);
  };
  const auto snapshot = [&] {
    std::string bytes;
    for (int64_t a = kLow; a < kHigh; ++a) bytes += static_cast<char>(mmu_GetByte(a, 1) & 0xFF);
    return bytes;
  };
  // The walk as defined: each byte read and then written, in the direction
  // that copies overlapping ranges correctly.
  const auto walk = [](int64_t from, int64_t to, int64_t n) -> int64_t {
    const int64_t access = cpu68_AccessMode();
    for (int64_t i = 0; i < n; ++i) {
      const int64_t k = from < to ? n - 1 - i : i;
      const int64_t b = mmu_GetByte(from + k, access);
      if (b < 0) return b;
      if (const int64_t r = mmu_SetByte(to + k, b, access); r != 0) return r;
    }
    return 0;
  };
  const auto fillWalk = [](int64_t a, int64_t b, int64_t v) -> int64_t {
    for (int64_t at = std::min(a, b); at <= std::max(a, b); ++at)
      if (const int64_t r = mmu_SetByte(at, v, cpu68_AccessMode()); r != 0) return r;
    return 0;
  };
  const auto abs32 = [](int64_t a) {
    return std::vector<uint8_t>{0xCE, static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16),
                                static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)};
  };
  std::srand(6868);
  for (int round = 0; round < 400; ++round) {
    const int64_t from = kLow + std::rand() % 0xE00, to = kLow + std::rand() % 0xE00;
    const int64_t n = std::rand() % (round % 4 == 0 ? 0x180 : 0x30);
    const bool isFill = round % 5 == 4;
    seed();
    CaptureOutput quiet;
    const int64_t expected = isFill ? fillWalk(from, to, 0x5A) : walk(from, to, n);
    const std::string after = snapshot();
    seed();
    resetCore();
    if (isFill)
      exec(cat({{0x01, 0x0E, 0x1F, 0x5A}, abs32(from), abs32(to)}));  // SETBLK #$5A,from,to
    else
      exec(cat({{0x01, 0x0F, 0x2F, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)}, abs32(from), abs32(to)}));
    ASSERT_EQ(snapshot(), after) << (isFill ? "fill " : "move ") << from << " " << to << " " << n;
    EXPECT_EQ(reg(cpu68_RegLastException) != 0, expected != 0) << from << " " << to << " " << n;
  }
}

// A program's range may span every address: the fill stops at the end of
// the memory with an exception, as the byte walk does, and never counts the
// range as empty.
TEST_F(Cpu68Blocks, AFillOverTheWholeAddressRangeStopsAtTheEndOfMemory) {
  cpu68_TestPoke(0x3FFFFFF, {0x11});
  // SETBLK #$5A,0,$FFFFFFFFFFFFFFFF
  exec({0x01, 0x0E, 0x1F, 0x5A, 0xAE, 0x00, 0xDE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_NE(reg(cpu68_RegLastException), 0);
  EXPECT_EQ(mmu_GetByte(0x0, 1), 0x5A);
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, 1), 0x5A);
}

TEST_F(Cpu68Blocks, MemoryManagerInstructions) {
  exec({0x01, 0x11, 0xCE, 0x00, 0x00, 0x00, 0x00, 0x11});  // MMUGET entry 0,R1
  EXPECT_EQ(reg(1), 0xF1);
  exec({0x01, 0x11, 0xCE, 0x00, 0xFF, 0xFF, 0xFF, 0x11});  // entry $FFFFFF is accepted
  EXPECT_EQ(reg(1), 0);
  EXPECT_EQ(flags(), Z);
  exec({0x01, 0x11, 0xCE, 0x01, 0x00, 0x00, 0x00, 0x11});
  EXPECT_TRUE(took(0xFFA0));
  exec({0x01, 0x10, 0x3F, 0x00, 0x00, 0x01, 0xF1, 0xCE, 0x00, 0x00, 0x00, 0x07});  // MMUSET #$1F1,entry 7
  EXPECT_EQ(mmu_GetEntry(7), 0x1F1u);
  exec({0x01, 0x10, 0x01, 0xCE, 0x01, 0x00, 0x00, 0x00});
  EXPECT_TRUE(took(0xFFA0));
  for (uint8_t bits : {7, 33}) {
    exec({0x01, 0x12, 0x1F, bits});  // MMUBITS
    EXPECT_TRUE(took(0xFFA0)) << int(bits);
  }
  exec({0x01, 0x14, 0x01, 0x11});  // MMUINFO selector 1
  EXPECT_EQ(reg(1), 0);
  EXPECT_EQ(flags(), Z);
  exec({0x01, 0x14, 0x00, 0x11});  // the page-size exponent
  EXPECT_EQ(reg(1), 16);
  out.clear();
  exec({0x01, 0x14, 0x06, 0x11});
  EXPECT_EQ(out.lines()[1], "cpu68_CMD00_114: Source = 6, DestinationAddr = -11, error = 0");
  EXPECT_TRUE(took(0xFFA0));
  exec({0x01, 0x13, 0x05, 0x3F, 0x00, 0x08, 0x00, 0x00, 0xCE, 0x00, 0x00, 0x10, 0x00});  // MMUALLOC below $10000
  EXPECT_TRUE(took(0xFFA0));
}

TEST_F(Cpu68Blocks, MemoryManagerInstructionsArePrivilegedBeforeAnyOperand) {
  for (uint8_t op : {0x10, 0x11, 0x12, 0x13, 0x14}) {
    resetCore();
    userMode();
    exec({0x01, op, 0x3E});  // (SP)+ would move SP if it were decoded
    EXPECT_TRUE(took(0xFF88)) << int(op);
    EXPECT_EQ(reg(cpu68_RegUSP), kUserStack);
    EXPECT_EQ(cpu68_TestPeek64(kStack - 24), kCode + 2);  // the PC in the frame
  }
}

TEST_F(Cpu68Clock, RevisionAndClock) {
  exec({0x01, 0x1F, 0x11});
  EXPECT_EQ(reg(1), 0x0000000400000004);
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(cpu68_PackClock(2026, 3, 3, 3, 14, 5, 9), 0x07EA0303030E0509);
  const auto pack = [](std::time_t t) {
    std::tm l{};
    localtime_r(&t, &l);
    return cpu68_PackClock(l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_wday + 1, l.tm_hour, l.tm_min, l.tm_sec);
  };
  const std::time_t before = std::time(nullptr);
  exec({0x01, 0x20, 0x11});  // GETCLOCK
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(reg(1) == pack(before) || reg(1) == pack(after));
  exec({0x01, 0x21, 0x1F, 0x10});
  EXPECT_EQ(out.lines().back(), "cpu68_CMD00_121: SETCLOCK #$0000000000000010 (not implemented)");
}

TEST_F(Cpu68Clock, ElapsedTimeCountersFollowTheHostClock) {
  const auto hostMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() -
           978307200000LL;
  };
  const int64_t before = hostMs();
  exec({0x01, 0x23, 0x11});  // MILLISEC
  exec({0x01, 0x22, 0x12});  // SECONDS
  exec({0x01, 0x25, 0x13});  // NANOSEC
  const int64_t after = hostMs();
  EXPECT_GE(reg(1), before);
  EXPECT_LE(reg(1), after);
  EXPECT_LE(std::abs(reg(2) - reg(1) / 1000), 1);
  EXPECT_GE(reg(3) / 1000000, reg(1));
}

TEST_F(Cpu68Clock, RandomAndSeed) {
  exec({0x01, 0x26, 0x11});
  exec({0x01, 0x26, 0x12});
  EXPECT_NE(reg(1), reg(2));
  exec({0x01, 0x27, 0x4F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03});  // RANDSEED
  const long first = random();
  srandom(2);  // ((v >> 32) XOR v) AND $7FFFFFFF
  EXPECT_EQ(first, random());
}

// A choice of the execution menu.
t_MenuEvent execution(const char* item) {
  t_MenuEvent e;
  e.MenuTitle = t_ExecutionMenuTitle;
  e.ItemTitle = item;
  return e;
}

// SUSPEND #value, the value as 64 bits.
std::vector<uint8_t> suspend(uint64_t value) {
  std::vector<uint8_t> code = {0x01, 0x28, 0x4F};
  for (int shift = 56; shift >= 0; shift -= 8) code.push_back(static_cast<uint8_t>(value >> shift));
  return code;
}

TEST_F(Cpu68Clock, SuspendWaitsUntilStoppedOrAnExecutionChoiceWaits) {
  const std::vector<uint8_t> tenSeconds = suspend(10'000'000'000);
  for (uint8_t n : {0x00, 0x0F}) {  // 0 and -1 return at once
    exec({0x01, 0x28, n});
    EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
  }
  // Stop, Reset or NMI arriving meanwhile ends it and stays for the loop.
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_R);
  // A suspend that was not ended sleeps its whole ten seconds; one that was
  // ends when the other thread gets round to it, however busy the machine.
  for (const char* item : {"Stop", "Reset", "NMI"}) {
    t_ResetEvents();
    const auto start = std::chrono::steady_clock::now();
    std::thread stop([item] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      t_AppendMenuEvent(execution(item));
    });
    exec(tenSeconds);
    stop.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << item;
    EXPECT_TRUE(t_MenuEventPending.load()) << item;
  }
  // So does core 0's Running bit cleared by another thread.
  t_ResetEvents();
  const auto start = std::chrono::steady_clock::now();
  std::thread clear([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cpu68_StopAllCores();
  });
  exec(tenSeconds);
  clear.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Another menu's choice is no reason to wake: the wait goes on to its time,
// or to a Stop queued behind that choice; a time near 2^63 ns is a long wait,
// not one whose end has passed.
TEST_F(Cpu68Clock, SuspendSleepsThroughOtherMenusChoices) {
  struct Row {
    const char* what;
    uint64_t value;
    bool stop;  // a Stop follows the other menu's choice
  };
  const Row rows[] = {
      {"short time", 30'000'000, false},
      {"Stop behind", 10'000'000'000, true},
      {"largest time", 0x7FFFFFFFFFFFFFFF, true},
  };
  for (const Row& r : rows) {
    resetCore();
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_R);
    t_ResetEvents();
    t_MenuEvent other;
    other.MenuTitle = "Datei";
    other.ItemTitle = "Sichern";
    t_AppendMenuEvent(other);
    std::atomic<std::chrono::steady_clock::rep> posted{0};
    std::thread stop([&] {
      if (!r.stop) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      posted = std::chrono::steady_clock::now().time_since_epoch().count();
      t_AppendMenuEvent(execution("Stop"));
    });
    const auto start = std::chrono::steady_clock::now();
    exec(suspend(r.value));
    const auto end = std::chrono::steady_clock::now();
    stop.join();
    if (r.stop) {
      // It ended on the Stop, not before it and not at its time's end.
      EXPECT_GE(end.time_since_epoch().count(), posted.load()) << r.what;
      EXPECT_LT(end - start, std::chrono::seconds(10)) << r.what;
    } else {
      EXPECT_GE(end - start, std::chrono::nanoseconds(r.value)) << r.what;
    }
    std::lock_guard lock(t_MenuEventLock);
    EXPECT_EQ(t_MenuEventQueue.size(), r.stop ? 2u : 1u) << r.what;  // both stay for the loop
  }
}

TEST_F(Cpu68Cores, CoreInstructions) {
  exec({0x01, 0x63, 0x11});  // CORENUM R1
  EXPECT_EQ(reg(1), 0);
  EXPECT_EQ(flags(), Z);
  exec(cat({{0x01, 0x60, 0x03}, abs16(0x2000)}));  // CORERUN #3,$2000
  EXPECT_EQ(cpu68_Word(3, cpu68_RegPC), 0x2000);
  EXPECT_TRUE(cpu68_Word(3, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_EQ(out.lines().back(), "cpu68_CORERUN: Starting _Core03 with address $2000");
  cpu68_SetWord(2, cpu68_RegSR, cpu68_SR_Bit63 | cpu68_SR_S | cpu68_SR_R | cpu68_SR_E | 0xF);
  exec({0x01, 0x64, 0x02, 0x11});  // CORESR #2,R1
  EXPECT_EQ(reg(1), cpu68_SR_S | cpu68_SR_R | cpu68_SR_E);
  exec({0x01, 0x61, 0x03});  // CORESTOP #3
  EXPECT_FALSE(cpu68_Word(3, cpu68_RegSR) & cpu68_SR_R);
  exec({0x01, 0x62, 0x03});  // CORECONT #3
  EXPECT_TRUE(cpu68_Word(3, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_EQ(out.lines().back(), "cpu68_CORECONT: Starting _Core03");
}

TEST_F(Cpu68Cores, BadCoreNumbersAndUserModeArePrivilegeViolations) {
  for (const std::vector<uint8_t>& code : std::vector<std::vector<uint8_t>>{
           cat({{0x01, 0x60, 0x04}, abs16(0x2000)}), {0x01, 0x61, 0x04}, {0x01, 0x62, 0x07}, {0x01, 0x64, 0x04, 0x11}}) {
    resetCore();
    exec(code);
    EXPECT_TRUE(took(0xFF88)) << testing::PrintToString(code);
  }
  resetCore();
  cpu68_SetWord(1, cpu68_RegSR, cpu68_SR_R);
  userMode();
  exec({0x01, 0x61, 0x01});
  EXPECT_TRUE(took(0xFF88));
  EXPECT_TRUE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
}

}  // namespace
}  // namespace tav
