// Building the 65-family handler table and description columns from the
// instruction table rows, and the replacements for the processor types.
//
// Contract: after cpu65_BuildTables(type) every one of the 1024 entries has a
// handler and a description row; rows above the type read "???" with
// cpu65_NOP (except row 0x02, COP); type 5 gets the prefixes and the wide
// direct-page transfers, types 1 and 3 the bit instructions. The handlers
// are those of the type's rows (cpu65_TypeRow), which the run loop's inline
// path follows as well.
//
//   cpu65_BuildTables(5);   // part of cpu65_Init
#pragma once

#include <cstdint>
#include <string>

#include "cpu65/state.h"
#include "cpu65/table.h"

namespace tav {

// Appends one description row.
void cpu65_AddOpcodeDesc(const std::string& mnemonic, const std::string& sizedMnemonic,
                         int64_t minCPU, const std::string& prefix, const std::string& suffix,
                         int64_t kind);
// Stores one row's description at its index (replacing it).
void cpu65_SetOpcodeDesc(const cpu65_Entry& row);
// The whole handler table of a processor type, from its rows (cpu65_TypeRow).
void cpu65_BuildHandlers(uint8_t cpuType);
void cpu65_Apply65VU24();
void cpu65_ApplyBitInstructions(uint8_t cpuType);
// Empty description columns and every handler set to fill.
void cpu65_ClearTables(cpu65_Handler fill);
// Steps 7 to 14 of the initialisation: both tables for the type.
void cpu65_BuildTables(uint8_t cpuType);

}  // namespace tav
