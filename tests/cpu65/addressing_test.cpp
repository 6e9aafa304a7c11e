// Addressing modes: direct page wraps, bank rules, long and indirect forms,
// the wide index while E is set, relative branches, and unreadable memory.
#include <gtest/gtest.h>

#include "cpu65_cases.h"

namespace tav {
namespace {

// Checks the addressing modes of the emulated processor against addresses worked out by hand,
// first through cpu65_EffectiveAddress alone and then through whole instructions run by
// cpu65_CheckCase. Registers, flags and page entries are globals shared by the tests, so a test
// that remaps or locks a page saves the entry and puts it back, and the table loop resets
// registers and pointer bytes after a row. The switch turns a mode held as a value into a template
// argument, which must be a compile-time constant.
int64_t effectiveAddress(cpu65_Mode mode) {
  using M = cpu65_Mode;
  switch (mode) {
    case M::DP: return cpu65_EffectiveAddress<M::DP>();
    case M::DPX: return cpu65_EffectiveAddress<M::DPX>();
    case M::DPY: return cpu65_EffectiveAddress<M::DPY>();
    case M::SR: return cpu65_EffectiveAddress<M::SR>();
    case M::DPInd: return cpu65_EffectiveAddress<M::DPInd>();
    case M::DPXInd: return cpu65_EffectiveAddress<M::DPXInd>();
    case M::DPIndY: return cpu65_EffectiveAddress<M::DPIndY>();
    case M::DPIndX: return cpu65_EffectiveAddress<M::DPIndX>();
    case M::SRIndY: return cpu65_EffectiveAddress<M::SRIndY>();
    case M::DPIndLong: return cpu65_EffectiveAddress<M::DPIndLong>();
    case M::DPIndLongY: return cpu65_EffectiveAddress<M::DPIndLongY>();
    case M::DPIndLongX: return cpu65_EffectiveAddress<M::DPIndLongX>();
    case M::Abs: return cpu65_EffectiveAddress<M::Abs>();
    case M::AbsX: return cpu65_EffectiveAddress<M::AbsX>();
    case M::AbsY: return cpu65_EffectiveAddress<M::AbsY>();
    case M::AbsInd: return cpu65_EffectiveAddress<M::AbsInd>();
    case M::AbsIndX: return cpu65_EffectiveAddress<M::AbsIndX>();
    case M::AbsXInd: return cpu65_EffectiveAddress<M::AbsXInd>();
    case M::AbsIndLong: return cpu65_EffectiveAddress<M::AbsIndLong>();
    case M::AbsIndLongX: return cpu65_EffectiveAddress<M::AbsIndLongX>();
    case M::Long: return cpu65_EffectiveAddress<M::Long>();
    case M::LongX: return cpu65_EffectiveAddress<M::LongX>();
    // No row expects -1, so the address comparison fails as well.
    default: ADD_FAILURE() << "not a data mode"; return -1;
  }
}

// Operand bytes are given low byte first, and Pointers holds the memory an indirect mode reads its
// address from. Expected has to hold more than 24 bits, since [dp],Y yields $FFFFFF + $FF =
// $10000FE.
struct ModeRow {
  std::string Name;
  cpu65_Mode Mode;
  std::vector<int> Operand;
  std::string Regs;
  Cpu65Memory Pointers;
  int64_t Expected;
};

TEST(Cpu65Addressing, EffectiveAddressesAndTheirEdges) {
  using M = cpu65_Mode;
  // For dp,X the sum $F0 + $20 = $110 keeps only $10, which gives $1010 with D=1000. With E set
  // the index is built with X as its lowest byte, then Y, then Z: X=25 Y=36 Z=47 is $473625, and
  // long,X reaches $D2E1F0 + $473625 = $11A1815. The abs,X form cuts to 16 bits before the bank is
  // added: $E1F0 + $3625 = $11815 becomes $1815, in bank 5 $051815.
  const std::vector<ModeRow> rows = {
      {"dp,X wraps in the direct page", M::DPX, {0xF0}, "D=1000 X=20", {}, 0x1010},
      {"dp,X with D off a page", M::DPX, {0xF0}, "D=3400 X=25", {}, 0x3415},
      {"dp,Y wraps", M::DPY, {0xF0}, "D=1000 Y=20 E=1 Z=5", {}, 0x1010},
      {"sr,S does not wrap", M::SR, {0xF0}, "S=1F0", {}, 0x2E0},
      {"(dp) high byte wraps to D", M::DPInd, {0xFF}, "D=3400 DBR=20000", {{0x34FF, 0x34}, {0x3400, 0x12}}, 0x021234},
      {"(dp,X)", M::DPXInd, {0xFE}, "D=3400 X=1", {{0x34FF, 0x78}, {0x3400, 0x56}}, 0x5678},
      {"(dp),Y wraps in the bank", M::DPIndY, {0x10}, "D=3400 Y=20 DBR=30000", {{0x3410, 0xF0}, {0x3411, 0xFF}}, 0x030010},
      {"(dp),X widens with E", M::DPIndX, {0x10}, "D=3400 X=1 Y=1 E=1", {{0x3410, 0x00}, {0x3411, 0x20}}, 0x2101},
      {"(sr,S),Y pointer at SP + b", M::SRIndY, {0xF0}, "S=1F0 Y=5", {{0x2E0, 0x00}, {0x2E1, 0x40}}, 0x4005},
      {"[dp] reads three bytes", M::DPIndLong, {0xF0}, "D=3400", {{0x34F0, 0x56}, {0x34F1, 0x34}, {0x34F2, 0x12}}, 0x123456},
      {"[dp] pointer wraps in the page", M::DPIndLong, {0xFF}, "D=3400", {{0x34FF, 0x56}, {0x3400, 0x34}, {0x3401, 0x12}}, 0x123456},
      {"[dp],Y not masked", M::DPIndLongY, {0xF0}, "D=3400 Y=FF", {{0x34F0, 0xFF}, {0x34F1, 0xFF}, {0x34F2, 0xFF}}, 0x10000FE},
      {"[dp],X wide", M::DPIndLongX, {0xF0}, "D=3400 X=1 Y=2 Z=3 E=1", {{0x34F2, 0x10}}, 0x130201},
      {"abs adds the data bank", M::Abs, {0x34, 0x12}, "DBR=50000", {}, 0x051234},
      {"abs,X narrow", M::AbsX, {0xF0, 0xE1}, "DBR=50000 X=25", {}, 0x05E215},
      {"abs,X wide wraps in the bank", M::AbsX, {0xF0, 0xE1}, "DBR=50000 X=25 Y=36 E=1", {}, 0x051815},
      {"abs,X wraps", M::AbsX, {0xF0, 0xFF}, "DBR=20000 X=20", {}, 0x020010},
      {"abs,X wide index $0120", M::AbsX, {0xF0, 0xFF}, "DBR=20000 X=20 Y=1 E=1", {}, 0x020110},
      {"abs,Y never widens", M::AbsY, {0x00, 0x20}, "Y=1 X=5 E=1", {}, 0x2001},
      {"(abs) in bank 0 plus DBR", M::AbsInd, {0xFF, 0xFF}, "DBR=20000", {{0xFFFF, 0x34}, {0x0000, 0x12}}, 0x021234},
      {"(abs),X", M::AbsIndX, {0x00, 0x30}, "X=2 DBR=10000", {{0x3000, 0xFF}, {0x3001, 0xFF}}, 0x010001},
      {"(abs,X) pointer at w + X", M::AbsXInd, {0x00, 0x30}, "X=2", {{0x3002, 0x78}, {0x3003, 0x56}}, 0x5678},
      {"[abs] at DBR + w", M::AbsIndLong, {0x00, 0x30}, "DBR=10000", {{0x13000, 0x56}, {0x13001, 0x34}, {0x13002, 0x12}}, 0x123456},
      {"[abs],X wide", M::AbsIndLongX, {0x00, 0x30}, "X=1 Z=1 E=1", {{0x3002, 0x12}}, 0x130001},
      {"long", M::Long, {0x56, 0x34, 0x12}, "DBR=50000", {}, 0x123456},
      {"long,X narrow", M::LongX, {0xF0, 0xE1, 0xD2}, "X=25 Y=36 Z=47", {}, 0xD2E215},
      {"long,X wide beyond 24 bits", M::LongX, {0xF0, 0xE1, 0xD2}, "X=25 Y=36 Z=47 E=1", {}, 0x11A1815},
  };
  cpu65_TestInit(4);
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Cpu65Regs::current().with(row.Regs + " PC=8000").load();
    for (const auto& [address, value] : row.Pointers) mmu_SetByte(address, value, 1);
    // Operand bytes are not cleared after a row; the next row overwrites as many as it fetches.
    for (std::size_t i = 0; i < row.Operand.size(); ++i) mmu_SetByte(0x8000 + i, row.Operand[i], 1);
    Cpu65Regs::current().with(row.Regs + " PC=8000").load();
    EXPECT_EQ(effectiveAddress(row.Mode), row.Expected);
    // The address calculation fetches its own operand, so PC has to end just behind the last
    // operand byte.
    EXPECT_EQ(cpu65_PC, 0x8000 + static_cast<int64_t>(row.Operand.size()));
    // Later rows rely on these bytes being 0 again: "[dp],X wide" sets only $34F2 and needs $34F0
    // and $34F1 to read 0, which the row before it had set to $FF.
    for (const auto& [address, value] : row.Pointers) mmu_SetByte(address, 0, 1);
    // The next row is laid over the current registers, so a D=3400 or E=1 left standing would leak
    // into a row that does not name it.
    Cpu65Regs{}.load();
  }
}

TEST(Cpu65Addressing, OperandFetchWrapsAt24Bits) {
  cpu65_TestInit(4);
  // The low byte comes from $FFFFFF and the high byte from $000000, which gives $1234 and moves PC
  // on to 1.
  cpu65_PC = 0xFFFFFF;
  mmu_SetByte(0xFFFFFF, 0x34, 1);
  mmu_SetByte(0x000000, 0x12, 1);
  EXPECT_EQ(cpu65_FetchWord(), 0x1234);
  EXPECT_EQ(cpu65_PC, 1);
  // The opcode at $FFFFFF itself: PC passes it to $000000 like an operand
  // byte, so LDA takes its address from $000000-$000001.
  for (int type : {4, 5}) {
    cpu65_TestInit(type);
    // The code holds only the opcode; the operand comes from the memory list. PC must therefore be
    // named in the result: $FFFFFF + 3 is $1000002, cut to 24 bits 2.
    cpu65_CheckCase({"LDA abs at the top", type, {0xAD}, "PC=FFFFFF", {{0x0000, 0x34}, {0x0001, 0x12}, {0x1234, 0x5A}},
                     "A=5A PC=2", {}, 4});
  }
}

TEST(Cpu65Addressing, UnreachableMemoryReadsZeroAndIsNotWritten) {
  cpu65_TestInit(4);
  // long,X beyond $FFFFFF: a load reads 0, a store does not reach memory.
  cpu65_CheckCase({"LDA long,X", 4, {0xBF, 0xF0, 0xE1, 0xD2}, "A=55 X=25 Y=36 Z=47 E=1", {}, "A=0 P=Z", {}, 5});
  // $FFFFFF + 1 is $1000000. The $11 at $0000 has to survive, because a data address is not
  // wrapped to 24 bits the way an operand fetch is.
  cpu65_CheckCase({"STA long,X", 4, {0x9F, 0xFF, 0xFF, 0xFF}, "A=55 X=1", {{0x0000, 0x11}}, "", {{0x0000, 0x11}}, 5});
  // A page whose permissions refuse reading reads as 0.
  const uint32_t entry = mmu_GetEntry(0x50);
  mmu_SetEntry(0x50, entry & ~0xF0u);
  mmu_SetByte(0x5000, 0x77, 1);
  cpu65_CheckCase({"LDA refused", 4, {0xAD, 0x00, 0x50}, "A=55", {}, "A=0 P=Z", {}, 4});
  // Later tests go through the same page table and would otherwise find the page locked.
  mmu_SetEntry(0x50, entry);
}

// Operand bytes and stack bytes that lie in a page mapped elsewhere come
// from where the page table says, also when the other bytes of the same
// operand or push lie in a page reached directly.
TEST(Cpu65Addressing, RemappedPagesGiveTheAccessorsBytes) {
  cpu65_TestInit(4);
  const uint32_t page21 = mmu_GetEntry(0x21);
  // $99 goes into the page's own memory before the mapping changes, so the last check can tell
  // that the remapped writes did not touch it.
  cpu65_TestPoke(0x2100, {0x99});
  mmu_SetEntry(0x21, (0x30u << 8) | mmu_EntryTerminal);  // $2100-$21FF shows $3000-$30FF
  // The same address now leads to $3000. This $40 also serves as the high byte of the JMP below,
  // whose case supplies only the first two bytes.
  cpu65_TestPoke(0x2100, {0x40});
  EXPECT_EQ(cpu65_TestPeek(0x3000), 0x40);
  // JMP $40xx: the low byte at $20FF, the high byte through the other page.
  cpu65_CheckCase({"JMP across into a remapped page", 4, {0x4C, 0x34}, "PC=20FE", {}, "PC=4034", {}, 3});
  // LDA long with all three operand bytes in the remapped page.
  cpu65_TestPoke(0x2101, {0x00, 0x60, 0x00});
  cpu65_TestPoke(0x6000, {0x5A});
  // The case supplies only the opcode, and the operand $006000 was poked before it. PC=2104 is
  // spelled out because the default would add just the one code byte.
  cpu65_CheckCase({"LDA long from a remapped page", 4, {0xAF}, "PC=2100", {}, "A=5A PC=2104", {}, 5});
  mmu_SetEntry(0x21, page21);
  EXPECT_EQ(cpu65_TestPeek(0x2100), 0x99);

  // A stack page that refuses writing keeps its bytes; reading it gives 0.
  const uint32_t page1 = mmu_GetEntry(0x01);
  cpu65_TestPoke(0x1FE, {0x11, 0x22});
  // Only the write bits are taken away, so the old bytes can still be read for the comparison.
  mmu_SetEntry(0x01, page1 & ~(mmu_UserWrite | mmu_PrivilegedWrite));
  // S still drops by two and the jump still happens, although neither byte of the return address
  // is stored.
  cpu65_CheckCase({"JSR with the stack refused", 4, {0x20, 0x00, 0x30}, "S=1FF", {}, "S=1FD PC=3000", {}, 6});
  EXPECT_EQ(cpu65_TestPeek(0x1FF), 0x22);
  EXPECT_EQ(cpu65_TestPeek(0x1FE), 0x11);
  // Starts from the saved entry, which brings the write bits back and removes the read bits
  // instead. RTS then pulls $0000 and adds 1, hence PC=1.
  mmu_SetEntry(0x01, page1 & ~(mmu_UserRead | mmu_PrivilegedRead));
  cpu65_CheckCase({"RTS with the stack refused", 4, {0x60}, "S=1FD PC=3000", {}, "S=1FF PC=1", {}, 6});
  mmu_SetEntry(0x01, page1);
}

// Pushes and pulls of several bytes wrap inside page 1 byte by byte.
TEST(Cpu65Addressing, MultiBytePushesAndPullsWrapInsidePageOne) {
  cpu65_TestInit(4);
  // JSR pushes the address of its own last byte, $1234 + 2 = $1236: $12 goes to $100, S wraps to
  // $1FF for $36 and ends at $1FE. RTS in the next case adds 1 and arrives at $1237.
  cpu65_CheckCase({"JSR at the bottom of page 1", 4, {0x20, 0x00, 0x30}, "S=100 PC=1234", {},
                   "S=1FE PC=3000", {{0x100, 0x12}, {0x1FF, 0x36}}, 6});
  cpu65_CheckCase({"RTS back over the wrap", 4, {0x60}, "S=1FE PC=3000", {{0x100, 0x12}, {0x1FF, 0x36}},
                   "S=100 PC=1237", {}, 6});
  // The return address goes out as four bytes, $00001237, highest first, so S runs from $101
  // through $100 and $1FF to $1FD.
  cpu65_CheckCase({"JSL pushes four bytes over the wrap", 4, {0x22, 0x00, 0x30, 0x00}, "S=101 PC=1234", {},
                   "S=1FD PC=3000", {{0x101, 0x00}, {0x100, 0x00}, {0x1FF, 0x12}, {0x1FE, 0x37}}, 0});
  cpu65_CheckCase({"RTL pulls four bytes over the wrap", 4, {0x6B}, "S=1FD PC=3000",
                   {{0x1FE, 0x37}, {0x1FF, 0x12}, {0x100, 0x00}, {0x101, 0x00}}, "S=101 PC=1238", {}, 6});
}

TEST(Cpu65Addressing, RelativeBranchCyclesAndTarget) {
  cpu65_TestInit(4);
  // $EF is -17 and counts from the address behind the two-byte branch: $1002 - $11 = $FF1. Taken
  // across a page it costs 4 cycles, against 2 for the same branch not taken.
  cpu65_CheckCase({"taken back across a page", 4, {0xF0, 0xEF}, "PC=1000 P=Z", {}, "PC=FF1", {}, 4});
  cpu65_CheckCase({"not taken", 4, {0xF0, 0xEF}, "PC=1000", {}, "", {}, 2});
  // $FFFFF2 + $10 is $1000002, which the 24-bit mask cuts to 2.
  cpu65_CheckCase({"wraps at 24 bits", 4, {0x80, 0x10}, "PC=FFFFF0", {}, "PC=2", {}, 5});
}

}  // namespace
}  // namespace tav
