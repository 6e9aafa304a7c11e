// The status row (row 1), the option values that the help rows show, and
// the character count. The status row holds the menu mark, the insert and
// modified marks, the file name and the fields P= (column), Z= (line),
// S= (sheet) and L= (characters).
//
//   TavoliaStatusLine();        // option values, status row, ruler row
//   TavoliaStatusPositions();   // marks and numbers only, then the cursor
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// The option values of the current menu (9 header rows), the status row and
// the ruler row. Nothing with 0 header rows.
void TavoliaStatusLine();
// The status row's marks and numbers, then the cursor (with redraw).
void TavoliaStatusPositions();
// Counts the document's characters (line lengths plus one paragraph end per
// short line, minus the last one) into TavoliaCharCount and prints the count
// at (column, row) when both are not 0. A count that meets a key pending from
// its start gives way after each million lines and keeps the old value.
int64_t TavoliaCountChars(int64_t column, int64_t row);

// A name as the status row shows it: compatibility-composed (NFKC).
std::string TavoliaDisplayName(const std::string& utf8);

}  // namespace tav
