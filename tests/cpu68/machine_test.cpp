// Machine start-up with and without a ROM image, shutdown, reset, the core
// control routines, the threads of cores 1-3 running beside core 0 and
// being joined by the next start, and a hand-written program run from the
// reset vector to STOP.
#include <gtest/gtest.h>

#include <atomic>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <thread>

#include "cpu68_fixture.h"
#include "screen/menuevents.h"
#include "screen/menuitems.h"
#include "screen/printer.h"
#include "tools/threads.h"
#include "vm/programfiles.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

// A hang, not a slow pass: every wait below ends as soon as what it waits
// for is printed.
constexpr auto kHang = std::chrono::minutes(1);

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
      {
        std::lock_guard lock(mutex_);
        kept_.append(s);
      }
      printed_.notify_all();
    });
  }
  void TearDown() override {
    cpu68_JoinCoreThreads();
    setoutputsink(previous_);
    std::filesystem::remove_all(folder_);
  }
  // Waits until the captured output holds the line.
  bool waitForLine(const std::string& line) {
    std::unique_lock lock(mutex_);
    return printed_.wait_for(lock, kHang, [&] { return kept_.find(line + "\n") != std::string::npos; });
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
  std::condition_variable printed_;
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
  std::mutex lock;
  std::condition_variable counted;
  std::array<int64_t, 4> started{}, stopped{};
  // The cores end and the fixture's sink is back before the counters go.
  struct Restore {
    OutputSink previous;
    ~Restore() {
      cpu68_JoinCoreThreads();
      setoutputsink(previous);
    }
  } restore{previous_};
  // Every line wakes the waits: a lost stop shows as R set while the core's
  // thread prints on.
  setoutputsink([&](std::string_view s) {
    {
      std::lock_guard guard(lock);
      for (int core = 1; core <= 3; ++core) {
        const std::string name = "cpu68_Core0" + std::to_string(core);
        if (s.starts_with(name + ": Core st")) ++(s.starts_with(name + ": Core started") ? started : stopped)[core];
      }
    }
    counted.notify_all();
  });
  // Every instruction raises a masked Illegal Instruction: the PC walks on
  // by two from where the core was started.
  for (int core = 1; core <= 3; ++core) {
    cpu68_SetWord(core, cpu68_RegSP, 0x10000 * (core + 1));
    cpu68_SetWord(core, cpu68_RegSR, cpu68_SR_S | cpu68_SR_E);
  }
  const auto until = [&](const auto& reached) {
    std::unique_lock guard(lock);
    return counted.wait_for(guard, kHang, reached);
  };
  const auto count = [&](std::array<int64_t, 4>& counts, int core) {
    std::lock_guard guard(lock);
    return counts[core];
  };
  cpu68_CORERUN(3, 0x8000);  // runs throughout
  constexpr int kRounds = 2000;
  for (int round = 0; round < kRounds; ++round) {
    const int core = 1 + round % 2;
    const int64_t before = count(started, core);
    // Every fourth round restarts the running core at another address.
    const bool restart = round % 4 == 3;
    constexpr int64_t base = 0x1000000;
    if (restart) {
      cpu68_CORERUN(static_cast<uint64_t>(core), 0x100);
      ASSERT_TRUE(until([&] { return started[core] > before; })) << "round " << round;
      cpu68_CORERUN(static_cast<uint64_t>(core), base);
      ASSERT_TRUE(until([&] { return started[core] > before + 1; })) << "round " << round;
      const uint64_t pc = static_cast<uint64_t>(cpu68_Word(core, cpu68_RegPC));
      // The old run was near $100: a write of its PC would fall below base.
      EXPECT_GE(pc, static_cast<uint64_t>(base))
          << "round " << round << ": core " << core << " runs at $" << std::hex << pc << " after its restart at $"
          << base;
    } else {
      cpu68_CORECONT(static_cast<uint64_t>(core));
      // The stop comes as soon as the thread has said it took the core up.
      ASSERT_TRUE(until([&] { return started[core] > before; })) << "round " << round;
    }
    cpu68_CORESTOP(static_cast<uint64_t>(core));
    const auto runs = [core] { return (cpu68_Word(core, cpu68_RegSR) & cpu68_SR_R) != 0; };
    ASSERT_TRUE(until([&] { return stopped[core] == started[core] || runs(); }));
    ASSERT_FALSE(runs()) << "round " << round << ": the stop of core " << core << " was lost";
    ASSERT_TRUE(cpu68_Word(3, cpu68_RegSR) & cpu68_SR_R) << "round " << round;
  }
  EXPECT_EQ(count(stopped, 3), 0);
}

// The lines printed by the threads named cpu68_Core01, in order, and a wait
// for the next of them; the other lines go to the fixture's sink.
class CoreOneLines {
 public:
  CoreOneLines() {
    OutputSink fixture = setoutputsink([this](std::string_view s) {
      std::unique_lock lock(mutex_);
      if (threadname() != "cpu68_Core01") {
        const OutputSink forward = previous_;
        lock.unlock();
        if (forward) forward(s);
        return;
      }
      lines_.emplace_back(s);
      if (!s.ends_with("\n")) lines_.back() += "\n";
      changed_.notify_all();
    });
    std::lock_guard lock(mutex_);
    previous_ = std::move(fixture);
  }
  ~CoreOneLines() {
    cpu68_JoinCoreThreads();
    setoutputsink(previous_);
  }
  size_t count() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  std::vector<std::string> from(size_t first) {
    std::lock_guard lock(mutex_);
    return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines_.size())), lines_.end()};
  }
  // Waits until `reached` holds for the lines; false after the guard.
  template <typename Reached>
  bool waitUntil(const Reached& reached) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kHang, [&] { return reached(lines_); });
  }
  // Waits until a line from `first` on holds `part`; its index, or -1.
  int64_t waitFor(size_t first, const std::string& part, std::chrono::milliseconds limit = kHang) {
    std::unique_lock lock(mutex_);
    int64_t found = -1;
    changed_.wait_for(lock, limit, [&] {
      for (size_t i = first; i < lines_.size(); ++i)
        if (lines_[i].find(part) != std::string::npos) return found = static_cast<int64_t>(i), true;
      return false;
    });
    return found;
  }
 private:
  OutputSink previous_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// Holds the thread that next reads one host page of core memory inside
// that read, as a device that does not answer would: the page is made
// unreadable, and the fault waits until it is let go. Nothing is printed
// meanwhile, so the other threads' lines pass.
class HeldRead {
 public:
  explicit HeldRead(int64_t address) {
    const auto* byte = mmu_detail::Locate<1, false>(address, 1, "HeldRead").Bytes;
    page_ = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(byte) & ~uintptr_t{4095});
    struct sigaction act {};
    act.sa_sigaction = &HeldRead::onFault;
    act.sa_flags = SA_SIGINFO;
    sigemptyset(&act.sa_mask);
    sigaction(SIGSEGV, &act, &previous_);
    state_.store(kWaiting);
    EXPECT_EQ(mprotect(page_, 4096, PROT_NONE), 0);
  }
  ~HeldRead() {
    release();
    mprotect(page_, 4096, PROT_READ | PROT_WRITE);
    sigaction(SIGSEGV, &previous_, nullptr);
  }
  bool waitUntilHeld() {
    const auto end = std::chrono::steady_clock::now() + kHang;
    while (state_.load() == kWaiting && std::chrono::steady_clock::now() < end) {
      const timespec slice{0, 100'000'000};
      syscall(SYS_futex, &state_, FUTEX_WAIT, kWaiting, &slice, nullptr, 0);
    }
    return state_.load() == kHeld;
  }
  void release() {
    state_.store(kReleased);
    syscall(SYS_futex, &state_, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
  }

 private:
  static constexpr int kWaiting = 0, kHeld = 1, kReleased = 2;
  static void onFault(int, siginfo_t* info, void*) {
    char* at = static_cast<char*>(info->si_addr);
    if (at >= page_ && at < page_ + 4096) {
      int expected = kWaiting;
      if (state_.compare_exchange_strong(expected, kHeld))
        syscall(SYS_futex, &state_, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
      while (state_.load() == kHeld) syscall(SYS_futex, &state_, FUTEX_WAIT, kHeld, nullptr, nullptr, 0);
      mprotect(page_, 4096, PROT_READ | PROT_WRITE);
      return;
    }
    sigaction(SIGSEGV, &previous_, nullptr);  // a real fault: crash as it would
  }
  static inline char* page_ = nullptr;
  static inline std::atomic<int> state_{kWaiting};
  static inline struct sigaction previous_ {};
};

// Core 1 started in supervisor mode at `at`, where a HeldRead holds its
// thread in the first fetch.
void runCoreOneInto(int64_t at) {
  cpu68_SetWord(1, cpu68_RegSP, 0x20000);
  cpu68_SetWord(1, cpu68_RegSR, cpu68_SR_S | cpu68_SR_E);
  cpu68_CORERUN(1, at);
}

// The instruction address of a line "... at $<16 hex digits>...", or -1.
int64_t addressIn(const std::string& line) {
  const size_t at = line.find(" at $");
  if (at == std::string::npos) return -1;
  return static_cast<int64_t>(std::stoull(line.substr(at + 5, 16), nullptr, 16));
}

// CORERUN right after CORESTOP, before the core's thread has left its last
// instruction: that instruction's PC, its exception or its core's own stop
// must not undo the restart. Masked, each instruction only prints its line:
// every line after the restart comes from the new address on. Unmasked,
// each run takes one exception to its vector and stops itself on the
// handler's first instruction: the new run's exception comes before the
// next stop.
TEST_F(Cpu68Machine, ARestartRightAfterAStopIsNeverLost) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  cpu68_TestPoke64(0xFF90, 0x3000000);  // Illegal Instruction's vector
  EXPECT_FALSE(cpu68_Init(false));
  CoreOneLines lines;
  cpu68_SetWord(1, cpu68_RegSP, 0x20000);
  constexpr int kRounds = 2000;
  for (const bool masked : {true, false}) {
    SCOPED_TRACE(masked ? "exceptions masked" : "exceptions taken");
    for (int round = 0; round < kRounds; ++round) {
      const int64_t base = round % 2 == 0 ? 0x1000000 : 0x2000000;
      cpu68_SetWord(1, cpu68_RegSP, 0x20000);
      if (!masked) cpu68_ClearSRBits(1, cpu68_SR_E);
      else cpu68_SetSRBits(1, cpu68_SR_S | cpu68_SR_E);
      cpu68_CORESTOP(1);
      const size_t before = lines.count();
      cpu68_CORERUN(1, base);
      const size_t first = lines.count();
      if (masked) {
        const int64_t next = lines.waitFor(first, "(masked) at $");
        ASSERT_GE(next, 0) << "round " << round << ": core 1 never ran";
        const std::string line = lines.from(static_cast<size_t>(next)).front();
        const int64_t at = addressIn(line);
        ASSERT_TRUE(at >= base && at < base + 0x1000000)
            << "round " << round << ": restarted at $" << std::hex << base << ", runs on with " << line;
      } else {
        // The old run's lines all come before the restart returns: a stop
        // after that without the new run's exception at its start address
        // is the old run going on under the new start.
        bool taken = false;
        ASSERT_TRUE(lines.waitUntil([&](const std::vector<std::string>& all) {
          for (size_t i = before; i < all.size(); ++i) {
            if (all[i].find("Illegal Instruction at $") != std::string::npos && addressIn(all[i]) == base)
              return taken = true;
            if (i >= first && all[i].find("Core stopped on Running-Flag cleared") != std::string::npos) return true;
          }
          return false;
        })) << "round " << round;
        ASSERT_TRUE(taken) << "round " << round << ": restarted at $" << std::hex << base << ", the run was\n"
                           << [&] {
                                std::string run;
                                for (const std::string& line : lines.from(before)) run += line;
                                return run;
                              }();
      }
    }
  }
}

// A core thread held inside an instruction (its standard output blocked)
// while a restart waits for it: a stop ends the wait at once, and no start
// is made that the old loop would carry on; past the guard the restart gives
// up with a line; the next machine start gives up on the thread after the
// guard and names its core, and the thread, once let go, never runs a core
// of the new machine.
TEST_F(Cpu68Machine, AHeldCoreThreadNeitherFreezesNorTakesUpTheNextMachine) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  EXPECT_FALSE(cpu68_Init(false));
  CoreOneLines lines;
  constexpr int64_t kHeldAt = 0x3800000;
  HeldRead held(kHeldAt);
  runCoreOneInto(kHeldAt);
  ASSERT_TRUE(held.waitUntilHeld());
  const auto since = [](auto start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };

  // The run is stopped while the restart waits: the wait ends for it, not
  // for the guard.
  cpu68_CoreThreadGuardMs = 5000;
  out.clear();
  std::thread stopper([&] {
    ASSERT_TRUE(waitForLine("cpu68_CORERUN: Suspending _Core01"));
    cpu68_StopAllCores();
  });
  auto start = std::chrono::steady_clock::now();
  cpu68_CORERUN(1, 0x20000);
  const int64_t stoppedAfter = since(start);
  stopper.join();
  EXPECT_LT(stoppedAfter, 5000) << "the stop did not end the restart's wait";
  EXPECT_EQ(out.lines().back(), "cpu68_CORERUN: _Core01 not started, the run was stopped");
  EXPECT_FALSE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_NE(cpu68_Word(1, cpu68_RegPC), 0x20000);

  // Without a stop the restart gives up after the guard.
  cpu68_CoreThreadGuardMs = 200;
  cpu68_CORERUN(1, 0x20000);
  EXPECT_EQ(out.lines().back(), "cpu68_CORERUN: _Core01 not started, its thread did not leave its last run");
  EXPECT_FALSE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_NE(cpu68_Word(1, cpu68_RegPC), 0x20000);

  // The next start gives up on the thread and runs core 1 on a new one.
  // A start that waited for the held thread for ever lets it go after a
  // while, so that the test fails instead of hanging.
  std::mutex initLock;
  std::condition_variable initDone;
  bool initReturned = false;
  std::thread rescue([&] {
    std::unique_lock lock(initLock);
    if (!initDone.wait_for(lock, std::chrono::seconds(8), [&] { return initReturned; })) held.release();
  });
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(cpu68_Init(false));
  {
    std::lock_guard lock(initLock);
    initReturned = true;
  }
  initDone.notify_all();
  rescue.join();
  EXPECT_LT(since(start), 5000);
  EXPECT_EQ(linesWith("left behind"),
            std::vector<std::string>{"cpu68_JoinCoreThreads: The thread of _Core01 did not end and is left behind"});
  // Until the held thread has left its instruction, core 1 is not
  // restarted beside it.
  cpu68_CORERUN(1, 0x30000);
  EXPECT_EQ(out.lines().back(), "cpu68_CORERUN: _Core01 not started, its thread did not leave its last run");
  // A continue starts core 1 on the new machine's thread, which is held in
  // the same read. Let go, the old thread leaves after its instruction and
  // says so, while core 1 runs on: the old thread never takes it up again.
  const size_t released = lines.count();
  cpu68_CORECONT(1);
  ASSERT_GE(lines.waitFor(released, "Core started"), 0);
  held.release();
  ASSERT_GE(lines.waitFor(released, "Core stopped on Running-Flag cleared", std::chrono::milliseconds(5000)), 0)
      << "the old thread runs core 1 beside the new one";
  cpu68_CORESTOP(1);
  ASSERT_TRUE(lines.waitUntil([&](const std::vector<std::string>& all) {
    return std::count_if(all.begin() + static_cast<std::ptrdiff_t>(released), all.end(), [](const std::string& l) {
             return l.find("Core stopped on Running-Flag cleared") != std::string::npos;
           }) == 2;
  }));
  // Then core 1 runs on the new machine's thread from the new address only.
  cpu68_CORERUN(1, 0x30000);
  EXPECT_EQ(out.lines().back(), "cpu68_CORERUN: Starting _Core01 with address $30000");
  const size_t later = lines.count();
  ASSERT_GE(lines.waitFor(later, "(masked) at $"), 0);
  for (const std::string& line : lines.from(later))
    if (addressIn(line) >= 0) {
      EXPECT_TRUE(addressIn(line) >= 0x30000 && addressIn(line) < kHeldAt) << line;
    }
}

// Stop chosen from the menu "Ausführung" while the run's CORERUN waits for
// core 1's held thread: the wait ends for the choice, and the run takes it
// and ends at once, not after the restart's guard. The guard is made as
// long as a hang, and the run must end within 3 s of the choice: the wait
// looks for the choice every 10 ms, the rest is room for a loaded machine.
TEST_F(Cpu68Machine, StopFromTheMenuEndsARunWhoseCorerunWaitsForAHeldThread) {
  mmu_Init(6, 16);
  mmu_ClearCpuMemory();
  EXPECT_FALSE(cpu68_Init(false));
  CoreOneLines lines;
  constexpr int64_t kHeldAt = 0x3800000;
  HeldRead held(kHeldAt);
  runCoreOneInto(kHeldAt);
  ASSERT_TRUE(held.waitUntilHeld());

  // CORERUN #1,$2000, then a jump to itself: only a stop ends the run.
  cpu68_TestPoke(0x1000, {0x01, 0x60, 0x01, 0xBE, 0x20, 0x00, 0xC0, 0xBE, 0x10, 0x06});
  cpu68_SetReg(cpu68_RegPC, 0x1000);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
  cpu68_CoreThreadGuardMs = 60000;
  // What the runner does with the menu's choices: Stop stops every core.
  cpu68_MenuEventHook = [] {
    const t_MenuEvent e = t_MenuEventCurrentCopy();
    if (e.MenuTitle == t_ExecutionMenuTitle && e.ItemTitle == "Stop") cpu68_StopAllCores();
  };
  out.clear();
  t_ExecutionMenuOpen();
  std::mutex endLock;
  std::condition_variable endSignal;
  bool ended = false;
  std::thread program([&] {
    cpu68_Run();
    {
      std::lock_guard lock(endLock);
      ended = true;
    }
    endSignal.notify_all();
  });
  EXPECT_TRUE(waitForLine("cpu68_CORERUN: Suspending _Core01"));
  t_MenuEventHandler({t_ExecutionMenuTitle, "Stop"}, 0);
  const auto chosen = std::chrono::steady_clock::now();
  bool endedInTime = false;
  {
    std::unique_lock lock(endLock);
    endedInTime = endSignal.wait_for(lock, std::chrono::seconds(3), [&] { return ended; });
  }
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - chosen);
  // A run that missed the choice is let out by a stop of its own, so that
  // the test fails instead of waiting for the guard.
  if (!endedInTime) cpu68_StopAllCores();
  program.join();
  t_ExecutionMenuClose();
  EXPECT_TRUE(endedInTime) << "the run went on " << after.count() << " ms after Stop";
  EXPECT_EQ(out.lines().back(), "cpu68_Run: _Core00 stopped on Running-Flag cleared");
  EXPECT_EQ(linesWith("_Core01 not started"),
            std::vector<std::string>{"cpu68_CORERUN: _Core01 not started, the run was stopped"});
  EXPECT_FALSE(cpu68_Word(1, cpu68_RegSR) & cpu68_SR_R);
  EXPECT_NE(cpu68_Word(1, cpu68_RegPC), 0x2000);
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
