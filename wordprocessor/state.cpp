// Start values of the word processor's state.
#include "wordprocessor/state.h"

namespace tav {

void TavoliaResetState() {
  TavoliaLines.assign(2, Text());
  TavoliaLineCount = 1;
  TavoliaCursorLine = 1;
  TavoliaCursorColumn = 1;
  TavoliaTopLine = 1;
  TavoliaBottomLine = 1;
  TavoliaModified = false;
  TavoliaInsertMode = true;

  TavoliaTextWidth = 120;
  TavoliaScreenColumns = 120;
  TavoliaScreenRows = 50;
  TavoliaHeaderRows = 9;
  TavoliaLeftOffset = 0;
  TavoliaRightOffset = 0;

  TavoliaShowLineEnds = true;
  TavoliaLineEndMark = '<';
  TavoliaShowMargins = true;
  TavoliaShowPageBreaks = false;

  TavoliaSelBeginLine = TavoliaSelBeginColumn = TavoliaSelEndLine = TavoliaSelEndColumn = 0;

  TavoliaFileName.clear();
  TavoliaFolder.clear();

  TavoliaFoundLine = TavoliaFoundColumn = 0;
  TavoliaSearchText = Text();
  TavoliaReplaceText = Text();
  TavoliaIgnoreCase = true;
  TavoliaMarkers.fill(0);

  TavoliaTabRuler = Text();
  TavoliaScaleRuler = Text();
  TavoliaRulerLine = Text();
  TavoliaRulerMode = 0;

  TavoliaPrintLineFeed = 0;
  TavoliaPrintControlChars = 1;
  TavoliaPrintPaper = 0;
  TavoliaPrintTopMargin = 6;
  TavoliaPrintLeftMargin = 9;
  TavoliaLinesPerSheet = 80;
  TavoliaPrintWidth = 80;
  TavoliaPrintFromLine = TavoliaPrintToLine = 0;
  TavoliaPrinterChoice = 0;

  TavoliaCharCount = 0;
  TavoliaDialogWidth = 80;
  TavoliaMenuState = 0;
  TavoliaQuitRequested = false;

  TavoliaMacros.assign(96, Text());
  TavoliaMacroCurrent = 1;
  TavoliaMacroTop = 1;
  TavoliaMacroFirstRow = 1;
  TavoliaMacroLastRow = 1;

  TavoliaOffOnNames = {"aus", "ein"};
  TavoliaPaperNames = {"endlos", "einzel"};
  TavoliaRulerNames = {"Num", "Tab"};
}

int64_t TavoliaLineLength(int64_t line) {
  if (line < 0 || line >= static_cast<int64_t>(TavoliaLines.size())) return 0;
  return TavoliaLines[static_cast<size_t>(line)].size();
}

int64_t TavoliaTextRows() { return TavoliaScreenRows - TavoliaHeaderRows; }

}  // namespace tav
