// Exceptions: masking of interrupts and internal faults, the frame, the
// switch from user to supervisor mode, a failed frame write diverting to
// the hardware vector, and the exact log lines; the copies of cores 1-3.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"
#include "tools/numbers.h"

namespace tav {
namespace {

using Cpu68Exceptions = Cpu68Test;

TEST_F(Cpu68Exceptions, VectorsAndNames) {
  struct Row {
    int64_t n;
    int64_t vector;
    const char* name;
  };
  const Row rows[] = {
      {0, 0xFF00, "TRAP #0"},          {15, 0xFF78, "TRAP #15"},
      {16, 0xFE00, "Interrupt #0, Mask #0"}, {47, 0xFEF8, "Interrupt #31, Mask #0"},
      {-1, 0xFF80, "Address Error"},    {-2, 0xFF88, "Privilege Violation"},
      {-3, 0xFF90, "Illegal Instruction"}, {-4, 0xFF98, "Division By Zero"},
      {-5, 0xFFA0, "MMU Exception"},    {-6, 0xFFA8, "GPU Exception"},
      {48, 0xFFF0, "Hardware Exception"}, {-7, 0xFFF0, "Hardware Exception"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    resetCore();
    out.clear();
    cpu68_SetReg(cpu68_RegInstruction, 0x1000);
    cpu68_SetReg(cpu68_RegPC, 0x1004);
    cpu68_Exception(r.n);
    EXPECT_EQ(reg(cpu68_RegLastException), r.n);
    EXPECT_EQ(reg(cpu68_RegPC), handlerFor(r.vector));
    const std::string line = std::string("cpu68_Exception: ") + r.name +
                             " at $0000000000001000, vector = $" + hex16(r.vector) +
                             ", PC = $0000001004, new PC = $" + hexstring(hex10text, handlerFor(r.vector));
    EXPECT_EQ(out.lines(), std::vector<std::string>{line});
  }
}

TEST_F(Cpu68Exceptions, FrameOnTheSupervisorStack) {
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_R | cpu68_SR_E | 5);
  cpu68_SetReg(cpu68_RegInstruction, 0x1000);
  cpu68_SetReg(cpu68_RegPC, 0x1006);
  cpu68_SetReg(cpu68_RegLevel, 3);
  cpu68_Exception(2);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 32), 0x1000);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 24), 0x1006);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 16), kStack);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), cpu68_SR_S | cpu68_SR_R | cpu68_SR_E | 5);
  // R, E, the mask, the flags and the level stay.
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | cpu68_SR_R | cpu68_SR_E | 5);
  EXPECT_EQ(reg(cpu68_RegLevel), 3);
}

TEST_F(Cpu68Exceptions, FromUserModeTheStacksSwitch) {
  cpu68_SetReg(cpu68_RegSR, 0);
  cpu68_SetReg(cpu68_RegSP, 0x9000);
  cpu68_SetReg(cpu68_RegSSP, kStack);
  cpu68_Exception(-3);
  EXPECT_EQ(reg(cpu68_RegUSP), 0x9000);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 16), 0x9000);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), 0);  // the SR of user mode
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S);
  EXPECT_EQ(out.lines().front(), "cpu68_Exception: Switching to supervisor mode.");
}

TEST_F(Cpu68Exceptions, MaskingLeavesEverythingButTheLog) {
  struct Row {
    int64_t n;
    int64_t mask;
    bool e;
    const char* maskedLine;  // nullptr: taken
  };
  const Row rows[] = {
      {21, 5, false, nullptr},
      {21, 6, false, "cpu68_Exception: Interrupt #5 (masked) at $0000000000001000"},
      {47, 31, false, nullptr},
      {-3, 0, true, "cpu68_Exception: Exception #3 (masked) at $0000000000001000"},
      {-7, 0, true, "cpu68_Exception: Exception #7 (masked) at $0000000000001000"},
      {-7, 0, false, nullptr},
      {48, 31, true, nullptr},
      {3, 31, true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    resetCore();
    out.clear();
    const int64_t sr = cpu68_SR_S | (r.mask << 26) | (r.e ? cpu68_SR_E : 0);
    cpu68_SetReg(cpu68_RegSR, sr);
    cpu68_SetReg(cpu68_RegInstruction, 0x1000);
    cpu68_SetReg(cpu68_RegLastException, 99);
    cpu68_Exception(r.n);
    if (r.maskedLine) {
      EXPECT_EQ(out.lines(), std::vector<std::string>{r.maskedLine});
      EXPECT_EQ(reg(cpu68_RegLastException), 99);
      EXPECT_EQ(reg(cpu68_RegPC), kCode);
      EXPECT_EQ(reg(cpu68_RegSP), kStack);
    } else {
      EXPECT_EQ(reg(cpu68_RegLastException), r.n);
      EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);
    }
  }
}

TEST_F(Cpu68Exceptions, AFailedFrameWriteDivertsToTheHardwareVector) {
  cpu68_SetReg(cpu68_RegSP, kUnmapped);
  cpu68_SetReg(cpu68_RegInstruction, 0x1000);
  cpu68_Exception(-4);
  const std::vector<std::string> lines = out.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "cpu68_Exception: SR could not be saved on the stack.");
  EXPECT_EQ(lines[1], "cpu68_Exception: SP could not be saved on the stack.");
  EXPECT_EQ(lines[2], "cpu68_Exception: PC could not be saved on the stack.");
  EXPECT_EQ(lines[3], "cpu68_Exception: Instruction address could not be saved on the stack.");
  EXPECT_NE(lines[4].find("Division By Zero at $0000000000001000, vector = $000000000000FFF0"),
            std::string::npos);
  EXPECT_EQ(reg(cpu68_RegPC), handlerFor(0xFFF0));
  EXPECT_EQ(reg(cpu68_RegSP), kUnmapped - 32);
}

TEST_F(Cpu68Exceptions, AnUnreadableVectorLeavesPCNegative) {
  mmu_SetEntry(0, 0);  // the page of the vectors unmapped
  cpu68_Exception(-3);
  EXPECT_EQ(reg(cpu68_RegPC), -1);
}

TEST_F(Cpu68Exceptions, EachCoreHasItsOwnRoutine) {
  cpu68_SetWord(2, cpu68_RegSR, cpu68_SR_S);
  cpu68_SetWord(2, cpu68_RegSP, 0x28000);
  cpu68_Exception_Core02(-3);
  EXPECT_EQ(cpu68_Word(2, cpu68_RegPC), handlerFor(0xFF90));
  EXPECT_EQ(cpu68_Word(2, cpu68_RegSP), 0x28000 - 32);
  EXPECT_EQ(cpu68_Word(2, cpu68_RegLastException), -3);
  EXPECT_EQ(reg(cpu68_RegPC), kCode);
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
}

}  // namespace
}  // namespace tav
