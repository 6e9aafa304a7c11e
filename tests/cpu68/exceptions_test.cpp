// Exceptions: masking of interrupts and internal faults, the frame, the
// switch from user to supervisor mode, the stop of a core whose exception
// cannot be taken, and the exact log lines; the copies of cores 1-3.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"
#include "tools/numbers.h"

namespace tav {
namespace {

class Cpu68Exceptions : public Cpu68Test {
 protected:
  // The lines of the processor, without the memory's own about a failed access.
  std::vector<std::string> ownLines() const {
    std::vector<std::string> lines;
    for (const std::string& l : out.lines())
      if (l.rfind("mmu_", 0) != 0) lines.push_back(l);
    return lines;
  }
};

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

// A frame that does not fit on the stack: the core stops where it was,
// with one line and R clear; the stack pointers and word 38 stay.
TEST_F(Cpu68Exceptions, AFrameThatCannotBeSavedStopsTheCore) {
  struct Row {
    const char* what;
    int64_t sr;
    int64_t sp;
    int64_t ssp;
  };
  const Row rows[] = {
      {"supervisor stack unmapped", cpu68_SR_S | cpu68_SR_R, kUnmapped, 0},
      {"two words fit, the third wraps below 0", cpu68_SR_S | cpu68_SR_R, 0x10, 0},
      {"from user mode, its supervisor stack unmapped", cpu68_SR_R, kUserStack, kUnmapped},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    resetCore();
    cpu68_SetReg(cpu68_RegSR, r.sr);
    cpu68_SetReg(cpu68_RegSP, r.sp);
    cpu68_SetReg(cpu68_RegSSP, r.ssp);
    cpu68_SetReg(cpu68_RegInstruction, 0x1000);
    cpu68_SetReg(cpu68_RegPC, 0x1004);
    cpu68_SetReg(cpu68_RegLastException, 7);
    cpu68_Exception(-4);
    EXPECT_EQ(ownLines(), std::vector<std::string>{"cpu68_Exception: _Core00 stopped: Division By Zero at "
                                                   "$0000000000001000 could not be taken, its frame could not "
                                                   "be saved on the stack."});
    EXPECT_EQ(reg(cpu68_RegSR), r.sr & ~cpu68_SR_R);
    EXPECT_EQ(reg(cpu68_RegSP), r.sp);
    EXPECT_EQ(reg(cpu68_RegSSP), r.ssp);
    EXPECT_EQ(reg(cpu68_RegUSP), kUserStack);
    EXPECT_EQ(reg(cpu68_RegPC), 0x1004);
    EXPECT_EQ(reg(cpu68_RegLastException), 7);
  }
}

// A fault of the first instruction of the handler just entered stops the
// core in the loop; a TRAP there, or a fault once one instruction of the
// handler completed, is taken as before.
TEST_F(Cpu68Exceptions, AHandlerThatFaultsAtOnceStopsItsCore) {
  const std::vector<uint8_t> kIllegal = {0x20, 0x00};
  const std::vector<uint8_t> kStop = {0x01, 0x02};
  struct Row {
    const char* what;
    std::vector<uint8_t> handler;  // at the Illegal Instruction vector's handler
    bool vectorReadable;
    int64_t instructions;
    std::string stopLine;  // "" when the core goes on to the STOP
  };
  const std::string illegalAtHandler = "cpu68_Exception: _Core00 stopped: Illegal Instruction at $" +
                                       hex16(handlerFor(0xFF90)) +
                                       " could not be taken, its handler raised it before one instruction completed.";
  const Row rows[] = {
      {"illegal word at the handler", kIllegal, true, 2, illegalAtHandler},
      {"unreadable vector", kStop, false, 2,
       "cpu68_Exception: _Core00 stopped: Illegal Instruction at $FFFFFFFFFFFFFFFF could not be taken, its "
       "handler raised it before one instruction completed."},
      // Each entry completes the NOP: taken again and again, up to the bound.
      {"a NOP first, then the illegal word", cat({{0x00}, kIllegal}), true, 100, ""},
      {"TRAP #1 first", {0x01, 0x00, 0x01}, true, 3, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    resetCore();
    cpu68_TestPoke(kCode, kIllegal);
    cpu68_TestPoke(handlerFor(0xFF08), kStop);  // TRAP #1's handler
    cpu68_TestPoke(handlerFor(0xFF90), r.handler);
    if (!r.vectorReadable) cpu68_TestPoke64(0xFF90, -1);
    out.clear();
    EXPECT_EQ(cpu68_RunFor(100), r.instructions);
    EXPECT_FALSE(reg(cpu68_RegSR) & cpu68_SR_R);
    const std::vector<std::string> lines = ownLines();
    if (r.stopLine.empty()) {
      EXPECT_EQ(out.text().find("stopped: "), std::string::npos) << out.text();
    } else {
      ASSERT_EQ(lines.size(), 4u) << out.text();  // started, the first entry, the stop, stopped
      EXPECT_EQ(lines[2], r.stopLine);
      EXPECT_EQ(reg(cpu68_RegLastException), -3);
      EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);
    }
  }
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
