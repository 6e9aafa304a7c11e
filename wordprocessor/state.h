// The word processor's whole editing state: the document as lines of Text
// and every setting, cursor and menu value, as module-level globals that all
// of the word processor reads and writes directly. Only the program thread
// touches them.
//
// The line model: element 0 of TavoliaLines is an empty line before the
// document; lines 1..TavoliaLineCount are the document. A line holds at most
// TavoliaTextWidth bytes; a line of exactly that width continues its
// paragraph in the next line, a shorter (possibly empty) line ends it.
//
//   TavoliaResetState();   // every global to its start value
//   TavoliaNewText();      // an empty document (document.h)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/text.h"

namespace tav {

// --- the document and the cursor ---
inline std::vector<Text> TavoliaLines;        // element 0 empty, then the document's lines
inline int64_t TavoliaLineCount = 1;          // number of document lines
inline int64_t TavoliaCursorLine = 1;         // cursor line, 1..TavoliaLineCount
inline int64_t TavoliaCursorColumn = 1;       // cursor column, 1..line length + 1
inline int64_t TavoliaTopLine = 1;            // document line shown in the first text row
inline int64_t TavoliaBottomLine = 1;         // document line of the last text row
inline bool TavoliaModified = false;          // changed since created, loaded or saved
inline bool TavoliaInsertMode = true;         // typing inserts (true) or overwrites

// --- layout of window 0 ---
inline int64_t TavoliaTextWidth = 120;        // maximum line length; text columns on screen
inline int64_t TavoliaScreenColumns = 120;    // columns of window 0
inline int64_t TavoliaScreenRows = 50;        // rows of window 0 (50 or 80)
inline int64_t TavoliaHeaderRows = 9;         // rows above the text: 9, 2, 1 or 0
inline int64_t TavoliaLeftOffset = 0;         // blank columns left of the text area
inline int64_t TavoliaRightOffset = 0;        // blank columns right of it

// --- display options ---
inline bool TavoliaShowLineEnds = true;       // a mark at each paragraph end
inline uint8_t TavoliaLineEndMark = '<';      // that mark: '<' while shown, else a blank
inline bool TavoliaShowMargins = true;        // margins in background colour 5
inline bool TavoliaShowPageBreaks = false;    // '#' on the first line of each sheet

// --- selection (all 0: none; otherwise begin <= end, both included) ---
inline int64_t TavoliaSelBeginLine = 0;
inline int64_t TavoliaSelBeginColumn = 0;
inline int64_t TavoliaSelEndLine = 0;
inline int64_t TavoliaSelEndColumn = 0;

// --- the document's file ---
inline std::string TavoliaFileName;           // "" for a new text
inline std::string TavoliaFolder;             // the document's folder, ending in "/"

// --- search ---
inline int64_t TavoliaFoundLine = 0;          // last match, 0 for none
inline int64_t TavoliaFoundColumn = 0;
inline Text TavoliaSearchText;                // search text
inline Text TavoliaReplaceText;               // replacement text
inline bool TavoliaIgnoreCase = true;         // letters match regardless of case
inline std::array<int64_t, 10> TavoliaMarkers{};  // line numbers of markers 0-9, 0 = unset

// --- ruler and tab stops ---
inline Text TavoliaTabRuler;                  // '!' on a tab stop, '.' elsewhere, one per text column
inline Text TavoliaScaleRuler;                // 'L', tens digits, the stops as built, 'R'
inline Text TavoliaRulerLine;                 // what the ruler row shows
inline int64_t TavoliaRulerMode = 0;          // 0 scale ruler ("Num"), 1 tab ruler ("Tab")

// --- printing ---
inline uint8_t TavoliaPrintLineFeed = 0;      // index into TavoliaOffOnNames
inline uint8_t TavoliaPrintControlChars = 1;  // index into TavoliaOffOnNames
inline uint8_t TavoliaPrintPaper = 0;         // index into TavoliaPaperNames
inline int64_t TavoliaPrintTopMargin = 6;     // empty lines at the top of a sheet
inline int64_t TavoliaPrintLeftMargin = 9;    // blanks before each printed line
inline int64_t TavoliaLinesPerSheet = 80;     // printed rows per sheet; sheet length on screen
inline int64_t TavoliaPrintWidth = 80;        // characters per printed line
inline int64_t TavoliaPrintFromLine = 0;      // print range, 0 = unset
inline int64_t TavoliaPrintToLine = 0;
inline int64_t TavoliaPrinterChoice = 0;      // 0 preview, 1 the virtual printer

// --- the key loop ---
inline int64_t TavoliaCharCount = 0;          // character count shown in the status row
inline int64_t TavoliaDialogWidth = 80;       // width passed to the file dialogs
inline int64_t TavoliaMenuState = 0;          // 0 editing, 1 Ablage, 2 Auswahl, 3 Suchen, 4 Drucken, 5 Macro
inline bool TavoliaQuitRequested = false;     // ends the key loop

// --- macros (Command plus a key types macro n) ---
inline std::vector<Text> TavoliaMacros;       // 96 entries; entry 0 unused
inline int64_t TavoliaMacroCurrent = 1;       // selected macro in the macro list
inline int64_t TavoliaMacroTop = 1;           // macro shown in the list's first row
inline int64_t TavoliaMacroFirstRow = 1;      // window row of the list's first row
inline int64_t TavoliaMacroLastRow = 1;       // window row of the list's last row

// --- display words ---
inline std::array<std::string, 2> TavoliaOffOnNames{"aus", "ein"};
inline std::array<std::string, 2> TavoliaPaperNames{"endlos", "einzel"};
inline std::array<std::string, 2> TavoliaRulerNames{"Num", "Tab"};

// Every global above to its start value (an empty document of one line).
void TavoliaResetState();

// The length of document line n (0 outside the document).
int64_t TavoliaLineLength(int64_t line);

// Text rows below the header: TavoliaScreenRows - TavoliaHeaderRows.
int64_t TavoliaTextRows();

}  // namespace tav
