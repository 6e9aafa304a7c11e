// Pelzar's run state: what one assembly builds up line by line — the source
// lines with the files they came from, the listing, the location counter,
// the error slot and counters, the object name. The options and settings
// that outlive a run are in state.h; the symbol tables in symbols.h.
//
// Contract
// - asm_ResetRun sets every global of the list below; asm_Assemble calls it at its start
//   and nothing else resets them, so after a run they can be read until the
//   next one, the listing too, whether its report went to the printer or not.
// - asm_ErrorMessage holds bytes in the manner of Text (one byte a
//   character); every phase reports its line's error there and the driver
//   turns it into the line's error block.
//
//   asm_ResetRun(Text("ORG $1000\r"), "/tmp/demo.asm", 139);
//   asm_SourceLines.size();   // 1: a line end ends a line, it starts none
//
// An included file's lines are appended to asm_SourceLines and read next
// through asm_Reading, so an include costs its own lines, however many came
// before (inserting them into the middle would move every line behind).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/listingstore.h"
#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

// One line of the source: where it starts in the contents of its file. A
// line ends where the next line of its file starts, less its line end, and
// the lines of a file stand together, from the file's FirstLine on; so eight
// bytes a line say all (asm_SourceLineText, asm_SourceLineFile).
struct asm_SourceLine {
  uint64_t Start = 0;
};

// A file on an include chain: its canonical path, the file that included it
// (-1 for the source itself), its include depth (0 for the source) and its
// bytes, which its lines view (shared, so the lines stay put when the list
// of files grows).
struct asm_SourceFile {
  std::string Path;
  int32_t Parent = -1;
  int32_t Depth = 0;
  std::shared_ptr<const std::string> Contents;
  std::size_t FirstLine = 0;  // its first line's index in asm_SourceLines
};

// A stretch of asm_SourceLines still to be assembled: [Next, End).
struct asm_SourceStretch {
  std::size_t Next = 0;
  std::size_t End = 0;
};

// Every global of a run, declared once in this list (tools/modulestate.h):
// X(type, name, start value, mark); asm_ResetRun starts from it.
using asm_SourceLineList = std::vector<asm_SourceLine>;
using asm_ReadingStack = std::vector<asm_SourceStretch>;
using asm_SourceFileList = std::vector<asm_SourceFile>;
#define ASM_RUN_STATE(X) \
  X(asm_SourceLineList, asm_SourceLines, (), reset)  /* the source, then each included file's lines as it is met */ \
  X(asm_ReadingStack, asm_Reading, (), reset)        /* the source and the includes being read, innermost last */   \
  X(asm_SourceFileList, asm_SourceFiles, (), reset)  /* the source file and every file included */                  \
  X(asm_ListingStore, asm_ListingLines, (), reset)   /* the listing, one element per listed statement */            \
  X(int64_t, asm_LocationCounter, (0), reset)        /* address of the next byte */                                 \
  X(int64_t, asm_StartAddress, (0), reset)           /* address of the first ORG */                                 \
  X(std::string, asm_ErrorMessage, (), reset)        /* the error of the current line, "" when fine */              \
  X(std::string, asm_WarningMessage, (), reset)      /* a warning line of the current line, "" when none */         \
  X(int64_t, asm_ErrorCount, (0), reset)             /* errors of the run, linker errors included */                \
  X(bool, asm_ModuleSkip, (false), reset)            /* a module is being skipped */                                \
  X(std::size_t, asm_ModuleSkipLine, (0), reset)     /* the skipped module's MDL line in asm_SourceLines */         \
  X(int64_t, asm_LinkerLineShift, (0), reset)        /* elements inserted by linker error lines */                  \
  X(std::string, asm_ObjectName, (), reset)          /* object file name; starts as the source's file name */       \
  X(bool, asm_ObjectNamedByStatement, (false), reset) /* an OBJ statement gave asm_ObjectName */ \
  X(int64_t, asm_SourceByteCount, (0), reset)        /* bytes of the source and of every included file */ \
  X(int64_t, asm_StatementAddress, (0), reset)       /* location counter at the start of the current statement */ \
  X(std::size_t, asm_StatementLine, (0), reset)      /* the current statement's index in asm_SourceLines */ \
  X(int64_t, asm_LinkerAssemblies, (0), reset)       /* statements the linker pass assembled again */
ASM_RUN_STATE(TAV_STATE_DECLARE)

// The most include levels below the source.
inline constexpr int32_t asm_MaxIncludeDepth = 32;

// Every global of the list above and the symbol tables to their start
// values, then fills asm_SourceLines from a copy of the source, which asm_Reading then
// reads whole; the width goes to asm_ListingWidth.
void asm_ResetRun(const Text& source, const std::string& path, int64_t width);
// The same over the source's bytes as they are, shared rather than copied.
void asm_ResetRun(std::shared_ptr<const std::string> source, const std::string& path, int64_t width);
// Appends the lines of a file's contents (each CR or LF ends a line, as
// splitlines cuts them) to asm_SourceLines as lines of file, the last file
// of asm_SourceFiles.
void asm_AddSourceLines(int32_t file);
// The file that line i of asm_SourceLines came from (index into asm_SourceFiles).
int32_t asm_SourceLineFile(std::size_t i);
// Line i's bytes, without the line end, inside the contents of its file.
std::string_view asm_SourceLineText(std::size_t i);

}  // namespace tav
