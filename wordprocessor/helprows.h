// The help rows: with all nine header rows shown, rows 2 to 8 of window 0
// hold the current menu's help: a row that carries values (written by the
// status line), an inverse title row and five rows of keys. Each routine
// prints all seven rows, in the wide form (120 columns) while t_WideMode is
// set and the narrow form (80 columns) otherwise.
//
//   if (TavoliaHeaderRows == 9) TavoliaHelpSuchen();
#pragma once

#include <string>

namespace tav {

// One help row at the window cursor, cut to the screen's columns; the rest of
// the row is cleared and the cursor goes to the next row's start.
void TavoliaHelpLine(const std::string& text);

void TavoliaHelpMain();
void TavoliaHelpAblage();
void TavoliaHelpAuswahl();
void TavoliaHelpSuchen();
void TavoliaHelpDrucken();
void TavoliaHelpMacro();

}  // namespace tav
