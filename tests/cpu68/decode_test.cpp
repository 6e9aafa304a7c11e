// The operand decoder: a table of mode bytes with their extension bytes,
// sizes and kinds against value, location, error, PC advance and register
// side effect; the kinds each mode byte allows; the multi-operand forms and
// the register stepping of the register-list instructions.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"

namespace tav {
namespace {

// Checks the operand decoder by calling it directly, without executing instructions. A test sets
// registers, writes extension bytes to memory, points PC at them, decodes, and then compares
// value, location, error and the registers that moved. Decoding advances PC and may step an
// address register, so both have to be set again before an independent case. The file goes from
// single operands through failures and permitted kinds to the forms that decode several operands
// in a row.
constexpr int S = cpu68_KindSource;
constexpr int D = cpu68_KindDestination;
constexpr int A = cpu68_KindAddress;

class Cpu68Decode : public Cpu68Test {
 protected:
  // The base SetUp has to run first, because it initialises and clears the memory that the pokes
  // then fill. R0 and R2 point at the two patterns, $100 and $300.
  void SetUp() override {
    Cpu68Test::SetUp();
    cpu68_TestPoke(0x100, be(0x1122334455667788, 8));
    cpu68_TestPoke(0x300, be(0x99AABBCCDDEEFF01, 8));
    resetRegisters();
  }
  // R0 = $100 .. R13 = $E00, SP, USP and SR as the fixture sets them.
  void resetRegisters() {
    // Distinct values make a wrong register visible in a computed address: R1 = $200 and R2 = $300
    // add up to $500.
    for (int r = 0; r < 14; ++r) cpu68_SetReg(r, 0x100 * (r + 1));
    cpu68_SetReg(cpu68_RegSP, kStack);
    cpu68_SetReg(cpu68_RegUSP, kUserStack);
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
  }
};

// One decoder call and its expected outcome. In these rows a register has a negative location of
// -(10 + its number), such as -13 for R3 and -24 for SP, and -3 stands for an immediate without a
// location. On failure value, location and error all hold the same code.
struct Row {
  const char* what;
  int mode;
  std::vector<uint8_t> ext;  // bytes at PC
  int size;
  int kind;
  int64_t value, location, error;
  int64_t pcAdvance;
  // Counts as an index into the core's words; -1 means that nothing but PC may change.
  int changedReg = -1;  // register expected to change, and its new value
  int64_t changedTo = 0;
};

TEST_F(Cpu68Decode, ModeBytesGiveValueLocationErrorAndPCAdvance) {
  const int64_t base = kCode;
  // Extension bytes follow the mode byte, and sums use PC after they are read. For d60(R1,PC) the
  // top four bits 0xF choose PC, by then base + 10, so the address is 0x200 + 0x100A + 0x10 =
  // 0x121A. In d4(R1,R2) the byte 0x2F splits into index 2 and displacement 0xF = -1, giving
  // 0x4FF. A quick immediate is cut to the operand size: -6 reads as 0xFA for a byte.
  const std::vector<Row> rows = {
      {"quick 3", 0x03, {}, cpu68_SizeB, S, 3, -3, 0, 0},
      {"quick -6 .B", 0x0A, {}, cpu68_SizeB, S, 0xFA, -3, 0, 0},
      {"quick -6 .W", 0x0A, {}, cpu68_SizeW, S, 0xFFFA, -3, 0, 0},
      {"quick -6 .L", 0x0A, {}, cpu68_SizeL, S, 0xFFFFFFFA, -3, 0, 0},
      {"quick -6 .X", 0x0A, {}, cpu68_SizeX, S, -6, -3, 0, 0},
      {"quick as destination", 0x0A, {}, cpu68_SizeB, D, -3, -3, -3, 0},
      {"R3 .B", 0x13, {}, cpu68_SizeB, D, 0x00, -13, 0, 0},
      {"SP .X", 0x1E, {}, cpu68_SizeX, S, kStack, -24, 0, 0},
      {"R3 as address", 0x13, {}, cpu68_SizeB, A, -3, -3, -3, 0},
      {"#byte", 0x1F, {0x7F}, cpu68_SizeX, S, 0x7F, -3, 0, 1},
      {"PC as destination", 0x1F, {0x7F}, cpu68_SizeX, D, 0, -25, 0, 0},
      {"0x1F as address", 0x1F, {}, cpu68_SizeX, A, -3, -3, -3, 0},
      {"(R0) .W", 0x20, {}, cpu68_SizeW, S, 0x1122, 0x100, 0, 0},
      {"(R0) address", 0x20, {}, cpu68_SizeW, A, 0, 0x100, 0, 0},
      {"#word whatever the size", 0x2F, {0x12, 0x34}, cpu68_SizeB, S, 0x1234, -3, 0, 2},
      {"#word as destination", 0x2F, {}, cpu68_SizeW, D, -3, -3, -3, 0},
      {"(R0)+ .L", 0x30, {}, cpu68_SizeL, S, 0x11223344, 0x100, 0, 0, 0, 0x104},
      {"(R0)+ address steps too", 0x30, {}, cpu68_SizeX, A, 0, 0x100, 0, 0, 0, 0x108},
      {"#long", 0x3F, {0xDE, 0xAD, 0xBE, 0xEF}, cpu68_SizeW, S, 0xDEADBEEF, -3, 0, 4},
      {"-(R2) .X", 0x42, {}, cpu68_SizeX, D, 0, 0x2F8, 0, 0, 2, 0x2F8},
      {"#extended", 0x4F, be(0x8000000000000001, 8), cpu68_SizeB, S,
       static_cast<int64_t>(0x8000000000000001), -3, 0, 8},
      {"(R1,R2*4): base R1, scale 4", 0x52, {0x1E, 4}, cpu68_SizeX, A, 0, 0x200 + 0x300 * 4, 0, 2},
      {"(R1,R2*R3)", 0x52, {0x13}, cpu68_SizeX, A, 0, 0x200 + 0x300 * 0x400, 0, 1},
      {"(R1,R2*s) with s from byte and word", 0x52, {0x1F, 0x01, 0x00, 0x02}, cpu68_SizeX, A, 0,
       0x200 + 0x300 * 0x10002, 0, 4},
      {"SR .W", 0x5E, {}, cpu68_SizeW, S, 0, -42, 0, 0},
      {"USP in supervisor mode", 0x5F, {}, cpu68_SizeX, D, kUserStack, -43, 0, 0},
      {"d8(PC) is PC-relative to the end of the displacement", 0x6F, {0x10}, cpu68_SizeX, A, 0,
       base + 2 + 1 + 0x10, 0, 1},
      {"d8(R2) negative", 0x62, {0xF0}, cpu68_SizeX, A, 0, 0x300 - 0x10, 0, 1},
      {"d16(R0)", 0x70, {0x02, 0x00}, cpu68_SizeB, S, 0x99, 0x300, 0, 2},
      {"d32(R0) negative", 0x80, be(0xFFFFFF00, 4), cpu68_SizeX, A, 0, 0, 0, 4},
      {"d64(R0) adds 2^31", 0x90, be(0x80000000, 8), cpu68_SizeX, A, 0, 0x100 + 0x80000000LL, 0, 8},
      {"d4(R1,R2) with -1", 0xA1, {0x2F}, cpu68_SizeX, A, 0, 0x200 + 0x300 - 1, 0, 1},
      {"abs8", 0xAE, {0x20}, cpu68_SizeX, A, 0, 0x20, 0, 1},
      {"d12(R1,R3) with -2048", 0xB1, {0x38, 0x00}, cpu68_SizeX, A, 0, 0x200 + 0x400 - 2048, 0, 2},
      {"abs16", 0xBE, {0x03, 0x00}, cpu68_SizeL, S, 0x99AABBCC, 0x300, 0, 2},
      {"d28(R1,R0)", 0xC1, be(0x00000010, 4), cpu68_SizeX, A, 0, 0x200 + 0x100 + 0x10, 0, 4},
      {"abs32", 0xCE, be(0x304, 4), cpu68_SizeW, S, 0xDDEE, 0x304, 0, 4},
      {"d60(R1,PC): index register from the top four bits", 0xD1, be(0xF000000000000010, 8),
       cpu68_SizeX, A, 0, 0x200 + (base + 2 + 8) + 0x10, 0, 8},
      {"d60 with a negative displacement", 0xD1, be(0x0FFFFFFFFFFFFFFF, 8), cpu68_SizeX, A, 0,
       0x200 + 0x100 - 1, 0, 8},
      {"abs64", 0xDE, be(0x100, 8), cpu68_SizeB, S, 0x11, 0x100, 0, 8},
      {"FP3 .L", 0xE3, {}, cpu68_SizeL, D, 0, -29, 0, 0},
      {"0xDF", 0xDF, {}, cpu68_SizeX, S, -3, -3, -3, 0},
      {"0xF5", 0xF5, {}, cpu68_SizeX, D, -3, -3, -3, 0},
      {"(SP) at an unmapped address", 0x2E, {}, cpu68_SizeX, S, -1, -1, -1, 0},
      {"(SP)+ steps also when the read fails", 0x3E, {}, cpu68_SizeW, S, -1, -1, -1, 0, 14,
       kUnmapped + 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    resetRegisters();
    // The two failing SP rows need a stack pointer outside memory; the others use the normal one.
    cpu68_SetReg(cpu68_RegSP, r.mode == 0x2E || r.mode == 0x3E ? kUnmapped : kStack);
    cpu68_TestPoke(base + 2, r.ext);
    cpu68_SetReg(cpu68_RegPC, base + 2);
    // Taken after all setup, so that a difference found later comes from the decoder alone.
    int64_t before[40];
    for (int i = 0; i < 40; ++i) before[i] = reg(i);
    const cpu68_Decoded d = cpu68_DecodeOperand(r.mode, r.size, r.kind, 1);
    EXPECT_EQ(d.Value, r.value);
    EXPECT_EQ(d.Location, r.location);
    EXPECT_EQ(d.Error, r.error);
    EXPECT_EQ(reg(cpu68_RegPC) - (base + 2), r.pcAdvance);
    // Goes through all 40 words to catch unwanted side effects as well as the expected step. PC is
    // left out because its advance was compared above.
    for (int i = 0; i < 40; ++i) {
      if (i == cpu68_RegPC) continue;
      EXPECT_EQ(reg(i), i == r.changedReg ? r.changedTo : before[i]) << "word " << i;
    }
  }
}

TEST_F(Cpu68Decode, IndirectModesReadTheAddressInMemory) {
  // Address $40 holds the pointer $300, so a correct decode reports $300 or the data there, never
  // $40 itself.
  cpu68_TestPoke64(0x40, 0x300);
  cpu68_TestPoke(kCode, {0x40});
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_DecodeOperand(0xAF, cpu68_SizeB, S, 1).Value, 0x99);
  cpu68_TestPoke(kCode, {0x00, 0x40});
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_DecodeOperand(0xBF, cpu68_SizeX, A, 1).Location, 0x300);
  cpu68_TestPoke(kCode, be(0x40, 4));
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_DecodeOperand(0xCF, cpu68_SizeW, D, 1).Location, 0x300);
  // The pointer itself can still be read but now leads outside memory, so the error comes from the
  // second access. The extension bytes at kCode are those of the previous case, hence only PC is
  // set again.
  cpu68_TestPoke64(0x40, kUnmapped);
  cpu68_SetReg(cpu68_RegPC, kCode);
  EXPECT_EQ(cpu68_DecodeOperand(0xCF, cpu68_SizeW, S, 1).Error, -1);
}

TEST_F(Cpu68Decode, UserModeRefusesUSPAndPassesItsAccessModeToMemory) {
  // The last argument selects user (0) or supervisor (1) access. SR still has S set here, so the
  // argument decides, not the register.
  EXPECT_EQ(cpu68_DecodeOperand(0x5F, cpu68_SizeX, S, 0).Error, -2);
  // A page only the supervisor may read.
  mmu_SetEntry(0x50000 >> 16, (5 << 8) | mmu_PrivilegedRead | mmu_PrivilegedWrite | mmu_KindCpu);
  cpu68_SetReg(0, 0x50000);
  // The same operand is decoded twice and only the access argument differs, which ties the -2 to
  // the page's permissions.
  EXPECT_EQ(cpu68_DecodeOperand(0x20, cpu68_SizeB, S, 0).Error, -2);
  EXPECT_EQ(cpu68_DecodeOperand(0x20, cpu68_SizeB, S, 1).Error, 0);
}

TEST_F(Cpu68Decode, AFailedExtensionReadEndsDecodingWithItsCode) {
  cpu68_SetReg(cpu68_RegPC, kUnmapped);
  // These modes cover extensions of one, two, four and eight bytes, as immediates, index bytes,
  // displacements and absolute addresses.
  for (int mode : {0x1F, 0x2F, 0x3F, 0x4F, 0x52, 0x60, 0x70, 0xA0, 0xBE, 0xDE}) {
    SCOPED_TRACE(mode);
    const cpu68_Decoded d = cpu68_DecodeOperand(mode, cpu68_SizeX, S, 1);
    EXPECT_EQ(d.Error, -1);
    EXPECT_EQ(d.Value, -1);
    EXPECT_EQ(d.Location, -1);
  }
}

// The kinds each mode byte allows, as the instruction set defines them.
bool allowed(int mode, int kind) {
  const int hi = mode >> 4, r = mode & 15;
  // These bytes name no operand at all, so all three kinds are refused.
  if (mode == 0xDF || hi == 0xF) return false;
  if (hi == 0) return kind == S;                                                // quick
  // With register number 15 the rows of (Rn), (Rn)+ and -(Rn) mean immediates, which can only be
  // read. 0x1F is not among them: as a source it is #byte, as a destination PC, so the register
  // rule below covers it.
  if ((hi >= 2 && hi <= 4 && r == 15)) return kind == S;                       // #word, #long, #ext
  if (hi == 1 || mode == 0x5E || mode == 0x5F || hi == 0xE) return kind != A;  // registers, SR, USP, FP
  return true;
}

TEST_F(Cpu68Decode, EveryModeByteAllowsExactlyItsKinds) {
  for (int mode = 0; mode < 256; ++mode) {
    for (int kind : {S, D, A}) {
      resetRegisters();
      // Eight zero bytes are enough for the longest extension, so a failure with -3 cannot be
      // blamed on missing input.
      cpu68_TestPoke(kCode, std::vector<uint8_t>(8, 0));
      cpu68_SetReg(cpu68_RegPC, kCode);
      const cpu68_Decoded d = cpu68_DecodeOperand(mode, cpu68_SizeX, kind, 1);
      // Compares two truth values, so both a wrongly refused and a wrongly accepted kind fail.
      // Other errors, such as an unmapped address, are tolerated for allowed kinds.
      EXPECT_EQ(d.Error == -3, !allowed(mode, kind)) << std::hex << mode << " kind " << kind;
      if (d.Error != 0) {
        EXPECT_EQ(d.Value, d.Error);
        EXPECT_EQ(d.Location, d.Error);
      }
    }
  }
}

TEST_F(Cpu68Decode, FormsReadFurtherModeBytesAtPCAndReportTheFirstError) {
  // First operand #5 (quick) from word 37, second (R1) after it.
  cpu68_SetReg(cpu68_RegOperandByte, 0x05);
  cpu68_TestPoke(kCode, {0x22});  // (R2), R2 = $300
  cpu68_SetReg(cpu68_RegPC, kCode);
  // Only the second mode byte is read at PC, because the first is taken from the operand word;
  // that is why PC moves by 1.
  cpu68_Operands o = cpu68_DecodeSourceDestination<cpu68_SizeW>(1);
  EXPECT_EQ(o.Error, 0);
  EXPECT_EQ(o.Value[0], 5);
  EXPECT_EQ(o.Value[1], 0x99AA);
  EXPECT_EQ(o.Location[1], 0x300);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 1);

  // The second operand fails (quick as destination), the third (-(R2)) is
  // still decoded and steps R2; all results are 0.
  cpu68_SetReg(cpu68_RegOperandByte, 0x1F);
  // The first operand is now #byte and takes 0x33 as its value; 0x03 and 0x42 are the two further
  // mode bytes. Together they account for the PC advance of 3.
  cpu68_TestPoke(kCode, {0x33, 0x03, 0x42});
  cpu68_SetReg(cpu68_RegPC, kCode);
  o = cpu68_DecodeSourceDestinationDestination<cpu68_SizeX>(1);
  EXPECT_EQ(o.Error, -3);
  // Unlike a single decode, a failed form does not put the error code into its results: even the
  // first operand, read correctly as 0x33, comes back as 0.
  EXPECT_EQ(o.Value[0], 0);
  EXPECT_EQ(o.Location[2], 0);
  // The step is not undone by the earlier error, so R2 goes from 0x300 to 0x2F8.
  EXPECT_EQ(reg(2), 0x300 - 8);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);

  // A further mode byte that cannot be read fails with the read's code.
  cpu68_SetReg(cpu68_RegOperandByte, 0x01);
  // The first operand is quick and needs no memory, so the failure belongs to the second mode
  // byte.
  cpu68_SetReg(cpu68_RegPC, kUnmapped);
  o = cpu68_DecodeSourceSource<cpu68_SizeX>(1);
  EXPECT_EQ(o.Error, -1);
}

TEST_F(Cpu68Decode, StepAddressRegisterMovesOnlyTheStepModes) {
  // Mode 0x33 is (R3)+, so a long moves R3 from 0x400 to 0x404.
  cpu68_StepAddressRegister(0x33, cpu68_SizeL);
  EXPECT_EQ(reg(3), 0x404);
  cpu68_StepAddressRegister(0x4E, cpu68_SizeX);
  EXPECT_EQ(reg(cpu68_RegSP), kStack - 8);
  // 0x23 is plain (R3), and 0x3F is #long although it sits in the (Rn)+ row. R3 must keep the
  // 0x404 of the first call.
  cpu68_StepAddressRegister(0x23, cpu68_SizeX);
  cpu68_StepAddressRegister(0x3F, cpu68_SizeX);
  EXPECT_EQ(reg(3), 0x404);
}

}  // namespace
}  // namespace tav
