// Arithmetic, logic and shifts: decimal ADC and SBC over every valid BCD
// pair with carry in and out, binary adds and subtracts at 8, 16 and 32
// bits, compares, shifts and rotates, the bit tests, multiply and divide.
#include <gtest/gtest.h>

#include "cpu65/alu.h"
#include "cpu65_fixture.h"

namespace tav {
namespace {

// Compares the emulated arithmetic with results worked out in plain integers, over all operand
// pairs for 8-bit adds and subtracts and by chosen rows for the rest. Most operations work on
// global registers and flags, so a test sets the flags an operation reads before the call and
// checks them after it. cpu65_AddBinary8 and cpu65_SubBinary8 instead take the carry as an
// argument and return value, carry and overflow together. The helper bcd packs 0 to 99 into two
// decimal digits of four bits: 47 becomes 4 * 16 + 7 = $47.
int bcd(int v) { return (v / 10) * 16 + v % 10; }

// The flags are globals and would carry over from the previous round. E is not among those
// cleared.
void clearFlags() {
  cpu65_FlagC = cpu65_FlagZ = cpu65_FlagI = cpu65_FlagD = cpu65_FlagV = cpu65_FlagN = false;
}

TEST(Cpu65Alu, DecimalAddOverEveryBcdPair) {
  for (int a = 0; a < 100; ++a)
    for (int m = 0; m < 100; ++m)
      for (int c = 0; c < 2; ++c) {
        clearFlags();
        cpu65_FlagD = true;
        cpu65_FlagC = c != 0;
        cpu65_A = static_cast<uint8_t>(bcd(a));
        cpu65_Alu_ADC8(static_cast<uint8_t>(bcd(m)));
        // The sum is at most 99 + 99 + 1 = 199, so one carry and the remainder by 100 describe it
        // fully: 58 + 67 + 1 = 126 gives $26 with C set.
        const int sum = a + m + c;
        const uint8_t r = static_cast<uint8_t>(bcd(sum % 100));
        // ASSERT ends the test at the first wrong pair instead of reporting up to 20000 of them.
        ASSERT_EQ(cpu65_A, r) << a << "+" << m << "+" << c;
        ASSERT_EQ(cpu65_FlagC, sum >= 100);
        ASSERT_EQ(cpu65_FlagZ, r == 0);
        ASSERT_EQ(cpu65_FlagN, (r & 0x80) != 0);
        // V treats the packed digits as a signed byte: $50 + $40 gives $90, two operands with bit
        // 7 clear and a result with it set, so V is set.
        const bool v = ((bcd(a) ^ bcd(m)) & 0x80) == 0 && ((bcd(a) ^ r) & 0x80) != 0;
        ASSERT_EQ(cpu65_FlagV, v);
      }
}

TEST(Cpu65Alu, DecimalSubtractOverEveryBcdPair) {
  for (int a = 0; a < 100; ++a)
    for (int m = 0; m < 100; ++m)
      for (int c = 0; c < 2; ++c) {
        clearFlags();
        cpu65_FlagD = true;
        cpu65_FlagC = c != 0;
        cpu65_A = static_cast<uint8_t>(bcd(a));
        cpu65_Alu_SBC8(static_cast<uint8_t>(bcd(m)));
        // Carry works as an inverted borrow: with C set nothing extra is taken off, with C clear
        // one more is.
        const int diff = a - m - (1 - c);
        // The difference can fall to 0 - 99 - 1 = -100, so adding 100 first keeps the remainder
        // from going negative. 0 - 1 with C set gives -1, hence $99 and C clear.
        const uint8_t r = static_cast<uint8_t>(bcd((diff + 100) % 100));
        ASSERT_EQ(cpu65_A, r) << a << "-" << m << " c" << c;
        ASSERT_EQ(cpu65_FlagC, diff >= 0);
        ASSERT_EQ(cpu65_FlagZ, r == 0);
        ASSERT_EQ(cpu65_FlagN, (r & 0x80) != 0);
        // Overflow needs operands that differ in bit 7 and a result that differs from the first
        // one: $80 - $01 = $79 sets V.
        ASSERT_EQ(cpu65_FlagV, (((r ^ bcd(a)) & (bcd(m) ^ bcd(a))) & 0x80) != 0);
      }
}

TEST(Cpu65Alu, BinaryAddAndSubtractAtEightBitsOverAllOperands) {
  for (int a = 0; a < 256; ++a)
    for (int m = 0; m < 256; ++m)
      for (int c = 0; c < 2; ++c) {
        const cpu65_AluResult add = cpu65_AddBinary8(a, m, c);
        ASSERT_EQ(add.Value, static_cast<uint64_t>((a + m + c) & 0xFF));
        ASSERT_EQ(add.C, a + m + c > 255);
        // Adding the operands as signed numbers in a wide int shows the true sum: $7F + $01 is
        // 128, beyond 127, so V is expected although C is not.
        const int sadd = static_cast<int8_t>(a) + static_cast<int8_t>(m) + c;
        ASSERT_EQ(add.V, sadd < -128 || sadd > 127);
        const cpu65_AluResult sub = cpu65_SubBinary8(a, m, c);
        ASSERT_EQ(sub.Value, static_cast<uint64_t>((a - m - (1 - c)) & 0xFF));
        ASSERT_EQ(sub.C, a - m - (1 - c) >= 0);
        // The same check for subtraction: $80 - $01 with C set is -128 - 1 = -129, below the
        // signed range.
        const int ssub = static_cast<int8_t>(a) - static_cast<int8_t>(m) - (1 - c);
        ASSERT_EQ(sub.V, ssub < -128 || ssub > 127);
      }
}

TEST(Cpu65Alu, DecimalEdgeCases) {
  struct Row { bool sub; uint8_t a, m; bool c; uint8_t r; bool cOut; };
  // $99 + $01 with carry in is 101, which leaves $01 and a carry out; $10 - $01 has to borrow from
  // the upper digit and gives $09, not $0F.
  const Row rows[] = {
      {false, 0x19, 0x28, false, 0x47, false}, {false, 0x99, 0x01, true, 0x01, true},
      {false, 0x09, 0x01, false, 0x10, false}, {false, 0x99, 0x01, false, 0x00, true},
      {true, 0x10, 0x01, true, 0x09, true},
  };
  for (const Row& row : rows) {
    clearFlags();
    cpu65_FlagD = true;
    cpu65_FlagC = row.c;
    cpu65_A = row.a;
    row.sub ? cpu65_Alu_SBC8(row.m) : cpu65_Alu_ADC8(row.m);
    EXPECT_EQ(cpu65_A, row.r);
    EXPECT_EQ(cpu65_FlagC, row.cOut);
  }
  // $7F + $01 in binary: N and V.
  clearFlags();
  // The flags were just cleared, so D is off and this addition is binary; in decimal mode the
  // operand $7F would not be a valid digit pair.
  cpu65_A = 0x7F;
  cpu65_Alu_ADC8(0x01);
  EXPECT_EQ(cpu65_A, 0x80);
  EXPECT_TRUE(cpu65_FlagN && cpu65_FlagV);
}

TEST(Cpu65Alu, WideAddAndSubtractAreBinary) {
  struct Row { int width; bool sub; uint64_t a, m; bool c, d; uint64_t r; bool C, Z, N, V; };
  // The two rows with D set show that the flag has no effect at 16 bits: $0009 + $0001 gives
  // $000A, where decimal mode would give $0010.
  const Row rows[] = {
      {16, false, 0x7FFF, 1, false, false, 0x8000, false, false, true, true},
      {32, false, 0xFFFFFFFF, 1, false, false, 0, true, true, false, false},
      {16, true, 0, 1, true, false, 0xFFFF, false, false, true, false},
      {16, false, 0x0009, 0x0001, false, true, 0x000A, false, false, false, false},
      {16, false, 0x0099, 0x0001, false, true, 0x009A, false, false, false, false},
      {32, true, 0x80000000, 1, true, false, 0x7FFFFFFF, true, false, false, true},
      {32, false, 0x12345678, 0x11111111, true, false, 0x2345678A, false, false, false, false},
  };
  for (const Row& row : rows) {
    clearFlags();
    cpu65_FlagC = row.c;
    cpu65_FlagD = row.d;
    // A marker value, so that a 16-bit operation spilling into C would be noticed.
    cpu65_C = 0x5555;
    if (row.width == 16) {
      cpu65_SetAW(row.a);
      row.sub ? cpu65_Alu_SBC16(row.m) : cpu65_Alu_ADC16(row.m);
      EXPECT_EQ(cpu65_AW(), row.r);
      EXPECT_EQ(cpu65_C, 0x5555);  // the 16-bit view leaves C alone
    } else {
      cpu65_SetAL(row.a);
      row.sub ? cpu65_Alu_SBC32(row.m) : cpu65_Alu_ADC32(row.m);
      EXPECT_EQ(cpu65_AL(), row.r);
    }
    EXPECT_EQ(cpu65_FlagC, row.C);
    EXPECT_EQ(cpu65_FlagZ, row.Z);
    EXPECT_EQ(cpu65_FlagN, row.N);
    EXPECT_EQ(cpu65_FlagV, row.V);
  }
}

TEST(Cpu65Alu, ComparesTakeNFromTheDifference) {
  struct Row { int width; uint64_t r, m; bool C, Z, N; };
  // C tells whether r >= m as unsigned numbers, while N is the top bit of r - m. For $01 and $FF
  // the difference wraps to $02, so both are clear although r is the smaller.
  const Row rows[] = {
      {8, 0x7F, 0x80, false, false, true},
      {8, 0x80, 0x80, true, true, false},
      {8, 0x01, 0xFF, false, false, false},
      {16, 0x8000, 0x0001, true, false, false},
      {32, 0x80000000, 0, true, false, true},
      {32, 0, 0x80000001, false, false, false},
  };
  for (const Row& row : rows) {
    // V starts out set so that the check at the end of the round can show a compare leaves it
    // alone.
    cpu65_FlagV = true;
    // The width is a template argument, so the row's value has to pick one of three fixed calls.
    if (row.width == 8) cpu65_Compare<8>(row.r, row.m);
    if (row.width == 16) cpu65_Compare<16>(row.r, row.m);
    if (row.width == 32) cpu65_Compare<32>(row.r, row.m);
    EXPECT_EQ(cpu65_FlagC, row.C) << row.r << " " << row.m;
    EXPECT_EQ(cpu65_FlagZ, row.Z);
    EXPECT_EQ(cpu65_FlagN, row.N);
    EXPECT_TRUE(cpu65_FlagV);
  }
}

TEST(Cpu65Alu, ShiftsAndRotates) {
  enum Op { ASL, LSR, ROL, ROR };
  struct Row { Op op; int width; uint64_t v; bool c; uint64_t r; bool C, Z, N; };
  // Only the rotates take in the old carry: ROL of $40 with C set gives $81, while LSR of $01 with
  // C set still gives 0. In both groups the bit pushed out becomes the new C.
  const Row rows[] = {
      {ASL, 8, 0x81, false, 0x02, true, false, false},
      {ASL, 8, 0x80, false, 0x00, true, true, false},
      {LSR, 8, 0x01, true, 0x00, true, true, false},
      {ROL, 8, 0x40, true, 0x81, false, false, true},
      {ROR, 8, 0x01, true, 0x80, true, false, true},
      {ROR, 8, 0x02, false, 0x01, false, false, false},
      {ASL, 16, 0x8001, false, 0x0002, true, false, false},
      {ROR, 16, 0x0001, true, 0x8000, true, false, true},
      {ROL, 32, 0x80000000, false, 0, true, true, false},
      {LSR, 32, 0xFFFFFFFF, false, 0x7FFFFFFF, true, false, false},
  };
  for (const Row& row : rows) {
    cpu65_FlagC = row.c;
    uint64_t r = 0;
    // The width arrives as the type of the argument, not as its value, because the shift templates
    // need a constant.
    auto run = [&](auto width) {
      constexpr int w = decltype(width)::value;
      switch (row.op) {
        case ASL: r = cpu65_ShiftASL<w>(row.v); break;
        case LSR: r = cpu65_ShiftLSR<w>(row.v); break;
        case ROL: r = cpu65_ShiftROL<w>(row.v); break;
        case ROR: r = cpu65_ShiftROR<w>(row.v); break;
      }
    };
    if (row.width == 8) run(std::integral_constant<int, 8>{});
    if (row.width == 16) run(std::integral_constant<int, 16>{});
    if (row.width == 32) run(std::integral_constant<int, 32>{});
    EXPECT_EQ(r, row.r) << row.op << " " << row.v;
    EXPECT_EQ(cpu65_FlagC, row.C);
    EXPECT_EQ(cpu65_FlagZ, row.Z);
    EXPECT_EQ(cpu65_FlagN, row.N);
  }
}

TEST(Cpu65Alu, BitTsbAndTrb) {
  cpu65_TestInit(2);
  cpu65_A = 0x0F;
  cpu65_FlagN = cpu65_FlagV = false;
  // Z comes from A AND the operand, $0F AND $C0 = 0, while N and V are bits 7 and 6 of the operand
  // itself.
  cpu65_BitTest(0xC0);
  EXPECT_TRUE(cpu65_FlagZ && cpu65_FlagN && cpu65_FlagV);
  cpu65_BitTest(0x01);
  EXPECT_FALSE(cpu65_FlagZ || cpu65_FlagN || cpu65_FlagV);
  cpu65_TestPoke(0x2000, {0xF0});
  cpu65_TSB(0x2000);
  EXPECT_EQ(cpu65_TestPeek(0x2000), 0xFF);
  EXPECT_TRUE(cpu65_FlagZ);  // A AND the old byte was 0
  // TRB clears the bits that are set in A: $FF becomes $F0. Z is clear this time because $0F AND
  // the old $FF is not 0.
  cpu65_TRB(0x2000);
  EXPECT_EQ(cpu65_TestPeek(0x2000), 0xF0);
  EXPECT_FALSE(cpu65_FlagZ);
}

TEST(Cpu65Alu, MultiplyAndDivide) {
  cpu65_FlagV = true;
  cpu65_SetAL(0xFFFFFFFF);
  // The full product is $FFFFFFFE00000001; its low half lands in A's 32-bit view and its high half
  // in X's.
  cpu65_Alu_MUL32(0xFFFFFFFF);
  EXPECT_EQ(cpu65_AL(), 1u);
  EXPECT_EQ(cpu65_XL(), 0xFFFFFFFEu);
  EXPECT_TRUE(cpu65_FlagC);
  EXPECT_FALSE(cpu65_FlagZ);

  cpu65_SetAW(0x1234);
  // Zeroed first, so the $12 found later can only be the high half of $1234 * $0100 = $123400.
  cpu65_C = 0;
  cpu65_Alu_MUL16(0x0100);
  EXPECT_EQ(cpu65_AW(), 0x3400u);
  EXPECT_EQ(cpu65_C, 0x12);
  EXPECT_TRUE(cpu65_FlagC);

  cpu65_A = 100;
  // The quotient goes to A and the remainder to B: 100 = 14 * 7 + 2.
  cpu65_Alu_DIV8(7);
  EXPECT_EQ(cpu65_A, 14);
  EXPECT_EQ(cpu65_B, 2);
  EXPECT_TRUE(cpu65_FlagC);
  EXPECT_FALSE(cpu65_FlagZ);

  cpu65_A = 5;
  // Dividing by zero does not trap; quotient and remainder both read as all ones, and C, Z and N
  // are set together.
  cpu65_Alu_DIV8(0);
  EXPECT_EQ(cpu65_A, 0xFF);
  EXPECT_EQ(cpu65_B, 0xFF);
  EXPECT_TRUE(cpu65_FlagC && cpu65_FlagZ && cpu65_FlagN);

  cpu65_SetAW(1000);
  cpu65_Alu_DIV16(0);
  // At 16 bits the remainder is held in C, and it too becomes all ones for a zero divisor.
  EXPECT_EQ(cpu65_C, 0xFFFF);

  cpu65_SetAL(1000000);
  // At 32 bits the remainder goes to X's wide view: 1000000 = 333333 * 3 + 1.
  cpu65_Alu_DIV32(3);
  EXPECT_EQ(cpu65_AL(), 333333u);
  EXPECT_EQ(cpu65_XL(), 1u);
  EXPECT_TRUE(cpu65_FlagV);  // never touched by multiply and divide
}

}  // namespace
}  // namespace tav
