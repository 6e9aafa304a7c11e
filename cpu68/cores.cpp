// Core-control handlers of core 0 (secondary.h): privileged, tested before
// any operand is read; a core number above 3 is a Privilege Violation.
#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/machine.h"
#include "cpu68/secondary.h"

namespace tav {

void cpu68_CMD00_160() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Operands o = cpu68_DecodeSourceAddress<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  // The cast turns a negative number into a huge unsigned one, so this single comparison rejects
  // both ends: -1 becomes 2^64-1 and fails just as 4 does.
  if (static_cast<uint64_t>(o.Value[0]) > 3) return cpu68_Exception(-2);
  cpu68_CORERUN(static_cast<uint64_t>(o.Value[0]), o.Location[1]);
}

// Shared body for instructions that take just a core number: the caller supplies the action, and
// routine runs only after the privilege, decode and range checks, so it receives 0 to 3.
void cpu68_CMD00_161(void (*routine)(uint64_t)) {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Decoded core =
      cpu68_Decode<cpu68_SizeB>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, cpu68_KindSource, access);
  if (core.Error) return cpu68_Exception(core.Error);
  if (static_cast<uint64_t>(core.Value) > 3) return cpu68_Exception(-2);
  routine(static_cast<uint64_t>(core.Value));
}

void cpu68_CMD00_163() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Decoded d =
      cpu68_Decode<cpu68_SizeX>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, cpu68_KindDestination, access);
  if (d.Error) return cpu68_Exception(d.Error);
  // The number from the digits of the core's name, "_Core00".
  cpu68_Raise(cpu68_SetResultExtendedNZ(0, d.Location, access));
}

void cpu68_CMD00_164() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Operands o = cpu68_DecodeSourceDestination<cpu68_SizeX>(access);
  // Both operands are decoded before the range check, so a decode error takes precedence over a
  // bad core number.
  if (o.Error) return cpu68_Exception(o.Error);
  if (static_cast<uint64_t>(o.Value[0]) > 3) return cpu68_Exception(-2);
  const int64_t sr = cpu68_GetCoreRegister(static_cast<uint64_t>(o.Value[0]), cpu68_RegSR);
  // The mask clears bit 63 and the low 16 bits, so the stored result is never negative:
  // 0x8000000000012345 gives 0x10000.
  cpu68_Raise(cpu68_SetResultExtendedNZ(sr & 0x7FFFFFFFFFFF0000, o.Location[1], access));
}

}  // namespace tav
