// One 65-family instruction of a table row, body and cycles: what the
// row's handler runs (handlers.cpp), and what the run loop's inline path
// runs in its place for the rows that it takes itself (run.cpp).
//
// Contract
// - cpu65_Execute<E>(in) runs row E's body (cpu65_Body) with its operand
//   bytes from `in` (addressing.h: at PC, or where they lie in a directly
//   reached page) and adds the row's cycles (cpu65_RowCycles; NOP and the
//   "???" rows add 2 as cpu65_NOP does).
// - cpu65_InlineRow(E) says whether the run loop may take a page-0 row
//   itself: every row whose body keeps to registers, memory and the operand
//   source, not the rows that call out of the processor (COP and its hook;
//   STP, WAI, MVN and MVP, which read or move the global PC out of line) or
//   that lead to another page (the 65VU24's prefixes).
//
//   cpu65_Execute<cpu65_EntryTable[0xA9]>();   // LDA #, operand at PC
#pragma once

#include "cpu65/execute_control.h"
#include "cpu65/execute_data.h"
#include "cpu65/execute_wide.h"
#include "cpu65/table.h"

namespace tav {

// The cycles a row adds besides those its body adds itself (branches taken).
constexpr int cpu65_RowCycles(const cpu65_Entry& e) {
  return e.Op == cpu65_Op::Vacant || e.Op == cpu65_Op::NOP ? 2 : e.Cycles;
}

// The row's body alone.
template <cpu65_Entry E, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline void cpu65_Body(In&& in = In{}) {
  if constexpr (E.Op == cpu65_Op::Vacant || E.Op == cpu65_Op::NOP)
    return;
  else if constexpr (E.Opcode >= 0x100)
    cpu65_WideOp<E>();
  else if constexpr (cpu65_IsDataOp(E.Op))
    cpu65_DataOp<E>(in);
  else
    cpu65_ControlOp<E>(in);
}

template <cpu65_Entry E, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline void cpu65_Execute(In&& in = In{}) {
  cpu65_Body<E>(in);
  cpu65_Cycles += cpu65_RowCycles(E);
}

constexpr bool cpu65_InlineRow(const cpu65_Entry& e) {
  using O = cpu65_Op;
  if (e.Opcode >= 0x100) return false;
  switch (e.Op) {
    case O::COP: case O::STP: case O::WAI: case O::MVN: case O::MVP:
    case O::Prefix1: case O::Prefix2: case O::Prefix3:
      return false;
    default:
      return true;
  }
}

// The bytes of a page-0 row's instruction, opcode included.
constexpr int cpu65_InstructionBytes(const cpu65_Entry& e) { return 1 + cpu65_KindBytes(e.Kind); }

}  // namespace tav
