// The word processor and the desktop's clipboard (its string): copying the
// selection and inserting the clipboard's text at the cursor.
//
//   TavoliaCopy();              // the selection, CR where a paragraph end is selected
//   TavoliaInsertPasteboard();  // the clipboard's text at the cursor, with redraw
#pragma once

#include <string>

namespace tav {

// Copies the selection to the clipboard, a CR for each selected paragraph
// end; nothing without a selection. The selection stays.
void TavoliaCopy();
// Inserts the clipboard's string (characters above 255 as escapes) at the
// cursor with TavoliaInsertText and redraw.
void TavoliaInsertPasteboard();

// The clipboard's string, read on the main thread; "" when it holds none.
std::string TavoliaPasteboardString();
// Replaces the clipboard's content with the string and refreshes the
// pasteboard window.
void TavoliaSetPasteboardString(const std::string& text);

}  // namespace tav
