// The 65-family handler table: one handler per table row, each an
// instantiation of the shared operation bodies for that row's operation,
// addressing mode and cycles (handlers.h), and the out-of-line pieces of the
// system instructions.
#include "cpu65/handlers.h"

#include <chrono>
#include <thread>
#include <utility>

#include "cpu65/execute_control.h"
#include "cpu65/execute_data.h"
#include "cpu65/table_rows.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

template <cpu65_Entry E>
void entryHandler() {
  if constexpr (cpu65_IsDataOp(E.Op))
    cpu65_DataOp<E>();
  else
    cpu65_ControlOp<E>();
  cpu65_Cycles += E.Cycles;
}

template <cpu65_Entry E>
constexpr cpu65_Handler handlerFor() {
  if constexpr (E.Op == cpu65_Op::Vacant || E.Op == cpu65_Op::NOP || E.Op == cpu65_Op::Wide)
    return &cpu65_NOP;
  else
    return &entryHandler<E>;
}

template <std::size_t... I>
constexpr std::array<cpu65_Handler, 1024> standardHandlers(std::index_sequence<I...>) {
  return {handlerFor<cpu65_EntryTable[I]>()...};
}
constexpr std::array<cpu65_Handler, 1024> kStandardHandlers =
    standardHandlers(std::make_index_sequence<1024>{});

template <std::size_t... I>
constexpr std::array<cpu65_Handler, std::size(cpu65_VU24Rows)> vu24Handlers(
    std::index_sequence<I...>) {
  return {handlerFor<cpu65_VU24Rows[I]>()...};
}
constexpr auto kVU24Handlers = vu24Handlers(std::make_index_sequence<std::size(cpu65_VU24Rows)>{});

// The 32 bit-instruction entries in the order x7 (n = 0-15), then xF.
constexpr int bitOpcode(std::size_t i) {
  return i < 16 ? static_cast<int>(i) * 16 + 7 : static_cast<int>(i - 16) * 16 + 15;
}
template <std::size_t... I>
constexpr std::array<cpu65_Handler, 32> bitHandlers(std::index_sequence<I...>) {
  return {handlerFor<cpu65_BitRow(bitOpcode(I))>()...};
}
constexpr auto kBitHandlers = bitHandlers(std::make_index_sequence<32>{});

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

void cpu65_BuildHandlers() {
  for (std::size_t i = 0; i < 0x380; ++i) cpu65_HandlerTable[i] = kStandardHandlers[i];
}

void cpu65_Apply65VU24() {
  for (std::size_t i = 0; i < std::size(cpu65_VU24Rows); ++i) {
    cpu65_SetOpcodeDesc(cpu65_VU24Rows[i]);
    cpu65_HandlerTable[cpu65_VU24Rows[i].Opcode] = kVU24Handlers[i];
  }
  cpu65_DescMnemonic[0x8B] = cpu65_DescSizedMnemonic[0x8B] = "PHN";
  cpu65_DescMnemonic[0xAB] = cpu65_DescSizedMnemonic[0xAB] = "PLN";
}

void cpu65_ApplyBitInstructions(uint8_t cpuType) {
  for (std::size_t i = 0; i < 32; ++i) {
    cpu65_Entry row = cpu65_BitRow(bitOpcode(i));
    row.MinCPU = cpuType;
    cpu65_SetOpcodeDesc(row);
    cpu65_HandlerTable[row.Opcode] = kBitHandlers[i];
  }
}

void cpu65_BuildTables(uint8_t cpuType) {
  // Empty columns, an all-empty handler table, then the rows in order.
  cpu65_DescMnemonic.clear();
  cpu65_DescSizedMnemonic.clear();
  cpu65_DescMinCPU.clear();
  cpu65_DescPrefix.clear();
  cpu65_DescSuffix.clear();
  cpu65_DescKind.clear();
  cpu65_HandlerTable.fill(&cpu65_EmptyHandler);
  for (const cpu65_Entry& e : cpu65_EntryTable) {
    cpu65_AddOpcodeDesc(e.Mnemonic, e.SizedMnemonic, e.MinCPU, e.Prefix, e.Suffix, e.Kind);
    if (e.Opcode >= 0x380) cpu65_HandlerTable[e.Opcode] = &cpu65_NOP;
  }
  cpu65_BuildHandlers();
  for (std::size_t i = 0; i < cpu65_EntryTable.size(); ++i) {
    if (cpu65_DescMinCPU[i] > cpuType && i != 0x02) {
      setDesc(i, "???", "???", cpuType, "", "", 0);
      cpu65_HandlerTable[i] = &cpu65_NOP;
    }
  }
  if (cpuType == 5) cpu65_Apply65VU24();
  if (cpuType == 1 || cpuType == 3) cpu65_ApplyBitInstructions(cpuType);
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

void cpu65_PullStatus() {
  const bool wasDisabled = cpu65_FlagI;
  cpu65_UnpackStatus(cpu65_PullByte());
  if (wasDisabled && !cpu65_FlagI) cpu65_IRQCountdown = 40;
}

}  // namespace tav
