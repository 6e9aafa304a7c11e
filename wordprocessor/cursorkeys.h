// Cursor movement by control code, the same in every menu state: the codes
// of Ctrl plus a letter (^A = 1 ... ^Z = 26), the arrows (left 8, right 21,
// down 10, up 11), Home 2, End 5, Page Up 18, Page Down 3, Shift-Tab 20 and
// the delete key 127 where a menu passes it on. Every movement ends with
// TavoliaPlaceCursor with redraw, which scrolls and keeps the column inside
// the line.
//
//   if (!TavoliaControlKey(key)) { /* not a movement */ }
#pragma once

#include <cstdint>

namespace tav {

// Moves the cursor for the codes it knows; false for any other code.
bool TavoliaControlKey(int64_t key);

// One character left or right (a character above U+00FF is several bytes,
// and may stand over two rows).
void TavoliaCursorLeft();
void TavoliaCursorRight();

void TavoliaPrevWord();
void TavoliaNextWord();
void TavoliaTabLeft();
void TavoliaTabRight();
void TavoliaScrollUp();
void TavoliaScrollDown();
void TavoliaPageUp();
void TavoliaPageDown();

}  // namespace tav
