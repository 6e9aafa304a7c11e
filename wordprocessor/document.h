// Making and filling a document as a whole: a new text, loading a Text into
// the lines, inserting a Text at the cursor as typing would, and the
// document as one String. CR and LF become line ends when text comes in.
//
//   TavoliaNewText();
//   TavoliaLoadText(Text("abc\rdef"), false);   // appended after the last line
//   std::string s = TavoliaDocumentString();
#pragma once

#include <string>

#include "tools/text.h"

namespace tav {

// An empty document of one line; folder, options and text width stay.
void TavoliaNewText();
// Appends the Text's lines after the last document line: a line ends at CR,
// at LF, at a CR LF pair and after TavoliaTextWidth bytes; the rest is
// always a last line.
void TavoliaLoadText(const Text& text, bool redraw);
// Inserts the Text at the cursor; CR, LF and a CR LF pair break the paragraph.
void TavoliaInsertText(const Text& text, bool redraw);
// The lines as bytes, one CR after every short line but the last: the form
// in which the document goes to a file and to the development tools.
Text TavoliaDocumentText();
// The same joining with each paragraph turned into characters as the plain
// files have them (code 164 the euro sign).
// Paragraphs end with `lineEnd`: CR, or a plain file's own (TavoliaLineEnd).
std::string TavoliaDocumentString(const std::string& lineEnd = "\r");

}  // namespace tav
