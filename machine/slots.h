// The slots both machines share: output and input of slot 1 (the virtual
// printer), slot 2 (the system pasteboard) and slot 3 (standard output).
// The BIOS services of each processor read their argument, call these, and
// set their own flags. The 65 passes 7-bit codes (mask $7F, the default),
// the 68QZ64 8-bit ones (mask $FF); a code from 128 up is the character
// U+0080-U+00FF, written as UTF-8.
//
//   slot_PutPrinter('A');                 // the printer shows "A"
//   int64_t c = slot_GetPasteboard();     // first character, or $FF
#pragma once

#include <cstdint>

namespace tav {

// c = value AND mask; printable codes and CR are appended, a form feed
// appends the page-break line, other codes nothing; always marks the
// printer modified.
void slot_PutPrinter(int64_t value, int64_t mask = 0x7F);
// The pasteboard's string with the character value AND mask appended.
void slot_PutPasteboard(int64_t value, int64_t mask = 0x7F);
// The character, a line end for CR, the page-break line for a form feed,
// "^" and the letter for other control codes.
void slot_PutStandardOutput(int64_t value, int64_t mask = 0x7F);

// The pasteboard's first character mod 128 (10 becomes 13), removed from
// it; $FF when the pasteboard holds no text.
int64_t slot_GetPasteboard();
// The same with the character's code AND $FF.
int64_t slot_GetPasteboardByte();
// The printer's text, which the buffer is made to hold first: the buffer
// itself while the view has not shown all of it yet, else the view's text.
// Its first character AND $FF (10 becomes 13), removed from buffer and view
// alike; `none` when the text is empty (the 68QZ64 reads $FF, the 65 0).
// Nothing printed is lost, however far the view lags behind the buffer.
int64_t slot_TakePrinterText(int64_t none);

}  // namespace tav
