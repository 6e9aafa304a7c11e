// Hex and decimal forms: widths, wrap-around, German number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/numbers.h"

using namespace tav;

// The fixed-width forms keep the low digits and pad with zeros: 74565 is 0x12345, so four digits
// leave "2345". The free width drops leading zeros, and negative values show their 64-bit two's
// complement.
TEST(HexForms, FixedAndFreeWidths) {
  EXPECT_EQ(hextext(0), Text("0"));
  EXPECT_EQ(hextext(4096), Text("1000"));
  EXPECT_EQ(hextext(-1), Text("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(hextext(INT64_MIN), Text("8000000000000000"));
  EXPECT_EQ(hex4text(74565), Text("2345"));
  EXPECT_EQ(hex2text(-1), Text("FF"));
  EXPECT_EQ(hexbytetext(10), Text("0A"));
  EXPECT_EQ(hex6text(0x1234567), Text("234567"));
  EXPECT_EQ(hex8text(-2), Text("FFFFFFFE"));
  // 2^40 + 10 is 1000000000A, eleven digits; ten of them fit, so the leading 1 drops out.
  EXPECT_EQ(hex10text((int64_t{1} << 40) + 10), Text("000000000A"));
  EXPECT_EQ(hex16text(255), Text("00000000000000FF"));
  EXPECT_EQ(texttohex(Text("\x01\xff")), Text("01FF"));
  EXPECT_EQ(texttohex(Text()), Text());
  EXPECT_EQ(hex2(0x1AB), "AB");
  EXPECT_EQ(hex4(0xbeef), "BEEF");
  EXPECT_EQ(hex8(1), "00000001");
  EXPECT_EQ(hex16(-1), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(hex(171), "AB");
}

// Each digit shifts the value up by four bits, so "1fz" gives 1 * 16 + 15 = 31 and stops at the z.
// Seventeen digits push the leading 1 past bit 63, which leaves 0, and sixteen F fill the sign bit
// too, hence -1.
TEST(HexReading, DigitsUntilTheFirstOther) {
  struct Row {
    const char* in;
    int64_t want;
  };
  const std::vector<Row> rows = {
      {"1fz", 31}, {"", 0}, {"G", 0}, {"10000000000000000", 0},  // 17 digits wrap
      {"FFFFFFFFFFFFFFFF", -1}, {"aBc", 0xABC},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(dec(r.in), r.want) << r.in;
    EXPECT_EQ(dectext(Text(r.in)), r.want) << r.in;
  }
  // dec looks a character up by its low 7 bits; dectext takes the whole byte.
  EXPECT_EQ(dec("\u00c1"), 10);  // U+00C1 & 0x7F is 'A'
  EXPECT_EQ(dectext(Text("\xc1")), 0);
}

// Each pair is read up to its first non-hex character: "G1" gives 0 and "4G" gives 4. An odd
// number of characters yields the empty text, even where whole pairs come first.
TEST(HexReading, PairsToBytes) {
  EXPECT_EQ(hextotext(Text("41G1")), Text(std::string("A\0", 2)));
  EXPECT_EQ(hextotext(Text("414G")), Text("A\x04"));
  EXPECT_EQ(hextotext(Text("414")), Text());
  EXPECT_EQ(hextotext(Text("")), Text());
  EXPECT_EQ(hextotext(Text("ff00")), Text(std::string("\xff\0", 2)));
}

TEST(HexReading, Predicates) {
  EXPECT_FALSE(ishextext(Text()));
  EXPECT_FALSE(ishexstring(""));
  EXPECT_TRUE(ishextext(Text("09afAF")));
  EXPECT_TRUE(ishexstring("09afAF"));
  EXPECT_FALSE(ishextext(Text("0g")));
  EXPECT_FALSE(ishexstring("0\u00c1"));
  EXPECT_TRUE(ishexstring("a\u0301"));  // each character's first scalar decides
  EXPECT_TRUE(ishexstring("1\u20e3F"));
  // With nothing before it, the combining mark is a character of its own, and its first scalar is
  // no hex digit.
  EXPECT_FALSE(ishexstring("\u0301a"));
  EXPECT_FALSE(ishexstring("a\u00e9"));
  EXPECT_TRUE(isnumbertext(Text("-12")));
  // A lone minus passes, so a true result does not promise that a digit follows.
  EXPECT_TRUE(isnumbertext(Text("-")));
  EXPECT_FALSE(isnumbertext(Text("1-2")));
  EXPECT_FALSE(isnumbertext(Text("")));
}

// The width is a minimum that counts sign and dots: "1.234.567" has nine characters, so width 12
// adds three. Fill goes in front of the sign, as in "00-5", and longer numbers are not cut.
// INT64_MIN has no positive counterpart in 64 bits, yet its digits must come out right.
TEST(DecimalForms, FormatNumber) {
  struct Row {
    int64_t value, fill, width;
    bool dots;
    std::string want;
  };
  const std::vector<Row> rows = {
      {1234567, 32, 12, true, "   1.234.567"},
      {5, 48, 2, false, "05"},
      {-5, 48, 4, false, "00-5"},
      {-1234, 32, 0, true, "-1.234"},
      {123, 48, 2, false, "123"},
      {123, 32, 5, true, "  123"},
      {123456, 32, 0, true, "123.456"},
      {INT64_MIN, 32, 0, true, "-9.223.372.036.854.775.808"},
      {7, -1, 5, false, "7"},             // negative fill code: no fill
      {7, 0x2007, 3, false, "\u2007\u20077"},  // fill is a character, not a byte
      {7, 32, 40000, false, "7"},         // more than 32767 fill characters: none
  };
  for (const auto& r : rows)
    EXPECT_EQ(formatnumber(r.value, r.fill, r.width, r.dots), r.want) << r.value;
  EXPECT_EQ(formatnumberwidth(-1234567, 11), " -1.234.567");
}

TEST(DecimalForms, RealToStringShortestWithComma) {
  struct Row {
    double x;
    std::string want;
  };
  const std::vector<Row> rows = {
      {1234.5, "1234,5"}, {3.0, "3"}, {-2.0, "-2"}, {0.1, "0,1"}, {1e-05, "1e-05"},
      {1.5e-05, "1,5e-05"}, {1e20, "1e+20"}, {0.0001, "0,0001"}, {0.0, "0"},
      {1.0 / 3.0, "0,3333333333333333"}, {100000000.0, "100000000"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& r : rows) EXPECT_EQ(realtostring(r.x), r.want) << r.x;
}

// Width covers only the part before the comma: at width 8, "-2" gets six blanks and ",99" follows.
// Negative decimals set an upper limit and drop trailing zeros, so 1234.5 gives "1.234,5" with -2
// but "1.234,50" with 2. Large and small values are written without an exponent.
TEST(DecimalForms, FormatReal) {
  struct Row {
    int64_t fill, width, decimals;
    bool dots;
    double x;
    std::string want;
  };
  const std::vector<Row> rows = {
      {32, 1, -2, true, 1536.0, "1.536"},
      {32, 1, -2, true, 1234.5, "1.234,5"},
      {32, 1, 2, true, 1234.5, "1.234,50"},
      {32, 8, 2, false, -2.999, "      -2,99"},  // truncated, never rounded
      {32, 1, 2, false, 1.5e-05, "0,00"},
      {32, 1, 6, false, 1.5e-05, "0,000015"},
      {32, 1, -6, false, 1.5e-05, "0,000015"},
      {32, 1, 0, true, 1e16, "10.000.000.000.000.000"},
      {32, 1, -2, false, 1.2345678901234567e16, "12345678901234568"},
      {48, 6, 1, false, 2.5, "000002,5"},
      {32, 1, -3, false, 2.0, "2"},
      {32, 1, 2, false, std::numeric_limits<double>::infinity(), "inf"},
      {32, 1, 2, true, -std::numeric_limits<double>::infinity(), "-inf"},
      {32, 1, 2, true, std::nan(""), "nan"},
      {32, 4, 2, true, -0.0, "  -0,00"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(formatreal(r.fill, r.width, r.decimals, r.dots, r.x), r.want) << r.x;
}

// The highest byte comes first. 0xE9 becomes é, while the control byte 0x1F and zero bytes become
// question marks.
TEST(DecimalForms, FourCharCode) {
  EXPECT_EQ(fourcharcodestring(0x54455854), "TEXT");
  EXPECT_EQ(fourcharcodestring(0), "????");
  EXPECT_EQ(fourcharcodestring(0x41E91F42), "Aé?B");
}

TEST(IntegerHelpers, BytesAndWrapAround) {
  const uint8_t b[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(bigendian32(b, 1), 0x02030405u);
  // Four bytes from offset 2 would end past the fifth, so the result is 0, as for a negative
  // offset.
  EXPECT_EQ(bigendian32(b, 2), 0u);
  EXPECT_EQ(bigendian32(b, -1), 0u);
  EXPECT_EQ(bigendian32(Text("\x80\x00\x00\x01"), 0), 0u);  // const char* stops at NUL
  EXPECT_EQ(bigendian32(Text(std::string("\x80\x00\x00\x01", 4)), 0), 0x80000001u);
  EXPECT_EQ(littleendianvalue(Text("\x01\x02")), 513);
  // The first eight bytes fill all 64 bits; the ninth, 0x07, has no effect.
  EXPECT_EQ(littleendianvalue(Text("\xff\xff\xff\xff\xff\xff\xff\xff\x07")), -1);

  // Both helpers return the high part first: here the carry, then the wrapped sum.
  EXPECT_EQ(addcarry(UINT64_MAX, 1), std::make_pair(uint64_t{1}, uint64_t{0}));
  EXPECT_EQ(addcarry(2, 3), std::make_pair(uint64_t{0}, uint64_t{5}));
  EXPECT_EQ(multiplyfull(uint64_t{1} << 32, uint64_t{1} << 32),
            std::make_pair(uint64_t{1}, uint64_t{0}));
  // (2^64 - 1)^2 is 2^128 - 2^65 + 1, so the high word is 2^64 - 2 and the low word 1.
  EXPECT_EQ(multiplyfull(UINT64_MAX, UINT64_MAX),
            std::make_pair(UINT64_MAX - 1, uint64_t{1}));
  EXPECT_EQ(absolute(-5), 5);
  // The smallest value comes back unchanged, so callers can still get a negative result.
  EXPECT_EQ(absolute(INT64_MIN), INT64_MIN);
  EXPECT_EQ(tounsigned(-1), UINT64_MAX);
  EXPECT_EQ(tosigned(UINT64_MAX), -1);
  EXPECT_EQ(lowbyte(0x1234), 0x34);
}
