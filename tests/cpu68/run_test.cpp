// The loops: run, trace, call and step with their stop conditions and
// lines, the fetch failure of each, one menu and one mouse event per
// instruction, the opcode counters, the core-number wrappers and the run
// routines of cores 1-3; the table entries that are no instruction of their
// own (illegal indexes, NOP, prefix, RESET).
#include <gtest/gtest.h>

#include "cpu68_fixture.h"
#include "platform/platform.h"
#include "tools/numbers.h"

namespace tav {
namespace {

// STOP is the prefix byte 0x01 followed by 0x02, so it is one instruction of two bytes and is
// counted under opcode 0x01.
const std::vector<uint8_t> kStop = {0x01, 0x02};

class Cpu68Run : public Cpu68Test {
 protected:
  // Besides writing the bytes, this moves core 0's PC to them. A test that places a handler or a
  // program for another core has to set the PC again afterwards.
  void place(const std::vector<uint8_t>& bytes, int64_t at = kCode) {
    cpu68_TestPoke(at, bytes);
    cpu68_SetReg(cpu68_RegPC, at);
  }
  static t_MenuEvent menu(const std::string& item) {
    t_MenuEvent e;
    e.Kind = 3;
    e.MenuTitle = "Ausf\xC3\xBChrung";
    e.ItemTitle = item;
    return e;
  }
};

// The loop returns the number of instructions, not bytes: two NOPs and a STOP give 3, while the PC
// moves 4 bytes from $1000 to $1004. The counters are indexed by the first byte, so STOP shows up
// under its prefix 0x01.
TEST_F(Cpu68Run, RunEndsWhenRunningIsClearedAndCountsOpcodes) {
  place({0x00, 0x00, 0x01, 0x02});  // NOP, NOP, STOP
  EXPECT_EQ(cpu68_Run(), 3);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "cpu68_Run: _Core00 started", "cpu68_CMD00_102: _Core00 STOP at $1002",
                             "cpu68_CMD00_102: _Core00 stopped",
                             "cpu68_Run: _Core00 stopped on Running-Flag cleared"}));
  EXPECT_EQ(cpu68_OpcodeCounters[0x00], 2);
  EXPECT_EQ(cpu68_OpcodeCounters[0x01], 1);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 4);
  EXPECT_EQ(reg(cpu68_RegLevel), 1);
  EXPECT_FALSE(reg(cpu68_RegSR) & cpu68_SR_R);
}

// The instruction that clears Running is itself counted, so a program that is nothing but STOP
// returns 1, not 0.
TEST_F(Cpu68Run, RunExecutesAtLeastOneInstruction) {
  place(kStop);
  EXPECT_EQ(cpu68_Run(), 1);
}

// The failed fetch counts as one instruction and the STOP in the Illegal Instruction handler as
// the second, hence 2. That STOP leaves the last exception at -3, and the instruction register
// holds the address where it began.
TEST_F(Cpu68Run, FetchFailureIsIllegalInTheLoopsAndAddressErrorInStep) {
  place(kStop, handlerFor(0xFF90));
  // Needed because place() has just pointed the PC at the handler.
  cpu68_SetReg(cpu68_RegPC, kUnmapped);
  EXPECT_EQ(cpu68_Run(), 2);
  EXPECT_EQ(reg(cpu68_RegLastException), -3);
  EXPECT_EQ(reg(cpu68_RegInstruction), handlerFor(0xFF90));
  EXPECT_NE(out.text().find("Illegal Instruction at $0000000008000000, vector = $000000000000FF90"),
            std::string::npos);

  // Emptied so that front() below is the line of the step and not the start line of the run. The
  // step takes the exception but executes nothing of the handler, so the PC is still at the
  // handler's first byte.
  out.clear();
  cpu68_SetReg(cpu68_RegPC, kUnmapped);
  cpu68_Step();
  EXPECT_EQ(reg(cpu68_RegPC), handlerFor(0xFF80));
  EXPECT_EQ(out.lines().front(), "cpu68_Step: _Core00 PC = 08000000, Instruction = FF FF");
  EXPECT_NE(out.lines().back().find("Address Error"), std::string::npos);
}

// Each line shows the state before its instruction executes and prints two bytes from the PC
// whatever the instruction's length. The one-byte NOP at $1000 therefore appears as 00 01, and the
// 01 turns up again as the first byte of the STOP at $1001.
TEST_F(Cpu68Run, TraceLogsEachInstruction) {
  place({0x00, 0x01, 0x02});  // NOP, STOP
  EXPECT_EQ(cpu68_Trace(), 2);
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{
                "cpu68_Trace: _Core00 started",
                "cpu68_Trace: PC = 00001000, Instruction = 00 01, JSR/RTS Level = 1, SR = 82000000",
                "cpu68_Trace: PC = 00001001, Instruction = 01 02, JSR/RTS Level = 1, SR = 82000000",
                "cpu68_CMD00_102: _Core00 STOP at $1001", "cpu68_CMD00_102: _Core00 stopped",
                "cpu68_Trace: _Core00 stopped on Running-Flag cleared"}));
}

// The instruction that raises the exception is counted, so NOP plus the illegal opcode gives 2.
// The loop then ends without entering the handler's code and leaves Running set, unlike an end
// through STOP.
TEST_F(Cpu68Run, TraceAndCallStopAfterAnExceptionOrAReturnToLevelZero) {
  place({0x00, 0x20, 0x00});  // NOP, then an illegal opcode
  EXPECT_EQ(cpu68_Call(), 2);
  const std::vector<std::string> lines = out.lines();
  ASSERT_EQ(lines.size(), 3u);  // started, the exception's line, stopped
  EXPECT_EQ(lines[0], "cpu68_Call: _Core00 started");
  EXPECT_EQ(lines[2], "cpu68_Call: _Core00 stopped on exception");
  EXPECT_TRUE(took(0xFF90));
  EXPECT_TRUE(reg(cpu68_RegSR) & cpu68_SR_R);

  // A handler that leaves the level at 0 stops the loop "on RTS".
  out.clear();
  // Opcode 0x20 was illegal a moment ago, so replacing its table entry disturbs no real
  // instruction. The level is tested after the instruction, so the trace returns 1.
  cpu68_Handlers_Core00[0x20] = [] { cpu68_SetReg(cpu68_RegLevel, 0); };
  place({0x20, 0x00, 0x00});
  EXPECT_EQ(cpu68_Trace(), 1);
  EXPECT_EQ(out.lines().back(), "cpu68_Trace: _Core00 stopped on RTS");
}

TEST_F(Cpu68Run, StepRunsOneInstructionWithoutTouchingRunningOrCounters) {
  place({0x53, 0x07, 0x10});  // MOVE.W #7,R0
  // A nonzero value is planted so that the 0 expected below proves the step itself clears the last
  // exception.
  cpu68_SetReg(cpu68_RegLastException, 5);
  cpu68_Step();
  EXPECT_EQ(reg(0), 7);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
  EXPECT_FALSE(reg(cpu68_RegSR) & cpu68_SR_R);
  EXPECT_EQ(cpu68_OpcodeCounters[0x53], 0);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu68_Step: _Core00 PC = 00001000, Instruction = 53 07"});
}

// Two events are queued but the first run is limited to one instruction, so it takes NMI and
// leaves Stop pending. The second run takes Stop, whose hook clears Running, and ends after one
// instruction.
TEST_F(Cpu68Run, OneMenuEventPerInstructionReachesTheHook) {
  std::vector<std::string> taken;
  // The lambda holds the local vector by reference, so the hook must not be called once this test
  // body has ended.
  cpu68_MenuEventHook = [&] {
    taken.push_back(t_MenuEventCurrentCopy().ItemTitle);
    if (taken.back() == "Stop") cpu68_StopAllCores();
  };
  t_AppendMenuEvent(menu("NMI"));
  t_AppendMenuEvent(menu("Stop"));
  // The last byte, 0xFD, is -3 as a signed byte: from the end of the three-byte instruction at
  // $1003 it leads back to $1000, which is why the PC still equals kCode after both runs.
  place({0x06, 0x00, 0xFD});  // WAIT: a branch to itself
  EXPECT_EQ(cpu68_RunFor(1), 1);
  EXPECT_EQ(taken, std::vector<std::string>{"NMI"});
  EXPECT_TRUE(t_MenuEventPending.load());
  EXPECT_EQ(cpu68_Run(), 1);
  EXPECT_EQ(taken, (std::vector<std::string>{"NMI", "Stop"}));
  EXPECT_FALSE(t_MenuEventPending.load());
  EXPECT_EQ(reg(cpu68_RegPC), kCode);
}

// The program only branches to itself, so the window can be hidden only by the loop's own event
// handling. Nothing ends the program either, so the count equals the limit of 5.
TEST_F(Cpu68Run, AMouseClickOnACloseBoxHidesItsWindowWhileAProgramRuns) {
  platform_backend()->windowShow(9);
  ASSERT_TRUE(platform_backend()->windowVisible(9));
  t_Event click;
  click.Kind = 2;
  click.Window = 9;
  click.CloseBox = true;
  t_AppendMouseEvent(click);
  place({0x06, 0x00, 0xFD});
  EXPECT_EQ(cpu68_RunFor(5), 5);
  EXPECT_FALSE(platform_backend()->windowVisible(9));
  EXPECT_FALSE(t_MouseEventPending.load());
}

// Core number 4 is out of range and is refused with -1 before a start line is written.
// TraceCore(2) is expected to run core 0's program, as its start line names _Core00.
TEST_F(Cpu68Run, CoreNumberWrappers) {
  EXPECT_EQ(cpu68_RunCore(4), -1);
  EXPECT_EQ(cpu68_TraceCore(4), -1);
  EXPECT_EQ(cpu68_CallCore(4), -1);
  EXPECT_TRUE(out.lines().empty());
  place(kStop);
  EXPECT_EQ(cpu68_TraceCore(2), 1);
  EXPECT_EQ(out.lines().front(), "cpu68_Trace: _Core00 started");
  // The STOP before left the PC behind itself, so the program has to be placed again.
  place(kStop);
  EXPECT_EQ(cpu68_RunCore(0), 1);
}

// Core 2 takes Illegal Instruction for its first instruction; its handler
// is no instruction of core 2 either, so that core stops there.
TEST_F(Cpu68Run, CoresOneToThreeRaiseIllegalInstructionForEveryOpcode) {
  // Core 2 gets its own supervisor mode and stack, because the exception frame goes onto that
  // core's stack. The SP checked below is lower by 32, one frame, although two exceptions were
  // raised: the second is not taken and pushes nothing.
  cpu68_SetWord(2, cpu68_RegSR, cpu68_SR_S);
  cpu68_SetWord(2, cpu68_RegSP, 0x28000);
  place({0x13, 0x00}, handlerFor(0xFF90));  // a MOVE, which core 2 cannot execute
  cpu68_SetWord(2, cpu68_RegPC, 0x5000);
  // place() moved core 0's PC to the handler. Putting it back at kCode lets the last check show
  // that running core 2 leaves core 0 where it was.
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_RunCore(2), 2);
  EXPECT_EQ(cpu68_Word(2, cpu68_RegLastException), -3);
  EXPECT_EQ(cpu68_Word(2, cpu68_RegSP), 0x28000 - 32);
  EXPECT_EQ(cpu68_Word(2, cpu68_RegPC), handlerFor(0xFF90) + 2);
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{
                "cpu68_Run: _Core02 started",
                "cpu68_Exception: Illegal Instruction at $0000000000005000, vector = $000000000000FF90, PC = "
                "$0000005002, new PC = $"+ hexstring(hex10text, handlerFor(0xFF90)),
                "cpu68_Exception: _Core02 stopped: Illegal Instruction at $" + hex16(handlerFor(0xFF90)) +
                    " could not be taken, its handler raised it before one instruction completed.",
                "cpu68_Run: _Core02 stopped on Running-Flag cleared"}));
  EXPECT_EQ(reg(cpu68_RegPC), kCode);
}

TEST_F(Cpu68Run, IllegalIndexesRaiseIllegalInstruction) {
  std::vector<std::vector<uint8_t>> programs = {{0x41, 0x10}, {0xC6, 0x00}, {0xCA, 0x00},
                                                {0x01, 0x03}, {0x01, 0x0B}, {0x01, 0x0C},
                                                {0x01, 0xFF}, {0x01, 0x84}};
  // Bit 5 is set in 0x20-0x3F, 0x60-0x7F, 0xA0-0xBF and 0xE0-0xFF, which adds 128 opcodes to the
  // eight programs above.
  for (int op = 0; op < 256; ++op)
    if (op & 0x20) programs.push_back({static_cast<uint8_t>(op), 0x00});
  for (const auto& p : programs) {
    SCOPED_TRACE(testing::PrintToString(p));
    // Without a fresh core, the exception left by the previous program could satisfy the checks
    // for this one.
    resetCore();
    exec(p);
    EXPECT_EQ(reg(cpu68_RegLastException), -3);
    EXPECT_TRUE(took(0xFF90));
  }
}

TEST_F(Cpu68Run, NopIsOneByteLong) {
  place({0x00, 0x00, 0x01, 0x02});
  cpu68_Step();
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 1);
  cpu68_Step();
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 2);
}

// RESET takes its new PC from the vector at $FFF8. Of the status bits set here, S and R survive
// while E and the low four are cleared, and R3 keeps its 33.
TEST_F(Cpu68Run, ResetNeedsSupervisorModeAndKeepsRunning) {
  cpu68_TestPoke64(0xFFF8, 0x7000);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_R | cpu68_SR_E | 0xF);
  cpu68_SetReg(3, 33);
  exec({0x01, 0x04});
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | cpu68_SR_R);
  EXPECT_EQ(reg(cpu68_RegPC), 0x7000);
  EXPECT_EQ(reg(cpu68_RegSP), kStack);
  EXPECT_EQ(reg(3), 33);
  // The same again with Running clear: RESET preserves that bit and does not set it.
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
  exec({0x01, 0x04});
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S);

  userMode();
  exec({0x01, 0x04});
  EXPECT_EQ(reg(cpu68_RegLastException), -2);
  EXPECT_TRUE(took(0xFF88));
}

// The STOP line is written before the mode is tested, so it appears even though the instruction is
// refused.
TEST_F(Cpu68Run, StopInUserModeIsAPrivilegeViolation) {
  userMode();
  // Running has to be set beforehand, otherwise the check below could not tell a refused STOP from
  // one that cleared the bit.
  cpu68_SetReg(cpu68_RegSR, reg(cpu68_RegSR) | cpu68_SR_R);
  exec(kStop);
  EXPECT_TRUE(reg(cpu68_RegSR) & cpu68_SR_R);
  EXPECT_TRUE(took(0xFF88));
  const std::vector<std::string> lines = out.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "cpu68_CMD00_102: _Core00 STOP at $1000");
  EXPECT_EQ(lines[2], "cpu68_CMD00_102: _Core00 not in supervisor mode");
}

}  // namespace
}  // namespace tav
