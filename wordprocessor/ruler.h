// Tab stops and the ruler row. The tab stops are a ruler of one byte per
// text column ('!' a stop, '.' none); the scale ruler shows the columns'
// tens and the stops as they were when it was built. Insert mode's tab keys
// insert blanks up to the next stop and delete back to the previous one.
//
//   TavoliaBuildRuler();    // offsets, default stops every 5 columns, scale shown
//   TavoliaInsertTab();     // ^I in insert mode
#pragma once

#include <cstdint>

namespace tav {

// The margins beside the text area and both rulers with the default stops.
void TavoliaBuildRuler();
// The ruler row (row TavoliaHeaderRows) in the current style; the window
// cursor stays where it was. Nothing with fewer than 2 header rows.
void TavoliaDrawRuler();
// Blanks up to the next tab stop (one column past it when none follows).
void TavoliaInsertTab();
// How many blanks TavoliaInsertTab inserts with the cursor in `column`.
int64_t TavoliaTabBlanks(int64_t column);
// Deletes back to the previous tab stop; at column 1 joins the previous line.
void TavoliaDeleteTab();

}  // namespace tav
