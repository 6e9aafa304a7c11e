// Pelzar's run state: what one assembly builds up line by line — the source
// lines with the files they came from, the listing, the location counter,
// the error slot and counters, the object name. The options and settings
// that outlive a run are in state.h; the symbol tables in symbols.h.
//
// Contract
// - asm_ResetRun sets every global here; asm_Assemble calls it at its start
//   and nothing else resets them, so after a run they can be read until the
//   next one.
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

#include "tools/text.h"

namespace tav {

// One line of the source (its bytes, without the line end, inside the
// contents of its file) and the file it came from (index into asm_SourceFiles).
struct asm_SourceLine {
  std::string_view Line;
  int32_t File = 0;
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
};

// A stretch of asm_SourceLines still to be assembled: [Next, End).
struct asm_SourceStretch {
  std::size_t Next = 0;
  std::size_t End = 0;
};

inline std::vector<asm_SourceLine> asm_SourceLines;  // the source, then each included file's lines as it is met
inline std::vector<asm_SourceStretch> asm_Reading;   // the source and the includes being read, innermost last
inline std::vector<asm_SourceFile> asm_SourceFiles;  // the source file and every file included
inline std::vector<Text> asm_ListingLines;           // the listing, one element per listed statement
inline int64_t asm_LocationCounter = 0;              // address of the next byte
inline int64_t asm_StartAddress = 0;                 // address of the first ORG
inline std::string asm_ErrorMessage;                 // the error of the current line, "" when fine
inline int64_t asm_ErrorCount = 0;                   // errors of the run, linker errors included
inline bool asm_ModuleSkip = false;                  // a module is being skipped
inline int64_t asm_LinkerLineShift = 0;              // elements inserted by linker error lines
inline std::string asm_ObjectName;                   // object file name; starts as the source's file name
inline int64_t asm_SourceByteCount = 0;              // bytes of the source and of every included file
inline int64_t asm_StatementAddress = 0;             // location counter at the start of the current statement
inline std::size_t asm_StatementLine = 0;            // the current statement's index in asm_SourceLines

// The most include levels below the source.
inline constexpr int32_t asm_MaxIncludeDepth = 32;

// Empties the run's tables (the symbol tables too), counters and slot and
// fills asm_SourceLines from a copy of the source, which asm_Reading then
// reads whole; the width goes to asm_ListingWidth.
void asm_ResetRun(const Text& source, const std::string& path, int64_t width);
// Appends the lines of a file's contents (each CR or LF ends a line, as
// splitlines cuts them) to asm_SourceLines as lines of file.
void asm_AddSourceLines(int32_t file);

}  // namespace tav
