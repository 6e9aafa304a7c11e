// Rulers, the ruler row and the tab operations of insert mode.
#include "wordprocessor/ruler.h"

#include "screen/output.h"
#include "wordprocessor/display.h"
#include "wordprocessor/state.h"
#include "wordprocessor/typing.h"

namespace tav {

// Builds two rulers of one byte per text column and uses the tab ruler to turn tab keys into
// blanks or deletions. TavoliaBuildRuler has to run first, since drawing needs its offsets and the
// tab operations read its stops.
void TavoliaBuildRuler() {
  const int64_t width = TavoliaTextWidth;
  const int64_t spare = TavoliaScreenColumns - width;
  TavoliaLeftOffset = spare / 2;
  // The right margin takes the odd column: 9 spare columns give 4 left and 5 right.
  TavoliaRightOffset = spare - TavoliaLeftOffset;

  std::string tabs(static_cast<size_t>(width), '.');
  for (int64_t c = 5; c < width; c += 5) tabs[static_cast<size_t>(c - 1)] = '!';
  TavoliaTabRuler = Text(tabs);

  std::string scale = tabs;
  if (width >= 1) {
    scale.front() = 'L';
    scale.back() = 'R';
  }
  // Tens overwrite stops only in the scale, so column 10 shows '1' yet remains a stop in
  // TavoliaTabRuler.
  for (int64_t c = 10; c < width; c += 10) scale[static_cast<size_t>(c - 1)] = static_cast<char>('0' + (c / 10) % 10);
  TavoliaScaleRuler = Text(scale);

  TavoliaRulerMode = 0;
  TavoliaRulerLine = TavoliaScaleRuler;
}

void TavoliaDrawRuler() {
  if (TavoliaHeaderRows < 2) return;
  const int64_t row = TavoliaHeaderRows;
  const uint8_t colour = t_GetColor(0);
  const bool inverse = TavoliaCurrentInverse();
  std::string cells(static_cast<size_t>(TavoliaLeftOffset), ' ');
  cells += TavoliaRulerLine.Elements.substr(0, static_cast<size_t>(TavoliaTextWidth));
  cells.append(static_cast<size_t>(TavoliaRightOffset), ' ');
  TavoliaPutCells(1, row, cells, colour, inverse);
}

int64_t TavoliaTabBlanks(int64_t column) {
  int64_t passed = 0;
  // The count starts behind the cursor, so a tab typed on a stop moves on: column 1 gives 4
  // blanks, column 5 gives 5.
  for (int64_t c = column + 1; textbyte(TavoliaTabRuler, c) == '.'; ++c) ++passed;
  return passed + 1;
}

void TavoliaInsertTab() {
  TavoliaInsertWrapped(Text(std::string(static_cast<size_t>(TavoliaTabBlanks(TavoliaCursorColumn)), ' ')), true);
}

void TavoliaDeleteTab() {
  if (TavoliaCursorColumn <= 1) {
    TavoliaDeleteBefore();
    return;
  }
  int64_t c = TavoliaCursorColumn;
  // Stepping left before testing makes column 10 go back to 5, not stay; without a stop the loop
  // ends at column 1.
  do {
    --c;
  } while (c > 1 && textbyte(TavoliaTabRuler, c) != '!');
  TavoliaDeleteFrom(TavoliaCursorLine, c);
}

}  // namespace tav
