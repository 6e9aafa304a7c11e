// Floating point: conversions and their bounds, the comparisons, division
// by zero, and every operation bit for bit against the C library on signed
// zeros, denormals, infinities, NaN and large values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "cpu68_fixture.h"

namespace tav {
namespace {

constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;

// Comparing bit patterns tells -0.0 from 0.0, which == on doubles treats as equal, and lets a NaN
// equal itself.
int64_t bits(double x) { return std::bit_cast<int64_t>(x); }

class Cpu68FP : public Cpu68Test {
 protected:
  // OP FP1,FP0 with FP1 = s and FP0 = d.
  void run(int secondary, double s, double d) {
    // Both registers are loaded for one-operand instructions too. There FP0 is only the
    // destination, so its old value d must not show up in the result.
    cpu68_SetReg(cpu68_RegFP0 + 1, bits(s));
    cpu68_SetReg(cpu68_RegFP0, bits(d));
    exec({0x01, static_cast<uint8_t>(secondary), 0xE1, 0xE0});
  }
  int64_t fp0() const { return reg(cpu68_RegFP0); }
};

TEST_F(Cpu68FP, ConversionsAndTheirBounds) {
  // -1 becomes -1.0, whose sign bit and exponent field 0x3FF give the leading digits BFF. The
  // negative result sets N alone.
  cpu68_SetReg(1, -1);
  exec({0x01, 0x80, 0x11, 0xE0});  // INTTOFP R1,FP0
  EXPECT_EQ(static_cast<uint64_t>(fp0()), 0xBFF0000000000000);
  EXPECT_EQ(flags(), N);
  struct Row {
    double s;
    int64_t result;  // R2 afterwards (it starts at 77)
    bool overflow;
  };
  // The bounds are exclusive on both sides: 2^63 overflows, and so does -2^63, although an int64_t
  // could hold it. Doubles just below 2^63 lie 1024 apart, so 9223372036854774784 is the largest
  // that converts. NaN is not counted as an overflow: it writes INT64_MIN and leaves V clear.
  const Row rows[] = {
      {2.9, 2, false},
      {-2.9, -2, false},
      {1e19, 77, true},
      {9223372036854775808.0, 77, true},
      {-9223372036854775808.0, 77, true},
      {9223372036854774784.0, 9223372036854774784, false},
      {-9223372036854774784.0, -9223372036854774784, false},
      {std::numeric_limits<double>::quiet_NaN(), INT64_MIN, false},
      {-std::numeric_limits<double>::infinity(), 77, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    resetCore();
    // 77 is no row's converted value, so finding it afterwards proves that an overflow left R2
    // unwritten.
    cpu68_SetReg(2, 77);
    // N and Z start set together, which no single result would produce, so finding both afterwards
    // shows that the conversion left them alone.
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | N | Z);
    cpu68_SetReg(cpu68_RegFP0 + 1, bits(r.s));
    exec({0x01, 0x81, 0xE1, 0x12});  // FPTOINT FP1,R2
    EXPECT_EQ(reg(2), r.result);
    EXPECT_EQ(flags(), (N | Z) | (r.overflow ? V : 0));  // no other flag changes
    // Comparing the match with r.overflow checks both directions: the message must be the last
    // line on overflow and must not be otherwise.
    EXPECT_EQ(out.lines().back() == "cpu68_CMD00_181: FP value does not fit in 64 bit integer", r.overflow);
  }
}

TEST_F(Cpu68FP, DivisionByZeroAndReciprocal) {
  // A negative zero divisor also raises Division By Zero, and FP0 keeps its 1.0.
  run(0x8C, -0.0, 1.0);  // FPDIV by -0
  EXPECT_TRUE(took(0xFF98));
  EXPECT_EQ(fp0(), bits(1.0));
  run(0x8D, 0.0, 1.0);  // FPMOD by +0
  EXPECT_TRUE(took(0xFF98));
  // Unlike FPDIV, FPRECIP of zero raises no exception here but yields +infinity.
  run(0x9C, 0.0, 5.0);  // FPRECIP of +0
  EXPECT_EQ(static_cast<uint64_t>(fp0()), 0x7FF0000000000000);
  run(0x9B, 0.0, 5.0);  // FPNEG of +0
  EXPECT_EQ(static_cast<uint64_t>(fp0()), 0x8000000000000000);
  // The flags follow the sign bit, so -0.0 gives N and not Z.
  EXPECT_EQ(flags(), N);
  run(0x8F, 2.0, 8.0);  // FPLOG: log of 8 to base 2
  EXPECT_EQ(fp0(), bits(3.0));
  exec({0x01, 0x90, 0xE0});  // FPCLR FP0
  EXPECT_EQ(fp0(), 0);
  EXPECT_EQ(flags(), Z);
}

TEST_F(Cpu68FP, CompareAndTest) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Row {
    int secondary;
    double s, d;
    int64_t flags;
  };
  // 0x8A compares d with s: s = 2, d = 1 sets N and C because d is smaller. With a NaN on either
  // side all four flags are clear, just as when d is greater. 0x91 looks at s alone: V marks an
  // infinity, C a NaN, and -0.0 counts as zero, giving Z without N.
  const Row rows[] = {
      {0x8A, 1.0, 2.0, 0},       {0x8A, 2.0, 1.0, N | C},   {0x8A, 2.0, 2.0, Z},
      {0x8A, nan, 1.0, 0},       {0x8A, -1.0, nan, 0},      {0x8A, -1.0, 1.0, 0},
      {0x91, inf, 0, V},         {0x91, -inf, 0, N | V},    {0x91, nan, 0, C},
      {0x91, -0.0, 0, Z},        {0x91, -2.0, 0, N},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.secondary << " " << r.s << " " << r.d);
    resetCore();
    // The low four bits start set, so a flag the instruction fails to clear shows up.
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S | 0xF);
    cpu68_SetReg(cpu68_RegFP0, bits(r.d));
    run(r.secondary, r.s, r.d);
    EXPECT_EQ(flags(), r.flags);
    EXPECT_EQ(fp0(), bits(r.d));  // nothing written
  }
}

TEST_F(Cpu68FP, OperationsMatchTheCLibraryBitForBit) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // 710 is chosen near the overflow limit: exp(710) is infinite while sinh and cosh of it are
  // still finite. The last value is the double just below 1, where atanh is finite but acosh is
  // already NaN.
  const double values[] = {0.0, -0.0, 5e-324, -2.2250738585072014e-308, 0.5, -0.5, 1.0, -1.0, 2.5, 3.0,
                           1e300, -1e300, inf, -inf, nan, 710.0, 0.9999999999999999};
  using F = double (*)(double, double);
  struct Op {
    int secondary;
    F f;
  };
  // Operand order matters: the destination is the left operand, so 0x89 is d - s and 0x8F is the
  // log of d to base s. The formulas must also round as the core does, so 0xB3 uses pow(10, s) and
  // 0xB6 divides by the constant for ln 10; exp10 or log10 could differ in the last bit.
  const Op ops[] = {
      {0x88, [](double s, double d) { return d + s; }},
      {0x89, [](double s, double d) { return d - s; }},
      {0x8B, [](double s, double d) { return d * s; }},
      {0x8C, [](double s, double d) { return d / s; }},
      {0x8D, [](double s, double d) { return std::fmod(d, s); }},
      {0x8E, [](double s, double d) { return std::pow(d, s); }},
      {0x8F, [](double s, double d) { return std::log(d) / std::log(s); }},
      {0x98, [](double s, double) { return std::trunc(s); }},
      {0x99, [](double s, double) { return s - std::trunc(s); }},
      {0x9A, [](double s, double) { return std::fabs(s); }},
      {0x9B, [](double s, double) { return -s; }},
      {0x9C, [](double s, double) { return 1.0 / s; }},
      {0xA0, [](double s, double) { return std::sin(s); }},
      {0xA1, [](double s, double) { return std::cos(s); }},
      {0xA2, [](double s, double) { return std::tan(s); }},
      {0xA3, [](double s, double) { return std::asin(s); }},
      {0xA4, [](double s, double) { return std::acos(s); }},
      {0xA5, [](double s, double) { return std::atan(s); }},
      {0xA6, [](double s, double) { return std::sinh(s); }},
      {0xA7, [](double s, double) { return std::cosh(s); }},
      {0xA8, [](double s, double) { return std::tanh(s); }},
      {0xA9, [](double s, double) { return std::asinh(s); }},
      {0xAA, [](double s, double) { return std::acosh(s); }},
      {0xAB, [](double s, double) { return std::atanh(s); }},
      {0xB0, [](double s, double) { return std::sqrt(s); }},
      {0xB1, [](double s, double) { return std::exp(s); }},
      {0xB2, [](double s, double) { return std::exp2(s); }},
      {0xB3, [](double s, double) { return std::pow(10.0, s); }},
      {0xB4, [](double s, double) { return std::log(s); }},
      {0xB5, [](double s, double) { return std::log2(s); }},
      {0xB6, [](double s, double) { return std::log(s) / 2.302585092994046; }},
  };
  for (const Op& op : ops) {
    for (double s : values) {
      for (double d : {1.0, -0.0, 8.0, inf, nan, 1e-310}) {
        // These two raise Division By Zero and leave FP0 unwritten, so there is no result to
        // compare. s == 0 is true for -0.0 as well.
        if ((op.secondary == 0x8C || op.secondary == 0x8D) && s == 0) continue;
        run(op.secondary, s, d);
        const int64_t expected = bits(op.f(s, d));
        // A NaN result may be any NaN the library makes: compare its class then.
        if (std::isnan(op.f(s, d)))
          ASSERT_TRUE(std::isnan(std::bit_cast<double>(fp0()))) << std::hex << op.secondary << " " << s << " " << d;
        else
          ASSERT_EQ(fp0(), expected) << std::hex << op.secondary << " s " << s << " d " << d;
        // The expected flags come from the raw bits read as an integer: -0.0 or a NaN with its
        // sign bit set gives N, and only +0.0 gives Z.
        const int64_t nz = fp0() < 0 ? N : fp0() == 0 ? Z : 0;
        // V and C are masked out, so this loop makes no claim about them.
        ASSERT_EQ(flags() & (N | Z), nz);
      }
    }
  }
  // 0x84 is no valid second byte, so the core takes Illegal Instruction.
  exec({0x01, 0x84, 0xE1, 0xE0});
  EXPECT_TRUE(took(0xFF90));
}

}  // namespace
}  // namespace tav
