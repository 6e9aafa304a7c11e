// Integer arithmetic: the examples of ADD, ADDC, SUB, SUBC, CMP, NEG, TST,
// MULS, MULU, DIVS and DIVU, their log lines, and randomised differential
// checks of results and flags at all four widths against 128-bit reference
// arithmetic (fixed seed, bounded count).
#include <gtest/gtest.h>

#include <random>

#include "cpu68_fixture.h"

namespace tav {
namespace {

// Runs single arithmetic instructions on the emulated core and compares registers and flags with
// hand-worked rows or with results computed in 128 bits. Operands and SR are loaded first, exec
// then places the bytes and steps the core once, and the test reads back what changed. The helpers
// at the top form the reference model: they cut a value to its width, give it a sign and derive N,
// Z and V from the exact result. The core is shared state and destinations are overwritten, so
// operands are loaded again before they are reused.
constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;
constexpr int kSizes[] = {cpu68_SizeB, cpu68_SizeW, cpu68_SizeL, cpu68_SizeX};

int bitsOf(int size) { return 8 * cpu68_SizeBytes(size); }
// The widest size is a case of its own because shifting a 64-bit value by 64 is undefined in C++.
// For a byte the formula gives (1 << 8) - 1 = 0xFF.
uint64_t maskOf(int size) { return size == cpu68_SizeX ? ~uint64_t{0} : (uint64_t{1} << bitsOf(size)) - 1; }
__int128 signedOf(uint64_t v, int size) {
  const int w = bitsOf(size);
  v &= maskOf(size);
  // Moves the operand's sign bit up to bit 63 and shifts back arithmetically, which copies it into
  // the upper bits: byte 0xFE becomes 0xFE00000000000000 and then -2.
  return w == 64 ? static_cast<__int128>(static_cast<int64_t>(v))
                 : static_cast<__int128>(static_cast<int64_t>(v << (64 - w)) >> (64 - w));
}
bool fitsSigned(__int128 v, int size) {
  const int w = bitsOf(size);
  // For a byte the limits are -128 and 127, so the exact sum $7F + 1 = 128 falls outside and the
  // reference expects V.
  const __int128 lo = -(static_cast<__int128>(1) << (w - 1)), hi = (static_cast<__int128>(1) << (w - 1)) - 1;
  return v >= lo && v <= hi;
}
int64_t nzOf(uint64_t r, int size) {
  r &= maskOf(size);
  // N and Z exclude each other. The value was cut to its width first, so 0x100 counts as zero for
  // a byte.
  return (r >> (bitsOf(size) - 1)) & 1 ? N : r == 0 ? Z : 0;
}

class Cpu68Arith : public Cpu68Test {
 protected:
  // Runs the instruction with R2 as the first operand, R1 (and R3) after it.
  void run(int opcode, uint64_t r1, uint64_t r2, bool carry, bool threeOperands = false, uint64_t r3 = 0) {
    cpu68_SetReg(1, static_cast<int64_t>(r1));
    cpu68_SetReg(2, static_cast<int64_t>(r2));
    cpu68_SetReg(3, static_cast<int64_t>(r3));
    // Writing SR whole drops the flags of the previous instruction, so run can be called in a loop
    // without resetCore.
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | (carry ? C : 0));
    if (threeOperands) exec({static_cast<uint8_t>(opcode), 0x12, 0x11, 0x13});
    else exec({static_cast<uint8_t>(opcode), 0x12, 0x11});
  }
  uint64_t r(int i) const { return static_cast<uint64_t>(reg(i)); }
};

TEST_F(Cpu68Arith, Examples) {
  struct Row {
    const char* what;
    int opcode;
    uint64_t r1, r2;
    bool carry;
    uint64_t result;  // R1 afterwards
    int64_t flags;
  };
  // The SUBC.W row computes 0x1234 - 0x1234 - 1 = -1, which is 0xFFFF with a borrow: N and C, but
  // no V because -1 fits a word.
  const Row rows[] = {
      {"ADD.B $7F + 1", 0x02, 0x7F, 1, false, 0x80, N | V},
      {"ADD.X all ones + 1", 0xC2, ~uint64_t{0}, 1, false, 0, Z | C},
      {"ADDC.B with C: $FF + 0", 0x03, 0xFF, 0, true, 0, Z | C},
      {"SUBC.W with C, equal operands", 0x5D, 0x1234, 0x1234, true, 0xFFFF, N | C},
      {"SUB.L 0 - 1", 0x9C, 0, 1, false, 0xFFFFFFFF, N | C},
      {"SUB.B keeps the other bits", 0x1C, 0xAB00, 1, false, 0xABFF, N | C},
      {"NEG.B $80 keeps V and C", 0x18, 0x80, 0, true, 0x80, N | C},
      {"NEG.W 1", 0x58, 1, 0, false, 0xFFFF, N},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    resetCore();
    // Masking with 0x1F drops the size bits, so 0x18 and 0x58 both match. With run's bytes NEG
    // would take 0x12, that is R2, as its operand.
    if ((row.opcode & 0x1F) == 0x18) {  // NEG has one operand: R1
      cpu68_SetReg(1, static_cast<int64_t>(row.r1));
      cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | (row.carry ? C : 0));
      exec({static_cast<uint8_t>(row.opcode), 0x11});
    } else {
      run(row.opcode, row.r1, row.r2, row.carry);
    }
    EXPECT_EQ(r(1), row.result);
    EXPECT_EQ(flags(), row.flags);
  }
}

TEST_F(Cpu68Arith, CompareAndTestSetFlagsOnly) {
  // CMP.B #5,R0 with R0 = 3: N and C set, R0 unchanged.
  cpu68_SetReg(0, 3);
  exec({0x09, 0x05, 0x10});
  EXPECT_EQ(reg(0), 3);
  EXPECT_EQ(flags(), N | C);
  // The difference 3 - 5 = -2 is left in the scratch word as 0xFE; the randomised test reads the
  // result of CMP from there too.
  EXPECT_EQ(reg(cpu68_RegScratch) & 0xFF, 0xFE);
  // TST.X of 0 sets Z, leaves V and C; TST.B keeps the upper bits of word 39.
  cpu68_SetReg(cpu68_RegScratch, 0x1111111111111111);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | V | C | N);
  cpu68_SetReg(4, 0x80);
  exec({0x1F, 0x14});
  EXPECT_EQ(static_cast<uint64_t>(reg(cpu68_RegScratch)), 0x1111111111111180);
  EXPECT_EQ(flags(), N | V | C);
  // N is still set from the TST.B above, so the next check also shows that testing zero clears it.
  cpu68_SetReg(4, 0);
  exec({0xDF, 0x14});
  EXPECT_EQ(reg(cpu68_RegScratch), 0);
  EXPECT_EQ(flags(), Z | V | C);
}

TEST_F(Cpu68Arith, AddSubtractCompareAgainstWideReference) {
  // The fixed seed makes a failure repeatable. An extra draw or another loop count shifts the
  // values that follow it.
  std::mt19937_64 random(68);
  const uint64_t specials[] = {0, 1, ~uint64_t{0}, 0x80, 0x7F, 0x8000, 0x7FFF, 0x80000000, 0x7FFFFFFF,
                               0x8000000000000000, 0x7FFFFFFFFFFFFFFF};
  const auto pick = [&] {
    // About a third of the operands are boundary values, which purely random 64-bit numbers would
    // almost never hit.
    return random() % 3 == 0 ? specials[random() % std::size(specials)] : static_cast<uint64_t>(random());
  };
  for (int size : kSizes) {
    const uint64_t m = maskOf(size);
    for (int i = 0; i < 400; ++i) {
      // The operands stay unmasked, so at narrow sizes the registers hold stray upper bits that
      // the instruction must ignore and preserve.
      const uint64_t d = pick(), s = pick();
      const bool carry = random() & 1;
      const uint64_t ud = d & m, us = s & m;
      const __int128 sd = signedOf(d, size), ss = signedOf(s, size);
      struct Case {
        int op;
        __int128 signedResult;
        bool carryOut;
        bool writes;
      };
      // Carry is judged on the unsigned operands, overflow on the signed ones. SUBC adds the
      // incoming carry to the source in 128 bits: in 64 bits all ones + 1 would wrap to 0 and hide
      // the borrow. ADD, SUB and CMP also run with a random C, which must not enter their result.
      const Case cases[] = {
          {0x02, sd + ss, static_cast<unsigned __int128>(ud) + us > m, true},                  // ADD
          {0x03, sd + ss + carry, static_cast<unsigned __int128>(ud) + us + carry > m, true},  // ADDC
          {0x1C, sd - ss, ud < us, true},                                                      // SUB
          {0x1D, sd - ss - carry, static_cast<unsigned __int128>(ud) < static_cast<unsigned __int128>(us) + carry,
           true},                                                                              // SUBC
          {0x09, sd - ss, ud < us, false},                                                     // CMP R2,R1
      };
      for (const Case& c : cases) {
        // Combining the base opcode with the size selects the width: 0x02 becomes 0xC2 for ADD.X.
        run(c.op | size, d, s, carry);
        const uint64_t expected = static_cast<uint64_t>(c.signedResult) & m;
        const uint64_t written = c.writes ? r(1) : r(cpu68_RegScratch);
        ASSERT_EQ(written & m, expected) << std::hex << c.op << " size " << size << " d " << d << " s " << s;
        if (c.writes) {
          // At the widest size ~m is 0, so this compares 0 with 0; it matters for the narrower
          // sizes.
          ASSERT_EQ(r(1) & ~m, d & ~m);
        }
        // Compares all four flags, so a C left over from the input is caught when no carry comes
        // out.
        const int64_t f = nzOf(expected, size) | (fitsSigned(c.signedResult, size) ? 0 : V) | (c.carryOut ? C : 0);
        ASSERT_EQ(flags(), f) << std::hex << c.op << " size " << size << " d " << d << " s " << s;
      }
    }
  }
}

TEST_F(Cpu68Arith, MultiplyDivideAgainstWideReference) {
  std::mt19937_64 random(6864);
  // Zero is included to reach the division exception. At narrow sizes others act as zero as well:
  // 0x8000 has an empty low byte.
  const uint64_t specials[] = {0, 1, 2, ~uint64_t{0}, 0x80, 0xFF, 0x8000, 0x80000000, 0x8000000000000000,
                               0x7FFFFFFFFFFFFFFF};
  const auto pick = [&] {
    return random() % 3 == 0 ? specials[random() % std::size(specials)] : static_cast<uint64_t>(random());
  };
  for (int size : kSizes) {
    const uint64_t m = maskOf(size);
    const int w = bitsOf(size);
    for (int i = 0; i < 300; ++i) {
      const uint64_t d = pick(), s = pick();
      for (bool isSigned : {false, true}) {
        // MULS / MULU R2,R1,R3
        run((isSigned ? 0x16 : 0x17) | size, d, s, false, true);
        // The product always fits: the largest signed one is 2^126, from the most negative value
        // squared. The unsigned type keeps the later shift by w free of sign questions.
        unsigned __int128 p = isSigned ? static_cast<unsigned __int128>(signedOf(d, size) * signedOf(s, size))
                                       : static_cast<unsigned __int128>(d & m) * (s & m);
        const uint64_t low = static_cast<uint64_t>(p) & m, high = static_cast<uint64_t>(p >> w) & m;
        ASSERT_EQ(r(1) & m, low) << std::hex << size << " " << d << " * " << s;
        ASSERT_EQ(r(3) & m, high) << std::hex << size << " " << d << " * " << s;
        // V tells that the upper half is nonzero, not that the product overflowed: MULS.W of -2
        // and 3 fits a word but has the upper half 0xFFFF. N and Z look at the lower half alone.
        ASSERT_EQ(flags(), nzOf(low, size) | (high != 0 ? V : 0));

        // DIVS / DIVU R2,R1,R3
        run((isSigned ? 0x0B : 0x0C) | size, d, s, false, true);
        // The divisor is tested at its width, and this must come before the reference division,
        // which is undefined in C++ for zero.
        if ((s & m) == 0) {
          ASSERT_TRUE(took(0xFF98));
          ASSERT_EQ(r(1), d);
          continue;
        }
        __int128 q, rem;
        if (isSigned) {
          // In 128 bits the most negative value divided by -1 is simply 2^63. C++ truncates toward
          // zero and gives the remainder the dividend's sign: -7 / 2 is -3 with remainder -1.
          q = signedOf(d, size) / signedOf(s, size);
          rem = signedOf(d, size) % signedOf(s, size);
        } else {
          q = static_cast<__int128>((d & m) / (s & m));
          rem = static_cast<__int128>((d & m) % (s & m));
        }
        const uint64_t uq = static_cast<uint64_t>(q) & m, urem = static_cast<uint64_t>(rem) & m;
        ASSERT_EQ(r(1) & m, uq) << std::hex << size << " " << d << " / " << s;
        ASSERT_EQ(r(3) & m, urem) << std::hex << size << " " << d << " / " << s;
        // Only DIVS.X reports a quotient out of range. For a byte, -128 / -1 gives 0x80 with
        // remainder 0 and is expected to set N without V.
        const bool overflow = isSigned && w == 64 && !fitsSigned(q, size);
        // V otherwise marks a nonzero remainder, so 7 / 2 sets it and -6 / 2 does not.
        ASSERT_EQ(flags(), nzOf(uq, size) | (urem != 0 || overflow ? V : 0));
      }
    }
  }
}

TEST_F(Cpu68Arith, MultiplyAndDivideExamples) {
  struct Row {
    const char* what;
    int opcode;
    uint64_t r1, r2;   // destination 1, source
    uint64_t d1, d2;   // R1, R3 afterwards
    int64_t flags;
  };
  const Row rows[] = {
      {"MULU.B $FF * $FF", 0x17, 0xFF, 0xFF, 0x01, 0xFE, V},
      {"MULS.W -2 * 3", 0x56, 0xFFFE, 3, 0xFFFA, 0xFFFF, N | V},
      {"MULS.X -2 * 3", 0xD6, static_cast<uint64_t>(-2), 3, static_cast<uint64_t>(-6), ~uint64_t{0}, N | V},
      {"DIVU.W 7 / 2", 0x4C, 7, 2, 3, 1, V},
      {"DIVS.B -7 / 2", 0x0B, 0xF9, 2, 0xFD, 0xFF, N | V},
      {"DIVS.B -1 / 5", 0x0B, 0xFF, 5, 0, 0xFF, Z | V},
      {"DIVS.W -6 / 2", 0x4B, 0xFFFA, 2, 0xFFFD, 0, N},
      {"DIVS.X most negative / -1", 0xCB, 0x8000000000000000, ~uint64_t{0}, 0x8000000000000000, 0, N | V},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    resetCore();
    // run clears R3, and the checks below compare whole registers, so bits above the operand width
    // must still be 0 in both destinations.
    run(row.opcode, row.r1, row.r2, false, true);
    EXPECT_EQ(r(1), row.d1);
    EXPECT_EQ(r(3), row.d2);
    EXPECT_EQ(flags(), row.flags);
  }
}

TEST_F(Cpu68Arith, ModuloAndVoidDestinations) {
  // MODU.L R2,R1 (both destinations R1): the remainder only.
  cpu68_SetReg(1, 17);
  cpu68_SetReg(2, 5);
  // 17 / 5 is 3 with remainder 2; with one register named twice, the remainder is what stays in
  // it.
  exec({0x8C, 0x12, 0x11, 0x11});
  EXPECT_EQ(reg(1), 2);
  // DIVU.L R2,R1,VOID keeps only the quotient.
  cpu68_SetReg(1, 17);
  exec({0x8C, 0x12, 0x11, 0x1F});
  EXPECT_EQ(reg(1), 3);
  // A zero divisor writes nothing.
  cpu68_SetReg(2, 0);
  // The 9 is a marker that shows R3 was left alone; R1 still holds the 3 of the previous division.
  cpu68_SetReg(3, 9);
  exec({0x8C, 0x12, 0x11, 0x13});
  EXPECT_EQ(reg(1), 3);
  EXPECT_EQ(reg(3), 9);
  EXPECT_TRUE(took(0xFF98));
}

TEST_F(Cpu68Arith, SignedMultiplyAndDivideLogTheirOperands) {
  // The order of these calls matters: the step trace of the MULS.L that follows is appended to
  // this unfinished line, which is why the first expected text ends with 96 12.
  run(0x56, 0xFFFE, 3, false, true);  // MULS.W: no line end
  run(0x96, 0xFFFFFFFE, 3, false, true);
  run(0xD6, static_cast<uint64_t>(-2), 3, false, true);
  run(0x4B, 0xFFFA, 2, false, true);
  run(0x8B, 7, 2, false, true);
  const std::vector<std::string> lines = out.lines();
  std::vector<std::string> logged;
  // Drops the plain step traces but keeps the MULS.W line, which contains "Step" only because the
  // next trace runs into it.
  for (const std::string& l : lines)
    if (l.find("Step") == std::string::npos || l.find("MULS") != std::string::npos) logged.push_back(l);
  // Stops here on a wrong count, since the checks below index the vector.
  ASSERT_EQ(logged.size(), 5u);
  EXPECT_EQ(logged[0],
            "MULS.W: Source = 3, Destination = -2, Result = -6 = $FFFA: cpu68_Step: _Core00 PC = 00001000, "
            "Instruction = 96 12");
  EXPECT_EQ(logged[1],
            "MULS.L: Source = 3, Destination = -2, Result = -6 = $FFFFFFFA: Overflow = -1 = $FFFFFFFF: ");
  EXPECT_EQ(logged[2], "MULS.X: Source = 3, Destination = -2Sign = -1, Result = $FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA");
  EXPECT_EQ(logged[3], "DIVS.W: Source = 2 = $0002, Destination = -6, Result = -3 = $FFFD: ");
  EXPECT_EQ(logged[4], "DIVS.L: Source = 2 = $00000002, Destination = 7, Result = 3 = $00000003: ");
}

}  // namespace
}  // namespace tav
