// Core 0's handler table (handlers.h): the table entries that are no
// instruction of their own, STOP, and the mapping from entry rows to handlers.
#include "cpu68/handlers.h"

#include <utility>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/exec_data.h"
#include "cpu68/machine.h"
#include "cpu68/table.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

void cpu68_IllegalEntry() { cpu68_Exception(-3); }
void cpu68_IllegalEntry_Core01() { cpu68_Exception_Core01(-3); }
void cpu68_IllegalEntry_Core02() { cpu68_Exception_Core02(-3); }
void cpu68_IllegalEntry_Core03() { cpu68_Exception_Core03(-3); }

// NOP is one byte long: the loop stepped over two.
void cpu68_NOPEntry() { cpu68_SetReg(cpu68_RegPC, cpu68_Add(cpu68_Reg(cpu68_RegPC), -1)); }

void cpu68_PrefixEntry() { cpu68_Handlers_Core00[0x100 + (cpu68_Reg(cpu68_RegOperandByte) & 0xFF)](); }

void cpu68_ResetEntry() {
  if (cpu68_AccessMode()) cpu68_Reset();
  else cpu68_Exception(-2);
}

void cpu68_CMD00_102() {
  printparts("cpu68_CMD00_102: _Core00 STOP at $", hex(cpu68_Add(cpu68_Reg(cpu68_RegPC), -2)));
  if (cpu68_AccessMode()) {
    cpu68_SetReg(cpu68_RegSR, cpu68_Reg(cpu68_RegSR) & ~(cpu68_SR_R | cpu68_SR_Bit63));
    printstring("cpu68_CMD00_102: _Core00 stopped");
  } else {
    printstring("cpu68_CMD00_102: _Core00 not in supervisor mode");
    cpu68_Exception(-2);
  }
}

namespace {

template <bool Counter, int Size>
void branchEntry() {
  const int64_t access = cpu68_AccessMode();
  const int64_t operand = cpu68_Reg(cpu68_RegOperandByte) & 0xFF;
  cpu68_Raise(Counter ? cpu68_DBcc(operand, Size, access) : cpu68_Bcc(operand, Size, access));
}

// TST: the source's value to word 39 through the size's NZ writer.
template <int Size>
void testEntry() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_DecodeFirst<Size>(cpu68_KindSource, access);
  if (d.Error) return cpu68_Exception(d.Error);
  cpu68_Raise(cpu68_WriteNZ<Size>(d.Value, cpu68_LocScratch, access));
}

template <cpu68_Entry E>
constexpr cpu68_Handler handlerFor() {
  using O = cpu68_Op;
  constexpr int S = E.SizeCode;
  constexpr int operandSize = E.Signature.Operands[0].Size;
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
  else return &cpu68_IllegalEntry;
}

template <std::size_t... I>
constexpr cpu68_HandlerTable standardHandlers(std::index_sequence<I...>) {
  return {handlerFor<cpu68_EntryTable[I]>()...};
}
constexpr cpu68_HandlerTable kStandardHandlers = standardHandlers(std::make_index_sequence<512>{});

}  // namespace

cpu68_Handler cpu68_StandardHandler(int index) {
  return index >= 0 && index < cpu68_TableSize ? kStandardHandlers[index] : &cpu68_IllegalEntry;
}

void cpu68_BuildHandlers_Core00() { cpu68_Handlers_Core00 = kStandardHandlers; }

}  // namespace tav
