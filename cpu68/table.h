// The 68QZ64 instruction set as data: one constexpr row for each of the 512
// handler-table entries (mnemonic, size code, operand signature, operation)
// and one descriptor for each of the 256 operand mode bytes. The executor's
// handler table, the operand decoder, the disassembler and the assembler's
// encoder all read these two tables; nothing keeps a second copy.
//
// Contract
// - cpu68_EntryTable[i].Index == i; indexes 0x000-0x0FF are the primary
//   opcodes (size in bits 7-6, bit 5 never assigned), 0x100-0x1FF the
//   secondary opcodes behind the prefix byte 0x01.
// - A row's operands are listed in the order their bytes follow the
//   instruction word. In a primary instruction the first operand owns the
//   word's low byte (a mode byte, a condition, a counter and condition, or
//   the list's high byte); everything else is read at PC.
// - The operand size of a mode-byte operand is its decoding width; quick
//   immediates and the address-register steps depend on it.
// - cpu68_ModeTable[m] says which operand kinds mode byte m allows, which
//   register it names and how many extension bytes follow it.
//
//   constexpr cpu68_Entry e = cpu68_EntryTable[0x53];   // MOVE.W
//   static_assert(e.Signature.Operands[1].Arg == cpu68_Arg::Destination);
#pragma once

#include <array>
#include <cstdint>

namespace tav {

// --- size codes -----------------------------------------------------------------------
inline constexpr uint8_t cpu68_SizeB = 0x00;
inline constexpr uint8_t cpu68_SizeW = 0x40;
inline constexpr uint8_t cpu68_SizeL = 0x80;
inline constexpr uint8_t cpu68_SizeX = 0xC0;
// Width in bytes of a size code: 1, 2, 4, 8.
constexpr int cpu68_SizeBytes(int sizeCode) { return 1 << ((sizeCode >> 6) & 3); }
constexpr char cpu68_SizeSuffix(int sizeCode) { return "BWLX"[(sizeCode >> 6) & 3]; }

// --- operand decoder kinds ---------------------------------------------------------------
inline constexpr int cpu68_KindSource = 1;       // the operand's value
inline constexpr int cpu68_KindDestination = 2;  // value and location
inline constexpr int cpu68_KindAddress = 3;      // the effective address only

// --- operand signatures --------------------------------------------------------------------
enum class cpu68_Arg : uint8_t {
  None,
  Source,            // mode byte decoded as a source
  Destination,       // mode byte decoded as a destination
  Address,           // mode byte decoded as an address
  RegisterList,      // 16-bit list, bit i = register i, big-endian
  Displacement,      // branch displacement of the instruction's width
  Condition,         // condition number 0-15 (Bcc, SETcc)
  CounterCondition,  // counter register × 16 + condition (DBcc)
  Byte,              // unsigned byte (TRAP number)
  Word,              // unsigned 16-bit word (RTD)
  RegisterPair,      // stack register × 16 + frame register (LINK, UNLINK)
  Command,           // COP command byte, read by the BIOS services
};

struct cpu68_Operand {
  cpu68_Arg Arg = cpu68_Arg::None;
  uint8_t Size = 0;  // decoding width of a mode-byte operand
};

struct cpu68_Signature {
  cpu68_Operand Operands[3] = {};
};

// --- operations ------------------------------------------------------------------------------
enum class cpu68_Op : uint8_t {
  Illegal, NOP, Prefix,
  // data movement
  MOVE, CLR, EXG, SWAP, BSWAP, EXTB, EXTW, EXTL, LEA,
  // register lists
  MOVEMStore, MOVEMLoad, FPMOVEMStore, FPMOVEMLoad,
  // arithmetic
  ADD, ADDC, SUB, SUBC, NEG, CMP, TST,
  // logic and bits
  AND, OR, EOR, BITCHG, BITCLR, BITSET, BITTST, TAS,
  MULS, MULU, DIVS, DIVU,
  ASL, ASR, LSR, ROLC, RORC,
  // program flow
  Bcc, DBcc, SETcc, JSR, JMP, TRAP, COP, STOP, RESET, LINK, UNLINK, RTS, RTE, RTD, RTR,
  // blocks and memory manager
  CLRBLK, SETBLK, MOVEBLK, MMUSET, MMUGET, MMUBITS, MMUALLOC, MMUINFO,
  // revision, clock, random, suspend
  CPUREV, GETCLOCK, SETCLOCK, SECONDS, MILLISEC, MICROSEC, NANOSEC, RANDOM, RANDSEED, SUSPEND,
  // graphics
  GPUSET, GPUGET, GPUCSET, GPUCGET, GPUCHAR, GPUCRSR, GPUCPLOT, GPUCHLIN, GPUCVLIN, GPUCSCRN,
  GPUPLOT, GPULINE, GPURECT, GPUFRECT, GPUOVAL, GPUFOVAL, GPUSCRN,
  // core control
  CORERUN, CORESTOP, CORECONT, CORENUM, CORESR,
  // floating point
  INTTOFP, FPTOINT, FPADD, FPSUB, FPCMP, FPMUL, FPDIV, FPMOD, FPEXP, FPLOG, FPCLR, FPTST,
  FPTRUNC, FPFRAC, FPABS, FPNEG, FPRECIP,
  FPSIN, FPCOS, FPTAN, FPASIN, FPACOS, FPATAN, FPSINH, FPCOSH, FPTANH, FPASINH, FPACOSH, FPATANH,
  FPSQRT, FPEXPN, FPEXP2, FPEXP10, FPLOGN, FPLOG2, FPLOG10,
};

struct cpu68_Entry {
  uint16_t Index = 0;           // 0x000-0x1FF
  char Mnemonic[10] = "???";    // "MOVE", "Bcc", "FPMOVEM"; "???" for an unassigned index
  uint8_t SizeCode = 0;         // 0, 0x40, 0x80, 0xC0
  bool Sized = false;           // written with the size suffix (.B .W .L .X)
  cpu68_Signature Signature;
  cpu68_Op Op = cpu68_Op::Illegal;
};

namespace cpu68_table_detail {

using A = cpu68_Arg;
using O = cpu68_Op;

constexpr cpu68_Operand src(uint8_t size) { return {A::Source, size}; }
constexpr cpu68_Operand dst(uint8_t size) { return {A::Destination, size}; }
constexpr cpu68_Operand adr(uint8_t size) { return {A::Address, size}; }
constexpr cpu68_Operand arg(A a) { return {a, 0}; }

constexpr cpu68_Entry row(int index, const char* mnemonic, uint8_t size, bool sized, O op,
                          cpu68_Operand a = {}, cpu68_Operand b = {}, cpu68_Operand c = {}) {
  cpu68_Entry e;
  e.Index = static_cast<uint16_t>(index);
  int i = 0;
  for (; mnemonic[i] != 0 && i < 9; ++i) e.Mnemonic[i] = mnemonic[i];
  for (; i < 10; ++i) e.Mnemonic[i] = 0;
  e.SizeCode = size;
  e.Sized = sized;
  e.Signature.Operands[0] = a;
  e.Signature.Operands[1] = b;
  e.Signature.Operands[2] = c;
  e.Op = op;
  return e;
}

constexpr cpu68_Entry illegal(int index) {
  cpu68_Entry e;
  e.Index = static_cast<uint16_t>(index);
  return e;
}

// One primary opcode: operation = index bits 4-0, size = bits 7-6.
constexpr cpu68_Entry primary(int index) {
  const uint8_t s = static_cast<uint8_t>(index & 0xC0);
  const int op = index & 0x1F;
  if (index & 0x20) return illegal(index);
  const auto sd = [&](const char* m, O o) { return row(index, m, s, true, o, src(s), dst(s)); };
  switch (op) {
    case 0:
      if (s == cpu68_SizeB) return row(index, "NOP", 0, false, O::NOP);
      if (s == cpu68_SizeW) return row(index, "LEA", cpu68_SizeX, true, O::LEA, adr(cpu68_SizeX), dst(cpu68_SizeX));
      if (s == cpu68_SizeL) return row(index, "JSR", cpu68_SizeX, true, O::JSR, adr(cpu68_SizeL));
      return row(index, "JMP", cpu68_SizeX, true, O::JMP, adr(cpu68_SizeL));
    case 1:
      if (s == cpu68_SizeB) return row(index, "PREFIX", 0, false, O::Prefix);
      if (s == cpu68_SizeW) return illegal(index);
      return row(index, "BSWAP", s, true, O::BSWAP, dst(s));
    case 2: return sd("ADD", O::ADD);
    case 3: return sd("ADDC", O::ADDC);
    case 4: return sd("AND", O::AND);
    case 5: return sd("ASL", O::ASL);
    case 6:
      if (s == cpu68_SizeX) return illegal(index);
      return row(index, "Bcc", s, false, O::Bcc, arg(A::Condition), {A::Displacement, s});
    case 7: {
      const cpu68_Operand x = src(cpu68_SizeX);
      if (s == cpu68_SizeB) return row(index, "BITCHG", cpu68_SizeX, true, O::BITCHG, x, x, dst(cpu68_SizeX));
      if (s == cpu68_SizeW) return row(index, "BITCLR", cpu68_SizeX, true, O::BITCLR, x, x, dst(cpu68_SizeX));
      if (s == cpu68_SizeL) return row(index, "BITSET", cpu68_SizeX, true, O::BITSET, x, x, dst(cpu68_SizeX));
      return row(index, "BITTST", cpu68_SizeX, true, O::BITTST, x, x);
    }
    case 8: return row(index, "CLR", s, true, O::CLR, dst(s));
    case 9: return row(index, "CMP", s, true, O::CMP, src(s), src(s));
    case 10:
      if (s == cpu68_SizeX) return illegal(index);
      return row(index, "DBcc", s, false, O::DBcc, arg(A::CounterCondition), {A::Displacement, s});
    case 11: return row(index, "DIVS", s, true, O::DIVS, src(s), dst(s), dst(s));
    case 12: return row(index, "DIVU", s, true, O::DIVU, src(s), dst(s), dst(s));
    case 13: return sd("EOR", O::EOR);
    case 14: return row(index, "EXG", s, true, O::EXG, dst(s), dst(s));
    case 15:
      if (s == cpu68_SizeB) return row(index, "SETcc", 0, false, O::SETcc, arg(A::Condition), dst(0));
      return row(index, "EXTB", s, true, O::EXTB, dst(cpu68_SizeB));
    case 16: return sd("ASR", O::ASR);
    case 17:
      if (s == cpu68_SizeB) return row(index, "TAS", 0, true, O::TAS, src(0));
      if (s == cpu68_SizeW) return row(index, "EXTL", cpu68_SizeX, true, O::EXTL, dst(cpu68_SizeL));
      return row(index, "EXTW", s, true, O::EXTW, dst(cpu68_SizeW));
    case 18: return sd("LSR", O::LSR);
    case 19: return sd("MOVE", O::MOVE);
    case 20: return row(index, "MOVEM", s, true, O::MOVEMStore, arg(A::RegisterList), adr(s));
    case 21: return row(index, "MOVEM", s, true, O::MOVEMLoad, adr(s), arg(A::RegisterList));
    case 22: return row(index, "MULS", s, true, O::MULS, src(s), dst(s), dst(s));
    case 23: return row(index, "MULU", s, true, O::MULU, src(s), dst(s), dst(s));
    case 24: return row(index, "NEG", s, true, O::NEG, dst(s));
    case 25: return sd("OR", O::OR);
    case 26: return sd("ROLC", O::ROLC);
    case 27: return sd("RORC", O::RORC);
    case 28: return sd("SUB", O::SUB);
    case 29: return sd("SUBC", O::SUBC);
    case 30: return row(index, "SWAP", s, true, O::SWAP, dst(s));
    default: return row(index, "TST", s, true, O::TST, src(s));
  }
}

constexpr uint8_t X = cpu68_SizeX;
constexpr uint8_t L = cpu68_SizeL;
constexpr uint8_t W = cpu68_SizeW;
constexpr uint8_t B = cpu68_SizeB;

// The assigned secondary opcodes; every other index 0x100-0x1FF is illegal.
inline constexpr cpu68_Entry kSecondary[] = {
    row(0x100, "TRAP", 0, false, O::TRAP, arg(A::Byte)),
    row(0x101, "COP", 0, false, O::COP, arg(A::Command)),
    row(0x102, "STOP", 0, false, O::STOP),
    row(0x103, "ILLEGAL", 0, false, O::Illegal),
    row(0x104, "RESET", 0, false, O::RESET),
    row(0x105, "LINK", 0, false, O::LINK, src(L), arg(A::RegisterPair)),
    row(0x106, "UNLINK", 0, false, O::UNLINK, arg(A::RegisterPair)),
    row(0x107, "RTS", 0, false, O::RTS),
    row(0x108, "RTE", 0, false, O::RTE),
    row(0x109, "RTD", 0, false, O::RTD, arg(A::Word)),
    row(0x10A, "RTR", 0, false, O::RTR),
    row(0x10D, "CLRBLK", X, false, O::CLRBLK, adr(X), adr(X)),
    row(0x10E, "SETBLK", X, false, O::SETBLK, src(X), adr(X), adr(X)),
    row(0x10F, "MOVEBLK", X, false, O::MOVEBLK, src(X), adr(X), adr(X)),
    row(0x110, "MMUSET", X, false, O::MMUSET, src(L), adr(X)),
    row(0x111, "MMUGET", X, false, O::MMUGET, adr(X), dst(L)),
    row(0x112, "MMUBITS", X, false, O::MMUBITS, src(B)),
    row(0x113, "MMUALLOC", X, false, O::MMUALLOC, src(B), src(L), adr(X)),
    row(0x114, "MMUINFO", X, false, O::MMUINFO, src(X), dst(X)),
    row(0x11F, "CPUREV", X, false, O::CPUREV, dst(X)),
    row(0x120, "GETCLOCK", X, false, O::GETCLOCK, dst(X)),
    row(0x121, "SETCLOCK", X, false, O::SETCLOCK, src(X)),
    row(0x122, "SECONDS", X, false, O::SECONDS, dst(X)),
    row(0x123, "MILLISEC", X, false, O::MILLISEC, dst(X)),
    row(0x124, "MICROSEC", X, false, O::MICROSEC, dst(X)),
    row(0x125, "NANOSEC", X, false, O::NANOSEC, dst(X)),
    row(0x126, "RANDOM", X, false, O::RANDOM, dst(X)),
    row(0x127, "RANDSEED", X, false, O::RANDSEED, src(X)),
    row(0x128, "SUSPEND", X, false, O::SUSPEND, src(X)),
    row(0x130, "GPUSET", X, false, O::GPUSET, src(X), adr(X)),
    row(0x131, "GPUGET", X, false, O::GPUGET, adr(X), dst(X)),
    row(0x132, "GPUCSET", B, false, O::GPUCSET, src(B), src(B), src(B)),
    row(0x133, "GPUCGET", B, false, O::GPUCGET, src(B), src(B), dst(B)),
    row(0x134, "GPUCHAR", B, false, O::GPUCHAR, src(B)),
    row(0x135, "GPUCRSR", B, false, O::GPUCRSR),
    row(0x136, "GPUCPLOT", B, false, O::GPUCPLOT, src(B), src(B)),
    row(0x137, "GPUCHLIN", B, false, O::GPUCHLIN, src(B), src(B), src(B)),
    row(0x138, "GPUCVLIN", B, false, O::GPUCVLIN, src(B), src(B), src(B)),
    row(0x139, "GPUCSCRN", B, false, O::GPUCSCRN, src(B), src(B), dst(B)),
    row(0x140, "GPUPLOT", W, false, O::GPUPLOT, src(W), src(W)),
    row(0x141, "GPULINE", W, false, O::GPULINE, src(W), src(W)),
    row(0x142, "GPURECT", W, false, O::GPURECT, src(W), src(W)),
    row(0x143, "GPUFRECT", W, false, O::GPUFRECT, src(W), src(W)),
    row(0x144, "GPUOVAL", W, false, O::GPUOVAL, src(W), src(W)),
    row(0x145, "GPUFOVAL", W, false, O::GPUFOVAL, src(W), src(W)),
    row(0x146, "GPUSCRN", W, false, O::GPUSCRN, src(W), src(W), dst(W)),
    row(0x160, "CORERUN", X, false, O::CORERUN, src(X), adr(X)),
    row(0x161, "CORESTOP", B, false, O::CORESTOP, src(B)),
    row(0x162, "CORECONT", B, false, O::CORECONT, src(B)),
    row(0x163, "CORENUM", X, false, O::CORENUM, dst(X)),
    row(0x164, "CORESR", X, false, O::CORESR, src(X), dst(X)),
    row(0x180, "INTTOFP", X, false, O::INTTOFP, src(X), dst(X)),
    row(0x181, "FPTOINT", X, false, O::FPTOINT, src(X), dst(X)),
    row(0x182, "FPMOVEM", X, false, O::FPMOVEMStore, arg(A::RegisterList), adr(X)),
    row(0x183, "FPMOVEM", X, false, O::FPMOVEMLoad, adr(X), arg(A::RegisterList)),
    row(0x188, "FPADD", X, false, O::FPADD, src(X), dst(X)),
    row(0x189, "FPSUB", X, false, O::FPSUB, src(X), dst(X)),
    row(0x18A, "FPCMP", X, false, O::FPCMP, src(X), dst(X)),
    row(0x18B, "FPMUL", X, false, O::FPMUL, src(X), dst(X)),
    row(0x18C, "FPDIV", X, false, O::FPDIV, src(X), dst(X)),
    row(0x18D, "FPMOD", X, false, O::FPMOD, src(X), dst(X)),
    row(0x18E, "FPEXP", X, false, O::FPEXP, src(X), dst(X)),
    row(0x18F, "FPLOG", X, false, O::FPLOG, src(X), dst(X)),
    row(0x190, "FPCLR", X, false, O::FPCLR, dst(X)),
    row(0x191, "FPTST", X, false, O::FPTST, src(X)),
    row(0x198, "FPTRUNC", X, false, O::FPTRUNC, src(X), dst(X)),
    row(0x199, "FPFRAC", X, false, O::FPFRAC, src(X), dst(X)),
    row(0x19A, "FPABS", X, false, O::FPABS, src(X), dst(X)),
    row(0x19B, "FPNEG", X, false, O::FPNEG, src(X), dst(X)),
    row(0x19C, "FPRECIP", X, false, O::FPRECIP, src(X), dst(X)),
    row(0x1A0, "FPSIN", X, false, O::FPSIN, src(X), dst(X)),
    row(0x1A1, "FPCOS", X, false, O::FPCOS, src(X), dst(X)),
    row(0x1A2, "FPTAN", X, false, O::FPTAN, src(X), dst(X)),
    row(0x1A3, "FPASIN", X, false, O::FPASIN, src(X), dst(X)),
    row(0x1A4, "FPACOS", X, false, O::FPACOS, src(X), dst(X)),
    row(0x1A5, "FPATAN", X, false, O::FPATAN, src(X), dst(X)),
    row(0x1A6, "FPSINH", X, false, O::FPSINH, src(X), dst(X)),
    row(0x1A7, "FPCOSH", X, false, O::FPCOSH, src(X), dst(X)),
    row(0x1A8, "FPTANH", X, false, O::FPTANH, src(X), dst(X)),
    row(0x1A9, "FPASINH", X, false, O::FPASINH, src(X), dst(X)),
    row(0x1AA, "FPACOSH", X, false, O::FPACOSH, src(X), dst(X)),
    row(0x1AB, "FPATANH", X, false, O::FPATANH, src(X), dst(X)),
    row(0x1B0, "FPSQRT", X, false, O::FPSQRT, src(X), dst(X)),
    row(0x1B1, "FPEXPN", X, false, O::FPEXPN, src(X), dst(X)),
    row(0x1B2, "FPEXP2", X, false, O::FPEXP2, src(X), dst(X)),
    row(0x1B3, "FPEXP10", X, false, O::FPEXP10, src(X), dst(X)),
    row(0x1B4, "FPLOGN", X, false, O::FPLOGN, src(X), dst(X)),
    row(0x1B5, "FPLOG2", X, false, O::FPLOG2, src(X), dst(X)),
    row(0x1B6, "FPLOG10", X, false, O::FPLOG10, src(X), dst(X)),
};

constexpr std::array<cpu68_Entry, 512> buildEntries() {
  std::array<cpu68_Entry, 512> t{};
  for (int i = 0; i < 256; ++i) t[i] = primary(i);
  for (int i = 256; i < 512; ++i) t[i] = illegal(i);
  for (const cpu68_Entry& e : kSecondary) t[e.Index] = e;
  return t;
}

}  // namespace cpu68_table_detail

// The 512 entries in index order.
inline constexpr std::array<cpu68_Entry, 512> cpu68_EntryTable = cpu68_table_detail::buildEntries();

// --- operand mode bytes ----------------------------------------------------------------------
enum class cpu68_Mode : uint8_t {
  None,         // 0xDF, 0xF0-0xFF: no operand
  Quick,        // #q: r 0-7, or r - 16
  Register,     // Rn (R0-R13, SP)
  ByteOrPC,     // #byte as a source, PC as a destination
  Indirect,     // (Rn)
  ImmWord,      // #word
  PostInc,      // (Rn)+
  ImmLong,      // #long
  PreDec,       // -(Rn)
  ImmExtended,  // #extended
  Scaled,       // (Rb,Rn*s): byte b, then 0, 1 or 3 more bytes
  StatusReg,    // SR
  UserSP,       // USP, supervisor only
  Disp8,        // d8(Rn)
  Disp16,       // d16(Rn)
  Disp32,       // d32(Rn)
  Disp64,       // d64(Rn)
  Index4,       // d4(Rn,Rx): byte x:d
  Abs8,         // abs8
  Abs8Ind,      // (abs8)
  Index12,      // d12(Rn,Rx): word x:d
  Abs16,
  Abs16Ind,
  Index28,      // d28(Rn,Rx): long x:d
  Abs32,
  Abs32Ind,
  Index60,      // d60(Rn,Rx): extended x:d
  Abs64,
  FPRegister,   // FPn
};

// Bits of cpu68_ModeDesc::Kinds: 1 << kind.
inline constexpr uint8_t cpu68_AllowsSource = 1 << cpu68_KindSource;
inline constexpr uint8_t cpu68_AllowsDestination = 1 << cpu68_KindDestination;
inline constexpr uint8_t cpu68_AllowsAddress = 1 << cpu68_KindAddress;

struct cpu68_ModeDesc {
  cpu68_Mode Mode = cpu68_Mode::None;
  uint8_t Register = 0;       // the low nibble: register 0-15 (14 SP, 15 PC), FP register
  uint8_t ExtensionBytes = 0; // bytes after the mode byte (Scaled: at least 1; ByteOrPC: as a source)
  uint8_t Kinds = 0;          // operand kinds allowed
};

namespace cpu68_table_detail {

constexpr cpu68_ModeDesc mode(int m) {
  constexpr uint8_t all = cpu68_AllowsSource | cpu68_AllowsDestination | cpu68_AllowsAddress;
  constexpr uint8_t sd = cpu68_AllowsSource | cpu68_AllowsDestination;
  constexpr uint8_t so = cpu68_AllowsSource;
  using M = cpu68_Mode;
  const uint8_t r = static_cast<uint8_t>(m & 15);
  const auto d = [r](M mode, uint8_t ext, uint8_t kinds) { return cpu68_ModeDesc{mode, r, ext, kinds}; };
  switch (m >> 4) {
    case 0x0: return d(M::Quick, 0, so);
    case 0x1: return r == 15 ? d(M::ByteOrPC, 1, sd) : d(M::Register, 0, sd);
    case 0x2: return r == 15 ? d(M::ImmWord, 2, so) : d(M::Indirect, 0, all);
    case 0x3: return r == 15 ? d(M::ImmLong, 4, so) : d(M::PostInc, 0, all);
    case 0x4: return r == 15 ? d(M::ImmExtended, 8, so) : d(M::PreDec, 0, all);
    case 0x5:
      if (r == 14) return d(M::StatusReg, 0, sd);
      if (r == 15) return d(M::UserSP, 0, sd);
      return d(M::Scaled, 1, all);
    case 0x6: return d(M::Disp8, 1, all);
    case 0x7: return d(M::Disp16, 2, all);
    case 0x8: return d(M::Disp32, 4, all);
    case 0x9: return d(M::Disp64, 8, all);
    case 0xA: return r == 14 ? d(M::Abs8, 1, all) : r == 15 ? d(M::Abs8Ind, 1, all) : d(M::Index4, 1, all);
    case 0xB: return r == 14 ? d(M::Abs16, 2, all) : r == 15 ? d(M::Abs16Ind, 2, all) : d(M::Index12, 2, all);
    case 0xC: return r == 14 ? d(M::Abs32, 4, all) : r == 15 ? d(M::Abs32Ind, 4, all) : d(M::Index28, 4, all);
    case 0xD:
      if (r == 14) return d(M::Abs64, 8, all);
      if (r == 15) return d(M::None, 0, 0);
      return d(M::Index60, 8, all);
    case 0xE: return d(M::FPRegister, 0, sd);
    default: return d(M::None, 0, 0);
  }
}

constexpr std::array<cpu68_ModeDesc, 256> buildModes() {
  std::array<cpu68_ModeDesc, 256> t{};
  for (int m = 0; m < 256; ++m) t[m] = mode(m);
  return t;
}

}  // namespace cpu68_table_detail

// The descriptor of each mode byte.
inline constexpr std::array<cpu68_ModeDesc, 256> cpu68_ModeTable = cpu68_table_detail::buildModes();

namespace cpu68_table_detail {
constexpr bool indexesInOrder() {
  for (int i = 0; i < 512; ++i)
    if (cpu68_EntryTable[i].Index != i) return false;
  return true;
}
constexpr int countOp(cpu68_Op op) {
  int n = 0;
  for (const cpu68_Entry& e : cpu68_EntryTable) n += e.Op == op;
  return n;
}
constexpr bool secondariesAscending() {
  for (std::size_t i = 1; i < std::size(kSecondary); ++i)
    if (kSecondary[i].Index <= kSecondary[i - 1].Index) return false;
  return true;
}
}  // namespace cpu68_table_detail

static_assert(cpu68_table_detail::indexesInOrder());
static_assert(cpu68_table_detail::secondariesAscending());
// 89 secondary rows; illegal: the 128 primary indexes with bit 5 set, 0x41, 0xC6,
// 0xCA, the unassigned secondaries and ILLEGAL itself.
static_assert(std::size(cpu68_table_detail::kSecondary) == 89);
static_assert(cpu68_table_detail::countOp(cpu68_Op::Illegal) == 128 + 3 + (256 - 89) + 1);
static_assert(cpu68_EntryTable[0x13].Op == cpu68_Op::MOVE && cpu68_EntryTable[0xDF].Op == cpu68_Op::TST);
static_assert(cpu68_ModeTable[0x1F].Mode == cpu68_Mode::ByteOrPC && cpu68_ModeTable[0xDF].Kinds == 0);

}  // namespace tav
