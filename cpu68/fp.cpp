// Floating-point handlers of core 0 (secondary.h): IEEE 754 doubles held as
// bit patterns in any 64-bit operand; the functions are the C library's.
// Results are stored through the 64-bit NZ writer (N = sign bit, Z only for
// +0.0); FPTOINT through the flagless one.
#include <bit>
#include <cmath>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/secondary.h"
#include "tools/diag.h"

namespace tav {

namespace {

// Reinterprets the bits without converting the number: $3FF0000000000000 becomes 1.0.
double asDouble(int64_t bits) { return std::bit_cast<double>(bits); }
int64_t asBits(double x) { return std::bit_cast<int64_t>(x); }

void setFlags(bool n, bool z, bool v, bool c) {
  // The low four bits and Bit63 are cleared first, so no earlier flag survives into the new
  // result.
  cpu68_SetReg(cpu68_RegSR, (cpu68_Reg(cpu68_RegSR) & ~(int64_t{15} | cpu68_SR_Bit63)) | (n ? cpu68_SR_N : 0) |
                                (z ? cpu68_SR_Z : 0) | (v ? cpu68_SR_V : 0) | (c ? cpu68_SR_C : 0));
}

// The value of a one-operand function, or of d op s.
double compute(cpu68_Op op, double s, double d) {
  using O = cpu68_Op;
  // One-operand functions use s and ignore d. For two operands the order matters: FPLOG is the
  // logarithm of d to base s, so d = 8 and s = 2 give about 3.
  switch (op) {
    case O::FPADD: return d + s;
    case O::FPSUB: return d - s;
    case O::FPMUL: return d * s;
    case O::FPDIV: return d / s;
    case O::FPMOD: return std::fmod(d, s);
    case O::FPEXP: return std::pow(d, s);
    case O::FPLOG: return std::log(d) / std::log(s);
    case O::FPTRUNC: return std::trunc(s);
    // The fraction keeps the sign of s: -2.75 gives -0.75.
    case O::FPFRAC: return s - std::trunc(s);
    // Working on the sign bit alone also handles zeros and NaNs, whose other bits stay unchanged.
    case O::FPABS: return asDouble(asBits(s) & INT64_MAX);
    case O::FPNEG: return asDouble(asBits(s) ^ INT64_MIN);
    case O::FPRECIP: return 1.0 / s;
    case O::FPSIN: return std::sin(s);
    case O::FPCOS: return std::cos(s);
    case O::FPTAN: return std::tan(s);
    case O::FPASIN: return std::asin(s);
    case O::FPACOS: return std::acos(s);
    case O::FPATAN: return std::atan(s);
    case O::FPSINH: return std::sinh(s);
    case O::FPCOSH: return std::cosh(s);
    case O::FPTANH: return std::tanh(s);
    case O::FPASINH: return std::asinh(s);
    case O::FPACOSH: return std::acosh(s);
    case O::FPATANH: return std::atanh(s);
    case O::FPSQRT: return std::sqrt(s);
    case O::FPEXPN: return std::exp(s);
    case O::FPEXP2: return std::exp2(s);
    case O::FPEXP10: return std::pow(10.0, s);
    case O::FPLOGN: return std::log(s);
    case O::FPLOG2: return std::log2(s);
    case O::FPLOG10: return std::log(s) / 2.302585092994046;
    // An operation without a case of its own passes the source through unchanged.
    default: return s;
  }
}

// FPTOINT: |s| below 2^63 (and not -2^63) truncated; NaN gives the most
// negative integer; anything larger sets V, says so and writes nothing.
void toInteger(double s, int64_t location, int64_t access) {
  cpu68_SetReg(cpu68_RegSR, cpu68_Reg(cpu68_RegSR) & ~cpu68_SR_V);
  constexpr double limit = 9223372036854775808.0;  // 2^63
  // This test must precede the cast, which is undefined for values out of range. Infinities are
  // caught here, but a NaN compares false both times and falls through to the next step.
  if (s >= limit || s <= -limit) {
    cpu68_SetReg(cpu68_RegSR, cpu68_Reg(cpu68_RegSR) | cpu68_SR_V);
    printstring("cpu68_CMD00_181: FP value does not fit in 64 bit integer");
    return;
  }
  // The cast truncates toward zero, so -2.9 becomes -2.
  const int64_t value = std::isnan(s) ? INT64_MIN : static_cast<int64_t>(s);
  cpu68_Raise(cpu68_SetResultExtended(value, location, access));
}

}  // namespace

void cpu68_FPOperation(cpu68_Op op) {
  using O = cpu68_Op;
  const int64_t access = cpu68_AccessMode();
  const int64_t mode = cpu68_FetchModeByte(access);
  if (mode < 0) return cpu68_Exception(mode);
  // FPTST has a single operand and writes nothing, so it is handled before the two-operand decode.
  if (op == O::FPTST) {
    const cpu68_Decoded src = cpu68_Decode<cpu68_SizeX>(mode, cpu68_KindSource, access);
    if (src.Error) return cpu68_Exception(src.Error);
    const double s = asDouble(src.Value);
    const bool special = ((static_cast<uint64_t>(src.Value) >> 52) & 0x7FF) == 0x7FF;
    // V reports an infinity and C a NaN. Since -0.0 compares equal to 0, it sets Z and leaves N
    // clear.
    return setFlags(s < 0, s == 0, special && std::isinf(s), special && std::isnan(s));
  }
  const cpu68_Operands o = cpu68_DecodeSourceDestination<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const double s = asDouble(o.Value[0]), d = asDouble(o.Value[1]);
  switch (op) {
    case O::INTTOFP:
      // Converts the raw integer, not s, which holds the same bits read as a double. Integers
      // beyond 2^53 in magnitude may be rounded.
      return cpu68_Raise(cpu68_SetResultExtendedNZ(asBits(static_cast<double>(o.Value[0])), o.Location[1], access));
    case O::FPTOINT:
      return toInteger(s, o.Location[1], access);
    case O::FPCMP: {
      const double diff = d - s;
      if (std::isnan(diff)) return setFlags(false, false, false, false);
      // The flags describe d - s and no operand is written: d = 1 and s = 3 give -2, which sets N
      // and C.
      return setFlags(diff < 0, diff == 0, (s < 0) != (d < 0) && (d < 0) != (diff < 0), s > d);
    }
    case O::FPDIV:
    case O::FPMOD:
      // Also true for -0.0. Raising here leaves the destination unwritten; FPRECIP has no such
      // check, and its 1.0 / 0 yields an infinity.
      if (s == 0) return cpu68_Exception(-4);
      break;
    default:
      break;
  }
  cpu68_Raise(cpu68_SetResultExtendedNZ(asBits(compute(op, s, d)), o.Location[1], access));
}

}  // namespace tav
