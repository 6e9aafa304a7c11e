// The key wait and mouse clicks.
#include "wordprocessor/input.h"

#include "screen/events.h"
#include "screen/output.h"
#include "tools/text.h"
#include "wordprocessor/display.h"
#include "wordprocessor/selection.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

// A waiting key wins over a click or a file, which stay pending for the caller. A quit request
// also ends the sleep and gives -1.
int64_t TavoliaWaitKey(int64_t column, int64_t row) {
  if (!t_KeyEventPending) {
    if (t_MouseEventPending || t_EventFilePending) return -1;
    t_CursorOn(0);
    TavoliaCountChars(column, row);
    auto anything = [] {
      return t_KeyEventPending || t_MouseEventPending || t_EventFilePending || t_QuitRequestPending;
    };
    // The condition is tested again after each wake or 30000 timeout, so a timeout alone never
    // ends the wait.
    while (!anything()) {
      TavoliaWaitingForInput = true;
      t_WaitForInput(30000);  // every event and quit request wakes it
    }
    TavoliaWaitingForInput = false;
    t_CursorOff(0);
    if (!t_KeyEventPending) return -1;
  }
  t_Event event;
  if (!t_TakeKeyEvent(&event)) return -1;
  return event.Value;
}

bool TavoliaMouseClick(int64_t column, int64_t row) {
  const int64_t textColumn = column - TavoliaLeftOffset;
  if (textColumn < 1 || textColumn > TavoliaTextWidth) return false;
  if (row <= TavoliaHeaderRows) {
    // The ruler is the last header row, and clicks on it count only with at least 2 header rows.
    if (row != TavoliaHeaderRows || TavoliaHeaderRows < 2) return false;
    if (textColumn <= TavoliaTabRuler.size()) {
      const bool stop = textbyte(TavoliaTabRuler, textColumn) == '!';
      TavoliaTabRuler.Elements[static_cast<size_t>(textColumn - 1)] = stop ? '.' : '!';
    }
    TavoliaRulerLine = TavoliaRulerMode == 1 ? TavoliaTabRuler : TavoliaScaleRuler;
    return true;
  }
  const int64_t line = row - TavoliaHeaderRows - 1 + TavoliaTopLine;
  if (line > TavoliaLineCount) return false;
  int64_t clicked = textColumn;
  // A click past the end lands just behind the last character: column 20 on a 5-character line
  // becomes 6.
  if (TavoliaLineLength(line) < clicked - 1) clicked = TavoliaLineLength(line) + 1;

  bool redraw = false;
  const t_Event click = t_MouseEventCurrentCopy();
  if (click.ShiftPressed) {
    int64_t beginLine = TavoliaCursorLine, beginColumn = TavoliaCursorColumn;
    int64_t endLine = line, endColumn = clicked;
    // The old cursor position is the anchor, so this must precede TavoliaPlaceCursor; a click
    // before it swaps the ends to keep begin first.
    if (endLine < beginLine || (endLine == beginLine && endColumn < beginColumn)) {
      std::swap(beginLine, endLine);
      std::swap(beginColumn, endColumn);
    }
    TavoliaSelBeginLine = beginLine;
    TavoliaSelBeginColumn = beginColumn;
    TavoliaSelEndLine = endLine;
    TavoliaSelEndColumn = endColumn;
    TavoliaWholeSelection();
    redraw = true;
  } else if (click.CommandPressed) {
    TavoliaSelBeginLine = TavoliaSelBeginColumn = TavoliaSelEndLine = TavoliaSelEndColumn = 0;
    redraw = true;
  }
  TavoliaPlaceCursor(clicked, line, false);
  return redraw;
}

}  // namespace tav
