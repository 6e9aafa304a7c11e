// Program files: the two formats in which programs and memory images of
// both machines live in host files, and their writers and loader.
//
// BinHex (text, CR line ends, UTF-8):
//   Filename: demo.obj            the file name without folder
//   Start   : 00001000            8 hex digits (low 32 bits)
//   End     : 00001011
//   Length  : 00000012
//   CPU     : 65x                 "65x" or "68QZ64"
//   (empty)
//   00001000: 01 02 ... 10        up to 16 bytes, CR after the 16th
//   00001010: 11 12               a short last line: a blank after each byte, no CR
// GenericBinary: the bare bytes; the loader places them at the caller's
// start or $1000.
//
// Contract: every memory access goes through mmu_GetByte / mmu_SetByte with
// mode 1. Unreadable bytes are written as "00" for the 65 family (CPU type
// 0-5) and as their low byte ("FF", "FE") for the 68QZ64. The loader reports
// its failures in the record (start and end -1, or end -1 alone after
// invalid data) and with one line each; it bounds its work by the file. It
// reads regular files only (a pipe or device is refused, never waited on),
// and stops at the first byte that cannot be stored: End is the last byte
// stored and Stopped is set (the runner, FSBinLoad and FSBinRun refuse
// such a load; the monitors' R shows the range it stored).
//
//   cpu_SaveBinHex("/tmp/demo.obj", 0x1000, 18, "65x", 5);
//   cpu_LoadedBinary r = cpu_LoadBinary("/tmp/demo.obj", -1, 5);
#pragma once

#include <cstdint>
#include <string>

#include "tools/hostfiles.h"
#include "tools/text.h"

namespace tav {

// What cpu_LoadBinary stored, and where.
struct cpu_LoadedBinary {
  std::string FileName;  // without folder; empty on failure
  int64_t Start = -1;    // address of the first byte stored; -1 on failure
  int64_t End = -1;      // last byte stored (Start - 1 when none); -1 on failure
  std::string CPUName;   // the header's CPU line; empty for raw files
  bool Stopped = false;  // a byte could not be stored: it and the rest were dropped
  int ReadError = 0;     // the system's error code when the file could not be read

  bool operator==(const cpu_LoadedBinary&) const = default;
};

// The sentence that says a load stopped at a byte the memory refused
// (Stopped): "The bytes of file <name> from $<first byte not stored> on
// could not be stored.", or "No byte of file <name> could be stored at
// $<start>." when last is start - 1. `name` is written as given (with its
// quotes); an address above $FFFFFFFF is shown whole, in 16 digits, others
// in 8. FSBinLoad's line and the monitors' R say it alike.
std::string cpu_NotStoredSentence(const std::string& name, int64_t start, int64_t last);

// The most bytes a BinHex image holds: three bytes of text each, and no
// image needs more than the largest memory (64 MiB); a bigger count from a
// program must not exhaust the host's memory.
inline constexpr int64_t cpu_BinHexMaxCount = 0x4000000;

// The whole BinHex text of count bytes from start; empty (and one line) for
// a count below 1 or above cpu_BinHexMaxCount.
Text cpu_BinHexText(const Text& fileName, int64_t start, int64_t count, const Text& cpuName,
                    uint8_t cpuType);
// Writes the BinHex file; its file name, or "" for a path without one, a
// count cpu_BinHexText refuses, or a failed write. A `resolved` place (path
// with its links resolved by the caller) is written instead of path, as
// `resolvedMode` says: a link found there is refused rather than followed,
// and a pipe, socket or device there is replaced by the new file (a
// program's save) unless the caller asks to write into it (NoLinks: a place
// a person picked).
std::string cpu_SaveBinHex(const std::string& path, int64_t start, int64_t count,
                           const std::string& cpuName, uint8_t cpuType,
                           const std::string& resolved = "",
                           WriteMode resolvedMode = WriteMode::ReplaceNodes);
// Writes the raw bytes of a range inside the first 16 MiB; its file name, or
// "" when nothing was written.
std::string cpu_SaveBinary(const std::string& path, int64_t start, int64_t count,
                           uint8_t cpuType);
// Recognises the format, stores the bytes at start (negative: the file's
// own start, $1000 for raw files) and says where they went. A file that
// cannot be read whole is no empty one: a failure with ReadError set and a
// line naming the file as `shown` (the name the program or person wrote;
// path when empty, for a caller that reads a descriptor's name).
cpu_LoadedBinary cpu_LoadBinary(const std::string& path, int64_t start, int64_t cpuType,
                                const std::string& shown = "");
// The processor name cpu_LoadBinary would report for the file, read from
// its header alone: nothing is stored, and only the head of the file is
// read. "" for a raw file, a header without six lines, and a file the
// loader would refuse before its header (missing, no regular file, too
// large, unreadable; one line each). A UTF-16 text is taken for a raw file.
std::string cpu_ProgramFileCPU(const std::string& path);

}  // namespace tav
