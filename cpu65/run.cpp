// The 65-family run loop and interrupt entries (run.h).
#include "cpu65/run.h"

#include <bit>
#include <chrono>

#include "cpu65/addressing.h"
#include "cpu65/stack.h"
#include "cpu65/state.h"
#include "screen/events.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

int64_t nowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One instruction at pc, leaving PC as the handler left it (unmasked).
[[gnu::always_inline]] inline void stepAt(int64_t pc) {
  const int64_t opcode = cpu65_ReadByte(pc);
  cpu65_PC = pc + 1;
  cpu65_CurrentOpcode = opcode;
  cpu65_HandlerTable[opcode]();
}

// Everything that needs the slow path after an instruction: the run state
// word (stop, IRQ request, breakpoints) and the two event queues' flags,
// whose addresses the loop keeps at hand.
struct PendingFlags {
  const std::atomic<bool>* Menu = &t_MenuEventPending;
  const std::atomic<bool>* Mouse = &t_MouseEventPending;
};
[[gnu::always_inline]] inline bool workPending(uint32_t quiet, const PendingFlags& events) {
  return cpu65_PendingWord() != quiet ||
         (events.Menu->load(std::memory_order_relaxed) |
          events.Mouse->load(std::memory_order_relaxed));
}

// The slow path: IRQ, one menu event, one mouse event. Then true when the
// loop goes on (running, and no breakpoint at the next instruction).
[[gnu::noinline]] bool serveWork() {
  if (cpu65_IRQRequest) {
    if (cpu65_IRQCountdown != 0)
      cpu65_IRQCountdown -= 1;
    else
      cpu65_IRQ();
  }
  if (t_MenuEventPending.load(std::memory_order_relaxed) && t_TakeMenuEvent()) {
    if (cpu65_MenuEventHook) cpu65_MenuEventHook();
    cpu65_UpdateDirectMemory();
  }
  if (t_MouseEventPending.load(std::memory_order_relaxed)) {
    t_Event taken;
    if (!t_TakeMouseEvent(&taken)) taken = t_MouseEventCurrentCopy();
    if (taken.CloseBox) t_WindowVisible(taken.Window, false);
    if (cpu65_MouseEventHook) cpu65_MouseEventHook();
    cpu65_UpdateDirectMemory();
  }
  return cpu65_Running && !cpu65_Breakpoint(cpu65_PC);
}

void startRun() {
  cpu65_UpdateDirectMemory();
  cpu65_CallDepth = 0;
  cpu65_IRQRequest = false;
  cpu65_Running = true;
  if (mmu_GetByte(cpu65_PC, 1) == 0xDB) cpu65_PC += 1;
  cpu65_PC &= cpu65_AddressMask;
}

void endRun() {
  cpu65_CallDepth = 0;
  if (cpu65_Breakpoint(cpu65_PC)) {
    printstring("cpu65_Run: Breakpoint reached");
    cpu65_Running = false;
  }
  if (mmu_GetByte(cpu65_PC, 1) <= 0) cpu65_HaltedOnBRK = true;
}

// The handler table is empty until the first cpu65_Init.
bool tablesBuilt(const char* caller) {
  if (cpu65_HandlerTable[0] != nullptr) return true;
  printparts(caller, ": The processor has no instruction table yet (cpu65_Init first).");
  return false;
}

}  // namespace

void cpu65_Step() {
  if (!tablesBuilt("cpu65_Step")) return;
  cpu65_UpdateDirectMemory();
  stepAt(cpu65_PC);
  cpu65_PC &= cpu65_AddressMask;
}

// The loops keep the next instruction's address in a local, so that the
// masked PC is not stored and loaded again between two instructions; PC in
// memory gets it before anything else looks (the slow path, the loop's end).
namespace {

inline bool breakpointAt(int64_t pc) {
  return (cpu65_Breakpoints.Bits[pc >> 6] >> (pc & 63)) & 1;
}

// One stretch of the run loop. While breakpoints are set, the stretch tests
// the next instruction's bit itself and takes the slow path (which serves
// the IRQ and the events first and then stops on the breakpoint) only when
// it is set, so that a breakpoint elsewhere does not send every instruction
// down the slow path; without breakpoints it does not look. It ends when the
// run ends (false) or when breakpoints appear or vanish (true: go on with
// the other stretch).
template <bool Bounded, bool Breakpoints>
bool runStretch(int64_t& count, int64_t limit) {
  constexpr uint32_t quiet =
      std::bit_cast<uint32_t>(cpu65_RunState{.Running = true, .BreakpointsSet = Breakpoints});
  const PendingFlags events;
  int64_t pc = cpu65_PC;
  while (!Bounded || count < limit) {
    stepAt(pc);
    ++count;
    pc = cpu65_PC & cpu65_AddressMask;
    if (workPending(quiet, events) || (Breakpoints && breakpointAt(pc))) [[unlikely]] {
      cpu65_PC = pc;
      const bool goOn = serveWork();
      pc = cpu65_PC;
      if (!goOn) return false;
      if (cpu65_RunFlags.BreakpointsSet != Breakpoints) return true;
    }
  }
  cpu65_PC = pc;
  return false;
}

// The one run loop; the bounded form also stops after limit instructions.
template <bool Bounded>
int64_t runLoop(int64_t limit) {
  startRun();
  int64_t count = 0;
  for (bool goOn = true; goOn;) {
    goOn = cpu65_RunFlags.BreakpointsSet ? runStretch<Bounded, true>(count, limit)
                                         : runStretch<Bounded, false>(count, limit);
  }
  endRun();
  return count;
}
}  // namespace

int64_t cpu65_Run() {
  if (!tablesBuilt("cpu65_Run")) return 0;
  return runLoop<false>(0);
}

int64_t cpu65_RunFor(int64_t limit) {
  if (!tablesBuilt("cpu65_RunFor")) return 0;
  const int64_t count = runLoop<true>(limit);
  if (count >= limit) cpu65_Running = false;
  return count;
}

void cpu65_IRQ() {
  const int64_t now = nowMicroseconds();
  const int64_t nowMs = now / 1000;
  if (cpu65_FlagI) {
    if (nowMs - cpu65_IRQLastLog > 1000) {
      printstring("CPU IRQ. Masked, ignore this interrupt.");
      cpu65_IRQLastLog = nowMs;
    }
    cpu65_IRQRequest = false;
    return;
  }
  cpu65_PushValue(static_cast<uint64_t>(cpu65_PC), 2);
  cpu65_PushByte(cpu65_PackStatus());
  cpu65_FlagI = true;
  cpu65_PC = cpu65_ReadWord(0xFFFE);
  cpu65_CurrentOpcode = 0;
  cpu65_IRQLastTime = now;
  if (nowMs - cpu65_IRQLastLog > 10) cpu65_IRQLastLog = nowMs;
  cpu65_IRQRequest = false;
}

void cpu65_NMI() {
  cpu65_PushValue(static_cast<uint64_t>(cpu65_PC), 2);
  cpu65_PushByte(cpu65_PackStatus());
  const int64_t old = cpu65_PC;
  cpu65_PC = cpu65_ReadWord(0xFFFA);
  cpu65_CurrentOpcode = 0;
  printparts("CPU NMI. PC = ", hexstring(hex6text, old), ", NMI vector = ",
             hexstring(hex6text, cpu65_PC));
}

void cpu65_Reset() {
  cpu65_FlagD = false;
  cpu65_FlagE = false;
  cpu65_FlagI = true;
  cpu65_SP = 0x100;
  const int64_t old = cpu65_PC;
  cpu65_PC = cpu65_ReadWord(0xFFFC);
  cpu65_CurrentOpcode = 0;
  printparts("CPU Reset. PC = ", hexstring(hex6text, old), ", Reset vector = ",
             hexstring(hex6text, cpu65_PC));
  cpu65_IRQRequest = false;
}

}  // namespace tav
