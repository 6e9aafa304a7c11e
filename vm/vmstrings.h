// VM strings, catalog information in virtual memory, and the shared text
// buffer through which native services hand text to a running program.
//
// Contract
// - A VM string is a length byte (0-255) followed by one byte per character,
//   its code (text handed to a program: vm_ProgramBytes). Address 0 reads as no string. Writing a text
//   of 256 characters or more stores its first 255 and sets FSError to 176.
// - cpu_CatInfo writes one field of a catalog entry as a VM string or in
//   flag form (value byte, then $FF $FF $FF).
// - cpu_TextBuffer is a first-in first-out byte queue, CR separating lines;
//   services append or replace, the program's ReadText takes the first byte.
//   The functions below take its lock; a core on any thread may use them.
//   All memory accesses here are privileged (mode 1).
//
//   mmu_SetString(0x2000, "demo.obj");
//   std::string s = mmu_GetString(0x2000);   // "demo.obj"
//   cpu_TextBufferAppend("AB\r");  cpu_TextBufferTake();   // 'A'
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "screen/catalog.h"

namespace tav {

// The VM string at address as characters U+0000-U+00FF; "" for address 0,
// length 0 or an unreadable length byte. Unreadable bytes are left out.
std::string mmu_GetString(int64_t address);
// The same into text; false when a byte of it, the length byte included,
// could not be read (outside memory, unmapped, refused).
bool mmu_ReadString(int64_t address, std::string& text);
// The byte a program gets for a character that has no code of its own in
// the screen's character set; a name holding it names no file (filesystem.h).
inline constexpr uint8_t vm_NoCodeByte = 127;
// The bytes a program gets for text, one per character: the text composed
// (NFC) first, so a decomposed accent stays on its letter, then the code
// that stands for each character on the screen (the euro sign as 164, as
// in the documents; a Latin-1 character the screen shows as itself as its
// own number), vm_NoCodeByte for any other character: one beyond the
// screen's set, one the screen shows only as a look-alike or as letters,
// a letter with a mark that does not compose, a byte that is no UTF-8.
std::string vm_ProgramBytes(std::string_view text);
// Screen text (one character per code, U+0000-U+00FF, as t_ConvertUniCode
// and the catalog listing give it) as those codes; vm_NoCodeByte for a
// character beyond them.
std::string vm_ScreenBytes(std::string_view screenText);
// Writes text (UTF-8, counted in characters) as a VM string of
// vm_ProgramBytes; false when a byte of it could not be stored (outside
// memory, unmapped, refused).
bool mmu_SetString(int64_t address, std::string_view text);

// Writes field `infoType` (1-13) of entry at address; false (FSError 7, a zero
// long at the address, one line) for another type.
bool cpu_CatInfo(const f_CatItem& entry, int64_t infoType, int64_t address);

// --- the shared text buffer ---------------------------------------------------------
inline std::mutex cpu_TextBufferLock;     // guards cpu_TextBuffer
inline std::deque<uint8_t> cpu_TextBuffer;  // text bytes for the program, oldest first

void cpu_TextBufferAppend(std::string_view bytes);   // at the end
void cpu_TextBufferAppendByte(uint8_t byte);
void cpu_TextBufferReplace(std::string_view bytes);  // the whole contents
// The first byte, removed; -1 when the buffer is empty.
int64_t cpu_TextBufferTake();
void cpu_TextBufferClear();
int64_t cpu_TextBufferLength();

}  // namespace tav
