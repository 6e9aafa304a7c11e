// Register-list handlers of core 0: MOVEM (PUSHM, POPM) of the integer
// registers at four widths and FPMOVEM (FPPUSHM, FPPOPM) of the
// floating-point registers. Included by handlers.cpp.
//
// Contract: the list is 16 bits, bit i = register i. Stores go from the
// lowest register up, loads from the highest down; before each element but
// the first the mode's address register is stepped again, and the element
// address moves by the width (downward for -(Rn), upward otherwise). A
// failed access raises its code and ends the instruction; what was moved
// stays moved.
#pragma once

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

// Moves the listed registers between memory at the operand's address and
// register words first + i; Store from register 0 up, else from `top` down.
template <int Size, bool Store>
int64_t cpu68_MoveList(uint64_t list, int64_t mode, int64_t address, int first, int top, const char* logName,
                       int64_t access) {
  constexpr int bytes = cpu68_SizeBytes(Size);
  constexpr uint64_t mask = cpu68_Mask<Size>;
  const bool down = cpu68_ModeTable[static_cast<uint8_t>(mode)].Mode == cpu68_Mode::PreDec;
  bool firstElement = true;
  for (int k = 0; k <= top; ++k) {
    const int i = Store ? k : top - k;
    if (((list >> i) & 1) == 0) continue;
    if (!firstElement) {
      cpu68_StepAddressRegister(mode, Size);
      address = cpu68_Add(address, down ? -bytes : bytes);
    }
    firstElement = false;
    if constexpr (Store) {
      const int64_t r = cpu68_WriteMemory<bytes>(address, cpu68_Reg(first + i), access);
      if (r != 0) return r;
    } else {
      const cpu68_Read v = cpu68_ReadMemory<bytes>(address, access);
      if (v.Status) return v.Status;
      if (logName)
        printparts(logName, hex(address), " = $", hexstring(bytes == 1 ? hex2text : bytes == 2 ? hex4text : hex8text,
                                                            v.Value),
                   " --> R", hex(i));
      const uint64_t old = static_cast<uint64_t>(cpu68_Reg(first + i));
      cpu68_SetReg(first + i, static_cast<int64_t>((old & ~mask) | (static_cast<uint64_t>(v.Value) & mask)));
    }
  }
  return 0;
}

// The 16-bit list at PC (PC += 2), or the read's failure.
inline cpu68_Read cpu68_FetchList(int64_t access) { return cpu68_FetchPC<2>(access); }

// MOVEM registers to memory: the list starts in the instruction word's low byte.
template <int Size>
void cpu68_CMD00_14() {
  const int64_t access = cpu68_AccessMode();
  cpu68_SetReg(cpu68_RegPC, cpu68_Add(cpu68_Reg(cpu68_RegPC), -1));
  const cpu68_Read list = cpu68_FetchList(access);
  if (list.Status) return cpu68_Exception(list.Status);
  const cpu68_Read mode = cpu68_FetchPC<1>(access);
  if (mode.Status) return cpu68_Exception(mode.Status);
  cpu68_SetReg(cpu68_RegOperandByte, mode.Value);
  const cpu68_Decoded a = cpu68_Decode<Size>(mode.Value, cpu68_KindAddress, access);
  if (a.Error) return cpu68_Exception(a.Error);
  cpu68_Raise(cpu68_MoveList<Size, true>(static_cast<uint64_t>(list.Value), mode.Value, a.Location, 0, 15,
                                         nullptr, access));
}

// MOVEM memory to registers; .B and .W cannot load SP or PC.
template <int Size>
void cpu68_CMD00_15() {
  const int64_t access = cpu68_AccessMode();
  const int64_t mode = cpu68_Reg(cpu68_RegOperandByte) & 0xFF;
  const cpu68_Decoded a = cpu68_Decode<Size>(mode, cpu68_KindAddress, access);
  if (a.Error) return cpu68_Exception(a.Error);
  const cpu68_Read list = cpu68_FetchList(access);
  if (list.Status) return cpu68_Exception(list.Status);
  constexpr bool narrow = Size == cpu68_SizeB || Size == cpu68_SizeW;
  constexpr const char* logName = Size == cpu68_SizeB   ? "MOVEM.B: $"
                                  : Size == cpu68_SizeW ? "MOVEM.W: $"
                                  : Size == cpu68_SizeL ? "MOVEM.L: $"
                                                        : nullptr;
  const uint64_t bits = static_cast<uint64_t>(list.Value);
  const int64_t r = cpu68_MoveList<Size, false>(bits, mode, a.Location, 0, narrow ? 13 : 15, logName, access);
  if (r != 0) return cpu68_Exception(r);
  if constexpr (narrow) {
    if (bits & (1 << 14)) cpu68_Exception(-3);
    if (bits & (1 << 15)) cpu68_Exception(-3);
  }
}

// FPMOVEM FP registers to memory: list, then the mode byte.
inline void cpu68_CMD00_182() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Read list = cpu68_FetchList(access);
  printparts("cpu68_CMD00_183: reglist = ", hex(list.Value));
  if (list.Status) return cpu68_Exception(list.Status);
  const cpu68_Read mode = cpu68_FetchPC<1>(access);
  printparts("cpu68_CMD00_183: adrmode = ", hex(mode.Value));
  if (mode.Status) return cpu68_Exception(mode.Status);
  cpu68_SetReg(cpu68_RegOperandByte, mode.Value);
  const cpu68_Decoded a = cpu68_Decode<cpu68_SizeX>(mode.Value, cpu68_KindAddress, access);
  if (a.Error) return cpu68_Exception(a.Error);
  cpu68_Raise(cpu68_MoveList<cpu68_SizeX, true>(static_cast<uint64_t>(list.Value), mode.Value, a.Location,
                                                cpu68_RegFP0, 15, nullptr, access));
}

// FPMOVEM memory to FP registers: the mode byte, then the list.
inline void cpu68_CMD00_183() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Read mode = cpu68_FetchPC<1>(access);
  printparts("cpu68_CMD00_184: adrmode = ", hex(mode.Value));
  if (mode.Status) return cpu68_Exception(mode.Status);
  cpu68_SetReg(cpu68_RegOperandByte, mode.Value);
  const cpu68_Decoded a = cpu68_Decode<cpu68_SizeX>(mode.Value, cpu68_KindAddress, access);
  if (a.Error) return cpu68_Exception(a.Error);
  const cpu68_Read list = cpu68_FetchList(access);
  printparts("cpu68_CMD00_184: reglist = ", hex(list.Value));
  if (list.Status) return cpu68_Exception(list.Status);
  cpu68_Raise(cpu68_MoveList<cpu68_SizeX, false>(static_cast<uint64_t>(list.Value), mode.Value, a.Location,
                                                 cpu68_RegFP0, 15, nullptr, access));
}

}  // namespace tav
