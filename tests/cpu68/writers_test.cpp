// Conditions, the branches Bcc and DBcc, and the result writers: register
// and memory writes with their flags, the status-word rule with its lines,
// the arithmetic writer and the bit writer.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"

namespace tav {
namespace {

using Cpu68Writers = Cpu68Test;

TEST_F(Cpu68Writers, ConditionsFollowTheFlags) {
  constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;
  struct Row {
    int64_t flags;
    std::vector<int> trueConditions;  // all others are false
  };
  // Conditions pair up as 2k and 2k+1, and exactly one of each pair holds, so every row lists
  // eight numbers. Condition 12 holds when N equals V, and 14 also needs Z clear: N with V gives
  // 12 and 14, N alone gives 13 and 15.
  const Row rows[] = {
      {0, {0, 2, 5, 7, 8, 10, 12, 14}},
      {C, {0, 3, 5, 6, 8, 10, 12, 14}},
      {Z, {0, 2, 4, 6, 8, 10, 12, 15}},
      {N, {0, 2, 5, 7, 9, 10, 13, 15}},
      {V, {0, 2, 5, 7, 8, 11, 13, 15}},
      {N | V, {0, 2, 5, 7, 9, 11, 12, 14}},
      {N | Z | V | C, {0, 3, 4, 6, 9, 11, 12, 15}},
  };
  for (const Row& r : rows) {
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | r.flags);
    for (int c = 0; c < 16; ++c) {
      const bool expected = std::find(r.trueConditions.begin(), r.trueConditions.end(), c) !=
                            r.trueConditions.end();
      EXPECT_EQ(cpu68_TestCondition(c), expected ? 1 : 0) << "flags " << r.flags << " cond " << c;
    }
  }
  // Numbers just outside 0 to 15 give -3, which is neither of the two answers; a caller that only
  // tests for nonzero would take it as true.
  EXPECT_EQ(cpu68_TestCondition(16), -3);
  EXPECT_EQ(cpu68_TestCondition(-1), -3);
}

TEST_F(Cpu68Writers, BranchesTakeTheirDisplacementFromTheEndOfIt) {
  struct Row {
    int size;
    std::vector<uint8_t> disp;
    int64_t target;  // PC after a taken branch
  };
  // The displacement is signed and counts from the byte after it. 0xFD is -3 in one byte, so the
  // target is kCode + 1 - 3; the long 0xFFFFFFF0 is -16 after four bytes.
  const Row rows[] = {
      {cpu68_SizeB, {0xFD}, kCode + 1 - 3},
      {cpu68_SizeW, {0x01, 0x00}, kCode + 2 + 0x100},
      {cpu68_SizeL, {0xFF, 0xFF, 0xFF, 0xF0}, kCode + 4 - 16},
  };
  for (const Row& r : rows) {
    cpu68_TestPoke(kCode, r.disp);
    cpu68_SetReg(cpu68_RegPC, kCode);
    EXPECT_EQ(cpu68_Bcc(0, r.size, 1), 1);
    EXPECT_EQ(reg(cpu68_RegPC), r.target);
    cpu68_SetReg(cpu68_RegPC, kCode);
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
    EXPECT_EQ(cpu68_Bcc(4, r.size, 1), 0);  // EQ with Z clear: no branch
    // A branch not taken still steps over its displacement, or the next fetch would read the
    // displacement as code.
    EXPECT_EQ(reg(cpu68_RegPC), kCode + static_cast<int64_t>(r.disp.size()));
  }
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_Bcc(0, cpu68_SizeX, 1), -3);
  EXPECT_EQ(cpu68_Bcc(16, cpu68_SizeB, 1), -3);
  // A displacement that cannot be read raises its own code.
  cpu68_SetReg(cpu68_RegPC, kUnmapped);
  EXPECT_EQ(cpu68_Bcc(0, cpu68_SizeW, 1), -1);
}

// Condition 1, which is false in cpu68_TestCondition, makes cpu68_Bcc a call: it pushes eight
// bytes holding the address after the displacement, then branches.
TEST_F(Cpu68Writers, BsrPushesTheReturnAddressAndCountsTheLevel) {
  cpu68_TestPoke(kCode, {0x10});
  cpu68_SetReg(cpu68_RegPC, kCode);
  cpu68_SetReg(cpu68_RegLevel, 1);
  EXPECT_EQ(cpu68_Bcc(1, cpu68_SizeB, 1), 1);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 1 + 0x10);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 8);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), kCode + 1);
  EXPECT_EQ(reg(cpu68_RegLevel), 2);
  // A failed push returns the MMU's code with SP lowered, no branch.
  cpu68_SetReg(cpu68_RegSP, kUnmapped);
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_Bcc(1, cpu68_SizeB, 1), -1);
  EXPECT_EQ(reg(cpu68_RegSP), kUnmapped - 8);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 1);
  // The level is still the 2 left by the first call, so a push that fails is not counted.
  EXPECT_EQ(reg(cpu68_RegLevel), 2);
}

TEST_F(Cpu68Writers, DBccCountsDownInItsWidthAndKeepsOrClearsTheRest) {
  struct Row {
    int size;
    uint64_t before, after;
    bool branched;
  };
  // Only the low part of the given width counts down; the bits above it up to bit 31 stay, and
  // bits 32 to 63 become zero. The loop ends when the counter wraps to all ones: word 0x0000
  // becomes 0xFFFF and does not branch, while 0x0003 becomes 0x0002 and does.
  const Row rows[] = {
      {cpu68_SizeW, 0xFFFFFFFF00000000, 0x000000000000FFFF, false},
      {cpu68_SizeW, 0x1234567800050003, 0x0000000000050002, true},
      {cpu68_SizeB, 0xAAAAAAAA12345601, 0x0000000012345600, true},
      {cpu68_SizeB, 0x0000000012345600, 0x00000000123456FF, false},
      {cpu68_SizeL, 0xFFFFFFFF00000002, 0x0000000000000001, true},
  };
  for (const Row& r : rows) {
    cpu68_SetReg(2, static_cast<int64_t>(r.before));
    cpu68_TestPoke(kCode, be(0x10, cpu68_SizeBytes(r.size)));
    cpu68_SetReg(cpu68_RegPC, kCode);
    // The high digit of the operand picks the register and the low digit the condition. The result
    // is 0 whether the loop goes on or runs out, so only PC tells the two apart.
    EXPECT_EQ(cpu68_DBcc(0x21, r.size, 1), 0);  // R2, condition F
    EXPECT_EQ(static_cast<uint64_t>(reg(2)), r.after);
    EXPECT_EQ(reg(cpu68_RegPC), kCode + cpu68_SizeBytes(r.size) + (r.branched ? 0x10 : 0));
  }
  // A true condition ends the loop without touching the counter.
  cpu68_SetReg(2, 5);
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_DBcc(0x20, cpu68_SizeW, 1), 1);
  EXPECT_EQ(reg(2), 5);
  // SP and PC cannot count.
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_DBcc(0xE1, cpu68_SizeW, 1), -3);
}

TEST_F(Cpu68Writers, NZWritersReplaceTheirWidthAndSetNAndZ) {
  cpu68_SetReg(3, 0x1234);
  // N and bit 63 are set beforehand so that the check below can see the write clear both, while V
  // and C survive.
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_V | cpu68_SR_C | cpu68_SR_N | cpu68_SR_Bit63);
  EXPECT_EQ(cpu68_SetResultByteNZ(0x00, cpu68_RegisterLocation(3), 1), 0);
  EXPECT_EQ(reg(3), 0x1200);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | cpu68_SR_Z | cpu68_SR_V | cpu68_SR_C);

  cpu68_SetReg(4, -1);
  EXPECT_EQ(cpu68_SetResultWordNZ(0x8000, cpu68_RegisterLocation(4), 1), 0);
  // The low 16 bits become 0x8000 and the ones above stay set. N comes from bit 15, the top bit of
  // the written width, not from bit 63.
  EXPECT_EQ(reg(4), -1 & ~0x7FFF);
  EXPECT_EQ(flags(), cpu68_SR_N | cpu68_SR_V | cpu68_SR_C);
  EXPECT_EQ(cpu68_SetResultLongNZ(0x1, cpu68_RegisterLocation(4), 1), 0);
  EXPECT_EQ(static_cast<uint64_t>(reg(4)), 0xFFFFFFFF00000001);
  EXPECT_EQ(cpu68_SetResultExtendedNZ(0x5, cpu68_RegisterLocation(4), 1), 0);
  EXPECT_EQ(reg(4), 5);

  EXPECT_EQ(cpu68_SetResultLongNZ(0x80000000, 0x100, 1), 0);
  EXPECT_EQ(mmu_GetLong(0x100, 1), 0x80000000);
  EXPECT_EQ(flags() & (cpu68_SR_N | cpu68_SR_Z), cpu68_SR_N);

  // A failed memory write changes nothing.
  const int64_t sr = reg(cpu68_RegSR);
  // The zero would clear N and set Z, so an unchanged SR shows that the flags wait for the write
  // to succeed.
  EXPECT_EQ(cpu68_SetResultWordNZ(0, kUnmapped, 1), -1);
  EXPECT_EQ(reg(cpu68_RegSR), sr);
  // PC takes nothing and no flag.
  EXPECT_EQ(cpu68_SetResultExtendedNZ(0, cpu68_LocPC, 1), 0);
  EXPECT_EQ(reg(cpu68_RegPC), kCode);
  EXPECT_EQ(reg(cpu68_RegSR), sr);
}

TEST_F(Cpu68Writers, StatusWordRuleSwitchesToUserModeAndRefusesTheWayBack) {
  // The messages checked below take their PC from this register, not from cpu68_RegPC.
  cpu68_SetReg(cpu68_RegInstruction, 0x1A2B);
  // .B and .W replace the low bits without a check.
  EXPECT_EQ(cpu68_SetResultWordNZ(0x000F, cpu68_LocSR, 1), 0);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | 0xF);

  // The value lacks the S bit, so the processor leaves supervisor mode: the current SP is kept in
  // SSP and the user stack takes its place. SR holds the value as written, with no N or Z derived
  // from it.
  EXPECT_EQ(cpu68_SetResultLongNZ(0x00000001, cpu68_LocSR, 1), 0);
  EXPECT_EQ(reg(cpu68_RegSR), 1);
  EXPECT_EQ(reg(cpu68_RegSSP), kStack);
  EXPECT_EQ(reg(cpu68_RegSP), kUserStack);
  EXPECT_EQ(out.lines().back(), "cpu68_SetResultLongNZ: Switching to User-Mode, PC = $1A2B");

  out.clear();
  EXPECT_EQ(cpu68_SetResultExtendedNZ(cpu68_SR_S, cpu68_LocSR, 0), -2);
  EXPECT_EQ(reg(cpu68_RegSR), 1);
  EXPECT_EQ(out.lines(), std::vector<std::string>{
                             "cpu68_SetResultExtendedNZ: Privilege violation, PC = $1A2B"});
  // User mode may change the mask, R, E and the flags.
  EXPECT_EQ(cpu68_SetResultExtended(cpu68_SR_R | cpu68_SR_E | 6, cpu68_LocSR, 0), 0);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_R | cpu68_SR_E | 6);
  EXPECT_EQ(cpu68_SetResultBit(cpu68_SR_S, cpu68_LocSR, true, 0), -2);
  EXPECT_EQ(out.lines().back(), "cpu68_SetResultBit: _Core00 Privilege Violation, PC = $1A2B");
}

TEST_F(Cpu68Writers, NZVCClearsVAndCEvenWhenTheWriteFails) {
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | cpu68_SR_V | cpu68_SR_C);
  // N stays clear although 0x80 is negative as a byte: V and C are cleared before the write, N and
  // Z set only after it succeeds.
  EXPECT_EQ(cpu68_SetResultNZVC<cpu68_SizeB>(0x80, kUnmapped, false, false, 1), -1);
  EXPECT_EQ(flags(), 0);
  // The two booleans are the new V and C, in that order.
  EXPECT_EQ(cpu68_SetResultNZVC<cpu68_SizeB>(0x80, cpu68_RegisterLocation(0), true, false, 1), 0);
  EXPECT_EQ(flags(), cpu68_SR_N | cpu68_SR_V);
  EXPECT_EQ(cpu68_SetResultNZVC<cpu68_SizeX>(0, cpu68_RegisterLocation(0), false, true, 1), 0);
  EXPECT_EQ(flags(), cpu68_SR_Z | cpu68_SR_C);
}

TEST_F(Cpu68Writers, BitWriterStoresWholeWordsAndClearsTheLowByteOfSR) {
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | 0xFF);
  // N stays clear for a negative value, and the low byte of SR goes from 0xFF to zero.
  EXPECT_EQ(cpu68_SetResultBit(-2, cpu68_RegisterLocation(7), false, 1), 0);
  EXPECT_EQ(reg(7), -2);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S);
  // Z follows the boolean, not the stored value: 0x55 is nonzero and Z is still set.
  EXPECT_EQ(cpu68_SetResultBit(0x55, 0x200, true, 1), 0);
  EXPECT_EQ(cpu68_TestPeek64(0x200), 0x55);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | cpu68_SR_Z);
  // PC is refused with an error here, whereas the NZ writers return 0 and ignore it.
  EXPECT_EQ(cpu68_SetResultBit(1, cpu68_LocPC, true, 1), -3);
  // USP and word 39 take nothing, but the flags are set.
  EXPECT_EQ(cpu68_SetResultBit(1, cpu68_LocUSP, false, 1), 0);
  EXPECT_EQ(reg(cpu68_RegUSP), kUserStack);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S);
  // Z would be set by the true argument had the write succeeded; it stays clear.
  EXPECT_EQ(cpu68_SetResultBit(1, kUnmapped, true, 1), -1);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S);
}

}  // namespace
}  // namespace tav
