// Core 0's handler table (handlers.h): the table entries that are no
// instruction of their own, STOP, and the mapping from entry rows to handlers.
#include "cpu68/handlers.h"

#include <utility>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/exec_arith.h"
#include "cpu68/exec_data.h"
#include "cpu68/exec_lists.h"
#include "cpu68/exec_logic.h"
#include "cpu68/machine.h"
#include "cpu68/secondary.h"
#include "cpu68/table.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

// Reached in two ways: handlerFor falls back to it for an operation that has no branch of its own,
// and cpu68_StandardHandler returns it for an index outside the table. It raises exception -3
// without decoding any operand.
void cpu68_IllegalEntry() { cpu68_Exception(-3); }
// Cores 1 to 3 need entries of their own because each raises -3 through its own core's exception
// routine. The table built below holds only the core 0 version.
void cpu68_IllegalEntry_Core01() { cpu68_Exception_Core01(-3); }
void cpu68_IllegalEntry_Core02() { cpu68_Exception_Core02(-3); }
void cpu68_IllegalEntry_Core03() { cpu68_Exception_Core03(-3); }

// NOP is one byte long: the loop stepped over two.
void cpu68_NOPEntry() { cpu68_SetReg(cpu68_RegPC, cpu68_Add(cpu68_Reg(cpu68_RegPC), -1)); }

// The operand byte picks a row in the upper half of the table: byte 0x53 calls entry 0x153. The
// mask keeps the index within 0x100 to 0x1FF. The call goes through the live table, not
// kStandardHandlers, so cpu68_BuildHandlers_Core00 must have run before, and an entry replaced in
// the live table takes effect here too.
void cpu68_PrefixEntry() { cpu68_Handlers_Core00[0x100 + (cpu68_Reg(cpu68_RegOperandByte) & 0xFF)](); }

// RESET is carried out in supervisor mode only; elsewhere it raises -2. cpu68_Reset keeps R when
// it was set, so a running core goes on from the reset vector instead of stopping, and it also
// ends a CORERUN that is waiting for another core's thread.
void cpu68_ResetEntry() {
  if (cpu68_AccessMode()) cpu68_Reset();
  else cpu68_Exception(-2);
}

void cpu68_CMD00_102() {
  // PC already stands two bytes behind the start of the instruction, so 2 is taken off for the
  // message: with PC at 0x1002, STOP was at 0x1000.
  printparts("cpu68_CMD00_102: _Core00 STOP at $", hex(cpu68_Add(cpu68_Reg(cpu68_RegPC), -2)));
  if (cpu68_AccessMode()) {
    // Only the bits are cleared here; PC stays behind the STOP. cpu68_CORECONT sets R without
    // touching PC, so a continued core 0 would go on with the next instruction.
    cpu68_ClearSRBits(0, cpu68_SR_R | cpu68_SR_Bit63);
    printstring("cpu68_CMD00_102: _Core00 stopped");
  } else {
    printstring("cpu68_CMD00_102: _Core00 not in supervisor mode");
    // R stays set on this path, so a STOP outside supervisor mode does not halt the core but
    // raises the same -2 as RESET.
    cpu68_Exception(-2);
  }
}

namespace {

// One body serves both branch families: Counter true selects DBcc, false Bcc. Both choices are
// template arguments because a table slot holds a plain function without parameters.
template <bool Counter, int Size>
void branchEntry() {
  const int64_t access = cpu68_AccessMode();
  const int64_t operand = cpu68_Reg(cpu68_RegOperandByte) & 0xFF;
  // The operand byte goes on undecoded, and the code that the branch routine returns is handed to
  // cpu68_Raise.
  cpu68_Raise(Counter ? cpu68_DBcc(operand, Size, access) : cpu68_Bcc(operand, Size, access));
}

// TST: the source's value to word 39 through the size's NZ writer.
template <int Size>
void testEntry() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_DecodeFirst<Size>(cpu68_KindSource, access);
  // Leaving here keeps a failed decode from reaching the NZ writer, so word 39 is not written from
  // an invalid value.
  if (d.Error) return cpu68_Exception(d.Error);
  cpu68_Raise(cpu68_WriteNZ<Size>(d.Value, cpu68_LocScratch, access));
}

// Binds the value at compile time, so that CPUREV (0x400000004) and FPCLR (0) can share one
// routine and still have separate table entries.
template <int64_t Constant>
void constantEntry() {
  cpu68_CMD00_11F(Constant);
}

// Fits routines that take nothing but a core number, here CORESTOP and CORECONT. cpu68_CORERUN
// also takes an address and therefore has a handler of its own.
template <void (*Routine)(uint64_t)>
void coreRoutineEntry() {
  cpu68_CMD00_161(Routine);
}

template <cpu68_Op Op>
void fpEntry() {
  cpu68_FPOperation(Op);
}

// The range test depends on the declaration order of cpu68_Op: an operation inserted between FPADD
// and FPLOG10 counts as floating point unless an earlier branch of handlerFor takes it. FPCLR lies
// outside the test because it is served as a constant.
constexpr bool isFPOperation(cpu68_Op op) {
  return op == cpu68_Op::INTTOFP || op == cpu68_Op::FPTOINT ||
         (op >= cpu68_Op::FPADD && op <= cpu68_Op::FPLOG10 && op != cpu68_Op::FPCLR);
}

// The first matching branch wins, so a special case must stand before its general one, as CLR of
// size X does before the other CLR sizes. Branches not taken are discarded, so a handler template
// is instantiated only for sizes that occur in the entry table.
template <cpu68_Entry E>
constexpr cpu68_Handler handlerFor() {
  using O = cpu68_Op;
  constexpr int S = E.SizeCode;
  // Used by the EXT operations alone, which need the size of their first operand besides the row's
  // own size S.
  constexpr int operandSize = E.Signature.Operands[0].Size;
  // An operation added to the entry table needs a branch in this chain. Without one it still
  // compiles and raises Illegal Instruction when executed.
  if constexpr (E.Op == O::NOP) return &cpu68_NOPEntry;
  else if constexpr (E.Op == O::Prefix) return &cpu68_PrefixEntry;
  else if constexpr (E.Op == O::RESET) return &cpu68_ResetEntry;
  else if constexpr (E.Op == O::STOP) return &cpu68_CMD00_102;
  else if constexpr (E.Op == O::Bcc) return &branchEntry<false, S>;
  else if constexpr (E.Op == O::DBcc) return &branchEntry<true, S>;
  else if constexpr (E.Op == O::TST) return &testEntry<S>;
  else if constexpr (E.Op == O::MOVE) return &cpu68_CMD00_13<S>;
  else if constexpr (E.Op == O::CLR && S == cpu68_SizeX) return &cpu68_CMD00_C8;
  else if constexpr (E.Op == O::CLR) return &cpu68_CMD00_08<S>;
  else if constexpr (E.Op == O::EXG) return &cpu68_CMD00_0E<S>;
  else if constexpr (E.Op == O::SWAP) return &cpu68_CMD00_1E<S>;
  else if constexpr (E.Op == O::BSWAP) return &cpu68_CMD00_81<S>;
  else if constexpr (E.Op == O::EXTB || E.Op == O::EXTW || E.Op == O::EXTL)
    return &cpu68_Extend<S, operandSize>;
  else if constexpr (E.Op == O::LEA) return &cpu68_CMD00_40;
  // register lists
  else if constexpr (E.Op == O::MOVEMStore) return &cpu68_CMD00_14<S>;
  else if constexpr (E.Op == O::MOVEMLoad) return &cpu68_CMD00_15<S>;
  else if constexpr (E.Op == O::FPMOVEMStore) return &cpu68_CMD00_182;
  else if constexpr (E.Op == O::FPMOVEMLoad) return &cpu68_CMD00_183;
  // arithmetic
  else if constexpr (E.Op == O::ADD) return &cpu68_Arith<S, cpu68_ArithOp::Add>;
  else if constexpr (E.Op == O::ADDC) return &cpu68_Arith<S, cpu68_ArithOp::AddC>;
  else if constexpr (E.Op == O::SUB) return &cpu68_Arith<S, cpu68_ArithOp::Sub>;
  else if constexpr (E.Op == O::SUBC) return &cpu68_Arith<S, cpu68_ArithOp::SubC>;
  else if constexpr (E.Op == O::CMP) return &cpu68_CMD00_09<S>;
  else if constexpr (E.Op == O::NEG) return &cpu68_CMD00_18<S>;
  // logic and bits
  else if constexpr (E.Op == O::AND) return &cpu68_Logic<S, cpu68_LogicOp::And>;
  else if constexpr (E.Op == O::OR) return &cpu68_Logic<S, cpu68_LogicOp::Or>;
  else if constexpr (E.Op == O::EOR) return &cpu68_Logic<S, cpu68_LogicOp::Eor>;
  else if constexpr (E.Op == O::BITCHG) return &cpu68_BitChange<cpu68_BitOp::Change>;
  else if constexpr (E.Op == O::BITCLR) return &cpu68_BitChange<cpu68_BitOp::Clear>;
  else if constexpr (E.Op == O::BITSET) return &cpu68_BitChange<cpu68_BitOp::Set>;
  else if constexpr (E.Op == O::BITTST) return &cpu68_CMD00_C7;
  else if constexpr (E.Op == O::TAS) return &cpu68_CMD00_11;
  // multiplication and division
  else if constexpr (E.Op == O::MULS) return &cpu68_Multiplication<S, true>;
  else if constexpr (E.Op == O::MULU) return &cpu68_Multiplication<S, false>;
  else if constexpr (E.Op == O::DIVS) return &cpu68_Division<S, true>;
  else if constexpr (E.Op == O::DIVU) return &cpu68_Division<S, false>;
  // shifts and rotations
  else if constexpr (E.Op == O::ASL) return &cpu68_ShiftHandler<S, cpu68_ShiftOp::ASL>;
  else if constexpr (E.Op == O::ASR) return &cpu68_ShiftHandler<S, cpu68_ShiftOp::ASR>;
  else if constexpr (E.Op == O::LSR) return &cpu68_ShiftHandler<S, cpu68_ShiftOp::LSR>;
  else if constexpr (E.Op == O::ROLC) return &cpu68_ShiftHandler<S, cpu68_ShiftOp::ROLC>;
  else if constexpr (E.Op == O::RORC) return &cpu68_ShiftHandler<S, cpu68_ShiftOp::RORC>;
  // program flow
  else if constexpr (E.Op == O::JSR) return &cpu68_CMD00_80;
  else if constexpr (E.Op == O::JMP) return &cpu68_CMD00_C0;
  else if constexpr (E.Op == O::SETcc) return &cpu68_CMD00_0F;
  else if constexpr (E.Op == O::TRAP) return &cpu68_CMD00_100;
  else if constexpr (E.Op == O::COP) return &cpu68_CMD00_101;
  else if constexpr (E.Op == O::LINK) return &cpu68_CMD00_105;
  else if constexpr (E.Op == O::UNLINK) return &cpu68_CMD00_106;
  else if constexpr (E.Op == O::RTS) return &cpu68_CMD00_107;
  else if constexpr (E.Op == O::RTE) return &cpu68_CMD00_108;
  else if constexpr (E.Op == O::RTD) return &cpu68_CMD00_109;
  else if constexpr (E.Op == O::RTR) return &cpu68_CMD00_10A;
  // blocks and the memory manager
  else if constexpr (E.Op == O::CLRBLK) return &cpu68_CMD00_10D;
  else if constexpr (E.Op == O::SETBLK) return &cpu68_CMD00_10E;
  else if constexpr (E.Op == O::MOVEBLK) return &cpu68_CMD00_10F;
  else if constexpr (E.Op == O::MMUSET) return &cpu68_CMD00_110;
  else if constexpr (E.Op == O::MMUGET) return &cpu68_CMD00_111;
  else if constexpr (E.Op == O::MMUBITS) return &cpu68_CMD00_112;
  else if constexpr (E.Op == O::MMUALLOC) return &cpu68_CMD00_113;
  else if constexpr (E.Op == O::MMUINFO) return &cpu68_CMD00_114;
  // revision, clock, random, suspend
  else if constexpr (E.Op == O::CPUREV) return &constantEntry<0x400000004>;
  else if constexpr (E.Op == O::FPCLR) return &constantEntry<0>;
  else if constexpr (E.Op == O::GETCLOCK) return &cpu68_CMD00_120;
  else if constexpr (E.Op == O::SETCLOCK) return &cpu68_CMD00_121;
  else if constexpr (E.Op == O::SECONDS) return &cpu68_CMD00_122;
  else if constexpr (E.Op == O::MILLISEC) return &cpu68_CMD00_123;
  else if constexpr (E.Op == O::MICROSEC) return &cpu68_CMD00_124;
  else if constexpr (E.Op == O::NANOSEC) return &cpu68_CMD00_125;
  else if constexpr (E.Op == O::RANDOM) return &cpu68_CMD00_126;
  else if constexpr (E.Op == O::RANDSEED) return &cpu68_CMD00_127;
  else if constexpr (E.Op == O::SUSPEND) return &cpu68_CMD00_128;
  // graphics in window 0
  else if constexpr (E.Op == O::GPUSET) return &cpu68_CMD00_130;
  else if constexpr (E.Op == O::GPUGET) return &cpu68_CMD00_131;
  else if constexpr (E.Op == O::GPUCSET) return &cpu68_CMD00_132;
  else if constexpr (E.Op == O::GPUCGET) return &cpu68_CMD00_133;
  else if constexpr (E.Op == O::GPUCHAR) return &cpu68_CMD00_134;
  else if constexpr (E.Op == O::GPUCRSR) return &cpu68_CMD00_135;
  else if constexpr (E.Op == O::GPUCPLOT) return &cpu68_CMD00_136;
  else if constexpr (E.Op == O::GPUCHLIN) return &cpu68_CMD00_137;
  else if constexpr (E.Op == O::GPUCVLIN) return &cpu68_CMD00_138;
  else if constexpr (E.Op == O::GPUCSCRN) return &cpu68_CMD00_139;
  else if constexpr (E.Op == O::GPUPLOT) return &cpu68_CMD00_140;
  else if constexpr (E.Op == O::GPULINE) return &cpu68_CMD00_141;
  else if constexpr (E.Op == O::GPURECT) return &cpu68_CMD00_142;
  else if constexpr (E.Op == O::GPUFRECT) return &cpu68_CMD00_143;
  else if constexpr (E.Op == O::GPUOVAL) return &cpu68_CMD00_144;
  else if constexpr (E.Op == O::GPUFOVAL) return &cpu68_CMD00_145;
  else if constexpr (E.Op == O::GPUSCRN) return &cpu68_CMD00_146;
  // core control
  else if constexpr (E.Op == O::CORERUN) return &cpu68_CMD00_160;
  else if constexpr (E.Op == O::CORESTOP) return &coreRoutineEntry<&cpu68_CORESTOP>;
  else if constexpr (E.Op == O::CORECONT) return &coreRoutineEntry<&cpu68_CORECONT>;
  else if constexpr (E.Op == O::CORENUM) return &cpu68_CMD00_163;
  else if constexpr (E.Op == O::CORESR) return &cpu68_CMD00_164;
  // floating point
  else if constexpr (isFPOperation(E.Op)) return &fpEntry<E.Op>;
  else return &cpu68_IllegalEntry;
}

template <std::size_t... I>
constexpr cpu68_HandlerTable standardHandlers(std::index_sequence<I...>) {
  return {handlerFor<cpu68_EntryTable[I]>()...};
}
// The 512 rows are the 0x100 direct entries and the 0x100 behind the prefix. The table is complete
// at compile time, so no start-up order matters for it.
constexpr cpu68_HandlerTable kStandardHandlers = standardHandlers(std::make_index_sequence<512>{});

}  // namespace

cpu68_Handler cpu68_StandardHandler(int index) {
  // Both ends are checked, so -1 or cpu68_TableSize itself gives the illegal entry instead of a
  // read outside the table.
  return index >= 0 && index < cpu68_TableSize ? kStandardHandlers[index] : &cpu68_IllegalEntry;
}

// Copies the whole table, so any entry changed in the live table is lost. cpu68_Init calls this
// before it starts the core threads.
void cpu68_BuildHandlers_Core00() { cpu68_Handlers_Core00 = kStandardHandlers; }

}  // namespace tav
