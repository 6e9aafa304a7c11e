// 68QZ64 machine start-up, reset, core control and core threads (machine.h).
#include "cpu68/machine.h"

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

// Whether each of cores 1-3 is inside its thread's loop: set when its thread
// has seen R and takes up the core, cleared once the loop has left, so a
// restart knows when no instruction of the old run can still write the PC.
std::array<std::atomic<bool>, 4> inLoop{};

// A core ends its run after the instruction it is in; the guard only keeps
// a restart from waiting for ever for a core that is blocked elsewhere.
constexpr auto kLeaveGuard = std::chrono::seconds(10);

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

void waitForStart(int core) {
  CoreSignal& s = coreSignal();
  std::unique_lock lock(s.lock);
  s.changed.wait(lock, [core] { return isRunning(core) || !cpu68_CoresRunning.load(std::memory_order_acquire); });
}

// Waits until core's thread has left its loop, or the guard has passed.
void waitForLeave(int core) {
  CoreSignal& s = coreSignal();
  std::unique_lock lock(s.lock);
  s.changed.wait_for(lock, kLeaveGuard, [core] { return !inLoop[core].load(); });
}

// The core's R is set by whoever starts it, never here: a stop that comes
// while the thread takes the core up must not be undone by it.
void coreThread(int core) {
  const std::string name = "cpu68_Core0" + std::to_string(core);
  if (threadnumber() > 2) setthreadname(name);
  while (cpu68_CoresRunning.load(std::memory_order_acquire)) {
    if (!isRunning(core)) {
      waitForStart(core);
      continue;
    }
    inLoop[core].store(true);
    printparts(name, ": Core started");
    cpu68_SetWord(core, cpu68_RegLevel, 1);
    cpu68_SetWord(core, cpu68_RegLastException, 0);
    cpu68_RunCoreThreadLoop(core);
    printparts(name, ": Core stopped on Running-Flag cleared");
    {
      CoreSignal& s = coreSignal();
      std::lock_guard lock(s.lock);
      inLoop[core].store(false);
    }
    coreSignal().changed.notify_all();
  }
}

// Asks every core thread to end: the machine is down and no core runs. The
// thread's own stop, so it must stay cheap and may come again and again.
void stopCores() {
  cpu68_CoresRunning.store(false, std::memory_order_release);
  for (int core = 0; core < 4; ++core) clearRunning(core);
  cpu68_SignalCores();
}

void startCoreThread(int core, void (*body)()) {
  const int64_t task = startbackgroundprocess(body, stopCores);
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

void cpu68_Core01() { coreThread(1); }
void cpu68_Core02() { coreThread(2); }
void cpu68_Core03() { coreThread(3); }

void cpu68_JoinCoreThreads() {
  stopCores();
  std::array<int64_t, 3> tasks;
  {
    std::lock_guard lock(coreTasksLock);
    tasks = coreTasks;
    coreTasks.fill(0);
  }
  for (int64_t task : tasks)
    if (task != 0) joinbackgroundprocess(task);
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
  startCoreThread(1, &cpu68_Core01);
  startCoreThread(2, &cpu68_Core02);
  startCoreThread(3, &cpu68_Core03);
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
}

void cpu68_Reset() {
  const bool wasRunning = isRunning(0);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | (wasRunning ? cpu68_SR_R : 0));
  cpu68_SetReg(cpu68_RegPC, resetVector());
}

void cpu68_CORERUN(uint64_t core, int64_t address) {
  if (core > 3) return;
  const int c = static_cast<int>(core);
  const int64_t s = cpu68_Word(c, cpu68_RegSR);
  if (s & cpu68_SR_R) {
    printparts("cpu68_CORERUN: Suspending _Core0", c);
    cpu68_ClearSRBits(c, cpu68_SR_R);
    // Core 0 runs in the caller's thread, between two of its instructions.
    if (c != 0) waitForLeave(c);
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
