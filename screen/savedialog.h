// The name box and the save dialog, completing the text-mode file browser.
//
// f_NameDialog: a framed box of three rows with a label and a one-line
// input field; on its own it asks for a (file) name. f_SaveDialog: the
// browser box listing every entry of a folder above a name box, one loop
// serving both: plain keys edit the name, control keys with Option (AltGr)
// held browse the folders, and Option with forward delete copies the
// selected entry's name into the field. The result is the browser's folder
// followed by the name.
//
// The field takes a name exactly as it is given: a name read from the disk
// comes back byte for byte unless the user edits it, so saving under the
// preset writes the file that was opened and a rename changes only what
// was typed. Characters beyond the screen's set travel in the field as the
// line editor's escapes and come back as themselves in the result. A name
// longer than the field shows cut, and Return on it unedited gives the
// whole name; once edited, a cut name is refused with a message (the result
// is "", as after Esc) unless the field was emptied first and a new name
// typed. Program thread only.
//
//   std::string name = f_NameDialog(0, "Neuer Name:", "Brief.txt", 20, 60, false);
//   std::string path = f_SaveDialog(0, "/home/ute/", "Sichern", "Name:", "Brief.txt", 5, 20, 60, false);
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// The edited name after Return, "" after Esc; with noWait the box and the
// field are set up and "" is returned at once.
std::string f_NameDialog(uint8_t window, const std::string& label, const std::string& name, int64_t topRow,
                         int64_t width, bool noWait);

// The chosen folder followed by the name; "" when the name is empty (Esc
// empties it). The browser takes rows topRow to topRow + rows with rows - 3
// list rows, the name box the three rows from topRow + rows on.
std::string f_SaveDialog(uint8_t window, const std::string& folder, const std::string& title,
                         const std::string& nameLabel, const std::string& name, int64_t topRow, int64_t rows,
                         int64_t width, bool noWait);

// One key of the save dialog: 27 cancel, 13 accept, 0 used by the browser,
// else the code (which went to the name field).
int64_t f_SaveDialogKey(uint8_t window, int64_t code);

}  // namespace tav
