// The text-mode file browser: a framed box inside an emulated window that
// lists the catalog of one host folder under the folder's path and the
// number of entries, browsed with keys, mouse clicks and documents handed
// over by the desktop, and ending with the chosen path or nothing.
//
// Layout with T = f_CatFrameTop, R = f_CatVisibleRows: row T the frame's
// top edge with the title, T+1 the folder's path (inverse, centred), T+2
// the entry count ("12 Objekte"), T+3 to T+2+R the list, then the bottom
// edge. The width is 40, 60 or 80 columns (any other request gives 60),
// centred in the window.
//
// The browser keeps its state in the catalog's globals (screen/catalog.h),
// so a caller can read the selection afterwards. Program thread only; the
// loop polls the key, mouse and open-file queues every 10 ms.
//
//   std::string p = f_OpenDialog(0, "/home/ute/", "Öffnen", "DIR,TEXT", 5, 20, 60, false, false);
//   if (!p.empty()) ...;   // "/home/ute/Brief.txt", or a folder ending with "/"
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

// Milliseconds of a clock that never steps back, for the double-click
// limit; tests replace it (an empty function restores the default).
extern std::function<int64_t()> f_CatClock;

// The browser: the chosen entry's path ("/" added for a folder or link),
// or "" after Esc or with nothing selected. With noWait it draws the box
// and the list and returns "" at once, leaving both in place.
std::string f_OpenDialog(uint8_t window, const std::string& startFolder, const std::string& title,
                         const std::string& filter, int64_t topRow, int64_t listRows, int64_t width,
                         bool folderSelectable, bool noWait);

// Draws the path row, the count row and the list; selects the first entry.
void f_OpenDialogStatus(uint8_t window);
// Draws the list rows.
void f_OpenDialogList(uint8_t window);
// Handles one click of the window: -1 after handling or ignoring it, 13
// after a double click on a file.
int64_t f_OpenDialogMouse(uint8_t window, int64_t topRow);
// Handles one key code: 13 accept, 27 cancel, 0 handled, else the code.
int64_t f_OpenDialogKey(uint8_t window, int64_t code);
// Takes one document handed over by the desktop: the browser moves to the
// folder that holds it and selects it by name.
void f_OpenDialogEventFile(uint8_t window);

// Folder and name of the selected entry; "" without a loaded catalog or a
// selection.
std::string f_CatSelectedPath();
std::string f_CatSelectedName();
// Index of the entry of exactly this name, else of the first one written
// with the same characters composed otherwise; -1 when there is none, and
// whenever fewer than 2 entries are loaded.
int64_t f_CatFindName(const std::string& name);

}  // namespace tav
