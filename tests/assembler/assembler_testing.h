// Helpers of the assembler tests: a machine to assemble into, memory as hex
// text, and listing lines read back into their fields.
#pragma once

#include "cpu65/state.h"
#include "tools/diag.h"

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"
#include "vm/mmu.h"

namespace tav::asmtest {

// Options reset, nothing printed or saved, memory of the family mapped and
// the family chosen as the CPU directive would (without its encoder).
inline void machine(bool family65) {
  asm_ResetDefaults();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  {
    // The 65 family's tables are what its encoder reads.
    CaptureOutput quiet;
    if (family65) cpu65_Init(5, false);
    mmu_Init(family65 ? 5 : 6, 8);
  }
  asm_Family65 = family65;
  asm_CPUType = family65 ? 5 : 6;
  asm_CPUName = Text(family65 ? "65VU24" : "68QZ64");
  asm_ListingWidth = 139;
  asm_ListingLines.clear();
  asm_ErrorMessage.clear();
}

// A whole source assembled into memory, nothing printed or saved: its
// error count and its report.
struct Assembled {
  int64_t Errors;
  std::string Report;
};

// The lines as one source, assembled as the user's runs are (listing and
// report made) with the default options, nothing printed or saved.
inline asm_AssembleResult assembleQuietly(const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& l : lines) source += l + "\r";
  CaptureOutput quiet;
  asm_ResetDefaults();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  return asm_Assemble(Text(source), "/nowhere/test.asm", 139);
}

inline Assembled assemble(const std::vector<std::string>& lines) {
  const asm_AssembleResult r = assembleQuietly(lines);
  return {asm_ErrorCount, r.Report.Elements};
}

// count bytes of memory from address, as the assembler left them there.
inline std::vector<int64_t> bytesAt(int64_t address, int64_t count) {
  std::vector<int64_t> bytes;
  for (int64_t i = 0; i < count; ++i) bytes.push_back(mmu_GetByte(address + i, 1));
  return bytes;
}

// The two processor families as a source chooses them.
struct Family {
  const char* Name;
  const char* Directive;
  bool Is65;
};
inline constexpr Family kFamilies[] = {{"6502", "CPU 6502", true}, {"68QZ64", "CPU 68QZ64", false}};

// The source's object text, assembled as the user's runs are (listing and
// report made), nothing printed or saved; the run's error lines in errors.
inline Text objectOf(const std::vector<std::string>& lines, std::string& errors) {
  Text object = assembleQuietly(lines).ObjectText;
  errors.clear();
  for (const std::string& e : asm_ListingLines)
    if (e.starts_with("***")) errors += e + "\n";
  return object;
}

// count bytes from address as "01 02 03".
inline std::string memory(int64_t address, int64_t count) {
  std::string s;
  for (int64_t i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += hex2text(mmu_GetByte(address + i, 1)).Elements;
  }
  return s;
}

// A listing line as "1000: 01 02 03 | DCD.B 1,2,3": address, byte field and
// the rest up to the comment column, blanks compacted.
inline std::string fields(const Text& line) {
  const std::string& l = line.Elements;
  if (l.size() < 13) return l;
  std::string out = hextext(dectext(Text(l.substr(0, 10)))).Elements + ":";
  const std::string bytes = compacttext(Text(l.size() > 13 ? l.substr(13, 51) : "")).Elements;
  const std::string rest = compacttext(Text(l.size() > 64 ? l.substr(64, 36) : "")).Elements;
  if (!bytes.empty()) out += " " + bytes;
  out += " |";
  if (!rest.empty()) out += " " + rest;
  return out;
}

inline std::vector<std::string> fieldlines(const Text& element) {
  std::vector<std::string> out;
  for (const Text& line : splittext(element, '\r')) out.push_back(fields(line));
  return out;
}

}  // namespace tav::asmtest
