// Program flow: JSR, JMP and the returns with the call depth, the trace and
// call loops stopping on the return, LINK and UNLINK, TRAP, RTE back to
// user mode, COP, RTR and SETcc.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"

namespace tav {
namespace {

constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;

class Cpu68Flow : public Cpu68Test {
 protected:
  void place(int64_t at, const std::vector<uint8_t>& bytes) { cpu68_TestPoke(at, bytes); }
  void step() { cpu68_Step(); }
};

TEST_F(Cpu68Flow, CallAndReturn) {
  place(kCode, {0x80, 0xBE, 0x20, 0x00});  // JSR $2000
  place(0x2000, {0x01, 0x07});             // RTS
  cpu68_SetReg(cpu68_RegLevel, 1);
  step();
  EXPECT_EQ(reg(cpu68_RegPC), 0x2000);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 8);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), kCode + 4);
  EXPECT_EQ(reg(cpu68_RegLevel), 2);
  step();
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 4);
  EXPECT_EQ(reg(cpu68_RegSP), kStack);
  EXPECT_EQ(reg(cpu68_RegLevel), 1);
}

TEST_F(Cpu68Flow, ReturnAndDeallocate) {
  place(kCode, {0x80, 0xBE, 0x20, 0x00});
  place(0x2000, {0x01, 0x09, 0x00, 0x10});  // RTD #16
  step();
  step();
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 4);
  EXPECT_EQ(reg(cpu68_RegSP), kStack + 16);
}

TEST_F(Cpu68Flow, JumpAndFailedCalls) {
  place(kCode, {0xC0, 0xBE, 0x30, 0x00});  // JMP $3000
  step();
  EXPECT_EQ(reg(cpu68_RegPC), 0x3000);
  // A push or pop on an unmapped stack: Address Error, whose frame cannot
  // be saved there either, so the core stops; SP moved all the same, the
  // depth unchanged.
  cpu68_SetReg(cpu68_RegLevel, 1);
  cpu68_SetReg(cpu68_RegSP, kUnmapped);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_R);
  exec({0x80, 0xBE, 0x20, 0x00});
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
  EXPECT_EQ(reg(cpu68_RegSP), kUnmapped - 8);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S);
  EXPECT_NE(out.text().find("_Core00 stopped: Address Error at $0000000000001000 could not be taken"),
            std::string::npos);
  cpu68_SetReg(cpu68_RegSP, kUnmapped);
  exec({0x01, 0x07});  // RTS
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
  EXPECT_EQ(reg(cpu68_RegSP), kUnmapped + 8);
  EXPECT_EQ(reg(cpu68_RegLevel), 1);
}

TEST_F(Cpu68Flow, TraceAndCallStopOnTheFinalReturn) {
  cpu68_SetReg(cpu68_RegSP, kStack - 8);
  cpu68_TestPoke64(kStack - 8, 0x5000);  // the caller's return address
  place(kCode, {0x01, 0x07});
  EXPECT_EQ(cpu68_Trace(), 1);
  EXPECT_EQ(out.lines().back(), "cpu68_Trace: _Core00 stopped on RTS");
  EXPECT_EQ(reg(cpu68_RegPC), 0x5000);

  // A subroutine inside returns to level 1 and the call goes on.
  out.clear();
  cpu68_SetReg(cpu68_RegSP, kStack - 8);
  place(kCode, {0x80, 0xBE, 0x20, 0x00, 0x01, 0x07});
  place(0x2000, {0x01, 0x07});
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_Call(), 3);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"cpu68_Call: _Core00 started",
                                                   "cpu68_Call: _Core00 stopped on RTS"}));
}

TEST_F(Cpu68Flow, TrapZeroDoesNotStopTraceButTrapOneDoes) {
  place(kCode, {0x01, 0x00, 0x00});            // TRAP #0
  place(handlerFor(0xFF00), {0x01, 0x00, 0x01});  // TRAP #1
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_Trace(), 2);
  EXPECT_EQ(out.lines().back(), "cpu68_Trace: _Core00 stopped on exception");
  EXPECT_EQ(reg(cpu68_RegLastException), 1);
  EXPECT_NE(out.text().find("cpu68_CMD00_100: TRAP #0\n"), std::string::npos);
  exec({0x01, 0x00, 16});
  EXPECT_TRUE(took(0xFF90));
}

TEST_F(Cpu68Flow, TrapFromUserModeAndReturnFromException) {
  userMode();
  place(kCode, {0x01, 0x00, 0x03});              // TRAP #3
  place(handlerFor(0xFF18), {0x01, 0x08});       // RTE
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_R | C);
  step();
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | cpu68_SR_R | C);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);
  step();
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_R | C);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
  EXPECT_EQ(reg(cpu68_RegSP), kUserStack);
  EXPECT_EQ(reg(cpu68_RegSSP), kStack);
  EXPECT_EQ(out.lines().back(), "RTE: PC = 0000000000001003, SP = 0000000000030000, SR = 0000000002000001");
  // RTE itself needs supervisor mode.
  exec({0x01, 0x08});
  EXPECT_TRUE(took(0xFF88));
}

TEST_F(Cpu68Flow, ReturnWithFlagsInAnyMode) {
  for (bool user : {false, true}) {
    resetCore();
    if (user) userMode();
    cpu68_SetReg(cpu68_RegSR, reg(cpu68_RegSR) | N | Z | V);
    const int64_t sp = reg(cpu68_RegSP);
    place(sp - 10, {0x00, 0x01});
    cpu68_TestPoke64(sp - 8, 0x2222);
    cpu68_SetReg(cpu68_RegSP, sp - 10);
    exec({0x01, 0x0A});  // RTR
    EXPECT_EQ(flags(), C);
    EXPECT_EQ(reg(cpu68_RegPC), 0x2222);
    EXPECT_EQ(reg(cpu68_RegSP), sp);
    EXPECT_EQ(out.lines().back(), std::string("RTR: PC = $0000000000002222, CCR = $0001, SR = $") +
                                      (user ? "0000000000000001" : "0000000080000001"));
  }
}

TEST_F(Cpu68Flow, LinkAndUnlink) {
  cpu68_SetReg(5, 0x5555);
  exec({0x01, 0x05, 0x1F, 32, 0xE5});  // LINK #32 with stack SP, frame R5
  EXPECT_EQ(reg(5), kStack - 32);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 40), kStack);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 48), 0x5555);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 48);
  exec({0x01, 0x06, 0xE5});  // UNLINK
  EXPECT_EQ(reg(5), 0x5555);
  EXPECT_EQ(reg(cpu68_RegSP), kStack);
  for (uint8_t bad : {0x55, 0xF0, 0x1E}) {
    resetCore();
    exec({0x01, 0x05, 0x1F, 32, bad});
    EXPECT_TRUE(took(0xFF90)) << int(bad);
    EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);  // only the frame of the exception
    resetCore();
    exec({0x01, 0x06, bad});
    EXPECT_TRUE(took(0xFF90)) << int(bad);
  }
}

TEST_F(Cpu68Flow, CopCallsTheHookInSupervisorModeOnly) {
  std::vector<int64_t> calls;
  cpu68_COPHook = [&](int64_t core) { calls.push_back(core); };
  exec({0x01, 0x01, 0x42});
  EXPECT_EQ(calls, std::vector<int64_t>{0});
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 2);  // the hook reads its command byte itself
  userMode();
  exec({0x01, 0x01, 0x42});
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(took(0xFF88));
}

TEST_F(Cpu68Flow, SetConditionStoresAByte) {
  cpu68_SetReg(1, 0x1234);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | Z);
  exec({0x0F, 0x01, 0x11});  // SF R1
  EXPECT_EQ(reg(1), 0x1200);
  exec({0x0F, 0x04, 0x11});  // SEQ R1
  EXPECT_EQ(reg(1), 0x12FF);
  EXPECT_EQ(flags(), Z);
  cpu68_SetReg(5, 0x900);
  exec({0x0F, 0x00, 0x25});  // ST (R5)
  EXPECT_EQ(mmu_GetByte(0x900, 1), 0xFF);
  exec({0x0F, 0x00, 0x5E});  // SR as destination
  EXPECT_TRUE(took(0xFF90));
  exec({0x0F, 0x00, 0x1E});  // SP as destination
  EXPECT_TRUE(took(0xFF90));
  exec({0x0F, 0x10, 0x11});  // condition 16
  EXPECT_TRUE(took(0xFF90));
}

}  // namespace
}  // namespace tav
