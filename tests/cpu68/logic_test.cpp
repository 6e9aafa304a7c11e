// Register lists (MOVEM, FPMOVEM), logic and bit instructions with the flag
// forms on SR, TAS, and the shifts and rotations.
#include <gtest/gtest.h>

#include <random>

#include "cpu68_fixture.h"

namespace tav {
namespace {

// The tests assemble instructions by hand, run them on core 0 and compare registers, memory, flags
// and printed lines with fixed expectations. Encodings are checked one at a time, except for the
// shifts, which are run from a table and then against formulas over random operands. The short
// flag names let an expected status read as a sum such as N | V.
constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;

using Cpu68Lists = Cpu68Test;
using Cpu68Logic = Cpu68Test;
using Cpu68Shifts = Cpu68Test;

// Four registers of 8 bytes move SP down by 32. In the list word, bit i stands for Ri, so $000F is
// R0-R3. The push has its list before the address byte, the pop after it.
TEST_F(Cpu68Lists, PushAndPopRestoreRegistersAndSP) {
  for (int i = 0; i < 4; ++i) cpu68_SetReg(i, 0x1111 * (i + 1));
  exec({0xD4, 0x00, 0x0F, 0x4E});  // PUSHM.X <R0-R3>
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 32);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), 0x1111);   // R0 at the highest address
  EXPECT_EQ(cpu68_TestPeek64(kStack - 32), 0x4444);  // R3 at the lowest
  // Cleared so that the pop has to bring the values back from the stack.
  for (int i = 0; i < 4; ++i) cpu68_SetReg(i, 0);
  exec({0xD5, 0x3E, 0x00, 0x0F});  // POPM.X <R0-R3>
  EXPECT_EQ(reg(cpu68_RegSP), kStack);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reg(i), 0x1111 * (i + 1));
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 4);
}

TEST_F(Cpu68Lists, PlainAddressingMovesUpwardAndKeepsTheRegister) {
  cpu68_SetReg(1, 0xAAAA);
  cpu68_SetReg(2, 0xBBBB);
  cpu68_SetReg(5, 0x600);
  // List $0006 has bits 1 and 2 set. The words land 2 bytes apart, lowest register first, and R5
  // stays because (R5) has no increment.
  exec({0x54, 0x00, 0x06, 0x25});  // MOVEM.W <R1,R2>,(R5)
  EXPECT_EQ(mmu_GetWord(0x600, 1), 0xAAAA);
  EXPECT_EQ(mmu_GetWord(0x602, 1), 0xBBBB);
  EXPECT_EQ(reg(5), 0x600);
}

TEST_F(Cpu68Lists, NarrowLoadsLogAndRefuseSPAndPC) {
  cpu68_TestPoke(0x600, {0x12, 0x34});
  cpu68_SetReg(5, 0x600);
  cpu68_SetReg(0, 0x7777);
  // List $C001 is bits 0, 14 and 15. R0 is loaded, while SP and PC are each refused with an
  // exception of their own, and the second refusal still happens after the first.
  exec({0x55, 0x25, 0xC0, 0x01});  // MOVEM.W (R5),<R0,SP,PC>
  EXPECT_EQ(reg(0), 0x1234);
  EXPECT_EQ(out.lines()[1], "MOVEM.W: $600 = $1234 --> R0");
  // Illegal Instruction twice: two frames.
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 64);
  EXPECT_EQ(reg(cpu68_RegLastException), -3);
}

TEST_F(Cpu68Lists, LongLoadOfPCIsAJump) {
  cpu68_TestPoke(0x600, be(0x2468, 4));
  cpu68_SetReg(5, 0x600);
  // List $8000 holds bit 15 alone, which is PC; the printed line calls it RF.
  exec({0x95, 0x25, 0x80, 0x00});
  EXPECT_EQ(reg(cpu68_RegPC), 0x2468);
  EXPECT_EQ(out.lines().back(), "MOVEM.L: $600 = $00002468 --> RF");
}

TEST_F(Cpu68Lists, AFailedElementEndsTheInstruction) {
  // R0 fills the last 8 bytes, so R1 would go to $4000000, just past the end, and raises the
  // exception.
  cpu68_SetReg(5, 0x3FFFFF8);  // the last 8 bytes of cpu_memory
  exec({0xD4, 0x00, 0x03, 0x35});  // MOVEM.X <R0,R1>,(R5)+
  EXPECT_TRUE(took(0xFF80));
  EXPECT_EQ(reg(5), 0x3FFFFF8 + 16);  // both steps were made
}

TEST_F(Cpu68Lists, FloatingPointListsAndTheirLines) {
  // The bit patterns of the doubles 1.0 and 2.0, distinct so that swapped registers would show.
  cpu68_SetReg(cpu68_RegFP0, 0x3FF0000000000000);
  cpu68_SetReg(cpu68_RegFP0 + 1, 0x4000000000000000);
  exec({0x01, 0x82, 0x00, 0x03, 0x4E});  // FPPUSHM <FP0,FP1>
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), 0x3FF0000000000000);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 16), 0x4000000000000000);
  EXPECT_EQ(out.lines()[1], "cpu68_CMD00_183: reglist = 3");
  EXPECT_EQ(out.lines()[2], "cpu68_CMD00_183: adrmode = 4E");
  cpu68_SetReg(cpu68_RegFP0, 0);
  cpu68_SetReg(cpu68_RegFP0 + 1, 0);
  out.clear();
  exec({0x01, 0x83, 0x3E, 0x00, 0x03});  // FPPOPM <FP0,FP1>
  EXPECT_EQ(reg(cpu68_RegFP0), 0x3FF0000000000000);
  EXPECT_EQ(reg(cpu68_RegFP0 + 1), 0x4000000000000000);
  EXPECT_EQ(reg(cpu68_RegSP), kStack);
  EXPECT_EQ(out.lines()[1], "cpu68_CMD00_184: adrmode = 3E");
  EXPECT_EQ(out.lines()[2], "cpu68_CMD00_184: reglist = 3");
  // The code after FPPOPM's is not an instruction and goes to the Illegal Instruction vector.
  exec({0x01, 0x84});
  EXPECT_TRUE(took(0xFF90));
}

TEST_F(Cpu68Logic, LogicKeepsVAndC) {
  cpu68_SetReg(0, 0x1234);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | V | C);
  // Only the low byte changes: $34 & $0F = $04, and the $12 above it stays. N and Z come from the
  // byte, V and C from before.
  exec({0x04, 0x1F, 0x0F, 0x10});  // AND.B #$0F,R0
  EXPECT_EQ(reg(0), 0x1204);
  EXPECT_EQ(flags(), V | C);
  exec({0x59, 0x2F, 0x80, 0x00, 0x10});  // OR.W #$8000,R0
  EXPECT_EQ(reg(0), 0x9204);
  EXPECT_EQ(flags(), N | V | C);
  exec({0xCD, 0x10, 0x10});  // EOR.X R0,R0
  EXPECT_EQ(reg(0), 0);
  EXPECT_EQ(flags(), Z | V | C);
}

TEST_F(Cpu68Logic, BitInstructions) {
  cpu68_SetReg(1, 0x08);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | 0xFF);
  // The bit number counts modulo 64, so 70 means 6 and $08 becomes $48. Z reports the bit as it
  // was before the change, and the other low status bits, all set beforehand, end up clear.
  exec({0x87, 0x1F, 70, 0x11, 0x12});  // BITSET.X #70,R1,R2: bit 6
  EXPECT_EQ(reg(2), 0x48);
  EXPECT_EQ(reg(cpu68_RegSR), cpu68_SR_S | Z);  // bit 6 of R1 was 0
  exec({0x47, 0x03, 0x11, 0x11});  // BITCLR.X #3,R1,R1
  EXPECT_EQ(reg(1), 0);
  EXPECT_EQ(flags(), 0);
  cpu68_TestPoke64(0x700, 0);
  cpu68_SetReg(5, 0x700);
  exec({0x07, 0x1F, 63, 0x25, 0x25});  // BITCHG.X #63,(R5),(R5)
  EXPECT_EQ(static_cast<uint64_t>(cpu68_TestPeek64(0x700)), 0x8000000000000000);
  cpu68_SetReg(0, -1);
  // Bit 63 is 1, so Z is clear; N stays clear too, although R0 is negative.
  exec({0xC7, 0x1F, 63, 0x10});  // BITTST.X #63,R0
  EXPECT_EQ(flags() & (N | Z), 0);
  exec({0x87, 0x1F, 70, 0x11, 0x1F});  // PC as destination
  EXPECT_TRUE(took(0xFF90));
}

TEST_F(Cpu68Logic, FlagFormsOnTheStatusWord) {
  userMode();
  // SETC is BITSET.X with the status register as both source and destination, here on bit 0.
  exec({0x87, 0x00, 0x5E, 0x5E});  // SETC
  EXPECT_EQ(reg(cpu68_RegSR), C);
  // Bit 31 is S. Setting it from user mode is a privilege violation, and the saved status still
  // shows only C.
  exec({0x87, 0x1F, 31, 0x5E, 0x5E});  // SETS in user mode
  EXPECT_TRUE(took(0xFF88));
  EXPECT_NE(out.text().find("cpu68_SetResultBit: _Core00 Privilege Violation, PC = $1000"), std::string::npos);
  EXPECT_EQ(cpu68_TestPeek64(kStack - 8), C);  // SR unchanged when the frame was saved
  out.clear();
  // The exception left its frame on the stack, so status and SP are put back before the next case.
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
  cpu68_SetReg(cpu68_RegSP, kStack);
  exec({0x47, 0x1F, 31, 0x5E, 0x5E});  // CLRS in supervisor mode
  EXPECT_EQ(reg(cpu68_RegSR), 0);
  EXPECT_EQ(reg(cpu68_RegSP), kUserStack);
  EXPECT_EQ(out.lines().back(), "cpu68_SetResultBit: _Core00 switching to User-Mode, PC = $1000");
}

TEST_F(Cpu68Logic, TestAndSet) {
  cpu68_TestPoke(0x800, {0x00});
  cpu68_SetReg(5, 0x800);
  // Flags describe the byte before bit 7 is set: $00 gives Z, and the second run finds $80 and
  // gives N.
  exec({0x11, 0x25});
  EXPECT_EQ(mmu_GetByte(0x800, 1), 0x80);
  EXPECT_EQ(flags(), Z);
  exec({0x11, 0x25});
  EXPECT_EQ(flags(), N);
  cpu68_SetReg(1, 0);
  // The flags are already set from R1 = 0 when the write fails, so Z shows despite the exception.
  exec({0x11, 0x11});  // a register has no address
  EXPECT_TRUE(took(0xFF80));
  EXPECT_EQ(flags(), Z);
}

TEST_F(Cpu68Shifts, Examples) {
  struct Row {
    const char* what;
    // Operation and size in one byte: $05 is ASL.B, $45 ASL.W.
    int opcode;
    // A small count is the operand byte itself; larger ones follow a $1F byte.
    std::vector<uint8_t> count;  // the source operand bytes
    uint64_t before;
    bool carry;
    uint64_t after;
    int64_t flags;
  };
  // A shift by 0 clears C, whereas RORC by 0 keeps it. V marks a change of the sign bit, as in $40
  // to $80.
  const Row rows[] = {
      {"ASL.B #1 of $40", 0x05, {0x01}, 0x40, false, 0x80, N | V},
      {"ASL.B #1 of $80", 0x05, {0x01}, 0x80, false, 0x00, Z | V | C},
      {"ASL.W #0", 0x45, {0x00}, 0x8001, true, 0x8001, N},
      {"ASR.B #3 of $F0", 0x10, {0x03}, 0xF0, false, 0xFE, N},
      {"ASR.B #9 of $80", 0x10, {0x1F, 9}, 0x80, false, 0xFF, N | C},
      {"LSR.L #1 of 1", 0x92, {0x01}, 1, false, 0, Z | C},
      {"LSR.X #64 is a count of 0", 0xD2, {0x1F, 64}, 5, true, 5, 0},
      {"ROLC.B #1 of $80", 0x1A, {0x01}, 0x80, false, 0x00, Z | V | C},
      {"ROLC.B #1 of 0 with C", 0x1A, {0x01}, 0x00, true, 0x01, 0},
      {"RORC.X #1 of 1 with C", 0xDB, {0x01}, 1, true, 0x8000000000000000, N | V | C},
      {"RORC.B #0 keeps C", 0x1B, {0x00}, 0x12, true, 0x12, C},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    resetCore();
    cpu68_SetReg(1, static_cast<int64_t>(r.before));
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | (r.carry ? C : 0));
    exec(cat({{static_cast<uint8_t>(r.opcode)}, r.count, {0x11}}));
    EXPECT_EQ(static_cast<uint64_t>(reg(1)), r.after);
    EXPECT_EQ(flags(), r.flags);
  }
}

TEST_F(Cpu68Shifts, ShiftsAgainstClosedForms) {
  // The fixed seed repeats the same operands in each run, so a failure can be reproduced.
  std::mt19937_64 random(5112);
  // The count comes from R2 and the value from R1; the leading 0 is replaced by each opcode below.
  cpu68_TestPoke(kCode, {0x00, 0x12, 0x11});
  for (int size : {cpu68_SizeB, cpu68_SizeW, cpu68_SizeL, cpu68_SizeX}) {
    const int w = 8 * cpu68_SizeBytes(size);
    const uint64_t m = w == 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1;
    for (int i = 0; i < 300; ++i) {
      // The random right shift varies the number of leading zeros, so small values occur as well
      // as large ones.
      const uint64_t v = random() >> (random() % 64);
      // Counts reach 71, past the modulo of 64: 64 to 71 must act like 0 to 7.
      const int n = static_cast<int>(random() % 72);
      const uint64_t d = v & m;
      const int k = n & 63;
      const bool top = (d >> (w - 1)) & 1;
      // ASL: zeros in; C the bit w-k; V when the top k+1 bits were not all equal.
      uint64_t r = k >= w ? 0 : (d << k) & m;
      bool c = k >= 1 && k <= w && ((d >> (w - k)) & 1);
      bool ov = false;
      if (k >= w) ov = d != 0;
      else if (k > 0) {
        // For a byte $40 and k = 1, $40 >> 6 = 1 is neither 0 nor 3, so V is set; $C0 gives 3 and
        // leaves it clear.
        const uint64_t topBits = d >> (w - 1 - k);
        const uint64_t allOnes = k + 1 == 64 ? ~uint64_t{0} : (uint64_t{1} << (k + 1)) - 1;
        ov = topBits != 0 && topBits != allOnes;
      }
      for (int op : {0x05, 0x12, 0x10}) {
        uint64_t expect = r;
        bool ec = c, ev = ov;
        if (op == 0x12) {  // LSR
          expect = k >= w ? 0 : d >> k;
          ec = k >= 1 && k <= w && ((d >> (k - 1)) & 1);
          ev = false;
        } else if (op == 0x10) {  // ASR
          // Sign-extends the operand to 64 bits: byte $F0 goes up by 56 and back down to -16.
          const int64_t sd = w == 64 ? static_cast<int64_t>(d) : static_cast<int64_t>(d << (64 - w)) >> (64 - w);
          expect = static_cast<uint64_t>(sd >> std::min(k, 63)) & m;
          // Once the count reaches the width, the last bit shifted out is a copy of the sign.
          ec = k == 0 ? false : k >= w ? top : ((d >> (k - 1)) & 1);
          ev = false;
        }
        cpu68_SetReg(1, static_cast<int64_t>(d));
        cpu68_SetReg(2, n);
        cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
        cpu68_TestPoke(kCode, {static_cast<uint8_t>(op | size)});
        cpu68_SetReg(cpu68_RegPC, kCode);
        cpu68_Step();
        const int64_t nz = (expect >> (w - 1)) & 1 ? N : expect == 0 ? Z : 0;
        ASSERT_EQ(static_cast<uint64_t>(reg(1)) & m, expect) << std::hex << op << " w " << std::dec << w << " n " << n;
        ASSERT_EQ(flags(), nz | (ev ? V : 0) | (ec ? C : 0)) << std::hex << op << " d " << d << std::dec << " w "
                                                             << w << " n " << n;
      }
    }
  }
}

}  // namespace
}  // namespace tav
