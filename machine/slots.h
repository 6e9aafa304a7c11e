// The slots both machines share: output and input of slot 1 (the virtual
// printer), slot 2 (the system pasteboard) and slot 3 (standard output).
// The BIOS services of each processor read their argument, call these, and
// set their own flags. The 65 passes 7-bit codes (mask $7F, the default),
// the 68QZ64 8-bit ones (mask $FF), which stand for the characters the
// screen shows at them, both ways (tools/codetable.h: 164 €, 229 ⁷, 154 the
// long dash –; a character without a code reads as 127).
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
// The same with the character's 8-bit code (127 for one without a code).
int64_t slot_GetPasteboardByte();
// The printer's text, which the buffer is made to hold first: the buffer
// itself while the view has not shown all of it yet, else the view's text.
// Its first character's code (10 becomes 13; with `codes` the 8-bit code,
// 127 for a character without one, else the character AND $FF), removed
// from buffer and view alike; `none` when the text is empty (the 68QZ64
// reads $FF, the 65 0). Nothing printed is lost, however far the view lags
// behind the buffer.
int64_t slot_TakePrinterText(int64_t none, bool codes);

}  // namespace tav
