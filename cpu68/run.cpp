// The 68QZ64 loops (run.h). The per-instruction work outside the handler is
// one word read, one counter increment, one table call and the tests of R
// and of the two event queues' pending flags.
#include "cpu68/run.h"

#include "cpu68/exceptions.h"
#include "cpu68/state.h"
#include <optional>

#include "screen/events.h"
#include "screen/keywait.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

enum class Loop { Run, Trace, Call };

const cpu68_HandlerTable& tableOf(int core) {
  switch (core) {
    case 1: return cpu68_Handlers_Core01;
    case 2: return cpu68_Handlers_Core02;
    case 3: return cpu68_Handlers_Core03;
    default: return cpu68_Handlers_Core00;
  }
}

// Steps 1-4 of one instruction on a core: the instruction word, or the
// failed read's -1 or -2.
template <int Core>
[[gnu::always_inline]] inline int64_t fetch() {
  const int64_t pc = cpu68_Word(Core, cpu68_RegPC);
  cpu68_SetWord(Core, cpu68_RegInstruction, pc);
  __atomic_store_n(&cpu68_Fetched[Core], __atomic_load_n(&cpu68_Fetched[Core], __ATOMIC_RELAXED) + 1,
                   __ATOMIC_RELAXED);
  const int64_t w = mmu_GetWord(pc, (cpu68_Word(Core, cpu68_RegSR) >> 31) & 1);
  cpu68_SetWord(Core, cpu68_RegOperandByte, w & 0xFF);
  cpu68_SetWord(Core, cpu68_RegPC, static_cast<int64_t>(static_cast<uint64_t>(pc) + 2));
  return w;
}

template <int Core, bool Count>
[[gnu::always_inline]] inline void dispatch(int64_t w) {
  if (w < 0) [[unlikely]] {
    cpu68_ExceptionOn(Core, -3);
    return;
  }
  if constexpr (Count) cpu68_OpcodeCounters[w >> 8] += 1;
  tableOf(Core)[w >> 8]();
}

[[gnu::noinline]] void pumpEvents() {
  if (t_MenuEventPending.load(std::memory_order_relaxed) && t_TakeMenuEvent()) {
    if (cpu68_MenuEventHook) cpu68_MenuEventHook();
  }
  if (t_MouseEventPending.load(std::memory_order_relaxed)) {
    t_Event taken;
    if (!t_TakeMouseEvent(&taken)) taken = t_MouseEventCurrentCopy();
    if (taken.CloseBox) t_WindowVisible(taken.Window, false);
  }
}

[[gnu::always_inline]] inline bool eventsPending() {
  return t_MenuEventPending.load(std::memory_order_relaxed) ||
         t_MouseEventPending.load(std::memory_order_relaxed);
}

template <int Core>
bool running() {
  return cpu68_Word(Core, cpu68_RegSR) & cpu68_SR_R;
}

const char* coreName(int core) {
  static const char* const names[4] = {"_Core00", "_Core01", "_Core02", "_Core03"};
  return names[core];
}

const char* loopName(Loop k) {
  return k == Loop::Run ? "cpu68_Run: " : k == Loop::Trace ? "cpu68_Trace: " : "cpu68_Call: ";
}

// The loop keeps its instruction count in a register: handing the key
// waits its address would cost every instruction a store. The registers
// alone tell a wait loop (the ROM's KEYIN leaves them as they are) from a
// computation, so the waits get a count that never moves.
constexpr int64_t kNoInstructionCount = 0;

// Core 0's screens may rest while it waits for a key only when no other
// core runs (and may draw).
bool otherCoresStopped() { return !running<1>() && !running<2>() && !running<3>(); }

// Core 0's registers R0-R15 and the instruction's address: a wait loop
// leaves them as they are from one key check to the next, a computation
// moves them on.
uint64_t registerPrint() {
  uint64_t h = static_cast<uint64_t>(cpu68_Word(0, cpu68_RegInstruction));
  for (int r = 0; r < 16; ++r) h = (h ^ static_cast<uint64_t>(cpu68_Word(0, r))) * 0x100000001B3ull;
  return h;
}

template <int Core, Loop K, bool Bounded>
int64_t loop(int64_t limit) {
  printparts(loopName(K), coreName(Core), " started");
  cpu68_SetWord(Core, cpu68_RegLevel, 1);
  cpu68_SetWord(Core, cpu68_RegLastException, 0);
  cpu68_SetSRBits(Core, cpu68_SR_R);
  int64_t count = 0;
  // Core 0's open-ended run sleeps in a wait for a key; the bounded run,
  // trace and call run their instructions out.
  std::optional<t_KeyPollClock> keyWaits;
  if constexpr (Core == 0 && K == Loop::Run && !Bounded)
    keyWaits.emplace(&kNoInstructionCount, 0, registerPrint, otherCoresStopped);
  for (;;) {
    if (Bounded && count >= limit) {
      cpu68_ClearSRBits(Core, cpu68_SR_R | cpu68_SR_Bit63);
      break;
    }
    const int64_t w = fetch<Core>();
    if constexpr (K == Loop::Trace) {
      printparts("cpu68_Trace: PC = ", hex8(cpu68_Word(Core, cpu68_RegInstruction)), ", ",
                 "Instruction = ", hex2(w >> 8), " ", hex2(cpu68_Word(Core, cpu68_RegOperandByte)), ", ",
                 "JSR/RTS Level = ", cpu68_Word(Core, cpu68_RegLevel), ", SR = ",
                 hex8(cpu68_Word(Core, cpu68_RegSR)));
    }
    dispatch<Core, true>(w);
    if (eventsPending()) [[unlikely]]
      pumpEvents();
    ++count;
    if constexpr (K == Loop::Run) {
      if (!running<Core>()) break;
    } else {
      if (!running<Core>() || cpu68_Word(Core, cpu68_RegLevel) <= 0) break;
      if (cpu68_Word(Core, cpu68_RegLastException) != 0) break;
    }
  }
  if constexpr (K == Loop::Run) {
    printparts("cpu68_Run: ", coreName(Core), " stopped on Running-Flag cleared");
  } else {
    const char* reason = nullptr;
    if (cpu68_Word(Core, cpu68_RegLevel) == 0) reason = " stopped on RTS";
    else if (!running<Core>()) reason = " stopped on Running-Flag cleared";
    else if (cpu68_Word(Core, cpu68_RegLastException) != 0) reason = " stopped on exception";
    if (reason) printparts(loopName(K), coreName(Core), reason);
  }
  return count;
}

// A thread that a later start gave up on leaves after the instruction it
// was held in, even when the new machine has started its core again.
template <int Core>
void threadLoop(uint64_t machine) {
  while (running<Core>() && cpu68_MachineNumber.load(std::memory_order_relaxed) == machine)
    dispatch<Core, false>(fetch<Core>());
}

}  // namespace

int64_t cpu68_Run() { return loop<0, Loop::Run, false>(0); }
int64_t cpu68_RunFor(int64_t limit) { return loop<0, Loop::Run, true>(limit); }
int64_t cpu68_Trace() { return loop<0, Loop::Trace, false>(0); }
int64_t cpu68_Call() { return loop<0, Loop::Call, false>(0); }

void cpu68_Step() {
  cpu68_SetReg(cpu68_RegLastException, 0);
  const int64_t w = fetch<0>();
  printparts("cpu68_Step: _Core00 PC = ", hex8(cpu68_Reg(cpu68_RegInstruction)), ", ", "Instruction = ",
             hex2(w >> 8), " ", hex2(cpu68_Reg(cpu68_RegOperandByte)));
  if (w < 0) {
    cpu68_Exception(w >> 8);
    return;
  }
  cpu68_Handlers_Core00[w >> 8]();
}

int64_t cpu68_Run_Core01() { return loop<1, Loop::Run, false>(0); }
int64_t cpu68_Run_Core02() { return loop<2, Loop::Run, false>(0); }
int64_t cpu68_Run_Core03() { return loop<3, Loop::Run, false>(0); }

int64_t cpu68_RunCore(uint64_t core) {
  switch (core) {
    case 0: return cpu68_Run();
    case 1: return cpu68_Run_Core01();
    case 2: return cpu68_Run_Core02();
    case 3: return cpu68_Run_Core03();
    default: return -1;
  }
}

int64_t cpu68_TraceCore(uint64_t core) { return core > 3 ? -1 : cpu68_Trace(); }
int64_t cpu68_CallCore(uint64_t core) { return core > 3 ? -1 : cpu68_Call(); }

void cpu68_RunCoreThreadLoop(int core, uint64_t machine) {
  switch (core) {
    case 1: threadLoop<1>(machine); break;
    case 2: threadLoop<2>(machine); break;
    case 3: threadLoop<3>(machine); break;
    default: break;
  }
}

}  // namespace tav
