// The document and its host files: opening (plain text in UTF-8 with a
// Windows-1252 fallback, or the compressed Tavo form), appending and
// inserting a file, saving, saving under a new name, and the change of the
// text width that starts a new text. Every command logs the time of each
// step on standard output ("TavoliaOpen: Load text from disk, ...").
//
// A plain file's paragraphs end with the document's line end
// (TavoliaLineEnd): the first one of the file it was opened from, CR LF,
// LF or CR, so that a file whose lines all end alike keeps them; CR for a
// new text. A file that began with the UTF-8 byte-order mark shows no
// character for it and gets it back in front when saved
// (TavoliaByteOrderMark); a new text and a Tavo file have none. Appending
// or inserting a file changes neither.
//
// A Tavo file is the document's bytes (TavoliaDocumentText), LZW-coded: one
// byte with the code width (8-32), then the codes packed most significant
// bit first; an empty document is a file of zero bytes. It holds at most
// kTavoliaMaxTavoText bytes of text (256 MiB): the writer refuses more, and
// the reader says so of a file that would give more.
//
// The document's name and folder change only when a file was read or
// written whole: a file that cannot be read or decoded shows a message and
// leaves the document as it was; a failed save shows a message and leaves
// the document modified and the old file intact.
//
//   TavoliaOpen("/home/ute/Brief.txt");
//   if (!TavoliaSave()) ...;   // the user has been told; nothing was lost
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/text.h"
#include "wordprocessor/state.h"

namespace tav {

// A path naming a compressed document: it ends in ".tavo", ignoring case.
bool TavoliaIsTavoPath(const std::string& path);
// The file bytes of a document in the Tavo form (none for an empty one).
std::vector<uint8_t> TavoliaTavoBytes(const Text& document);
// The document of Tavo file bytes; false when they are no sound Tavo file
// (a width outside 8-32, padding that is not 0-7 zero bits, an invalid code,
// no code at all), or a sound one of more than TavoliaTavoLimit bytes of
// text, which `toolarge` tells apart.
bool TavoliaTavoText(const std::vector<uint8_t>& bytes, Text& document);
bool TavoliaTavoText(const std::vector<uint8_t>& bytes, Text& document, bool& toolarge);

// A document's text in the form of its plain files (textfilestring): each
// code the character the screen's font shows at it (codecharacter), each
// escape the character it stands for.
std::string TavoliaFileString(const Text& text);
// A plain file's text as the document's bytes (filestringtext): each
// character its code, a character without one (å ½ ×, ∂ Ω) an escape, and
// an ESC of the file that would open an escape kept as the escape of ESC.
// Every text without U+00A4 (read as 164, the euro sign) comes back from
// TavoliaFileString with the same bytes.
Text TavoliaFileText(const std::string& s);

// Where the document-file dialogs start: TavoliaFolder when it is a folder,
// otherwise the user's Desktop folder followed by "/".
std::string TavoliaDialogFolder();

// When the document is modified, asks whether to save it first (title of
// the question): 1 to go on, 0 when the user cancelled or the save failed.
int64_t TavoliaSaveQuestion(const std::string& title);
// Before a save question that comes from outside (the desktop's quit, a
// document handed over): window 0, wherever it is (closed, minimised,
// behind others), comes back in front when there is something to ask about.
void TavoliaFrontForQuestion();

// Opens a document after the save question (a document handed over by the
// desktop, or "" for nothing).
void TavoliaOpen(const std::string& path);
// "O": the save question, the open dialog, then the chosen document.
void TavoliaOpenDialog();
// "K": a plain text read as UTF-8, else as Windows-1252.
void TavoliaOpenWin();
// "H": a text file's lines after the last line; the cursor goes to the end.
void TavoliaAppend();
// "I": a text file at the cursor.
void TavoliaInsert();
// "S": writes the document to TavoliaFolder + TavoliaFileName, compressed
// when the name ends in ".tavo". True when it was written; false (and a
// message) for an unnamed text, a text too large for a Tavo file (more
// than TavoliaTavoLimit bytes, refused before anything is written) or a
// failed write.
bool TavoliaSave();
// "U": under a name chosen in the save dialog, as plain text (compressed
// when the name ends in ".tavo", so that the file opens again).
void TavoliaSaveAs();
// "W": compressed, under the document's name with ".tavo" (as plain text
// when the name chosen in the dialog does not end in ".tavo").
void TavoliaSaveAsTavoKompressed();
// "T": a new text of another width (10 to the screen's columns).
void TavoliaChangeTextWidth();

}  // namespace tav
