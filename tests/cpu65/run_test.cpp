// The run loop: breakpoints, the resume rule, STP and WAI, interrupts and
// reset with their lines, the IRQ countdown, the page-1 stack wrap, and the
// menu and mouse events taken between instructions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "cpu65/stack.h"
#include "cpu65_fixture.h"
#include "screen/events.h"

namespace tav {
namespace {

// Runs small programs poked into memory, mostly on processor type 4, and checks where the run loop
// stops, how many instructions it reports, what it prints and what lies on the stack. Registers,
// breakpoints and event queues are state shared by the tests, so the fixture resets before each
// test and resets the processor again afterwards. A typical test pokes bytes, sets registers and
// hooks, starts capturing output and only then runs. The count a run returns includes the
// instruction that ended it, such as STP, but not an instruction held back by a breakpoint.
class Cpu65Run : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu65_ResetState();
    // Type 4 has STP at $DB and WAI at $CB, which these programs use to end or idle. A test that
    // needs another type calls cpu65_TestInit again and then sets PC itself.
    cpu65_TestInit(4);
    t_ResetEvents();
    cpu65_PC = 0x1000;
  }
  void TearDown() override { cpu65_ResetState(); }
};

// The breakpoint at $1000 is where the run starts, so it is passed over; otherwise a run could not
// go on from the breakpoint that stopped it. The NOPs at $1000 and $1001 make the count 2, and the
// BRK at $1002 is not executed.
TEST_F(Cpu65Run, BreakpointStopsBeforeItsInstructionButNotAtTheStart) {
  cpu65_TestPoke(0x1000, {0xEA, 0xEA, 0x00, 0xEA});
  cpu65_SetBreakpoint(0x1000, true);
  cpu65_SetBreakpoint(0x1002, true);
  CaptureOutput out;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(cpu65_PC, 0x1002);
  EXPECT_FALSE(cpu65_Running);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu65_Run: Breakpoint reached"});
  EXPECT_TRUE(cpu65_HaltedOnBRK);  // it stopped on a byte 0
  EXPECT_EQ(cpu65_CallDepth, 0);
}

// Breakpoints set or cleared while the program runs (here by the COP hook,
// as the monitor service would) take effect from the next instruction on.
TEST_F(Cpu65Run, BreakpointsChangedDuringARunTakeEffect) {
  cpu65_TestPoke(0x1000, {0x02, 0x00, 0xEA, 0xEA, 0xEA, 0xDB});  // COP, NOPs, STP
  // The hook finds PC on the command byte at $1001 and has to step over it, or the 0 there would
  // run next as a BRK.
  cpu65_COPHook = [] {
    cpu65_PC += 1;
    cpu65_SetBreakpoint(0x1004, true);
  };
  CaptureOutput out;
  // COP and the NOPs at $1002 and $1003 ran; the breakpoint set by the hook holds back the NOP at
  // $1004.
  EXPECT_EQ(cpu65_Run(), 3);
  EXPECT_EQ(cpu65_PC, 0x1004);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu65_Run: Breakpoint reached"});

  // Set at the start and cleared by the program: the run goes on to the STP.
  cpu65_SetBreakpoint(0x1004, false);
  cpu65_SetBreakpoint(0x1003, true);
  cpu65_COPHook = [] {
    cpu65_PC += 1;
    cpu65_SetBreakpoint(0x1003, false);
  };
  cpu65_PC = 0x1000;
  out.clear();
  // COP, three NOPs and the STP give 5. PC stays on the STP at $1005.
  EXPECT_EQ(cpu65_Run(), 5);
  EXPECT_EQ(cpu65_PC, 0x1005);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu65_65816_DB: CPU 65816 STP command"});
}

TEST_F(Cpu65Run, InitClearsTheBreakpoints) {
  cpu65_SetBreakpoint(0x1002, true);
  cpu65_TestInit(4);
  EXPECT_FALSE(cpu65_Breakpoint(0x1002));
  // The count is checked besides the lookup, since one could be cleared and the other left stale.
  EXPECT_EQ(cpu65_Breakpoints.Count, 0);
}

// STP leaves PC on itself, so the next run has to begin one byte further on or it would stop at
// once. The STP stepped over at $1001 is not counted in the second run.
TEST_F(Cpu65Run, StopAndResumeStepsOverTheStp) {
  cpu65_TestPoke(0x1000, {0xEA, 0xDB, 0xEA, 0xDB});
  CaptureOutput out;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(cpu65_PC, 0x1001);
  EXPECT_FALSE(cpu65_Running);
  EXPECT_EQ(cpu65_Run(), 2);  // the NOP after it, then the next STP
  EXPECT_EQ(cpu65_PC, 0x1003);
  EXPECT_EQ(out.lines(), std::vector<std::string>(2, "cpu65_65816_DB: CPU 65816 STP command"));
}

TEST_F(Cpu65Run, RunOnThe65VU24BeginsAfterAPage3Prefix) {
  cpu65_TestInit(5);
  cpu65_PC = 0x1000;
  cpu65_TestPoke(0x1000, {0xDB, 0xEA, 0xEA});
  cpu65_SetBreakpoint(0x1002, true);
  CaptureOutput out;
  EXPECT_EQ(cpu65_Run(), 1);  // the NOP at $1001
  EXPECT_EQ(cpu65_PC, 0x1002);
}

TEST_F(Cpu65Run, BrkPushesPcAndStatusAndJumpsThroughFFFE) {
  cpu65_TestPoke(0x1234, {0x00, 0xEA});
  cpu65_TestPoke(0xFFFE, {0x00, 0x20});
  cpu65_TestPoke(0x2000, {0xDB});
  cpu65_PC = 0x1234;
  cpu65_SP = 0x1FF;
  cpu65_FlagD = true;
  CaptureOutput out;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(cpu65_TestPeek(0x1FF), 0x12);
  EXPECT_EQ(cpu65_TestPeek(0x1FE), 0x36);
  EXPECT_EQ(cpu65_TestPeek(0x1FD), 0x38);  // P with bit 4, bit 5 and D
  EXPECT_TRUE(cpu65_FlagI);
  EXPECT_TRUE(cpu65_FlagD);
}

TEST_F(Cpu65Run, CopCallsTheHookWithPcOnTheCommandByte) {
  cpu65_TestPoke(0x1000, {0x02, 0x42, 0xDB});
  // Starts at a value no byte can have, so a hook that is not called shows up in the check.
  int64_t seen = -1;
  cpu65_COPHook = [&] {
    seen = cpu65_ReadByte(cpu65_PC);
    cpu65_PC += 1;
  };
  CaptureOutput out;
  const int64_t cycles = cpu65_Cycles;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(seen, 0x42);
  // The 7 cycles cover COP and the STP after it.
  EXPECT_EQ(cpu65_Cycles - cycles, 7);
  EXPECT_EQ(cpu65_SP, 0x100);  // COP pushes nothing
}

TEST_F(Cpu65Run, NmiPushesAndPrintsOneLine) {
  cpu65_TestPoke(0xFFFA, {0x00, 0x30});
  cpu65_PC = 0x1234;
  cpu65_SP = 0x1FF;
  cpu65_FlagC = true;
  CaptureOutput out;
  cpu65_NMI();
  EXPECT_EQ(cpu65_PC, 0x3000);
  EXPECT_FALSE(cpu65_FlagI);
  EXPECT_EQ(cpu65_TestPeek(0x1FF), 0x12);
  EXPECT_EQ(cpu65_TestPeek(0x1FE), 0x34);
  EXPECT_EQ(cpu65_TestPeek(0x1FD), 0x21);  // B clear
  EXPECT_EQ(out.lines(), std::vector<std::string>{"CPU NMI. PC = 001234, NMI vector = 003000"});
}

TEST_F(Cpu65Run, ResetLoadsTheVectorAndKeepsTheRegisters) {
  cpu65_TestPoke(0xFFFC, {0x00, 0xF8});
  cpu65_A = 0x12;
  cpu65_X = 0x34;
  cpu65_SP = 0x1234;
  // Set beforehand so that the test can see the reset clear them, while A and X must survive.
  cpu65_FlagD = cpu65_FlagE = true;
  cpu65_IRQRequest = true;
  CaptureOutput out;
  cpu65_Reset();
  EXPECT_EQ(cpu65_PC, 0xF800);
  EXPECT_EQ(cpu65_SP, 0x100);
  EXPECT_EQ(cpu65_A, 0x12);
  EXPECT_EQ(cpu65_X, 0x34);
  EXPECT_TRUE(cpu65_FlagI);
  EXPECT_FALSE(cpu65_FlagD || cpu65_FlagE || cpu65_IRQRequest);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"CPU Reset. PC = 001000, Reset vector = 00F800"});
}

TEST_F(Cpu65Run, IrqIsServedSilentlyOrDroppedWithALineOncePerSecond) {
  cpu65_TestPoke(0xFFFE, {0x00, 0x40});
  cpu65_SP = 0x1FF;
  CaptureOutput out;
  cpu65_IRQRequest = true;
  cpu65_IRQ();
  EXPECT_EQ(cpu65_PC, 0x4000);
  EXPECT_TRUE(cpu65_FlagI);
  EXPECT_FALSE(cpu65_IRQRequest);
  EXPECT_EQ(cpu65_TestPeek(0x1FD), 0x20);
  EXPECT_TRUE(out.lines().empty());
  // Makes a log line due again, so the first masked request prints and the next two, within the
  // same second, do not.
  cpu65_IRQLastLog = 0;
  for (int i = 0; i < 3; ++i) {
    cpu65_IRQRequest = true;
    cpu65_IRQ();
    EXPECT_FALSE(cpu65_IRQRequest);
  }
  EXPECT_EQ(cpu65_PC, 0x4000);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"CPU IRQ. Masked, ignore this interrupt."});
}

TEST_F(Cpu65Run, PlpStartsTheIrqCountdownOf40Instructions) {
  // PLP pulls 0 (I from 1 to 0), COP raises the request, then NOPs; the IRQ
  // vector leads to STP.
  Asm65 a(0x1000);
  a.b({0x28, 0x02, 0x00});
  // More NOPs than the countdown needs, so it runs out among them and not in unset memory.
  for (int i = 0; i < 60; ++i) a.b({0xEA});
  a.place();
  cpu65_TestPoke(0xFFFE, {0x00, 0x20});
  cpu65_TestPoke(0x2000, {0xDB});
  cpu65_TestPoke(0x1FF, {0x00});
  cpu65_SP = 0x1FE;
  cpu65_FlagI = true;
  cpu65_COPHook = [] {
    cpu65_PC += 1;
    cpu65_IRQRequest = true;
  };
  CaptureOutput out;
  // PLP, COP, 40 NOPs and the STP at $2000 make 43.
  EXPECT_EQ(cpu65_Run(), 43);
  EXPECT_EQ(cpu65_PC, 0x2000);
  // The pushed return address is the instruction after the 40th NOP.
  const int64_t ret = cpu65_TestPeek(0x1FF) << 8 | cpu65_TestPeek(0x1FE);
  EXPECT_EQ(ret, 0x1003 + 40);

  // RTI pulls the status the same way.
  cpu65_IRQCountdown = 0;
  cpu65_FlagI = true;
  cpu65_TestPoke(0x1000, {0x40});
  // RTI pulls the status from $1FD, then the address $1000 low byte first, and uses it without
  // adding 1.
  cpu65_TestPoke(0x1FD, {0x00, 0x00, 0x10});
  cpu65_SP = 0x1FC;
  cpu65_PC = 0x1000;
  cpu65_Step();
  EXPECT_EQ(cpu65_IRQCountdown, 40);
  EXPECT_EQ(cpu65_PC, 0x1000);

  cpu65_IRQCountdown = 7;  // PLP with I already clear leaves it alone
  cpu65_FlagI = false;
  cpu65_TestPoke(0x1000, {0x28, 0xDB});
  cpu65_PC = 0x1000;
  cpu65_Run();
  EXPECT_EQ(cpu65_IRQCountdown, 7);
}

// A push writes and then lowers SP; a pull raises SP and then reads. Only the edge between $100
// and $1FF wraps within the page: from $2000 SP simply runs down to $1FFE, and from 0 it goes to
// $FFFFFF, the top of the 24-bit space.
TEST_F(Cpu65Run, StackWrapsInsidePageOneOnly) {
  cpu65_SP = 0x100;
  cpu65_PushByte(0x11);
  EXPECT_EQ(cpu65_TestPeek(0x100), 0x11);
  EXPECT_EQ(cpu65_SP, 0x1FF);
  cpu65_TestPoke(0x100, {0x22});
  EXPECT_EQ(cpu65_PullByte(), 0x22);
  EXPECT_EQ(cpu65_SP, 0x100);
  cpu65_SP = 0x2000;
  cpu65_PushByte(0x33);
  cpu65_PushByte(0x44);
  EXPECT_EQ(cpu65_SP, 0x1FFE);
  EXPECT_EQ(cpu65_TestPeek(0x1FFF), 0x44);
  cpu65_SP = 0;
  cpu65_PushByte(0x55);
  EXPECT_EQ(cpu65_SP, 0xFFFFFF);
}

// WAI leaves PC on itself and would be executed again and again. The event is queued before the
// run, so the hook ends the loop after a single WAI.
TEST_F(Cpu65Run, WaiRepeatsUntilAMenuEventStopsTheRun) {
  cpu65_TestPoke(0x1000, {0xCB});
  t_MenuEvent event;
  event.Kind = 3;
  event.MenuTitle = "Ausf\xC3\xBChrung";
  event.ItemTitle = "Stop";
  t_AppendMenuEvent(event);
  std::string taken;
  cpu65_MenuEventHook = [&] {
    taken = t_MenuEventCurrentCopy().ItemTitle;
    cpu65_Running = false;
  };
  CaptureOutput out;
  EXPECT_EQ(cpu65_Run(), 1);
  EXPECT_EQ(taken, "Stop");
  EXPECT_EQ(cpu65_PC, 0x1000);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"CPU 65816: WAI command."});
  EXPECT_FALSE(t_MenuEventPending.load());
}

// The hook stops the run at its third call, so a count of 3 means one event per instruction, and
// the value 2 left as current shows they came in the order they were queued.
TEST_F(Cpu65Run, OneMouseEventIsTakenPerInstruction) {
  cpu65_TestPoke(0x1000, {0x80, 0xFE});  // BRA to itself
  for (int i = 0; i < 3; ++i) {
    t_Event click;
    click.Kind = 2;
    click.Value = i;
    t_AppendMouseEvent(click);
  }
  int calls = 0;
  cpu65_MouseEventHook = [&] {
    if (++calls == 3) cpu65_Running = false;
  };
  EXPECT_EQ(cpu65_Run(), 3);
  EXPECT_EQ(t_MouseEventCurrentCopy().Value, 2);
}

// A holds the count; the source offset is Y:X, here $20 and 0, and the destination offset is Z. In
// the bytes $54 $01 $02 the destination bank comes first, hence from $022000 to $013000.
TEST_F(Cpu65Run, BlockMovesAndJsrIndexedPrintTheirLines) {
  cpu65_TestPoke(0x1000, {0x44, 0x00, 0x00, 0x54, 0x01, 0x02, 0xFC, 0x00, 0x20});
  cpu65_A = 3;
  cpu65_Y = 0x20;
  cpu65_Z = 0x3000;
  CaptureOutput out;
  cpu65_RunFor(3);
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{
                "CPU 65816: MVP PC = $001003 Block-Move forward0003 Bytes from 002000 to 003000.",
                "CPU 65816: MVN PC = $001006 Block-Move backward0003 Bytes from 022000 to 013000.",
                "CPU 65816: JSR (0000,X) command = Old CPU 65Q24 command JSR (00)."}));
  EXPECT_EQ(cpu65_PC, 0x2000);
}

TEST_F(Cpu65Run, AMenuChoiceFromAnotherThreadReachesARunningLoop) {
  cpu65_TestPoke(0x1000, {0x80, 0xFE});  // BRA to itself
  std::atomic<bool> started{false};
  cpu65_MouseEventHook = [] {};
  cpu65_MenuEventHook = [] { cpu65_Running = false; };
  cpu65_COPHook = cpu65_DefaultCOPHook;
  // The async policy forces a thread of its own. A deferred call would not start before get(), and
  // the wait for started below would not end.
  auto run = std::async(std::launch::async, [&] {
    started = true;
    return cpu65_Run();
  });
  while (!started) std::this_thread::yield();
  t_MenuEvent stop;
  stop.Kind = 3;
  stop.ItemTitle = "Stop";
  t_AppendMenuEvent(stop);
  if (run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    cpu65_Running = false;  // watchdog: end the loop so the test fails instead of hanging
    // The loop must have ended before TearDown resets the state it works on.
    run.wait();
    FAIL() << "the run loop did not take the menu event";
  }
  EXPECT_GT(run.get(), 0);
  EXPECT_EQ(cpu65_PC, 0x1000);
}

// A run cut off by the limit returns the limit itself.
TEST_F(Cpu65Run, RunForEndsAfterTheLimit) {
  cpu65_TestPoke(0x1000, {0x80, 0xFE});
  const int64_t cycles = cpu65_Cycles;
  EXPECT_EQ(cpu65_RunFor(1000), 1000);
  EXPECT_EQ(cpu65_Cycles - cycles, 1000 * 4);  // BRA: 3, taken + 1
  EXPECT_EQ(cpu65_PC, 0x1000);
}

}  // namespace
}  // namespace tav
