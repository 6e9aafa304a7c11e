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

#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

// Every global of the word processor, declared once in this list
// (tools/modulestate.h): X(type, name, start value, mark). TavoliaResetState
// is made from it, and the state test walks it: a global added here is reset
// with the rest.
// The most text a Tavo file may hold: a few kilobytes of codes can describe
// far more, and the document must fit in memory. The writer refuses more,
// so that every file it writes opens again.
inline constexpr int64_t kTavoliaMaxTavoText = int64_t{256} << 20;

using TavoliaMarkerLines = std::array<int64_t, 10>;
using TavoliaWordPair = std::array<std::string, 2>;
#define TAVOLIA_STATE(X) \
  /* --- the document and the cursor --- */                                                                                              \
  X(std::vector<Text>, TavoliaLines, (2), reset)                      /* element 0 empty, then the document's lines */                   \
  X(int64_t, TavoliaLineCount, (1), reset)                            /* number of document lines */                                     \
  X(int64_t, TavoliaCursorLine, (1), reset)                           /* cursor line, 1..TavoliaLineCount */                             \
  X(int64_t, TavoliaCursorColumn, (1), reset)                         /* cursor column, 1..line length + 1 */                            \
  X(int64_t, TavoliaTopLine, (1), reset)                              /* document line shown in the first text row */                    \
  X(int64_t, TavoliaBottomLine, (1), reset)                           /* document line of the last text row */                           \
  X(bool, TavoliaModified, (false), reset)                            /* changed since created, loaded or saved */                       \
  X(bool, TavoliaInsertMode, (true), reset)                           /* typing inserts (true) or overwrites */                          \
                                                                                                                                         \
  /* --- layout of window 0 --- */                                                                                                       \
  X(int64_t, TavoliaTextWidth, (120), reset)                          /* maximum line length; text columns on screen */                  \
  X(int64_t, TavoliaScreenColumns, (120), reset)                      /* columns of window 0 */                                          \
  X(int64_t, TavoliaScreenRows, (50), reset)                          /* rows of window 0 (50 or 80) */                                  \
  X(int64_t, TavoliaHeaderRows, (9), reset)                           /* rows above the text: 9, 2, 1 or 0 */                            \
  X(int64_t, TavoliaLeftOffset, (0), reset)                           /* blank columns left of the text area */                          \
  X(int64_t, TavoliaRightOffset, (0), reset)                          /* blank columns right of it */                                    \
                                                                                                                                         \
  /* --- display options --- */                                                                                                          \
  X(bool, TavoliaShowLineEnds, (true), reset)                         /* a mark at each paragraph end */                                 \
  X(uint8_t, TavoliaLineEndMark, ('<'), reset)                        /* that mark: '<' while shown, else a blank */                     \
  X(bool, TavoliaShowMargins, (true), reset)                          /* margins in background colour 5 */                               \
  X(bool, TavoliaShowPageBreaks, (false), reset)                      /* '#' on the first line of each sheet */                          \
                                                                                                                                         \
  /* --- selection (all 0: none; otherwise begin <= end, both included) --- */                                                           \
  X(int64_t, TavoliaSelBeginLine, (0), reset)                                                                                            \
  X(int64_t, TavoliaSelBeginColumn, (0), reset)                                                                                          \
  X(int64_t, TavoliaSelEndLine, (0), reset)                                                                                              \
  X(int64_t, TavoliaSelEndColumn, (0), reset)                                                                                            \
                                                                                                                                         \
  /* --- the document's file --- */                                                                                                      \
  X(std::string, TavoliaFileName, (), reset)                          /* "" for a new text */                                            \
  X(std::string, TavoliaFolder, (), reset)                            /* the document's folder, ending in "/" */                         \
  X(int64_t, TavoliaTavoLimit, (kTavoliaMaxTavoText), reset)          /* the most text a Tavo file holds; a test lowers it */            \
  X(std::string, TavoliaLineEnd, ("\r"), reset)                       /* the line end its plain file is saved with: CR, LF, CR LF */     \
  X(bool, TavoliaByteOrderMark, (false), reset)                       /* its plain file begins with the UTF-8 byte-order mark */         \
                                                                                                                                         \
  /* --- search --- */                                                                                                                   \
  X(int64_t, TavoliaFoundLine, (0), reset)                            /* last match, 0 for none */                                       \
  X(int64_t, TavoliaFoundColumn, (0), reset)                                                                                             \
  X(Text, TavoliaSearchText, (), reset)                               /* search text */                                                  \
  X(Text, TavoliaReplaceText, (), reset)                              /* replacement text */                                             \
  X(bool, TavoliaIgnoreCase, (true), reset)                           /* letters match regardless of case */                             \
  X(TavoliaMarkerLines, TavoliaMarkers, {}, reset)                    /* line numbers of markers 0-9, 0 = unset */                       \
                                                                                                                                         \
  /* --- ruler and tab stops --- */                                                                                                      \
  X(Text, TavoliaTabRuler, (), reset)                                 /* '!' on a tab stop, '.' elsewhere, one per text column */        \
  X(Text, TavoliaScaleRuler, (), reset)                               /* 'L', tens digits, the stops as built, 'R' */                    \
  X(Text, TavoliaRulerLine, (), reset)                                /* what the ruler row shows */                                     \
  X(int64_t, TavoliaRulerMode, (0), reset)                            /* 0 scale ruler ("Num"), 1 tab ruler ("Tab") */                   \
                                                                                                                                         \
  /* --- printing --- */                                                                                                                 \
  X(uint8_t, TavoliaPrintLineFeed, (0), reset)                        /* index into TavoliaOffOnNames */                                 \
  X(uint8_t, TavoliaPrintControlChars, (1), reset)                    /* index into TavoliaOffOnNames */                                 \
  X(uint8_t, TavoliaPrintPaper, (0), reset)                           /* index into TavoliaPaperNames */                                 \
  X(int64_t, TavoliaPrintTopMargin, (6), reset)                       /* empty lines at the top of a sheet */                            \
  X(int64_t, TavoliaPrintLeftMargin, (9), reset)                      /* blanks before each printed line */                              \
  X(int64_t, TavoliaLinesPerSheet, (80), reset)                       /* printed rows per sheet; sheet length on screen */               \
  X(int64_t, TavoliaPrintWidth, (80), reset)                          /* characters per printed line */                                  \
  X(int64_t, TavoliaPrintFromLine, (0), reset)                        /* print range, 0 = unset */                                       \
  X(int64_t, TavoliaPrintToLine, (0), reset)                                                                                             \
  X(int64_t, TavoliaPrinterChoice, (0), reset)                        /* 0 preview, 1 the virtual printer */                             \
  X(std::string, TavoliaPrintPending, (), reset)                      /* printed text not yet in the printer window (UTF-8) */           \
                                                                                                                                         \
  /* --- the key loop --- */                                                                                                             \
  X(int64_t, TavoliaCharCount, (0), reset)                            /* character count shown in the status row */                      \
  X(int64_t, TavoliaDialogWidth, (80), reset)                         /* width passed to the file dialogs */                             \
  X(int64_t, TavoliaMenuState, (0), reset)                            /* 0 editing, 1 Ablage, 2 Auswahl, 3 Suchen, 4 Drucken, 5 Macro */ \
  X(bool, TavoliaQuitRequested, (false), reset)                       /* ends the key loop */                                            \
                                                                                                                                         \
  /* --- macros (Command plus a key types macro n) --- */                                                                                \
  X(std::vector<Text>, TavoliaMacros, (96), reset)                    /* 96 entries; entry 0 unused */                                   \
  X(int64_t, TavoliaMacroCurrent, (1), reset)                         /* selected macro in the macro list */                             \
  X(int64_t, TavoliaMacroTop, (1), reset)                             /* macro shown in the list's first row */                          \
  X(int64_t, TavoliaMacroFirstRow, (1), reset)                        /* window row of the list's first row */                           \
  X(int64_t, TavoliaMacroLastRow, (1), reset)                         /* window row of the list's last row */                            \
  X(bool, TavoliaMacroFileKept, (false), reset)                       /* Macro.txt unreadable at start: kept at the end */               \
                                                                                                                                         \
  /* --- display words --- */                                                                                                            \
  X(TavoliaWordPair, TavoliaOffOnNames, ({"aus", "ein"}), reset)                                                                         \
  X(TavoliaWordPair, TavoliaPaperNames, ({"endlos", "einzel"}), reset)                                                                   \
  X(TavoliaWordPair, TavoliaRulerNames, ({"Num", "Tab"}), reset)

TAVOLIA_STATE(TAV_STATE_DECLARE)

// Every global above to its start value (an empty document of one line).
void TavoliaResetState();

// The length of document line n (0 outside the document).
int64_t TavoliaLineLength(int64_t line);

// Text rows below the header: TavoliaScreenRows - TavoliaHeaderRows.
int64_t TavoliaTextRows();

}  // namespace tav
