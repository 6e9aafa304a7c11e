// Changing the document's bytes under the line model: a line is cut after
// its TavoliaTextWidth-th byte whether or not a word ends there, the rest of
// the paragraph moves on into the following lines, and deleting pulls bytes
// back up from them. Operations leave the cursor column as a number that
// TavoliaPlaceCursor resolves (a column beyond a line moves on into the next).
//
//   TavoliaTypeChar('x');                 // insert or overwrite at the cursor
//   TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

// One byte (the code's low 8 bits) typed at the cursor; 10 and 13 act as
// the Return key.
void TavoliaTypeChar(int64_t code);
// One character typed at the cursor: its bytes (one, or an escape) are
// inserted, or in overwrite mode replace the whole character under the
// cursor (at a paragraph's end, where there is none, they are inserted).
void TavoliaTypeCharacter(const Text& bytes);
// A paragraph's bytes appended to `lines` as the line model keeps them:
// full lines, then one shorter line (possibly empty) that ends it.
void TavoliaCutParagraph(std::string_view bytes, std::vector<Text>& lines);
// Bytes inserted at the cursor; the paragraph is rewrapped.
void TavoliaInsertWrapped(const Text& text, bool redraw);
// Breaks the paragraph at the cursor.
void TavoliaSplitLine(bool redraw);
// Refills line `line` from the rest of its paragraph.
void TavoliaPullUp(int64_t line, bool redraw);
// Deletes `count` bytes at the cursor, on into the next rows of the
// paragraph but never past its end (fewer bytes when it ends sooner); at a
// paragraph end joins the next line.
void TavoliaDeleteChars(int64_t count, bool redraw);
// The delete key: the character at the cursor, or the paragraph end.
void TavoliaDeleteCharacter(bool redraw);
// The character before the cursor (or the paragraph end before its row).
void TavoliaDeleteBefore();
// Deletes from (line, column), or from the start of the character it lies
// inside, up to the cursor, which goes there.
void TavoliaDeleteFrom(int64_t line, int64_t column);
// ^X: deletes the part of the cursor line left of the cursor.
void TavoliaDeleteLeftPart();
// The delete key (127).
void TavoliaBackspace();
// The Return key (13).
void TavoliaReturn();

}  // namespace tav
