// Pelzar's options and settings: the option bytes that choose the report's
// sections and what a run writes, the placeholder width of forward
// references, the processor of the source, the listing layout and the
// include folders of both processor families.
//
// Contract
// - Options live from one asm_ResetDefaults to the next; the assembler never
//   resets them itself, so a run inherits the options of the run before it
//   and of the BASIC compiler's meta-commands.
// - The four listing numbers start at their reset values, so a caller that
//   forgets asm_ResetDefaults still gets a sound listing.
//
//   asm_ResetDefaults();
//   asm_OptList = 0;             // no listing section in the next report
#pragma once

#include <cstdint>
#include <string>

#include "tools/text.h"

namespace tav {

// --- option bytes (1 on, 0 off) ---------------------------------------------------
inline uint8_t asm_OptSource = 1;       // the report starts with the source section
inline uint8_t asm_OptList = 1;         // listing section
inline uint8_t asm_OptSymbols = 1;      // symbol section
inline uint8_t asm_OptStatistic = 1;    // statistics section
inline uint8_t asm_OptBinary = 1;       // object-data section
inline uint8_t asm_OptBinarySave = 1;   // the object file is written
inline uint8_t asm_OptPrinter = 1;      // the report goes to the virtual printer
inline uint8_t asm_OptModulesAuto = 1;  // modules only when referenced and undefined
inline uint8_t asm_OptDecimal = 1;      // decimal numbers are allowed
// Whether anyone will read the run's listing and report. Off (the build-time
// assembler, which only wants the object), a run lays out no listing lines
// but those the linker pass reads again, composes no report and sends
// nothing to the printer; the object, the statistics and the error count
// are those of a run with it on.
inline bool asm_ReportWanted = true;

// --- settings ---------------------------------------------------------------------
inline int64_t asm_unresolvedBits = 16;         // placeholder width of forward references (16, 24, 32, 64)
inline uint8_t asm_CPUType = 255;               // 255 none, 0 6502, 2 65C02, 4 65816, 5 65VU24, 6 68QZ64
inline Text asm_CPUName;                        // that processor's name for the statistics
inline bool asm_Family65 = false;               // the 65 family was chosen by the CPU directive
inline int64_t asm_LinkerBranchSizeHint = -1;   // size code for 68QZ64 branches in the linker pass
inline int64_t asm_ListingCommentColumn = 100;  // listing column of "// " and the source text
inline int64_t asm_ListingBytesWidth = 51;      // width of a listing line's byte field
inline int64_t asm_ListingMnemonicWidth = 9;    // width of a listing line's mnemonic field
inline int64_t asm_ListingBytesPerLine = 16;    // data bytes per listing line
inline int64_t asm_ListingWidth = 0;            // report width, set by each run from its argument
inline std::string asm_LibraryPath65x;          // include folder of the 65 family
inline std::string asm_LibraryPath68x;          // include folder of the 68QZ64

// Processor unset, every option byte on, the listing layout and the
// placeholder width back to their start values. The word processor calls it
// before every assembly and every compilation.
void asm_ResetDefaults();

}  // namespace tav
