// Machine start-up with and without a ROM image, shutdown, reset, the core
// control routines, the threads of cores 1-3 running beside core 0 and
// being joined by the next start, and a hand-written program run from the
// reset vector to STOP.
#include <gtest/gtest.h>

#include <atomic>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <thread>

#include "cpu68_fixture.h"
#include "screen/printer.h"
#include "tools/threads.h"
#include "vm/programfiles.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

class Cpu68Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu68_ResetState();
    t_ResetEvents();
    folder_ = tav::testing::testFolder("cpu68_machine");
    cpu68_ROMFolder = folder_.string() + "/";
    // The cores 1-3 print a line per instruction; those are not kept.
    previous_ = setoutputsink([this](std::string_view s) {
      if (s.find("cpu68_Exception") != std::string_view::npos) return;
      std::lock_guard lock(mutex_);
      kept_.append(s);
    });
  }
  void TearDown() override {
    cpu68_JoinCoreThreads();
    setoutputsink(previous_);
    std::filesystem::remove_all(folder_);
  }
  // Waits until the captured output holds the line; the minute is only a
  // guard against a hang.
  bool waitForLine(const std::string& line) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      if (out.text().find(line + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::vector<std::string> linesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& l : out.lines())
      if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
  }

  // What was printed, without the exception lines.
  struct Kept {
    Cpu68Machine* owner;
    std::string text() const {
      std::lock_guard lock(owner->mutex_);
      return owner->kept_;
    }
    std::vector<std::string> lines() const {
      std::vector<std::string> result;
      std::string t = text(), line;
      for (char c : t) {
        if (c == '\n') result.push_back(line), line.clear();
        else line.push_back(c);
      }
      if (!line.empty()) result.push_back(line);
      return result;
    }
    void clear() {
      std::lock_guard lock(owner->mutex_);
      owner->kept_.clear();
    }
  };

  std::filesystem::path folder_;
  std::mutex mutex_;
  std::string kept_;
  OutputSink previous_;
  Kept out{this};
};

TEST_F(Cpu68Machine, RegistersReadZeroBeforeTheFirstStartAndRefuseBadNumbers) {
  for (uint64_t core = 0; core < 4; ++core)
    for (uint64_t i = 0; i < 40; ++i) EXPECT_EQ(cpu68_GetCoreRegister(core, i), 0);
  EXPECT_EQ(cpu68_GetCoreRegister(4, 15), -1);
  EXPECT_EQ(cpu68_GetCoreRegister(0, 40), -1);
  cpu68_SetCoreRegister(4, 15, 7);
  cpu68_SetCoreRegister(1, 40, 7);
  cpu68_SetCoreRegister(3, 39, 7);
  EXPECT_EQ(cpu68_GetCoreRegister(3, 39), 7);
  EXPECT_EQ(cpu68_GetCoreRegister(3, 15), 0);
}

TEST_F(Cpu68Machine, InitWithoutRomResetsCoreZeroAndStartsTheCores) {
  mmu_Init(6, 16);
  cpu68_TestPoke64(0xFFF8, 0x2000);
  for (int i = 0; i < 40; ++i) cpu68_SetWord(0, i, 77);
  cpu68_SetWord(1, 3, 5);
  out.clear();
  EXPECT_FALSE(cpu68_Init(false));
  for (int i = 0; i < 40; ++i) {
    const int64_t expected = i == cpu68_RegSR ? cpu68_SR_S : i == cpu68_RegPC ? 0x2000 : 0;
    EXPECT_EQ(cpu68_Word(0, i), expected) << i;
  }
  EXPECT_EQ(cpu68_Word(1, 3), 5);  // the other cores keep their registers
  EXPECT_TRUE(cpu68_CoresRunning.load());
  EXPECT_EQ(cpu68_OperandKindNames,
            (std::array<std::string, 10>{"", "source", "destination", "address", "register-list"}));
  EXPECT_EQ(linesWith("cpu65_Init").size(), 1u);
  EXPECT_EQ(linesWith("cpu65_Init").front(), "cpu65_Init: Resetting CPU Core 0cpu65_Init: Starting core processes");
  EXPECT_EQ(out.lines().front(), "cpu68_Shutdown: Shutting down core processes");
  EXPECT_EQ(mmu_PageBits, 16);
  // Core 0's table is built: MOVE works.
  cpu68_TestPoke(0x2000, {0x53, 0x05, 0x10});
  cpu68_Step();
  EXPECT_EQ(cpu68_Word(0, 0), 5);
}

TEST_F(Cpu68Machine, InitWithoutTheRomFileSaysSoAndStartsAllTheSame) {
  EXPECT_FALSE(cpu68_Init(true));
  EXPECT_EQ(linesWith("Halvex68"), std::vector<std::string>{"cpu65_Init: Halvex68 file not found"});
  EXPECT_TRUE(cpu68_CoresRunning.load());
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR), cpu68_SR_S);
}

TEST_F(Cpu68Machine, ARomFileThatDoesNotLoadIsNoSuccess) {
  std::ofstream(folder_ / "Halvex68.obj").flush();  // empty
  EXPECT_FALSE(cpu68_Init(true));
  EXPECT_TRUE(linesWith("Halvex68 file not found").empty());
}

// A minimal ROM: code at $F000 sets the stack and stops; every vector points
// at a STOP at $F100; the reset vector at $FFF8 points at $F000.
void writeTestRom(const std::string& path) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  cpu68_TestPoke(0xF000, cat({{0xD3, 0x4F}, be(0x20000, 8), {0x1E}, {0x01, 0x02}}));
  cpu68_TestPoke(0xF100, {0x01, 0x02});
  for (int64_t v = 0xFE00; v < 0xFFF8; v += 8) cpu68_TestPoke64(v, 0xF100);
  cpu68_TestPoke64(0xFFF8, 0xF000);
  ASSERT_EQ(cpu_SaveBinHex(path, 0xF000, 0x1000, "68QZ64", 6), "Halvex68.obj");
  mmu_ClearCpuMemory();
}

TEST_F(Cpu68Machine, InitWithTheRomLoadsItAndStartsAtItsResetVector) {
  writeTestRom((folder_ / "Halvex68.obj").string());
  EXPECT_TRUE(cpu68_Init(true));
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0xF000);
  EXPECT_EQ(cpu68_RunFor(100), 2);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSP), 0x20000);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0xF00D);
  // An illegal instruction goes through the ROM's vector.
  cpu68_TestPoke(0x3000, {0x20, 0x00});
  cpu68_SetWord(0, cpu68_RegPC, 0x3000);
  EXPECT_EQ(cpu68_RunFor(100), 2);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0xF102);
}

TEST_F(Cpu68Machine, AProgramRunsFromTheResetVectorToStop) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  cpu68_TestPoke64(0xFFF8, 0x2000);
  cpu68_TestPoke(0x2000, {
                             0xD3, 0x2F, 0x30, 0x00, 0x12,  // MOVE.X #$3000,R2
                             0x53, 0x1F, 0x09, 0x11,        // MOVE.W #9,R1
                             0x13, 0x11, 0x32,              // loop: MOVE.B R1,(R2)+
                             0x4A, 0x11, 0xFF, 0xF9,        // DBF.W R1,loop
                             0x01, 0x02,                    // STOP
                         });
  EXPECT_FALSE(cpu68_Init(false));
  cpu68_Reset();
  EXPECT_EQ(cpu68_RunFor(1000), 23);
  EXPECT_EQ(cpu68_Word(0, 1), 0xFFFF);
  EXPECT_EQ(cpu68_Word(0, 2), 0x300A);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0x2012);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mmu_GetByte(0x3000 + i, 1), 9 - i);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR), cpu68_SR_S | cpu68_SR_Z);
  EXPECT_EQ(linesWith("STOP at"), std::vector<std::string>{"cpu68_CMD00_102: _Core00 STOP at $2010"});
}

TEST_F(Cpu68Machine, ResetKeepsTheRunningBitAsItWas) {
  mmu_Init(6, 16);
  cpu68_TestPoke64(0xFFF8, 0x4000);
  cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_R | cpu68_SR_Mask | 0xF);
  cpu68_SetWord(0, cpu68_RegSP, 0x1234);
  cpu68_Reset();
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR), cpu68_SR_S | cpu68_SR_R);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0x4000);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSP), 0x1234);
  cpu68_SetWord(0, cpu68_RegSR, 0);
  cpu68_Reset();
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR), cpu68_SR_S);
}

TEST_F(Cpu68Machine, CoreControlRoutines) {
  cpu68_CORESTOP(2);
  cpu68_CORECONT(1);
  cpu68_CORECONT(1);
  cpu68_CORERUN(3, 0x2000);
  for (uint64_t bad : {uint64_t{4}, uint64_t{5}, ~uint64_t{0}}) {
    cpu68_CORERUN(bad, 0x2000);
    cpu68_CORESTOP(bad);
    cpu68_CORECONT(bad);
  }
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "cpu68_CORESTOP: _Core02 is not running", "cpu68_CORECONT: Starting _Core01",
                             "cpu68_CORECONT: _Core01 is already running",
                             "cpu68_CORERUN: Starting _Core03 with address $2000"}));
  EXPECT_TRUE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_EQ(cpu68_Word(3, cpu68_RegPC), 0x2000);
  EXPECT_EQ(cpu68_Word(3, cpu68_RegSR), cpu68_SR_R);
  out.clear();
  cpu68_SetWord(3, cpu68_RegSR, cpu68_SR_R | cpu68_SR_E);
  cpu68_CORERUN(3, 0xABC);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"cpu68_CORERUN: Suspending _Core03",
                                                   "cpu68_CORERUN: Starting _Core03 with address $ABC"}));
  EXPECT_EQ(cpu68_Word(3, cpu68_RegSR), cpu68_SR_R | cpu68_SR_E);
  cpu68_CORESTOP(3);
  EXPECT_EQ(out.lines().back(), "cpu68_CORESTOP: Stopping _Core03");
  EXPECT_EQ(cpu68_Word(3, cpu68_RegSR), cpu68_SR_E);
}

TEST_F(Cpu68Machine, ShutdownStopsCoreZeroAndEndsIdleThreads) {
  EXPECT_FALSE(cpu68_Init(false));
  cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_S | cpu68_SR_R);
  out.clear();
  cpu68_Shutdown();
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu68_Shutdown: Shutting down core processes"});
  EXPECT_FALSE(cpu68_CoresRunning.load());
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR), cpu68_SR_S);
  cpu68_JoinCoreThreads();  // returns once the idle threads have noticed
}

TEST_F(Cpu68Machine, CoreThreadsRunBesideCoreZeroAndAreJoinedByTheNextStart) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  EXPECT_FALSE(cpu68_Init(false));
  // Cores 1-3 raise masked Illegal Instructions on their own stacks.
  for (int core = 1; core <= 3; ++core) {
    cpu68_SetWord(core, cpu68_RegSP, 0x10000 * (core + 1));
    cpu68_SetWord(core, cpu68_RegSR, cpu68_SR_S | cpu68_SR_E);
    cpu68_CORERUN(static_cast<uint64_t>(core), 0x8000 * core);
  }
  for (int core = 1; core <= 3; ++core)
    ASSERT_TRUE(waitForLine("cpu68_Core0" + std::to_string(core) + ": Core started"));
  // Core 0 runs a loop meanwhile.
  cpu68_TestPoke64(0xFFF8, 0x2000);
  cpu68_TestPoke(0x2000, {0x06, 0x00, 0xFD});  // WAIT
  cpu68_Reset();
  EXPECT_EQ(cpu68_RunFor(10000), 10000);
  EXPECT_TRUE(cpu68_Word(2, cpu68_RegSR) & cpu68_SR_R);
  cpu68_CORESTOP(2);
  ASSERT_TRUE(waitForLine("cpu68_Core02: Core stopped on Running-Flag cleared"));
  EXPECT_TRUE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
  // The next start stops cores 1 and 3 and waits for all three threads.
  EXPECT_FALSE(cpu68_Init(false));
  EXPECT_EQ(linesWith("cpu68_Core01: Core stopped").size(), 1u);
  EXPECT_EQ(linesWith("cpu68_Core03: Core stopped").size(), 1u);
  EXPECT_FALSE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_EQ(cpu68_Word(1, cpu68_RegLastException), 0);  // masked: never taken
}

// Stops, continues and restarts from core 0's side, each right after the
// core's thread has taken its core up, while the other cores run: no stop
// may be undone by the thread, no start lost, and a restarted core runs from
// its new address only (the old run never writes its PC after the restart).
TEST_F(Cpu68Machine, StopsContinuesAndRestartsBesideRunningCoresAreNeverLost) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  EXPECT_FALSE(cpu68_Init(false));
  // The lines of the core threads, counted per core.
  std::array<std::atomic<int64_t>, 4> started{}, stopped{};
  // The cores end and the fixture's sink is back before the counters go.
  struct Restore {
    OutputSink previous;
    ~Restore() {
      cpu68_JoinCoreThreads();
      setoutputsink(previous);
    }
  } restore{previous_};
  setoutputsink([&](std::string_view s) {
    for (int core = 1; core <= 3; ++core) {
      const std::string name = "cpu68_Core0" + std::to_string(core);
      if (s.starts_with(name + ": Core started")) ++started[core];
      if (s.starts_with(name + ": Core stopped")) ++stopped[core];
    }
  });
  // Every instruction raises a masked Illegal Instruction: the PC walks on
  // by two from where the core was started.
  for (int core = 1; core <= 3; ++core) {
    cpu68_SetWord(core, cpu68_RegSP, 0x10000 * (core + 1));
    cpu68_SetWord(core, cpu68_RegSR, cpu68_SR_S | cpu68_SR_E);
  }
  const auto until = [](const auto& reached) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!reached()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  };
  cpu68_CORERUN(3, 0x8000);  // runs throughout
  constexpr int kRounds = 2000;
  for (int round = 0; round < kRounds; ++round) {
    const int core = 1 + round % 2;
    const int64_t before = started[core].load();
    // Every fourth round restarts the running core at another address.
    const bool restart = round % 4 == 3;
    constexpr int64_t base = 0x1000000;
    if (restart) {
      cpu68_CORERUN(static_cast<uint64_t>(core), 0x100);
      ASSERT_TRUE(until([&] { return started[core].load() > before; })) << "round " << round;
      cpu68_CORERUN(static_cast<uint64_t>(core), base);
      ASSERT_TRUE(until([&] { return started[core].load() > before + 1; })) << "round " << round;
      const uint64_t pc = static_cast<uint64_t>(cpu68_Word(core, cpu68_RegPC));
      // The old run was near $100: a write of its PC would fall below base.
      EXPECT_GE(pc, static_cast<uint64_t>(base))
          << "round " << round << ": core " << core << " runs at $" << std::hex << pc << " after its restart at $"
          << base;
    } else {
      cpu68_CORECONT(static_cast<uint64_t>(core));
      // The stop comes as soon as the thread has said it took the core up.
      ASSERT_TRUE(until([&] { return started[core].load() > before; })) << "round " << round;
    }
    cpu68_CORESTOP(static_cast<uint64_t>(core));
    ASSERT_TRUE(until([&] { return stopped[core].load() == started[core].load(); }))
        << "round " << round << ": the stop of core " << core << " was lost";
    EXPECT_FALSE(cpu68_Word(core, cpu68_RegSR) & cpu68_SR_R) << "round " << round;
    ASSERT_TRUE(cpu68_Word(3, cpu68_RegSR) & cpu68_SR_R) << "round " << round;
  }
  EXPECT_EQ(stopped[3].load(), 0);
}

// The ways out of the machine: its own join (the program thread's last step)
// and the wait for every background task (the process's end, the quit).
// Each returns only once the core threads are gone: a busy core's last line
// is printed before, and no core thread is left to wait for after.
TEST_F(Cpu68Machine, AfterEitherWayOutNoCoreThreadIsLeft) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  for (bool everyTask : {false, true}) {
    SCOPED_TRACE(everyTask ? "every background task" : "the machine's join");
    EXPECT_FALSE(cpu68_Init(false));
    cpu68_SetWord(2, cpu68_RegSP, 0x30000);
    cpu68_SetWord(2, cpu68_RegSR, cpu68_SR_S | cpu68_SR_E);
    cpu68_CORERUN(2, 0x10000);
    ASSERT_TRUE(waitForLine("cpu68_Core02: Core started"));
    const int64_t tasks = backgroundprocesscount();
    out.clear();
    if (everyTask) {
      EXPECT_TRUE(stopbackgroundprocesses());
      EXPECT_EQ(backgroundprocesscount(), 0);
      EXPECT_FALSE(p_PrinterRunning.load());  // the printer's task is one of them
    } else {
      cpu68_JoinCoreThreads();
      EXPECT_EQ(backgroundprocesscount(), tasks - 3);
    }
    EXPECT_EQ(linesWith("cpu68_Core02: Core stopped on Running-Flag cleared").size(), 1u);
    EXPECT_FALSE(cpu68_Word(2, cpu68_RegSR) & cpu68_SR_R);
  }
}

}  // namespace
}  // namespace tav
