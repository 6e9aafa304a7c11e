// The 65-family handler table: one handler per table row, each an
// instantiation of the shared operation bodies for that row's operation,
// addressing mode and cycles (handlers.h), and the out-of-line pieces of the
// system instructions.
#include "cpu65/handlers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "cpu65/execute.h"
#include "cpu65/table_rows.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

template <cpu65_Entry E>
void entryHandler() {
  cpu65_Execute<E>();
}

template <cpu65_Entry E>
constexpr cpu65_Handler handlerFor() {
  if constexpr (E.Op == cpu65_Op::Vacant || E.Op == cpu65_Op::NOP)
    return &cpu65_NOP;
  else
    return &entryHandler<E>;
}

// The handler table of each processor type, from its rows (cpu65_TypeRow).
template <int Type, std::size_t... I>
constexpr std::array<cpu65_Handler, 1024> typeHandlers(std::index_sequence<I...>) {
  return {handlerFor<cpu65_TypeRow(Type, I)>()...};
}
template <std::size_t... T>
constexpr std::array<std::array<cpu65_Handler, 1024>, 6> allTypeHandlers(std::index_sequence<T...>) {
  return {typeHandlers<T>(std::make_index_sequence<1024>{})...};
}
constexpr auto kTypeHandlers = allTypeHandlers(std::make_index_sequence<6>{});

// The 32 bit-instruction entries in the order x7 (n = 0-15), then xF.
constexpr int bitOpcode(std::size_t i) {
  return i < 16 ? static_cast<int>(i) * 16 + 7 : static_cast<int>(i - 16) * 16 + 15;
}

void setDesc(std::size_t i, const std::string& mnemonic, const std::string& sized, int64_t minCPU,
             const std::string& prefix, const std::string& suffix, int64_t kind) {
  cpu65_DescMnemonic[i] = mnemonic;
  cpu65_DescSizedMnemonic[i] = sized;
  cpu65_DescMinCPU[i] = static_cast<uint8_t>(minCPU);
  cpu65_DescPrefix[i] = prefix;
  cpu65_DescSuffix[i] = suffix;
  cpu65_DescKind[i] = static_cast<uint8_t>(kind);
}

}  // namespace

void cpu65_AddOpcodeDesc(const std::string& mnemonic, const std::string& sizedMnemonic,
                         int64_t minCPU, const std::string& prefix, const std::string& suffix,
                         int64_t kind) {
  cpu65_DescMnemonic.push_back(mnemonic);
  cpu65_DescSizedMnemonic.push_back(sizedMnemonic);
  cpu65_DescMinCPU.push_back(static_cast<uint8_t>(minCPU));
  cpu65_DescPrefix.push_back(prefix);
  cpu65_DescSuffix.push_back(suffix);
  cpu65_DescKind.push_back(static_cast<uint8_t>(kind));
}

void cpu65_SetOpcodeDesc(const cpu65_Entry& row) {
  setDesc(row.Opcode, row.Mnemonic, row.SizedMnemonic, row.MinCPU, row.Prefix, row.Suffix,
          row.Kind);
}

void cpu65_BuildHandlers(uint8_t cpuType) {
  cpu65_HandlerTable = kTypeHandlers[cpuType < 6 ? cpuType : 5];
}

void cpu65_Apply65VU24() {
  for (const cpu65_Entry& row : cpu65_VU24Rows) cpu65_SetOpcodeDesc(row);
  cpu65_DescMnemonic[0x8B] = cpu65_DescSizedMnemonic[0x8B] = "PHN";
  cpu65_DescMnemonic[0xAB] = cpu65_DescSizedMnemonic[0xAB] = "PLN";
}

void cpu65_ApplyBitInstructions(uint8_t cpuType) {
  for (std::size_t i = 0; i < 32; ++i) {
    cpu65_Entry row = cpu65_BitRow(bitOpcode(i));
    row.MinCPU = cpuType;
    cpu65_SetOpcodeDesc(row);
  }
}

void cpu65_ClearTables(cpu65_Handler fill) {
  cpu65_DescMnemonic.clear();
  cpu65_DescSizedMnemonic.clear();
  cpu65_DescMinCPU.clear();
  cpu65_DescPrefix.clear();
  cpu65_DescSuffix.clear();
  cpu65_DescKind.clear();
  cpu65_HandlerTable.fill(fill);
}

void cpu65_BuildTables(uint8_t cpuType) {
  // Empty columns, then the rows in order with the type's replacements; the
  // handlers come whole from the type's rows.
  cpu65_ClearTables(&cpu65_EmptyHandler);
  for (const cpu65_Entry& e : cpu65_EntryTable)
    cpu65_AddOpcodeDesc(e.Mnemonic, e.SizedMnemonic, e.MinCPU, e.Prefix, e.Suffix, e.Kind);
  for (std::size_t i = 0; i < cpu65_EntryTable.size(); ++i) {
    if (cpu65_DescMinCPU[i] > cpuType && i != 0x02) setDesc(i, "???", "???", cpuType, "", "", 0);
  }
  if (cpuType == 5) cpu65_Apply65VU24();
  if (cpuType == 1 || cpuType == 3) cpu65_ApplyBitInstructions(cpuType);
  cpu65_BuildHandlers(cpuType);
}

// --- system instructions ---------------------------------------------------------------

void cpu65_PrintJSRIndX() {
  printstring("CPU 65816: JSR (0000,X) command = Old CPU 65Q24 command JSR (00).");
}

void cpu65_StopInstruction() {
  printstring("cpu65_65816_DB: CPU 65816 STP command");
  cpu65_Running = false;
  cpu65_PC -= 1;
}

void cpu65_WaitInstruction() {
  cpu65_PC -= 1;
  printstring("CPU 65816: WAI command.");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void cpu65_BlockMove(bool forward) {
  const int64_t destination = (int64_t{cpu65_FetchByte()} << 16) + cpu65_Z;
  const int64_t source = (int64_t{cpu65_FetchByte()} << 16) + static_cast<int64_t>(cpu65_XW());
  const int64_t n = static_cast<int64_t>(cpu65_AW());
  printparts(forward ? "CPU 65816: MVP PC = $" : "CPU 65816: MVN PC = $",
             hexstring(hex6text, cpu65_PC),
             forward ? " Block-Move forward" : " Block-Move backward", hexstring(hex4text, n),
             " Bytes from ", hexstring(hex6text, source), " to ",
             hexstring(hex6text, destination), ".");
  if (forward) {
    for (int64_t i = 0; i <= n; ++i) cpu65_WriteByte(destination + i, cpu65_ReadByte(source + i));
  } else {
    for (int64_t i = n; i >= 0; --i) cpu65_WriteByte(destination + i, cpu65_ReadByte(source + i));
  }
  cpu65_Cycles += 7 * (n + 1);
}

void cpu65_WaitWide() {
  cpu65_PC -= 2;
  printstring("CPU 65VU24: WAI command.");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void cpu65_StopWide() {
  printstring("cpu65_65VU24_140: CPU 65VU24 STP command");
  cpu65_Running = false;
  cpu65_PC -= 2;
}

void cpu65_WarnJSRDirectPage() {
  printstring("CPU 65VU24: JSR.B 00 command warning! Direct Page not in the JSR-64K-bank.");
}

// The runs of direct-page bytes: each operand byte is an offset from D, a run
// goes from the lower to the higher of its two ends (1-256 bytes) and nothing
// wraps at the direct page's end. Addresses are summed unsigned: a direct
// page base from a program may be any 64-bit number, and a sum beyond the
// memory reads 0 and writes nothing.
void cpu65_VectorOp(cpu65_Op op) {
  using O = cpu65_Op;
  const uint64_t d = static_cast<uint64_t>(cpu65_D);
  const auto at = [](uint64_t address) { return static_cast<int64_t>(address); };
  uint64_t target = 0, second = 0;
  if (op == O::MOVV || op == O::ADCV || op == O::SBCV) target = d + cpu65_FetchByte();
  if (op == O::ADCV || op == O::SBCV) second = d + cpu65_FetchByte();
  const uint8_t e1 = cpu65_FetchByte();
  const uint8_t e2 = cpu65_FetchByte();
  const uint64_t lo = d + std::min(e1, e2);
  const int n = std::abs(e1 - e2) + 1;
  switch (op) {
    case O::MOVV:
      if (lo < target) {
        for (int k = n - 1; k >= 0; --k) cpu65_WriteByte(at(target + k), cpu65_ReadByte(at(lo + k)));
      } else {
        for (int k = 0; k < n; ++k) cpu65_WriteByte(at(target + k), cpu65_ReadByte(at(lo + k)));
      }
      break;
    case O::STZV:
    case O::STBV:
      for (int k = 0; k < n; ++k) cpu65_WriteByte(at(lo + k), op == O::STBV ? cpu65_A : 0);
      break;
    case O::ROLV:
      for (int k = 0; k < n; ++k) {
        const uint8_t v = cpu65_ReadByte(at(lo + k));
        cpu65_WriteByte(at(lo + k), static_cast<uint8_t>((v << 1) | (cpu65_FlagC ? 1 : 0)));
        cpu65_FlagC = (v & 0x80) != 0;
      }
      break;
    case O::ADCV:
    case O::SBCV:
      // Both bytes of a step are read before its byte is written, so the
      // target may be either source.
      for (int k = 0; k < n; ++k) {
        const uint8_t y = cpu65_ReadByte(at(second + k));
        const uint8_t x = cpu65_ReadByte(at(lo + k));
        const unsigned s = x + (op == O::SBCV ? y ^ 0xFFu : y) + (cpu65_FlagC ? 1u : 0u);
        cpu65_WriteByte(at(target + k), static_cast<uint8_t>(s));
        cpu65_FlagC = s > 0xFF;
      }
      break;
    default:
      break;
  }
  cpu65_Cycles += n;
}

}  // namespace tav
