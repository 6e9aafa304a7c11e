// The 65-family run loop and interrupt entries (run.h).
#include "cpu65/run.h"

#include <bit>
#include <chrono>
#include <cstddef>
#include <optional>

#include "cpu65/addressing.h"
#include "cpu65/execute.h"
#include "cpu65/stack.h"
#include "cpu65/table_rows.h"
#include "cpu65/state.h"
#include "screen/events.h"
#include "screen/keywait.h"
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

// One instruction at pc, leaving PC as the handler left it (unmasked). PC
// passes the opcode by the rule of the operand bytes, so an opcode at
// $FFFFFF has its first operand byte at $000000, where the disassembler and
// the line assembler put it.
[[gnu::always_inline]] inline void stepAt(int64_t pc) {
  const int64_t opcode = cpu65_ReadByte(pc);
  cpu65_PC = cpu65_InstructionByte(pc, 1);
  cpu65_CurrentOpcode = opcode;
  cpu65_HandlerTable[opcode]();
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
// memory gets it before anything else looks (a handler, the slow path, the
// loop's end).
namespace {

inline bool breakpointAt(int64_t pc) {
  return (cpu65_Breakpoints.Bits[pc >> 6] >> (pc & 63)) & 1;
}

// Where the inline path keeps what it moves on every instruction: the next
// instruction's address and the cycles not yet added to cpu65_Cycles (whose
// readers run only outside the inline path: handlers, hooks, the caller).
struct InlineRegisters {
  int64_t PC;
  int64_t Mask;  // cpu65_AddressMask, which PC is kept in
  int64_t Cycles = 0;
};

// The inline path: the instruction of entry Opcode on processor type Type
// at r.PC, whose opcode byte ip points at in a directly reached page, run
// here with its operands read where they lie. False, and nothing done, when
// the row is left to its handler or the instruction does not lie whole in
// the page.
template <int Type, int Opcode>
[[gnu::always_inline]] inline bool inlineRow(InlineRegisters& r, const uint8_t* ip) {
  constexpr cpu65_Entry E = cpu65_TypeRow(Type, Opcode);
  using O = cpu65_Op;
  if constexpr (E.Op == O::Prefix1 || E.Op == O::Prefix2 || E.Op == O::Prefix3) {
    // The 65VU24's prefixes run their page's handler here, with PC in
    // memory as the handlers take it (past the prefix as stepAt moves it),
    // without the way through stepAt.
    cpu65_PC = cpu65_InstructionByte(r.PC, 1);
    cpu65_CurrentOpcode = Opcode;
    cpu65_Execute<E>();
    r.PC = cpu65_PC & r.Mask;
    return true;
  } else if constexpr (!cpu65_InlineRow(E)) {
    return false;
  } else {
    constexpr int bytes = cpu65_InstructionBytes(E);
    // A data instruction of several bytes moves PC past its operands only;
    // when it ends before the page's last byte, the next one lies in the
    // same page, within the mask like r.PC itself, and needs no masking.
    constexpr bool staysInPage = bytes > 1 && cpu65_IsDataOp(E.Op);
    if constexpr (bytes > 1) {
      if (static_cast<uint8_t>(r.PC) > (staysInPage ? 0xFF : 0x100) - bytes) return false;
    }
    cpu65_CurrentOpcode = Opcode;
    int64_t next = r.PC + 1;
    cpu65_Body<E>(cpu65_OperandsInPage{next, ip + 1});
    r.PC = staysInPage ? next : next & r.Mask;
    r.Cycles += cpu65_RowCycles(E);
    return true;
  }
}

// The 256 labels of the run loop's dispatch (runStretch), one per opcode
// written as two hex digits: each one instantiates the opcode's row for the
// type, and the table of their addresses sends each opcode byte to its own.
#define CPU65_ROWS16(X, h)                                                             \
  X(h, 0) X(h, 1) X(h, 2) X(h, 3) X(h, 4) X(h, 5) X(h, 6) X(h, 7) X(h, 8) X(h, 9) X(h, A) \
  X(h, B) X(h, C) X(h, D) X(h, E) X(h, F)
#define CPU65_ROWS(X)                                                                   \
  CPU65_ROWS16(X, 0) CPU65_ROWS16(X, 1) CPU65_ROWS16(X, 2) CPU65_ROWS16(X, 3)            \
  CPU65_ROWS16(X, 4) CPU65_ROWS16(X, 5) CPU65_ROWS16(X, 6) CPU65_ROWS16(X, 7)            \
  CPU65_ROWS16(X, 8) CPU65_ROWS16(X, 9) CPU65_ROWS16(X, A) CPU65_ROWS16(X, B)            \
  CPU65_ROWS16(X, C) CPU65_ROWS16(X, D) CPU65_ROWS16(X, E) CPU65_ROWS16(X, F)
#define CPU65_ROW_ADDRESS(h, l) &&row##h##l,
#define CPU65_ROW_LABEL(h, l)                                \
  row##h##l:                                                 \
  if (inlineRow<Type, 0x##h##l>(r, ip)) [[likely]] goto ran; \
  goto byHandler;

// Anything for the slow path after an instruction at pc (the next one's
// address): the run state word, the word of the two event queues' flags
// and, while breakpoints are set, pc's breakpoint bit.
template <bool Breakpoints>
[[gnu::always_inline]] inline bool slowPathDue(int64_t pc) {
  constexpr uint32_t quiet =
      std::bit_cast<uint32_t>(cpu65_RunState{.BreakpointsSet = Breakpoints, .Running = true});
  // The event flags lie where the run state is 0 on the fast path, so the
  // two words ORed give quiet exactly when both are quiet: one compare.
  static_assert(offsetof(cpu65_RunState, IRQRequest) == offsetof(t_RunLoopEventFlags, Mouse) &&
                offsetof(cpu65_RunState, Unused) == offsetof(t_RunLoopEventFlags, Menu));
  const uint32_t due = cpu65_PendingWord() | t_RunLoopEventWord();
  return __builtin_expect(due != quiet, 0) || (Breakpoints && breakpointAt(pc));
}

// One stretch of the run loop for the processor type whose handler table is
// in place. While breakpoints are set, the stretch tests the next
// instruction's bit itself and takes the slow path (which serves the IRQ and
// the events first and then stops on the breakpoint) only when it is set, so
// that a breakpoint elsewhere does not send every instruction down the slow
// path; without breakpoints it does not look. It ends when the run ends
// (false) or when breakpoints appear or vanish or the processor type changes
// (true: go on with the other stretch). Everything is inlined into it (the
// rows' bodies and their helpers), so that the locals stay in registers.
template <int Type, bool Bounded, bool Breakpoints>
[[gnu::flatten]] bool runStretch(int64_t& count, int64_t limit) {
  InlineRegisters r{cpu65_PC, cpu65_AddressMask & 0xFFFFFF};
  // Bounded runs count down the instructions still allowed, the others
  // count up the instructions run; count gets them when the stretch ends.
  const int64_t allowed = Bounded ? limit - count : 0;
  int64_t left = allowed;
  int64_t ran = 0;
  const auto stepsDone = [&] { return Bounded ? allowed - left : ran; };
  // PC and the cycles in memory for whoever looks next.
  const auto sync = [&] {
    cpu65_PC = r.PC;
    cpu65_Cycles += r.Cycles;
    r.Cycles = 0;
  };
  if (Bounded && left <= 0) return false;
  // A computed goto per opcode byte (the GCC extension) in place of a
  // switch: one load of the label's address and one jump, without the
  // switch's range check and offset arithmetic.
  static const void* const rows[256] = {CPU65_ROWS(CPU65_ROW_ADDRESS)};
  const uint8_t* ip;  // the opcode byte at r.PC in a directly reached page
  // The inline path needs PC within the mask (and so within 24 bits),
  // which the mask keeps it in after every instruction; only a PC set from
  // outside (a hook, an IRQ, the caller) can lie beyond, and the handler
  // takes the instruction there.
  if ((r.PC & ~r.Mask) != 0) goto byHandler;
  for (;;) {
    // One instruction at r.PC by the inline path when its page is reached
    // directly and its row is one the path takes, else by its handler.
    if (!cpu65_DirectPages.Direct[r.PC >> 8]) [[unlikely]] goto byHandler;
    ip = cpu65_DirectMemory + r.PC;
    goto *rows[mmu_detail::LoadByte(ip)];
    CPU65_ROWS(CPU65_ROW_LABEL)
    {
    byHandler:
      sync();
      stepAt(r.PC);
      r.Mask = cpu65_AddressMask & 0xFFFFFF;
      r.PC = cpu65_PC & r.Mask;
      if (cpu65_CPUType != Type) [[unlikely]] {
        // A hook gave the machine another processor: the other type's
        // stretch goes on after this instruction's checks.
        if (Bounded) --left;
        else ++ran;
        count += stepsDone();
        cpu65_PC = r.PC;
        return slowPathDue<Breakpoints>(r.PC) ? serveWork() : true;
      }
    }
  ran:
    if (Bounded) {
      // The last allowed instruction: its checks, then the end, so that the
      // count's test is the only one on the way of every other instruction.
      if (--left == 0) [[unlikely]] {
        sync();
        if (slowPathDue<Breakpoints>(r.PC)) serveWork();
        count += stepsDone();
        return false;
      }
    } else {
      ++ran;
    }
    if (slowPathDue<Breakpoints>(r.PC)) [[unlikely]] {
      sync();
      const bool goOn = serveWork();
      r.Mask = cpu65_AddressMask & 0xFFFFFF;
      r.PC = cpu65_PC;
      if (!goOn || cpu65_RunFlags.BreakpointsSet != Breakpoints || cpu65_CPUType != Type) {
        count += stepsDone();
        return goOn;
      }
      if ((r.PC & ~r.Mask) != 0) goto byHandler;
      continue;
    }
  }
}

#undef CPU65_ROW_LABEL
#undef CPU65_ROW_ADDRESS
#undef CPU65_ROWS
#undef CPU65_ROWS16

template <int Type, bool Bounded>
bool runStretchOf(int64_t& count, int64_t limit) {
  return cpu65_RunFlags.BreakpointsSet ? runStretch<Type, Bounded, true>(count, limit)
                                       : runStretch<Type, Bounded, false>(count, limit);
}

// Two key checks of a wait loop lie at most this many cycles apart (the
// ROM's KEYIN takes 11 from one check to the next).
constexpr int64_t kWaitLoopCycles = 64;

// The registers a wait loop leaves as they are from one key check to the
// next, and a computation moves on.
uint64_t registerPrint() {
  uint64_t h = static_cast<uint64_t>(cpu65_PC);
  for (uint64_t v : {uint64_t{cpu65_A}, uint64_t{cpu65_B}, static_cast<uint64_t>(cpu65_C), uint64_t{cpu65_X},
                     uint64_t{cpu65_Y}, static_cast<uint64_t>(cpu65_Z), static_cast<uint64_t>(cpu65_SP),
                     static_cast<uint64_t>(cpu65_D), static_cast<uint64_t>(cpu65_DBR)})
    h = (h ^ v) * 0x100000001B3ull;
  return h;
}

// The 65 is the only processor that runs while it does: the run's screens
// may rest while it waits.
bool alwaysPausesScreens() { return true; }

// The one run loop; the bounded form also stops after limit instructions.
// Only the open-ended run sleeps in a wait for a key: a bounded one runs
// its instructions out, however long it waits.
template <bool Bounded>
int64_t runLoop(int64_t limit) {
  startRun();
  std::optional<t_KeyPollClock> keyWaits;
  if (!Bounded) keyWaits.emplace(&cpu65_Cycles, kWaitLoopCycles, registerPrint, alwaysPausesScreens);
  int64_t count = 0;
  for (bool goOn = true; goOn;) {
    switch (cpu65_CPUType) {
      case 0: goOn = runStretchOf<0, Bounded>(count, limit); break;
      case 1: goOn = runStretchOf<1, Bounded>(count, limit); break;
      case 2: goOn = runStretchOf<2, Bounded>(count, limit); break;
      case 3: goOn = runStretchOf<3, Bounded>(count, limit); break;
      case 4: goOn = runStretchOf<4, Bounded>(count, limit); break;
      default: goOn = runStretchOf<5, Bounded>(count, limit); break;
    }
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
