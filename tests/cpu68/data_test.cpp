// Data movement: MOVE with its stack forms, CLR, EXG, SWAP, BSWAP, the sign
// extensions and LEA/PEA, each on registers and memory, with their flags
// and failures.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"

namespace tav {
namespace {

constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;

using Cpu68Data = Cpu68Test;

TEST_F(Cpu68Data, MoveWritesOnlyItsWidthAndSetsNAndZ) {
  struct Row {
    std::vector<uint8_t> code;
    uint64_t r1Before, r1After;
    int64_t flags;  // V and C were set before and stay
  };
  const Row rows[] = {
      {{0x13, 0x1F, 0x80, 0x11}, 0x1111111111111111, 0x1111111111111180, N | V | C},  // MOVE.B #$80,R1
      {{0x53, 0x00, 0x11}, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFF0000, Z | V | C},        // MOVE.W #0,R1
      {{0x93, 0x0F, 0x11}, 0, 0xFFFFFFFF, N | V | C},                                 // MOVE.L #-1,R1
      {{0xD3, 0x0F, 0x11}, 0, 0xFFFFFFFFFFFFFFFF, N | V | C},                         // MOVE.X #-1,R1
      {{0xD3, 0x4F, 0, 0, 0, 0, 0, 0, 0, 7, 0x11}, 0, 7, V | C},                     // MOVE.X #7,R1
  };
  for (const Row& r : rows) {
    resetCore();
    cpu68_SetReg(1, static_cast<int64_t>(r.r1Before));
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | V | C);
    exec(r.code);
    EXPECT_EQ(static_cast<uint64_t>(reg(1)), r.r1After);
    EXPECT_EQ(flags(), r.flags);
    EXPECT_EQ(reg(cpu68_RegPC), kCode + static_cast<int64_t>(r.code.size()));
  }
}

TEST_F(Cpu68Data, PushAndPopAreMovesThroughTheStackModes) {
  cpu68_SetReg(1, 0x1122334455667788);
  exec({0xD3, 0x11, 0x4E});  // PUSH.X R1 = MOVE.X R1,-(SP)
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 8);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), 0x1122334455667788);
  exec({0x93, 0x3E, 0x12});  // POP.L R2 = MOVE.L (SP)+,R2
  EXPECT_EQ(reg(2), 0x11223344);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 4);
  cpu68_SetReg(13, 0x2000);
  exec({0x53, 0x2F, 0xAB, 0xCD, 0x4D});  // PUSHD.W #$ABCD
  EXPECT_EQ(reg(13), 0x1FFE);
  EXPECT_EQ(mmu_GetWord(0x1FFE, 1), 0xABCD);
  exec({0x53, 0x3D, 0x13});  // POPD.W R3
  EXPECT_EQ(reg(3), 0xABCD);
  EXPECT_EQ(reg(13), 0x2000);
}

TEST_F(Cpu68Data, MoveIntoTheStatusWordFollowsItsRule) {
  cpu68_SetReg(1, 0x0F);  // S clear
  exec({0xD3, 0x11, 0x5E});  // MOVE.X R1,SR in supervisor mode
  EXPECT_EQ(reg(cpu68_RegSR), 0x0F);
  EXPECT_EQ(reg(cpu68_RegSP), kUserStack);
  EXPECT_EQ(out.lines().back(), "cpu68_SetResultExtendedNZ: Switching to User-Mode, PC = $1000");
  cpu68_SetReg(1, cpu68_SR_S);
  exec({0xD3, 0x11, 0x5E});  // the same from user mode
  EXPECT_EQ(reg(cpu68_RegLastException), -2);
  EXPECT_TRUE(took(0xFF88));
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), 0x0F);  // the SR saved in the frame
}

TEST_F(Cpu68Data, MoveToThePCDiscardsAndAFailedOperandRaises) {
  cpu68_SetReg(1, 5);
  exec({0x53, 0x11, 0x1F});  // MOVE.W R1,VOID
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
  EXPECT_EQ(flags(), 0);
  cpu68_SetReg(2, kUnmapped);
  exec({0x53, 0x11, 0x22});  // MOVE.W R1,(R2)
  EXPECT_TRUE(took(0xFF80));
  exec({0x53, 0x11, 0x02});  // a quick immediate as destination
  EXPECT_TRUE(took(0xFF90));
}

TEST_F(Cpu68Data, ClearKeepsTheBitsAboveItsWidth) {
  cpu68_SetReg(4, -1);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | N | V | C);
  exec({0x48, 0x14});  // CLR.W R4
  EXPECT_EQ(static_cast<uint64_t>(reg(4)), 0xFFFFFFFFFFFF0000);
  EXPECT_EQ(flags(), Z | V | C);
  cpu68_TestPoke64(0x200, -1);
  cpu68_SetReg(5, 0x200);
  exec({0xC8, 0x25});  // CLR.X (R5)
  EXPECT_EQ(cpu68_TestPeek64(0x200), 0);
}

TEST_F(Cpu68Data, ClearXReportsItsFailures) {
  exec({0xC8, 0x02});
  EXPECT_EQ(out.lines()[1], "cpu68_CMD00_C8: destination = Error = -3, address = -3");
  EXPECT_TRUE(took(0xFF90));
  out.clear();
  // A page that may be read but not written.
  mmu_SetEntry(0x50000 >> 16, (5 << 8) | mmu_PrivilegedRead | mmu_UserRead | mmu_KindCpu);
  cpu68_SetReg(5, 0x50000);
  exec({0xC8, 0x25});
  EXPECT_EQ(out.lines()[1], "cpu68_CMD00_C8: err = -2");
  EXPECT_TRUE(took(0xFF88));
}

TEST_F(Cpu68Data, ExchangeKeepsTheFlags) {
  cpu68_SetReg(1, 0x1111);
  cpu68_SetReg(2, 0x80002222);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | Z | C);
  exec({0x4E, 0x11, 0x12});  // EXG.W R1,R2
  EXPECT_EQ(reg(1), 0x2222);
  EXPECT_EQ(reg(2), 0x80001111);
  EXPECT_EQ(flags(), Z | C);
  exec({0xCE, 0x11, 0x11});  // EXG.X R1,R1
  EXPECT_EQ(reg(1), 0x2222);
  EXPECT_EQ(flags(), Z | C);
  // With memory.
  cpu68_TestPoke64(0x300, 0x0102030405060708);
  cpu68_SetReg(3, 0x300);
  exec({0x8E, 0x11, 0x23});  // EXG.L R1,(R3)
  EXPECT_EQ(mmu_GetLong(0x300, 1), 0x2222);
  EXPECT_EQ(reg(1), 0x01020304);
}

TEST_F(Cpu68Data, ExchangeMakesBothWritesAndRaisesTheFirstFailure) {
  mmu_SetEntry(0x50000 >> 16, (5 << 8) | mmu_PrivilegedRead | mmu_UserRead | mmu_KindCpu);
  cpu68_SetReg(1, 0x77);
  cpu68_SetReg(3, 0x50000);
  exec({0x0E, 0x11, 0x23});  // EXG.B R1,(R3): the write to (R3) fails, R1 still gets its byte
  EXPECT_EQ(reg(1), 0x00);
  EXPECT_TRUE(took(0xFF88));
}

// SWAP, BSWAP and the sign extensions rewrite one register in place.
TEST_F(Cpu68Data, SwapsAndSignExtensions) {
  struct Row {
    std::vector<uint8_t> code;
    uint64_t before, after;
    int64_t flags;
  };
  const Row rows[] = {
      {{0x1E, 0x11}, 0xFFFFFFFFFFFFFF1E, 0xFFFFFFFFFFFFFFE1, N},  // SWAP.B
      {{0x5E, 0x11}, 0x1234, 0x3412, 0},                          // SWAP.W
      {{0x9E, 0x11}, 0xAAAA00001111FFFF, 0xAAAA0000FFFF1111, N},  // SWAP.L
      {{0xDE, 0x11}, 0x0000000100000000, 0x0000000000000001, 0},  // SWAP.X
      {{0xDE, 0x11}, 0, 0, Z},                                    // SWAP.X of 0
      {{0x81, 0x11}, 0xFFFFFFFF11223380, 0xFFFFFFFF80332211, N},  // BSWAP.L
      {{0xC1, 0x11}, 0x0102030405060708, 0x0807060504030201, 0},  // BSWAP.X
      {{0x4F, 0x11}, 0x1234567800000080, 0x123456780000FF80, N},  // EXTB.W
      {{0x8F, 0x11}, 0x12345678FFFFFF7F, 0x123456780000007F, 0},  // EXTB.L
      {{0xCF, 0x11}, 0x0000000000000080, 0xFFFFFFFFFFFFFF80, N},  // EXTB.X
      {{0x91, 0x11}, 0xAAAAAAAA00008000, 0xAAAAAAAAFFFF8000, N},  // EXTW.L
      {{0xD1, 0x11}, 0x0000000000007FFF, 0x0000000000007FFF, 0},  // EXTW.X
      {{0x51, 0x11}, 0x0000000080000000, 0xFFFFFFFF80000000, N},  // EXTL.X
      {{0x51, 0x11}, 0x1111111100000000, 0, Z},                   // EXTL.X of 0
  };
  for (const Row& r : rows) {
    resetCore();
    cpu68_SetReg(1, static_cast<int64_t>(r.before));
    exec(r.code);
    EXPECT_EQ(static_cast<uint64_t>(reg(1)), r.after) << testing::PrintToString(r.code);
    EXPECT_EQ(flags(), r.flags);
  }
}

TEST_F(Cpu68Data, ExtendInMemoryReadsNarrowAndWritesWide) {
  cpu68_TestPoke(0x400, {0x80, 0x55, 0x55});
  cpu68_SetReg(1, 0x400);
  exec({0x4F, 0x21});  // EXTB.W (R1)
  EXPECT_EQ(mmu_GetWord(0x400, 1), 0xFF80);
  EXPECT_EQ(mmu_GetByte(0x402, 1), 0x55);
  EXPECT_EQ(flags(), N);
}

TEST_F(Cpu68Data, LoadEffectiveAddress) {
  cpu68_SetReg(2, 0x1230);
  exec({0x40, 0x62, 0x10, 0x13});  // LEA.X $10(R2),R3
  EXPECT_EQ(reg(3), 0x1240);
  EXPECT_EQ(flags(), 0);
  exec({0x40, 0x62, 0x10, 0xE4});  // LEA.X $10(R2),FP4
  EXPECT_EQ(reg(cpu68_RegFP0 + 4), 0x1240);
  exec({0x40, 0x62, 0x10, 0x4E});  // PEA.X $10(R2)
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 8);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), 0x1240);
  exec({0x40, 0x62, 0x10, 0x1F});  // LEA.X $10(R2),PC: a jump
  EXPECT_EQ(reg(cpu68_RegPC), 0x1240);
  exec({0x40, 0x62, 0x10, 0x5E});  // LEA.X $10(R2),SR
  EXPECT_TRUE(took(0xFF90));
  exec({0x40, 0x12, 0x13});  // a register as the address operand
  EXPECT_TRUE(took(0xFF90));
}

}  // namespace
}  // namespace tav
