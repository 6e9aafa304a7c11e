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

#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

// Every option and setting, declared once in this list (tools/modulestate.h):
// X(type, name, start value, mark); asm_ResetDefaults is made from it. The
// include folders are marked `keep`: the word processor sets them once at
// start-up.
#define ASM_STATE(X) \
  /* --- option bytes (1 on, 0 off) */                                                                               \
  X(uint8_t, asm_OptSource, (1), reset)               /* the report starts with the source section */                \
  X(uint8_t, asm_OptList, (1), reset)                 /* listing section */                                          \
  X(uint8_t, asm_OptSymbols, (1), reset)              /* symbol section */                                           \
  X(uint8_t, asm_OptStatistic, (1), reset)            /* statistics section */                                       \
  X(uint8_t, asm_OptBinary, (1), reset)               /* object-data section */                                      \
  X(uint8_t, asm_OptBinarySave, (1), reset)           /* the object file is written */                               \
  X(uint8_t, asm_OptPrinter, (1), reset)              /* the report goes to the virtual printer */                   \
  X(uint8_t, asm_OptModulesAuto, (1), reset)          /* modules only when referenced and undefined */               \
  X(uint8_t, asm_OptDecimal, (1), reset)              /* decimal numbers are allowed */                              \
  /* whether anyone reads the run's listing and report: off (the build-time assembler, which only wants the      */ \
  /* object), no listing lines are laid out but those the linker pass reads again, no report is composed and     */ \
  /* nothing goes to the printer; object, statistics and error count are those of a run with it on               */ \
  X(bool, asm_ReportWanted, (true), reset)                                                                           \
                                                                                                                     \
  /* --- settings */                                                                                                 \
  X(int64_t, asm_unresolvedBits, (16), reset)         /* placeholder width of forward references (16, 24, 32, 64) */ \
  X(uint8_t, asm_CPUType, (255), reset)               /* 255 none, 0 6502, 2 65C02, 4 65816, 5 65VU24, 6 68QZ64 */   \
  X(Text, asm_CPUName, (), reset)                     /* that processor's name for the statistics */                 \
  X(bool, asm_Family65, (false), reset)               /* the 65 family was chosen by the CPU directive */            \
  X(int64_t, asm_LinkerBranchSizeHint, (-1), reset)   /* size code for 68QZ64 branches in the linker pass */         \
  X(int64_t, asm_ListingCommentColumn, (100), reset)  /* listing column of "// " and the source text */              \
  X(int64_t, asm_ListingBytesWidth, (51), reset)      /* width of a listing line's byte field */                     \
  X(int64_t, asm_ListingMnemonicWidth, (9), reset)    /* width of a listing line's mnemonic field */                 \
  X(int64_t, asm_ListingBytesPerLine, (16), reset)    /* data bytes per listing line */                              \
  X(int64_t, asm_ListingWidth, (0), reset)            /* report width, set by each run from its argument */          \
  X(std::string, asm_LibraryPath65x, (), keep)        /* include folder of the 65 family */                          \
  X(std::string, asm_LibraryPath68x, (), keep)        /* include folder of the 68QZ64 */
ASM_STATE(TAV_STATE_DECLARE)

// Every global of the list but the include folders to its start value:
// processor unset, every option byte on, the listing layout and the
// placeholder width as they start. The word processor calls it
// before every assembly and every compilation.
void asm_ResetDefaults();

}  // namespace tav
