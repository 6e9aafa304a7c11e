// The slots both machines share: output and input of slot 1 (the virtual
// printer), slot 2 (the system pasteboard) and slot 3 (standard output).
// The BIOS services of each processor read their argument, call these, and
// set their own flags.
//
//   slot_PutPrinter('A');                 // the printer shows "A"
//   int64_t c = slot_GetPasteboard();     // first character, or $FF
#pragma once

#include <cstdint>

namespace tav {

// c = value mod 128; printable codes and CR are appended, a form feed
// appends the page-break line, other codes nothing; always marks the
// printer modified.
void slot_PutPrinter(int64_t value);
// The pasteboard's string with the character value mod 128 appended.
void slot_PutPasteboard(int64_t value);
// The character, a line end for CR, the page-break line for a form feed,
// "^" and the letter for other control codes.
void slot_PutStandardOutput(int64_t value);

// The printer buffer's first byte, removed (10 becomes 13); 0 when empty.
int64_t slot_GetPrinter();
// The pasteboard's first character mod 128 (10 becomes 13), removed from
// it; $FF when the pasteboard holds no text.
int64_t slot_GetPasteboard();

}  // namespace tav
