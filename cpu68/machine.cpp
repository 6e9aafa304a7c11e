// 68QZ64 machine start-up, reset, core control and core threads (machine.h).
#include "cpu68/machine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "cpu68/run.h"
#include "cpu68/state.h"
#include "platform/platform.h"
#include "screen/events.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/threads.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

// The background tasks of cores 1-3 (0 for none), so that they can be
// stopped and waited for.
std::mutex coreTasksLock;
std::array<int64_t, 3> coreTasks{};

// One atomic step: a core's own write of SR never brings R back.
void clearRunning(int core) { cpu68_ClearSRBits(core, cpu68_SR_R | cpu68_SR_Bit63); }

bool isRunning(int core) { return cpu68_Word(core, cpu68_RegSR) & cpu68_SR_R; }

// How many threads are inside the run loop of each of cores 1-3: counted
// when a thread has seen R and takes up the core, and again once its loop
// has left, so that a restart knows when no instruction of an old run can
// still write the PC or clear R. A thread that a machine start gave up on
// counts until it has left, so the new machine does not restart that core
// beside it.
std::array<std::atomic<int>, 4> inLoop{};

// Counts the stops of all cores and the resets of core 0: a restart that
// waits for a core's thread ends its wait for them.
std::atomic<uint64_t> interruptions{0};

// The choices of the menu "Ausführung" reach a run as events that the
// waiting thread itself would take after its instruction; the wait looks
// for them this often.
constexpr auto kChoiceLook = std::chrono::milliseconds(10);

std::chrono::milliseconds guard() { return std::chrono::milliseconds(std::max<int64_t>(cpu68_CoreThreadGuardMs.load(), 0)); }

// The core threads' sleep: a core waits for its Running bit or the end of
// the machine instead of looking every millisecond. Made once and never
// destroyed, as a core thread may still wait while the process exits.
struct CoreSignal {
  std::mutex lock;
  std::condition_variable changed;
};
CoreSignal& coreSignal() {
  static CoreSignal* signal = new CoreSignal;
  return *signal;
}

enum class Leave { Left, Interrupted, Held };

// Waits (the signal's lock held) until no thread is in core's loop, the run
// is stopped or reset (interruptions has moved on from `seen`) or
// interrupted from the menu, the machine goes down, or the guard has passed.
Leave waitForLeave(int core, std::unique_lock<std::mutex>& lock, uint64_t seen) {
  const auto deadline = std::chrono::steady_clock::now() + guard();
  for (;;) {
    if (inLoop[core].load() == 0) return Leave::Left;
    if (!cpu68_CoresRunning.load(std::memory_order_acquire) || interruptions.load() != seen ||
        t_ExecutionChoiceWaiting())
      return Leave::Interrupted;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Leave::Held;
    coreSignal().changed.wait_until(lock, std::min(now + kChoiceLook, deadline));
  }
}

// The core's R is set by whoever starts it, never here: a stop that comes
// while the thread takes the core up must not be undone by it. The thread
// serves the machine start that made it and ends with it.
void coreThread(int core, uint64_t machine) {
  const std::string name = "cpu68_Core0" + std::to_string(core);
  if (threadnumber() > 2) setthreadname(name);
  const auto current = [machine] {
    return cpu68_CoresRunning.load(std::memory_order_acquire) && cpu68_MachineNumber.load() == machine;
  };
  CoreSignal& s = coreSignal();
  for (;;) {
    {
      // A restart clears R under this lock: the thread is either in its
      // loop already, so that the restart waits, or sees R clear.
      std::unique_lock lock(s.lock);
      s.changed.wait(lock, [&] { return isRunning(core) || !current(); });
      if (!current()) return;
      inLoop[core].fetch_add(1);
    }
    printparts(name, ": Core started");
    cpu68_SetWord(core, cpu68_RegLevel, 1);
    cpu68_SetWord(core, cpu68_RegLastException, 0);
    cpu68_RunCoreThreadLoop(core, machine);
    printparts(name, ": Core stopped on Running-Flag cleared");
    {
      std::lock_guard lock(s.lock);
      inLoop[core].fetch_sub(1);
    }
    s.changed.notify_all();
  }
}

// Asks every core thread to end: the machine is down and no core runs. The
// thread's own stop, so it must stay cheap and may come again and again.
void stopCores() {
  cpu68_CoresRunning.store(false, std::memory_order_release);
  for (int core = 0; core < 4; ++core) clearRunning(core);
  cpu68_SignalCores();
}

void startCoreThread(int core, uint64_t machine) {
  const int64_t task = startbackgroundprocess([core, machine] { coreThread(core, machine); }, stopCores);
  std::lock_guard lock(coreTasksLock);
  coreTasks[static_cast<std::size_t>(core - 1)] = task;
}

int64_t resetVector() { return mmu_GetExtended(0xFFF8, 1).Value; }

}  // namespace

void cpu68_SignalCores() {
  CoreSignal& s = coreSignal();
  // Taking the lock orders the change before any waiter's next look at it.
  { std::lock_guard lock(s.lock); }
  s.changed.notify_all();
}

void cpu68_JoinCoreThreads() {
  // From here on no thread of the earlier start takes up a core again, even
  // one that is given up on below and goes on later.
  cpu68_MachineNumber.fetch_add(1);
  stopCores();
  std::array<int64_t, 3> tasks;
  {
    std::lock_guard lock(coreTasksLock);
    tasks = coreTasks;
    coreTasks.fill(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + guard();
  for (int core = 1; core <= 3; ++core) {
    const int64_t task = tasks[static_cast<std::size_t>(core - 1)];
    if (task == 0) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!joinbackgroundprocess(task, std::max<int64_t>(left.count(), 0)))
      printparts("cpu68_JoinCoreThreads: The thread of _Core0", core, " did not end and is left behind");
  }
}

bool cpu68_Init(bool loadROM) {
  cpu68_Shutdown();
  cpu68_JoinCoreThreads();
  cpu_TextBufferClear();
  FSResetFileTable();
  FSInitPrefix(6);
  if (!p_PrinterRunning.load()) p_StartPrinterUpdate();
  mmu_Init(6, 16);
  cpu68_OperandKindNames.fill("");
  cpu68_OperandKindNames[1] = "source";
  cpu68_OperandKindNames[2] = "destination";
  cpu68_OperandKindNames[3] = "address";
  cpu68_OperandKindNames[4] = "register-list";
  bool loaded = false;
  if (loadROM) {
    const std::string folder = cpu68_ROMFolder.empty() ? plat_resourcesDir() : cpu68_ROMFolder;
    const std::string path = folder + "Halvex68.obj";
    if (testpath(path) == 1) {
      // A file that is there but does not load is a failure, not a start.
      const cpu_LoadedBinary r = cpu_LoadBinary(path, -1, 6);
      loaded = r.Start >= 0 && r.End >= 0;
    } else {
      printstring("cpu65_Init: Halvex68 file not found");
    }
  }
  cpu68_BuildHandlers_Core00();
  for (int i = 0; i < cpu68_RegisterWords; ++i) cpu68_SetWord(0, i, 0);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
  cpu68_SetReg(cpu68_RegPC, resetVector());
  printstring("cpu65_Init: Resetting CPU Core 0cpu65_Init: Starting core processes");
  cpu68_CoresRunning.store(true, std::memory_order_release);
  const uint64_t machine = cpu68_MachineNumber.load();
  for (int core = 1; core <= 3; ++core) startCoreThread(core, machine);
  return loaded;
}

void cpu68_Shutdown() {
  printstring("cpu68_Shutdown: Shutting down core processes");
  cpu68_CoresRunning.store(false, std::memory_order_release);
  clearRunning(0);
  cpu68_SignalCores();
}

void cpu68_StopAllCores() {
  for (int core = 0; core < 4; ++core) clearRunning(core);
  interruptions.fetch_add(1);
  cpu68_SignalCores();
}

void cpu68_Reset() {
  const bool wasRunning = isRunning(0);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | (wasRunning ? cpu68_SR_R : 0));
  cpu68_SetReg(cpu68_RegPC, resetVector());
  interruptions.fetch_add(1);
  cpu68_SignalCores();
}

void cpu68_CORERUN(uint64_t core, int64_t address) {
  if (core > 3) return;
  const int c = static_cast<int>(core);
  // A stop from here on ends the wait below, even one before it begins.
  const uint64_t seen = interruptions.load();
  const int64_t s = cpu68_Word(c, cpu68_RegSR);
  if (s & cpu68_SR_R) printparts("cpu68_CORERUN: Suspending _Core0", c);
  if (c == 0) {
    // Core 0 runs in the caller's thread, between two of its instructions.
    cpu68_ClearSRBits(c, cpu68_SR_R);
  } else {
    // A core stopped just before may still be inside its last instruction,
    // whose PC, exception or own stop would undo this start: the wait is
    // for its thread, whatever R says.
    Leave leave;
    {
      std::unique_lock lock(coreSignal().lock);
      cpu68_ClearSRBits(c, cpu68_SR_R);
      leave = waitForLeave(c, lock, seen);
    }
    // A start that the old run could undo is not made.
    if (leave == Leave::Held) {
      printparts("cpu68_CORERUN: _Core0", c, " not started, its thread did not leave its last run");
      return;
    }
    if (leave == Leave::Interrupted) {
      printparts("cpu68_CORERUN: _Core0", c, " not started, the run was stopped");
      return;
    }
  }
  cpu68_SetWord(c, cpu68_RegPC, address);
  cpu68_SetWord(c, cpu68_RegSR, s | cpu68_SR_R);
  printparts("cpu68_CORERUN: Starting _Core0", c, " with address $", hex(address));
}

void cpu68_CORESTOP(uint64_t core) {
  if (core > 3) return;
  const int c = static_cast<int>(core);
  if (isRunning(c)) {
    printparts("cpu68_CORESTOP: Stopping _Core0", c);
    clearRunning(c);
  } else {
    printparts("cpu68_CORESTOP: _Core0", c, " is not running");
  }
}

void cpu68_CORECONT(uint64_t core) {
  if (core > 3) return;
  const int c = static_cast<int>(core);
  if (!isRunning(c)) {
    printparts("cpu68_CORECONT: Starting _Core0", c);
    cpu68_SetSRBits(c, cpu68_SR_R);
  } else {
    printparts("cpu68_CORECONT: _Core0", c, " is already running");
  }
}

}  // namespace tav
