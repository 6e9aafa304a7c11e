// The 68QZ64 encoder: operand bytes, the mnemonic table, branches and
// conditions, and the round trip through the disassembler.
#include "assembler/encoder68.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/operands68.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"
#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "cpu68/table.h"
#include "machine/asmline68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

using asmtest::memory;

constexpr int64_t kAt = 0x1000;

class Encoder68 : public ::testing::Test {
 protected:
  void SetUp() override {
    asmtest::machine(false);
    asm_ClearSymbols();
    asm_LinkerBranchSizeHint = -1;
  }
  // The bytes a line assembles to at kAt ("93 11 12"), or its message.
  static std::string assemble(const std::string& line, int64_t at = kAt) {
    CaptureOutput quiet;
    const std::size_t cut = std::min<std::size_t>(3, line.size());
    const asm_LineResult r = asm_Asm68QZ64Command(at, Text(line.substr(0, cut)), Text(line.substr(cut)));
    if (!asm_ErrorMessage.empty()) return asm_ErrorMessage;
    return memory(at, r.Count);
  }
  static std::string operand(const std::string& text, int kind = 1, int size = 192, bool sr = false) {
    asm_ErrorMessage.clear();
    const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text, kind, size, sr, kAt);
    if (op.Byte < 0) return asm_ErrorMessage.empty() ? "illegal" : asm_ErrorMessage;
    std::string s = hex2(op.Byte);
    if (op.ExtensionSize >= 0) s += " " + std::to_string(cpu68_SizeBytes(static_cast<int>(op.ExtensionSize))) + ":" + hex(op.Value);
    return s;
  }
};

struct Pair {
  std::string in, out;
};

TEST_F(Encoder68, OperandBytes) {
  asm_AddSymbol(Text("KNOWN"), 0x1234);
  const std::vector<Pair> cases = {
      {"R1", "11"}, {"SP", "1E"}, {"RE", "1E"}, {"R07", "17"}, {"r3", "13"}, {"FP3", "E3"}, {"fp15", "EF"},
      {"R15", "BE 2:FFFF"},  // no register: an (unresolved) symbol
      {"(R2)", "22"}, {"(R2)+", "32"}, {"-(SP)", "4E"},
      {"#5", "05"}, {"#-1", "0F"}, {"#-8", "08"}, {"#-9", "4F 8:FFFFFFFFFFFFFFF7"}, {"#:X:-9", "4F 8:FFFFFFFFFFFFFFF7"},
      {"#200", "1F 1:C8"}, {"#$1234", "2F 2:1234"}, {"#$12345678", "3F 4:12345678"},
      {"#$123456789", "4F 8:123456789"},
      {"#:B:300", "*** Byte-constant (#$12C) is out of byte-range"},
      {"#:W:$10000", "*** Word-constant (#$10000) is out of word-range"},
      {"#:L:$100000000", "*** Long-constant (#$100000000) is out of long-range"},
      // At the top of an override narrower than the instruction's .X: the
      // positive value, not the quick negative of the override's width.
      {"#:W:$FFFE", "2F 2:FFFE"}, {"#:B:$F8", "1F 1:F8"}, {"#:L:$FFFFFFFF", "3F 4:FFFFFFFF"},
      // Narrower than the instruction's .X: zero-extended, a negative value
      // would change (the instruction sizes are taken apart below).
      {"#:B:-100", "*** Byte-constant (#$FFFFFFFFFFFFFF9C) is out of byte-range"},
      {"#:W:-300", "*** Word-constant (#$FFFFFFFFFFFFFED4) is out of word-range"},
      {"#:B:-200", "*** Byte-constant (#$FFFFFFFFFFFFFF38) is out of byte-range"},
      {"#:Q:5", "illegal"},
      {"KNOWN", "BE 2:1234"}, {"$12", "AE 1:12"}, {"$123456789", "DE 8:123456789"}, {"-1", "illegal"},
      {"(KNOWN)", "BF 2:1234"}, {"(PC)", "BF 2:FFFF"}, {"($FFFFFFFF)", "CF 4:FFFFFFFF"},
      {"($123456789A)", "*** Indirect address ($123456789A) is out of long-range"},
      {"-4(R2)", "62 1:FC"}, {"200(R2)", "72 2:C8"}, {"0(PC)", "6F 1:0"}, {"$12345678(R1)", "81 4:12345678"},
      {"-$80000001(R1)", "91 8:FFFFFFFF7FFFFFFF"},
      {"4(R1,R2)", "A2 1:14"}, {"(R1,R2)", "A2 1:10"}, {"-8(R1,R0)", "A0 1:18"}, {"2047(PC,R1)", "B1 2:F7FF"},
      {"-2049(R1,R2)", "C2 4:1FFFF7FF"}, {"4(R1,SP)", "illegal"},
      // The 8-byte field keeps 60 bits of the displacement: signed, up to 2^59.
      {"$7FFFFFFFFFFFFFF(R1,R2)", "D2 8:17FFFFFFFFFFFFFF"}, {"-$800000000000000(R1,R2)", "D2 8:1800000000000000"},
      {"$800000000000000(R1,R2)",
       "*** Displacement value ($800000000000000) is outside the signed range -$800000000000000...$7FFFFFFFFFFFFFF"},
      {"-$800000000000001(R1,R2)",
       "*** Displacement value (-$800000000000001) is outside the signed range -$800000000000000...$7FFFFFFFFFFFFFF"},
      {"$8000000000000000(R1,R2)",
       "*** Displacement value (-$8000000000000000) is outside the signed range -$800000000000000...$7FFFFFFFFFFFFFF"},
      {"(R1,R2*R3)", "52 1:13"}, {"(R1,R2*#4)", "52 2:1E04"}, {"(R1,R2*#$123456)", "52 4:1F123456"},
      {"(R1,R2*#$1000000)", "illegal"}, {"(R1,SP*R3)", "illegal"},
      {"VOID", "illegal"}, {"SR", "5E"}, {"USP", "5F"}, {"\"a,b\"", "CE 4:612C62"},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(operand(c.in), c.out);
  }
}

// An immediate below -8 written with a width override: the processor reads
// the field zero-extended to the instruction's size, so a negative value
// fits only an override at least as wide as the instruction, and only down
// to the size's signed bound; it is written in the size's width. -8 to -1
// stay quick. Positive values fit both widths.
TEST_F(Encoder68, ImmediatesFitTheirSizeAndOverride) {
  struct Row {
    std::string text;
    int size;
    std::string out;
  };
  const std::string byteRange = ") is out of byte-range", wordRange = ") is out of word-range";
  const std::string longRange = ") is out of long-range";
  const Row rows[] = {
      {"#:B:-8", 192, "08"}, {"#:B:-1", 192, "0F"}, {"#:L:-1", 192, "0F"},
      {"#:B:-9", 192, "*** Byte-constant (#$FFFFFFFFFFFFFFF7" + byteRange},
      {"#:B:-9", 64, "*** Byte-constant (#$FFFFFFFFFFFFFFF7" + byteRange},
      {"#:B:-9", 0, "1F 1:F7"},
      {"#:B:-$80", 0, "1F 1:80"}, {"#:B:-$7F", 0, "1F 1:81"},
      {"#:B:-$81", 0, "*** Byte-constant (#$FFFFFFFFFFFFFF7F" + byteRange},
      {"#:W:-300", 0, "*** Byte-constant (#$FFFFFFFFFFFFFED4" + byteRange},
      {"#:W:-$80", 0, "1F 1:80"}, {"#:W:-300", 64, "2F 2:FED4"},
      {"#:W:-300", 128, "*** Word-constant (#$FFFFFFFFFFFFFED4" + wordRange},
      {"#:W:-$8000", 64, "2F 2:8000"}, {"#:W:-$8001", 64, "*** Word-constant (#$FFFFFFFFFFFF7FFF" + wordRange},
      {"#:L:-9", 128, "3F 4:FFFFFFF7"}, {"#:L:-9", 192, "*** Long-constant (#$FFFFFFFFFFFFFFF7" + longRange},
      {"#:L:-$80000000", 128, "3F 4:80000000"},
      {"#:L:-$80000001", 128, "*** Long-constant (#$FFFFFFFF7FFFFFFF" + longRange},
      {"#:X:-9", 0, "1F 1:F7"}, {"#:X:-$81", 0, "*** Byte-constant (#$FFFFFFFFFFFFFF7F" + byteRange},
      {"#:X:-$80000000", 128, "3F 4:80000000"}, {"#:X:-9", 192, "4F 8:FFFFFFFFFFFFFFF7"},
      // Without an override the size is the field.
      {"#-9", 0, "1F 1:F7"}, {"#-$80", 0, "1F 1:80"}, {"#-$81", 0, "*** Byte-constant (#$FFFFFFFFFFFFFF7F" + byteRange},
      {"#$FF", 0, "1F 1:FF"}, {"#$100", 0, "*** Byte-constant (#$100" + byteRange},
      {"#-9", 64, "2F 2:FFF7"}, {"#$10000", 64, "*** Word-constant (#$10000" + wordRange},
      {"#-$80000001", 128, "*** Long-constant (#$FFFFFFFF7FFFFFFF" + longRange},
      {"#$FFFFFFFF", 128, "3F 4:FFFFFFFF"}, {"#-$8000000000000000", 192, "4F 8:8000000000000000"},
      // Positive under an override: below the override's top and the size's.
      {"#:B:$FF", 64, "1F 1:FF"}, {"#:B:$FF", 0, "0F"}, {"#:W:$100", 0, "*** Byte-constant (#$100" + byteRange},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text + " at size " + std::to_string(r.size));
    EXPECT_EQ(operand(r.text, 1, r.size), r.out);
  }
}

TEST_F(Encoder68, OperandKindsAndStatusRegister) {
  EXPECT_EQ(operand("R1", 3), "illegal");
  EXPECT_EQ(operand("#1", 2), "illegal");
  EXPECT_EQ(operand("VOID", 2), "1F");
  EXPECT_EQ(operand("SR", 2, 128), "illegal");
  EXPECT_EQ(operand("SR", 2, 64), "5E");
  EXPECT_EQ(operand("SR", 2, 128, true), "5E");
  EXPECT_EQ(operand("SR", 3, 0, true), "illegal");
  EXPECT_EQ(operand("USP", 3), "illegal");
}

TEST_F(Encoder68, ForwardReferencesReserveTheirWidth) {
  asm_unresolvedBits = 32;
  EXPECT_EQ(operand("LATER"), "CE 4:FFFFFFFF");
  EXPECT_EQ(operand(":W:LATER"), "BE 2:FFFF");
  EXPECT_EQ(operand("LATER(R1,R2)"), "C2 4:1FFFFFFF");  // base register kept
  EXPECT_EQ(operand("#LATER"), "3F 4:FFFFFFFF");
  ASSERT_EQ(asm_UnresolvedTable.size(), 4u);
  EXPECT_EQ(asm_UnresolvedTable[3].ReservedSize, 128);
  EXPECT_EQ(asm_UnresolvedTable[0].OperandAddress, kAt);
  asm_unresolvedBits = 24;
  EXPECT_EQ(operand("#LATER"), "illegal");
  // No 8-byte memory-indirect form: a forward (v) reserves a long.
  asm_unresolvedBits = 64;
  EXPECT_EQ(operand("(LATER)"), "CF 4:FFFFFFFF");
  EXPECT_EQ(asm_UnresolvedTable.back().ReservedSize, 128);
  EXPECT_EQ(operand("LATER"), "DE 8:FFFFFFFFFFFFFFFF");
  EXPECT_EQ(operand("(:X:LATER)"), "*** Indirect address (:X:LATER) cannot reserve 8 bytes");
  EXPECT_EQ(operand("(:X:$12)"), "AF 1:12");  // a width override has no effect on a known value
}

TEST_F(Encoder68, RegistersListsAndCommas) {
  EXPECT_EQ(asm_Asm68QZ64Register("R16"), -3);
  EXPECT_EQ(asm_Asm68QZ64Register("R1G"), -3);
  EXPECT_EQ(asm_Asm68QZ64Register("rf"), 15);
  EXPECT_EQ(asm_Asm68QZ64RegisterMask("<R0,3,5,SP>"), 0x4029);
  EXPECT_EQ(asm_Asm68QZ64RegisterMask("<>"), 0);
  EXPECT_EQ(asm_Asm68QZ64RegisterMask("<R0,R3>"), -3);
  EXPECT_EQ(asm_Asm68QZ64FPRegisterMask("<FP0,1,8>"), 0x103);
  EXPECT_EQ(asm_Asm68QZ64FPRegisterMask("<fp0,1>"), -3);
  EXPECT_EQ(asm_Asm68QZ64FindComma("\"a,b\",(R1,R2),<R1,R2>,X"), 6u);
  EXPECT_EQ(asm_Asm68QZ64FindComma("(R1,R2)<R1,R2>"), 0u);
  EXPECT_EQ(asm_Asm68QZ64SizeSuffix(".lr1", 192), (std::pair<std::string, int>{"R1", 128}));
  EXPECT_EQ(asm_Asm68QZ64SizeSuffix(".", 192).second, -1);
  EXPECT_EQ(asm_Asm68QZ64SizeSuffix(".QR1", 192).second, -1);
}

TEST_F(Encoder68, Instructions) {
  cpu68_COPNames[0x21] = "PutSlot#1";
  const std::vector<Pair> cases = {
      {"MOVE.LR1,R2", "93 11 12"}, {"MOVER1,R2", "D3 11 12"}, {"move.wr1,r2", "53 11 12"},
      {"NOP", "00"}, {"NOP.B", "*** Unknown mnemonic"}, {"STOP#1", "*** Unknown mnemonic"},
      {"STOP", "01 02"}, {"RTS", "01 07"}, {"GPUCRSR", "01 35"},
      {"TRAP#5", "01 00 05"}, {"TRAP#16", "*** constant must be in range from 0...F"}, {"TRAPR1", "*** '#' expected"},
      {"COP#$21", "01 01 21"}, {"COPputslot#1", "01 01 21"}, {"RTD#$1234", "01 09 12 34"},
      {"TRAP#LATER", "*** constant must not be an unresolved symbol"},
      {"CLRVOID", "*** illegal adressing-mode for destination"}, {"CLR.BR1", "08 11"},
      {"CLR.QR1", "*** Illegal argument length '.Q'"},
      {"DIVSR1,R2", "CB 11 12 1F"}, {"DIVSR1,R2,VOID", "CB 11 12 1F"}, {"MODS.BR1,R2", "0B 11 12 12"},
      {"DIVR1,R2", "CC 11 12 1F"}, {"MULS.BR1,R2,R2", "16 11 12 12"}, {"MULSR1", "*** Missing second argument"},
      {"ADDR1", "*** Missing second argument"}, {"ADD#1,#2", "*** Illegal adressing-mode for destination"},
      {"MOVE.LR1,VOID", "*** Illegal adressing-mode for destination"},
      {"FPABSFP3", "01 9A E3 E3"}, {"FPSQRFP2", "01 8B E2 E2"}, {"FPSQRFP2,FP3", "*** too much parameter"},
      {"FPSINHFP1,FP2", "01 A6 E1 E2"}, {"FPCOSHFP1", "01 A7 E1 E1"}, {"FPEXP10FP1", "01 B3 E1 E1"},
      {"FPFOOFP1", "*** Unknown floating point mnemonic"}, {"INTTOFPR1,FP2", "01 80 11 E2"},
      {"MOVEM.W(R1),<R0,SP>", "*** Illegal adressing-mode for register-list"},
      {"MOVEM.L(R1),<R0,SP>", "95 21 40 01"}, {"MOVEM.L<R0,SP>,-(SP)", "94 40 01 4E"},
      {"PUSHM.B<R0,1>", "14 00 03 4E"}, {"POPM.B<R0,1>", "15 3E 00 03"},
      {"FPMOVEM(SP)+,<FP8>", "*** illegal adressing-mode for floating point register-list"},
      {"FPMOVEM<FP8>,-(SP)", "01 82 01 00 4E"}, {"FPPOPM<FP0,1>", "01 83 3E 00 03"},
      {"LINK#:X:-16,SP,R13", "01 05 4F FF FF FF FF FF FF FF F0 ED"}, {"LINK0,SP,R14", "*** illegal frame-register"},
      // The processor takes LINK's field whole but reads its quick form at .L.
      {"LINK#-16,SP,R13", "01 05 4F FF FF FF FF FF FF FF F0 ED"},
      {"LINK#-8,SP,R13", "*** illegal adressing-mode for displacement"},
      {"LINK#:L:-16,SP,R13", "*** Long-constant (#$FFFFFFFFFFFFFFF0) is out of long-range"},
      {"LINK#$FFFFFFFF,SP,R13", "01 05 3F FF FF FF FF ED"},
      {"LINK#0,SP,R1", "01 05 00 E1"}, {"LINK#0,PC,R1", "*** illegal stack-register"},
      {"LINK#0", "*** Missing second argument"}, {"LINKR1,SP,R2", "01 05 11 E2"},
      {"UNLINKSP,R1", "01 06 E1"},
      // The processor refuses a register byte whose nibbles are equal.
      {"LINK#8,R3", "*** Missing stack-register"}, {"UNLINKR4", "*** Missing stack-register"},
      {"LINK#8,R3,R3", "*** stack-register and frame-register must differ"},
      {"UNLINKR5,R5", "*** stack-register and frame-register must differ"},
      // The processor writes no bit to PC, and has no 8-byte (v).
      {"BITCHG#1,R1,VOID", "*** illegal adressing-mode for destination"},
      {"BITCLR.X#1,R1,VOID", "*** illegal adressing-mode for destination"},
      {"BITSET#1,R1,VOID", "*** illegal adressing-mode for destination"}, {"BITSET#1,R1,R2", "87 01 11 12"},
      {"MULS.BR1,R2,VOID", "16 11 12 1F"},
      {"MOVE.X($123456789A),R1", "*** Indirect address ($123456789A) is out of long-range"},
      {"JMP($123456789A)", "*** Indirect address ($123456789A) is out of long-range"},
      {"JMP($12345678)", "C0 CF 12 34 56 78"},
      {"INC.BR1", "02 01 11"}, {"ADD.B#$1,R1", "02 01 11"}, {"DECR2", "DC 01 12"},
      {"PUSH.LR1", "93 11 4E"}, {"POP.LR1", "93 3E 11"}, {"POPDR1", "D3 3D 11"}, {"PUSHDR1", "D3 11 4D"},
      {"PEA(R1)", "40 21 4E"}, {"PEA.X(R1)", "40 21 4E"},
      {"CLRC", "47 00 5E 5E"}, {"CLRE", "47 1F 18 5E 5E"}, {"SETS", "87 1F 1F 5E 5E"}, {"SETV", "87 01 5E 5E"},
      {"BITTST#1,SR", "C7 01 5E"}, {"BITTST#1,sr", "C7 01 BE FF FF"},
      {"MOVE.Lsr,R1", "93 5E 11"}, {"TAS(R1)", "11 21"}, {"TASR1", "*** Illegal adressing-mode for address"},
      {"BSWAP.WR1", "5E 11"}, {"BSWAPR1", "C1 11"}, {"EXTB.WR1", "4F 11"}, {"SWAP.LR1", "9E 11"},
      {"JMP(R1)", "C0 21"}, {"LEA4(R1),R2", "40 61 04 12"}, {"ROL.BR1,R2", "1A 11 12"}, {"LSL.B#2,R1", "05 02 11"},
      {"SETBLK#0,(R1),(R2)", "01 0E 00 21 22"}, {"MMUINFO#1,R2", "01 14 01 12"}, {"CPUREVR1", "01 1F 11"},
      {"GPUCSETR1,R2", "*** Missing third argument"}, {"SETBLK#0,,(R2)", "*** Error: Empty symbol"}, {"SETBLK#0,(R1)", "*** Missing third argument"},
      {"SETBLK#0,#$1234,R2", "*** Illegal adressing-mode for address"}, {"GPUCSET#$41,#1,#2", "01 32 1F 41 01 02"},
      {"GPUCHLIN#1,#10,#5", "01 37 01 1F 0A 05"}, {"GPUCHLINR1,R0,VOID", "*** Illegal adressing-mode for source"},
      {"TSTVOID", "*** Illegal adressing-mode for source"},
      {"XYZ", "*** Unknown mnemonic"},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.in);
    asm_ClearSymbols();
    EXPECT_EQ(assemble(c.in), c.out);
  }
}

TEST_F(Encoder68, ConditionsAndBranches) {
  asm_AddSymbol(Text("AHEAD10"), kAt + 10);
  asm_AddSymbol(Text("AHEAD200"), kAt + 200);
  const std::vector<Pair> cases = {
      {"BRA$1002", "06 00 FF"}, {"BRA$1082", "06 00 7F"}, {"BRA$1083", "46 00 00 7F"},
      {"BRA$F83", "06 00 80"}, {"BRA$F82", "46 00 FF 7E"},
      {"BEQ.WAHEAD10", "46 04 00 06"}, {"BNE.LAHEAD10", "86 05 00 00 00 04"},
      {"BRA.XAHEAD10", "*** Illegal address for branch"}, {"BRA$9000", "46 00 7F FC"}, {"BRA$9004", "86 00 00 00 7F FE"},
      {"BSRAHEAD10", "06 01 07"}, {"BTAHEAD10", "06 00 07"},
      {"BFAHEAD10", "*** Illegal condition for branch 'AH'"}, {"BF.BX", "*** Illegal condition for branch '.B'"}, {"BX.WX", "*** Illegal condition for branch 'X'"},
      {"BXYAHEAD10", "*** Illegal condition for branch 'XY'"}, {"BEQ.QAHEAD10", "*** Illegal argument length '.Q'"},
      {"DBFR1,AHEAD10", "0A 11 07"}, {"DBRAR1,AHEAD10", "0A 11 07"}, {"DBNE.WR3,AHEAD10", "4A 35 00 06"},
      {"DBEQR14,AHEAD10", "*** Illegal register"}, {"DBNER3", "*** Missing second argument"},
      {"SETEQR1", "0F 04 11"}, {"SETCCR1", "0F 02 11"}, {"SETEQRD", "0F 04 1D"}, {"SETEQ(SP)+", "0F 04 3E"},
      // The processor writes SET's byte to R0-RD and memory only.
      {"SETEQVOID", "*** Illegal adressing-mode for destination"}, {"SETEQSP", "*** Illegal adressing-mode for destination"},
      {"SETNEFP1", "*** Illegal adressing-mode for destination"}, {"SETNESR", "*** Illegal adressing-mode for destination"},
      {"SETNECCR", "*** Illegal adressing-mode for destination"}, {"SETNEUSP", "*** Illegal adressing-mode for destination"},
      {"SETRAR1", "*** Illegal condition 'R1'"}, {"SETEQ#1", "*** Illegal adressing-mode for destination"},
      {"SEQR1", "*** Unknown mnemonic"}, {"SETC", "87 00 5E 5E"},
      // The byte is SET's one size, as the listing writes it; a symbol
      // that begins with a point reads as a suffix, as behind every sized mnemonic.
      {"SETEQ.BR1", "0F 04 11"}, {"SETne.b(SP)+", "0F 05 3E"}, {"SETT.B$12", "0F 00 AE 12"},
      {"SETEQ.WR1", "*** Illegal argument length '.W'"}, {"SETEQ.LR1", "*** Illegal argument length '.L'"},
      {"SETEQ.XR1", "*** Illegal argument length '.X'"}, {"SETEQ.QR1", "*** Illegal argument length '.Q'"},
      {"SETEQ.", "*** Illegal argument length '.'"},
      {"SETEQ.B$800000000000000(R3,R2)",
       "*** Displacement value ($800000000000000) is outside the signed range -$800000000000000...$7FFFFFFFFFFFFFF"},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(assemble(c.in), c.out);
  }
}

TEST_F(Encoder68, ForwardBranchesKeepTheirWidthInTheLinkerPass) {
  EXPECT_EQ(assemble("BRALATER").substr(0, 5), "06 00");  // no displacement written yet
  ASSERT_EQ(asm_UnresolvedTable.size(), 1u);
  EXPECT_EQ(asm_UnresolvedTable[0].ReservedSize, 0);
  EXPECT_EQ(asm_UnresolvedTable[0].PCRelative, 1);
  asm_AddSymbol(Text("LATER"), kAt + 200);
  asm_LinkerBranchSizeHint = 0;
  EXPECT_EQ(assemble("BRALATER"), "*** Illegal address for byte-branch");
  asm_LinkerBranchSizeHint = 64;
  EXPECT_EQ(assemble("BRA.WLATER"), "46 00 00 C4");
  asm_ClearSymbols();
  asm_AddSymbol(Text("LATER"), kAt + 10);
  EXPECT_EQ(assemble("BRA.WLATER"), "46 00 00 06");  // a word reservation stays word
  asm_LinkerBranchSizeHint = 128;
  EXPECT_EQ(assemble("BRA.LLATER"), "86 00 00 00 00 04");
}

TEST_F(Encoder68, FailedLineTakesBackItsForwardReferences) {
  EXPECT_EQ(assemble("MOVE.LLATER,#1"), "*** Illegal adressing-mode for destination");
  EXPECT_TRUE(asm_UnresolvedTable.empty());
  EXPECT_EQ(assemble("MOVE.LLATER,R1"), "93 BE FF FF 11");
  EXPECT_EQ(asm_UnresolvedTable.size(), 1u);
}

TEST_F(Encoder68, ListingPartsComeFromTheDisassembler) {
  CaptureOutput quiet;
  const asm_LineResult r = asm_Asm68QZ64Command(kAt, Text("MOV"), Text("E.L$12(PC),R1"));
  ASSERT_EQ(r.Count, 4);
  EXPECT_EQ(r.Listing.Elements, "93 6F 12 11" + std::string(40, ' ') + "MOVE.L   +12(PC),R1 {00001015}");
}

// Blanks mean nothing to the line cleaner, so a mnemonic may take letters
// the source wrote apart from it: the line assembles as matched, with a
// warning behind its listing line that counts as no error.
TEST_F(Encoder68, MnemonicAcrossABlankIsWarnedAbout) {
  struct Row {
    std::string line, warning;
  };
  const Row rows[] = {
      {"CLR C", "*** Warning: Mnemonic 'CLRC' took letters behind a blank: CLR C"},
      {"  add c(R1),R2 ; the variable C", "*** Warning: Mnemonic 'ADDC' took letters behind a blank: add c(R1),R2"},
      {"FPEXP 2(R1),FP0", "*** Warning: Mnemonic 'FPEXP2' took letters behind a blank: FPEXP 2(R1),FP0"},
      {"B NE LATER", "*** Warning: Mnemonic 'BNE' took letters behind a blank: B NE LATER"},
      {"SET EQ R1", "*** Warning: Mnemonic 'SETEQ' took letters behind a blank: SET EQ R1"},
      {"CLR.X C", ""}, {"MOVE.L R1, R2", ""}, {"ADDC (R1),R2", ""}, {"BNE LATER", ""}, {"SETEQ R1", ""},
      {"CLRC", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    CaptureOutput quiet;
    asmtest::machine(false);
    asm_Assemble(Text("ORG $1000\r" + r.line + "\rLBL C\rLBL LATER\r"), "/nowhere/t.asm", 139);
    EXPECT_EQ(asm_ErrorCount, 0);
    std::vector<std::string> warnings;
    std::size_t statement = 0;
    for (std::size_t i = 0; i < asm_ListingLines.size(); ++i) {
      const std::string e(asm_ListingLines[i]);
      if (e.starts_with("0000001000:")) statement = i;
      if (e.starts_with("*** Warning")) {
        warnings.push_back(e);
        EXPECT_EQ(i, statement + 1);  // right behind the statement's line
      }
    }
    if (r.warning.empty()) EXPECT_TRUE(warnings.empty()) << warnings.front();
    else EXPECT_EQ(warnings, std::vector<std::string>{r.warning});
  }
}

// ---- round trip: encode, disassemble, encode again ----------------------

// The disassembler's text as source: "$" in front of its hex numbers, the
// target and COP-name notes dropped.
std::string asSource(std::string text) {
  text = std::regex_replace(text, std::regex(" \\{[^}]*\\}"), "");
  if (text.starts_with("COP")) text = std::regex_replace(text, std::regex(" \\([^)]*\\)$"), "");
  std::string mnemonic = text.substr(0, std::min<std::size_t>(9, text.size()));
  std::string ops = text.size() > 9 ? text.substr(9) : "";
  mnemonic = std::regex_replace(mnemonic, std::regex(" +$"), "");
  ops = std::regex_replace(ops, std::regex("(^|[#,(<+:-])([0-9A-F]+)(?=[(),]|$)"), "$1$$$2");
  return mnemonic + ops;
}

std::vector<std::string> operandPool() {
  return {"R1",       "SP",         "R13",          "FP3",           "VOID",           "SR",
          "CCR",      "USP",        "(R2)",         "(R3)+",         "-(SP)",          "-(R4)",
          "#5",       "#$C8",       "#$1234",       "#$12345678",    "#$123456789A",   "#:W:-9",
          "$12",      "$1234",      "$12345678",    "$123456789A",   "($34)",          "($1234)",
          "($12345678)", "($123456789AB)", "-4(R2)", "$C8(R2)",      "$12345(R3)",     "$123456789(R1)",
          "$12(PC)",  "-$1234(PC)", "4(R1,R2)",     "-$123(R1,R2)",  "$123456(SP,R2)", "$12345678(R1,R2)",
          "(R1,R2)",  "(R1,R2*R3)", "(R1,R2*#4)",   "(R1,R2*#$1234)", "-8(R1,R0)",     "(PC,R5*R6)"};
}

// SET<cc> is listed with its ".B": every condition at every destination of
// the pool reads back to the same bytes in this assembler and in the
// monitor's line assembler, which takes the listing's bare hex as it is.
TEST_F(Encoder68, EverySetFormReassemblesFromItsListingInBothAssemblers) {
  int forms = 0;
  for (const std::string& op : operandPool()) {
    const std::string bytes = assemble("SETT" + op);
    if (bytes.rfind("***", 0) == 0) continue;
    for (int condition = 0; condition < 16; ++condition) {
      const std::string form = bytes.substr(0, 3) + hex2(condition) + bytes.substr(5);
      for (std::size_t i = 0; i < form.size(); i += 3)
        mmu_SetByte(kAt + static_cast<int64_t>(i / 3), std::stoi(form.substr(i, 2), nullptr, 16), 1);
      cpu68_DisAsmAddress = kAt;
      cpu68_DisAsmText.clear();
      cpu68_DisAsmHexText.clear();
      cpu68_DisAsmInstruction();
      const std::string shown = cpu68_DisAsmText;
      SCOPED_TRACE(form + " listed as " + shown);
      ASSERT_NE(shown.find(".B "), std::string::npos);
      EXPECT_EQ(assemble(asSource(shown)), form);
      for (int64_t i = 0; i < 16; ++i) mmu_SetByte(kAt + i, 0xEE, 1);
      cpu_Monitor_SetAdr = kAt;
      CaptureOutput quiet;
      EXPECT_EQ(cpu68_AsmCommand(Text(std::regex_replace(shown, std::regex(" \\{[^}]*\\}"), ""))).Elements, "");
      EXPECT_EQ(memory(kAt, static_cast<int>((form.size() + 1) / 3)), form);
      ++forms;
    }
  }
  EXPECT_GT(forms, 16 * 25);
}

// What one instruction does from a fixed state: every register but PC, PC
// counted from the instruction's end, and the bytes of the data and stack
// areas that the registers point into. exception, when given, receives the
// number of the exception the step raised (0 for none).
std::string behaviour(const std::string& hexBytes, int64_t* exception = nullptr) {
  CaptureOutput quiet;
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hexBytes.size() + 1; i += 3)
    bytes.push_back(static_cast<uint8_t>(std::stoul(hexBytes.substr(i, 2), nullptr, 16)));
  for (int64_t a = 0x7000; a < 0xA000; ++a) mmu_SetByte(a, (a * 7) & 0xFF, 1);
  for (int64_t a = 0x1FF00; a < 0x20100; ++a) mmu_SetByte(a, (a * 13) & 0xFF, 1);
  cpu68_ResetState();
  cpu68_BuildHandlers_Core00();
  for (int64_t v = 0xFE00; v < 0x10000; v += 8) mmu_SetExtended(v, 0x40000 + v, 1);
  for (int r = 0; r <= 12; ++r) cpu68_SetReg(r, 0x8000 + 0x100 * r + 3);
  cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
  cpu68_SetReg(cpu68_RegSP, 0x20000);
  cpu68_SetReg(cpu68_RegUSP, 0x30000);
  for (std::size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(kAt + static_cast<int64_t>(i), bytes[i], 1);
  cpu68_SetReg(cpu68_RegPC, kAt);
  cpu68_SetReg(cpu68_RegLastException, 0);
  cpu68_Step();
  if (exception) *exception = cpu68_Reg(cpu68_RegLastException);
  std::string state;
  for (int r = 0; r < cpu68_RegisterWords; ++r) {
    if (r == cpu68_RegPC || r == cpu68_RegOperandByte) continue;
    state += std::to_string(cpu68_Reg(r)) + " ";
  }
  state += "PC+" + std::to_string(cpu68_Reg(cpu68_RegPC) - kAt - static_cast<int64_t>(bytes.size()));
  for (int64_t a = 0x7000; a < 0xA000; ++a) state += static_cast<char>(mmu_GetByte(a, 1));
  for (int64_t a = 0x1FF00; a < 0x20100; ++a) state += static_cast<char>(mmu_GetByte(a, 1));
  return state;
}

// Instructions whose effect depends on the clock, on other cores or on the
// host are compared by their bytes only.
bool executable(const std::string& line) {
  for (const char* m : {"SUSPEND", "STOP", "RESET", "CORE", "GETCLOCK", "SETCLOCK", "SECONDS", "MILLISEC",
                        "MICROSEC", "NANOSEC", "RANDOM", "RANDSEED", "COP", "TRAP", "GPU", "MMU", "CPUREV"})
    if (line.rfind(m, 0) == 0) return false;
  return true;
}

// A line assembled by the whole driver, its forward references settled by
// the linker pass: its bytes, or its first error line.
std::string linked(const std::string& line, const std::string& definition) {
  CaptureOutput quiet;
  asmtest::machine(false);
  asm_Assemble(Text("ORG $1000\r" + line + "\r" + definition + "\r"), "/nowhere/t.asm", 139);
  for (const std::string& e : asm_ListingLines)
    if (e.starts_with("***")) return std::string(e);
  cpu68_DisAsmAddress = kAt;
  cpu68_DisAsmInstruction();
  return memory(kAt, cpu68_DisAsmAddress - kAt);
}

TEST_F(Encoder68, RoundTripThroughTheDisassembler) {
  std::mt19937 random(6864);
  const std::vector<std::string> pool = operandPool();
  std::vector<std::string> lines;
  // Every mnemonic of the entry table, with each size it is written with.
  std::set<std::string> seen;
  for (const cpu68_Entry& e : cpu68_EntryTable) {
    const std::string m = e.Mnemonic;
    if (m == "???" || m == "PREFIX" || m == "Bcc" || m == "DBcc" || m == "SETcc" || !seen.insert(m + char(e.SizeCode)).second)
      continue;
    const bool sized = e.Sized && e.Index < 0x100 && m != "TAS" && m != "LEA" && m != "JSR" && m != "JMP" &&
                       m.rfind("BIT", 0) != 0 && m.rfind("EXT", 0) != 0 && m != "BSWAP";
    const std::string name = sized ? m + "." + cpu68_SizeSuffix(e.SizeCode) : m;
    for (int i = 0; i < 60; ++i) {
      std::string line = name;
      const int count = static_cast<int>(random() % 4);
      for (int k = 0; k < count; ++k) line += (k ? "," : "") + pool[random() % pool.size()];
      lines.push_back(line);
    }
  }
  for (const char* b : {"BRA", "BEQ.W", "BNE.L", "BSR", "DBNE.BR3,", "DBT.WR0,", "DBLE.LR13,"})
    for (const char* t : {"$1010", "$F80", "$20000", "$1000"}) lines.push_back(std::string(b) + t);
  for (const char* l : {"SETEQR1", "SETLE(R2)+", "TRAP#7", "COP#$21", "RTD#$1234", "LINK#8,R3", "LINK#$1234,SP,R2",
                        "UNLINKR4", "UNLINKSP,R5", "MOVEM.L<R0,3,SP>,(R1)", "MOVEM.W$12(R2),<R1,2>",
                        "FPMOVEM<FP0,1,F>,$1234", "FPMOVEM(SP)+,<FP0,7>", "CLRS", "SETE", "PEA$12"})
    lines.push_back(l);
  // SET<cc> and the bit operations at every destination of the pool.
  for (const std::string& op : pool) {
    lines.push_back("SETNE" + op);
    lines.push_back("BITCHG#3,R1," + op);
    lines.push_back("BITSET#3,R1," + op);
  }

  // Quick immediates of every sign at every size, in the forms people write.
  for (const char* op : {"ADD", "SUB", "MOVE", "CMP", "AND", "OR", "EOR", "ADDC", "SUBC"})
    for (const char* size : {".B", ".W", ".L", ".X"})
      for (const char* value : {"#-1", "#-8", "#7", "#:B:$FF", "#:W:$FFF9", "#:L:$FFFFFFF8"}) {
        lines.push_back(std::string(op) + size + value + ",R2");
        // A PC-relative operand behind it: its target moves with every byte
        // the immediate gains or loses.
        lines.push_back(std::string(op) + size + value + ",$12(PC)");
      }
  // 8-byte immediates that read as negative, block counts below zero, and
  // the (v) that would need 8 bytes.
  for (const char* l : {"MOVE.X#:X:-9,R1", "ADD.X#:X:-$80000000,R2", "CMP.L#:X:-$123456789,$20(PC)",
                        "MOVE.B#:X:$8000000000000000,R3", "LINK#:X:-16,SP,R13", "MOVEBLK#-1,(R5),(R6)",
                        "MOVEBLK#-8,(R5),(R6)", "SETBLK#-1,(R5),(R6)", "MOVEBLK#:X:-9,(R5),(R6)",
                        "MOVE.W#-1,$12(PC)", "MOVE.X($123456789A),R1", "JMP($123456789A)", "PEA($123456789A)",
                        "LEA$7FFFFFFFFFFFFFF(R3,R2),R1", "LEA-$800000000000000(R3,R2),R1",
                        "LEA$800000000000000(R3,R2),R1", "MOVE.B#:B:-$80,R1", "MOVE.W#:W:-$8000,$12(PC)",
                        "MOVE.X#:B:-9,R1", "SETEQ.W R1"})
    lines.push_back(l);

  // Every accepted line runs one step, which must not find the form illegal;
  // its listing assembles again to the same bytes, or to bytes that do the
  // same (a quick immediate written out at the width it stands for).
  int accepted = 0, executed = 0;
  const auto check = [&](const std::string& line, const std::string& first, const std::string& shown) {
    ++accepted;
    if (executable(line)) {
      int64_t exception = 0;
      const std::string done = behaviour(first, &exception);
      // ILLEGAL is the one instruction that is meant to be refused.
      EXPECT_TRUE(exception != -3 || line.starts_with("ILLEGAL"))
          << line << " (" << first << ") is accepted, but the processor refuses it";
      ++executed;
      const std::string again = assemble(asSource(shown));
      if (again != first && again.rfind("***", 0) != 0) {
        EXPECT_TRUE(behaviour(again) == done) << line << " (" << first << ") -> " << shown << " -> "
                                              << asSource(shown) << " (" << again << ") does something else";
        return;
      }
      EXPECT_EQ(again, first) << line << " -> " << shown << " -> " << asSource(shown);
      return;
    }
    EXPECT_EQ(assemble(asSource(shown)), first) << line << " -> " << shown << " -> " << asSource(shown);
  };
  for (const std::string& line : lines) {
    asm_UnresolvedTable.clear();
    const std::string first = assemble(line);
    if (first.rfind("***", 0) == 0) continue;
    const std::string shown = cpu68_DisAsmText;
    if (shown == "WAIT") continue;  // a branch to itself
    // A forward reference stores the linker's reservation, all ones in the
    // field it reserves: at a byte operand (MMUBITS, GPUCHAR) that is no
    // value the line may be written with, so its listing is no source.
    const bool reserved = !asm_UnresolvedTable.empty();
    if (reserved && assemble(asSource(shown)).rfind("***", 0) == 0) continue;
    check(line, first, shown);
  }

  // Forward displacements at the top and bottom of each width they reserve,
  // and one step beyond, settled by the linker pass: those it accepts run
  // and list as what they are.
  struct Forward {
    std::string line, definition;
  };
  std::vector<Forward> forwards;
  const struct {
    const char* width;
    std::vector<const char*> plain, indexed;  // d(Rn) and d(PC); d(Rb,Rx)
  } tops[] = {
      {":B:", {"$7F", "-$80", "$80", "-$81"}, {"7", "-8", "8", "-9"}},
      {":W:", {"$7FFF", "-$8000", "$8000", "-$8001"}, {"$7FF", "-$800", "$800", "-$801"}},
      {"", {"$7FFF", "-$8000", "$8000", "$FFFF"}, {"$7FF", "-$800", "$800", "$FFF"}},
      {":L:", {"$7FFFFFFF", "-$80000000", "$80000000", "-$80000001"},
       {"$7FFFFFF", "-$8000000", "$8000000", "-$8000001"}},
      {":X:", {"$7FFFFFFFFFFFFFFF", "-$8000000000000000"}, {"$7FFFFFFFFFFFFFF", "-$800000000000000"}},
  };
  for (const auto& t : tops) {
    for (const char* value : t.plain)
      for (const std::string form : {"MOVE.X %OFF(R2),R1", "MOVE.L R1,%OFF(PC)"})
        forwards.push_back({std::string(form).replace(form.find('%'), 1, t.width), std::string("EQU OFF,") + value});
    for (const char* value : t.indexed)
      forwards.push_back({"MOVE.W " + std::string(t.width) + "OFF(R3,R2),R1", std::string("EQU OFF,") + value});
  }
  // Negative immediates with a width override, as wide as the instruction
  // or narrower, at the field's signed bound and one past it.
  for (const char* l : {"MOVE.B #:B:OFF,R1", "ADD.X #:L:OFF,R1", "MOVE.X #:B:OFF,R1", "SUB.W #:W:OFF,$12(PC)"})
    for (const char* value : {"-1", "-$80", "-$81", "-$8000", "-$8001"})
      forwards.push_back({l, std::string("EQU OFF,") + value});
  int linkedLines = 0;
  for (const Forward& f : forwards) {
    const std::string first = linked(f.line, f.definition);
    if (first.rfind("***", 0) == 0) continue;
    ++linkedLines;
    cpu68_DisAsmAddress = kAt;
    cpu68_DisAsmInstruction();
    const std::string shown = cpu68_DisAsmText;
    asmtest::machine(false);
    asm_ClearSymbols();
    check(f.line + " with " + f.definition, first, shown);
  }

  EXPECT_GT(accepted, 1000);
  EXPECT_GT(executed, 1000);
  EXPECT_GT(linkedLines, 20);
}

}  // namespace
}  // namespace tav
