// VM strings, catalog information and the shared text buffer; see
// vmstrings.h for the contract.
#include "vm/vmstrings.h"

#include <algorithm>
#include <vector>

#include "screen/charconv.h"
#include "tools/diag.h"
#include "tools/strings.h"
#include "tools/text.h"
#include "tools/textcase.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"

namespace tav {

bool mmu_ReadString(int64_t address, std::string& text) {
  text.clear();
  if (address == 0) return true;
  const int64_t n = mmu_GetByte(address, 1);
  if (n < 0) return false;
  bool whole = true;
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t b = mmu_GetByte(static_cast<int64_t>(static_cast<uint64_t>(address) + static_cast<uint64_t>(i)), 1);
    if (b >= 0) utf8append(text, static_cast<char32_t>(b));
    else whole = false;
  }
  return whole;
}

std::string mmu_GetString(int64_t address) {
  std::string s;
  mmu_ReadString(address, s);
  return s;
}

namespace {

// The byte a program gets for one character (a composed grapheme cluster):
// the code that stands for that very character on the screen, the one
// t_ConvertUniCode gives it and t_ConvertScreenText reads back as it
// (164 for €, a Latin-1 character's own number where the screen shows it
// as itself); anything else is 127, the mark the listing shows for a
// character without a code. A look-alike's code (34 for “, ´'s 180 for ’),
// letters written in its place ("Oe" for Œ) or a low byte (A for Ł) would
// name another file.
uint8_t programByte(const std::string& character) {
  const std::u32string scalars = t_Utf8Scalars(character);
  if (scalars.size() != 1) return vm_NoCodeByte;
  const char32_t u = scalars.front();
  // ASCII is itself in every table (LF too, which the screen takes as a
  // line end).
  if (u < 0x80) return static_cast<uint8_t>(u);
  const std::string shown = t_ConvertUniCode(character, false).first;
  const std::u32string codes = t_Utf8Scalars(shown);
  if (codes.size() != 1) return vm_NoCodeByte;
  const char32_t code = codes.front();
  if (code == u || t_Utf8Scalars(t_ConvertScreenText(shown)) == std::u32string(1, u))
    return static_cast<uint8_t>(code);
  return vm_NoCodeByte;
}

}  // namespace

std::string vm_ProgramBytes(std::string_view text) {
  if (isplainascii(text)) return std::string(text);
  const std::string composed = composedform(text);
  const std::vector<std::size_t> starts = characterstarts(composed);
  std::string bytes;
  bytes.reserve(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : composed.size();
    bytes.push_back(static_cast<char>(programByte(composed.substr(starts[i], end - starts[i]))));
  }
  return bytes;
}

std::string vm_ScreenBytes(std::string_view screenText) {
  std::string bytes;
  bytes.reserve(screenText.size());
  for (char32_t c : t_Utf8Scalars(std::string(screenText)))
    bytes.push_back(static_cast<char>(c <= 0xFF ? static_cast<uint8_t>(c) : vm_NoCodeByte));
  return bytes;
}

bool mmu_SetString(int64_t address, std::string_view text) {
  std::string bytes = vm_ProgramBytes(text);
  if (bytes.size() >= 256) {
    FSError = 176;
    bytes.resize(255);
  }
  bool stored = mmu_SetByte(address, static_cast<int64_t>(bytes.size()), 1) == 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    stored = mmu_SetByte(static_cast<int64_t>(static_cast<uint64_t>(address) + i + 1),
                         static_cast<uint8_t>(bytes[i]), 1) == 0 &&
             stored;
  return stored;
}

bool cpu_CatInfo(const f_CatItem& entry, int64_t infoType, int64_t address) {
  FSError = 0;
  auto writeFlag = [address](int64_t value) {
    mmu_SetLong(address, 0xFFFFFFFF, 1);
    mmu_SetByte(address, value & 0xFF, 1);
  };
  switch (infoType) {
    case 1: mmu_SetString(address, entry.Name); return true;
    case 2: mmu_SetString(address, entry.Path); return true;
    case 3: mmu_SetString(address, entry.Kind); return true;
    case 4: writeFlag(entry.KindNum); return true;
    case 5: mmu_SetString(address, std::to_string(entry.Size)); return true;
    case 6: mmu_SetString(address, entry.FileType); return true;
    case 7: mmu_SetString(address, entry.FileCreator); return true;
    case 8: writeFlag(entry.ExtHidden ? 1 : 0); return true;
    case 9: mmu_SetString(address, entry.CreatedStr); return true;
    case 10: mmu_SetString(address, entry.ModifiedStr); return true;
    case 11: writeFlag(entry.ReadOnly ? 1 : 0); return true;
    case 12: writeFlag(entry.Invisible ? 1 : 0); return true;
    case 13: writeFlag(entry.Alias ? 1 : 0); return true;
    default: break;
  }
  FSError = 7;
  mmu_SetLong(address, 0, 1);
  printparts("cpu_CatInfo: Illegal info type #", infoType, ".");
  return false;
}

void cpu_TextBufferAppend(std::string_view bytes) {
  std::lock_guard guard(cpu_TextBufferLock);
  cpu_TextBuffer.insert(cpu_TextBuffer.end(), bytes.begin(), bytes.end());
}

void cpu_TextBufferAppendByte(uint8_t byte) {
  std::lock_guard guard(cpu_TextBufferLock);
  cpu_TextBuffer.push_back(byte);
}

void cpu_TextBufferReplace(std::string_view bytes) {
  std::lock_guard guard(cpu_TextBufferLock);
  cpu_TextBuffer.assign(bytes.begin(), bytes.end());
}

int64_t cpu_TextBufferTake() {
  std::lock_guard guard(cpu_TextBufferLock);
  if (cpu_TextBuffer.empty()) return -1;
  const uint8_t b = cpu_TextBuffer.front();
  cpu_TextBuffer.pop_front();
  return b;
}

void cpu_TextBufferClear() {
  std::lock_guard guard(cpu_TextBufferLock);
  cpu_TextBuffer.clear();
}

int64_t cpu_TextBufferLength() {
  std::lock_guard guard(cpu_TextBufferLock);
  return static_cast<int64_t>(cpu_TextBuffer.size());
}

}  // namespace tav
