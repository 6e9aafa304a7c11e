// The text-mode file browser: drawing, keys, clicks and handed-over documents.
#include "screen/filebrowser.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/platform.h"
#include "screen/catalog.h"
#include "screen/charconv.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/hostpaths.h"
#include "tools/strings.h"
#include "tools/textcase.h"

namespace tav {

// Runs a modal file chooser on the catalog's global state: f_OpenDialog loads the start folder,
// works out the box, draws it and then polls clicks, handed-over documents and keys until a key or
// an interrupt ends the loop. The handlers change f_CatSelected and f_CatFirstVisible and redraw
// the list; a change of folder goes through changefolder, which reloads the catalog and starts
// again at the first entry. The result is read from the selection after the loop, so cancelling
// works by setting it to -1. The box's position and size must be set before the drawing functions
// run.
std::function<int64_t()> f_CatClock = t_MonotonicMs;

namespace {

constexpr int64_t kPathCut = 191;  // "…" at the end of a path too long for its row

// Callers widen one int64_t operand to 128 bits, so the sum cannot overflow before it is clamped
// here: the largest int64_t plus 1 stays the largest instead of turning negative.
int64_t sat(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int64_t now() { return f_CatClock ? f_CatClock() : t_MonotonicMs(); }

int64_t count() { return static_cast<int64_t>(f_CatItems.size()); }

// Null for an index outside the list, which covers an empty catalog and the -1 that Esc leaves.
// The pointer leads into f_CatItems, so it must not be kept across a reload.
const f_CatItem* entry(int64_t k) {
  return k >= 0 && k < count() ? &f_CatItems[static_cast<std::size_t>(k)] : nullptr;
}

bool isfolder(const f_CatItem& item) { return item.KindNum == 2 || item.KindNum == 3; }

// Control codes in a host name would act on the window when printed.
std::string printable(const std::string& s) {
  std::string out;
  // Works by Unicode character, not by byte, so multi-byte letters stay whole; a tab or line feed
  // becomes one "?".
  for (char32_t c : t_Utf8Scalars(s)) utf8append(out, c < 32 ? U'?' : c);
  return out;
}

// The special folders of the folder keys, each followed by "/".
std::string special(const char* xdgkey) { return userfolder(xdgkey) + "/"; }

// Folder change: load the folder with the catalog's filter and redraw.
void changefolder(uint8_t window, const std::string& folder, bool showAliases = false) {
  f_CatPath = folder;
  f_CatReset();
  f_CatLoad(f_CatPath, false, false, showAliases, f_CatFilter);
  // Drawing comes last because it shows the new path and count. It also selects entry 0, so a
  // caller that wants another selection must set it after this call.
  f_OpenDialogStatus(window);
}

// The item may lie in the list that the folder change replaces. The new path is built before
// changefolder starts, and the item must not be used afterwards.
void openentry(uint8_t window, const f_CatItem& item) { changefolder(window, f_CatPath + item.Name + "/"); }

// Without its final "/" the last folder counts as a name: "/home/ute/" becomes "/home/ute", whose
// folder part is "/home/".
std::string parentfolder(const std::string& path) { return pathtofolderpath(path.substr(0, path.size() - 1)); }

}  // namespace

std::string f_CatSelectedPath() {
  const f_CatItem* item = f_CatStatus == 1 ? entry(f_CatSelected) : nullptr;
  return item ? item->Path : "";
}

std::string f_CatSelectedName() {
  const f_CatItem* item = f_CatStatus == 1 ? entry(f_CatSelected) : nullptr;
  return item ? item->Name : "";
}

int64_t f_CatFindName(const std::string& name) {
  if (count() < 2) return -1;
  // The entry of exactly that name first: a look-alike beside it (the same
  // letters composed otherwise) is another file.
  for (int64_t k = 0; k < count(); ++k)
    if (f_CatItems[static_cast<std::size_t>(k)].Name == name) return k;
  const std::string wanted = canonicalform(name);
  for (int64_t k = 0; k < count(); ++k)
    if (canonicalform(f_CatItems[static_cast<std::size_t>(k)].Name) == wanted) return k;
  return -1;
}

// Starts at the home position of the current text area, so it relies on the list area that
// f_OpenDialogStatus sets last.
void f_OpenDialogList(uint8_t window) {
  t_CursorHome(window);
  for (int64_t i = 0; i < f_CatVisibleRows; ++i) {
    const int64_t k = sat(static_cast<__int128>(f_CatFirstVisible) + i);
    if (const f_CatItem* item = entry(k)) {
      const bool selected = k == f_CatSelected;
      if (selected) t_Inverse(window);
      t_Print(window, stringtotext(printable(f_CatStr(*item, f_CatWidth, false)), false));
      t_ClearEndOfLine(window);
      if (selected) t_Normal(window);
    } else {
      // Rows past the last entry are blanked, so nothing of a longer list stays visible.
      t_ClearEndOfLine(window);
    }
    if (i + 1 < f_CatVisibleRows) t_Cr(window);
  }
  t_Normal(window);
}

void f_OpenDialogStatus(uint8_t window) {
  const int64_t T = f_CatFrameTop, L = f_CatLeftColumn, W = f_CatWidth;
  // The browser's own rows: below them the save dialog keeps its name box.
  t_Area(window, L + 1, sat(static_cast<__int128>(T) + 1), L + W - 2, sat(static_cast<__int128>(T) + f_CatVisibleRows + 2));
  t_CursorHome(window);
  t_ClearEndOfWindow(window);
  t_Inverse(window);
  std::string path = printable(t_ConvertUniCode(f_CatPath).first);
  // At width 60 the row has 58 columns: a longer path keeps its first 57 characters and gets the
  // cut mark as the 58th.
  if (charcount(path) > W - 2) path = left(path, W - 3) + charstr(kPathCut);
  // Padding and then cutting gives exactly W - 2 characters, so the inverse bar fills the row
  // whatever the length of the path.
  path = left(centerstring(path, W - 2) + spacestring(W - 2), W - 2);
  t_Print(window, stringtotext(path, false));
  t_Vtab(window, sat(static_cast<__int128>(T) + 2));
  t_Htab(window, 1);
  t_DialogTitle(window, std::to_string(count()) + " Objekte", W - 2);
  // Narrows the area to the list rows, so that redrawing the list later leaves the path and count
  // rows alone.
  t_Area(window, L + 1, sat(static_cast<__int128>(T) + 3), L + W - 2, sat(static_cast<__int128>(T) + f_CatVisibleRows + 2));
  t_CursorHome(window);
  f_CatFirstVisible = 0;
  f_CatSelected = 0;
  t_Normal(window);
  f_OpenDialogList(window);
}

int64_t f_OpenDialogMouse(uint8_t window, int64_t topRow) {
  const auto [column, row] = t_GetMouseText(window);
  if (column < 0 || row < 0) return -1;
  // Row within the box: with topRow 5, a click in row 8 gives 3, the first list row, while 1 is
  // the path and 2 the count.
  const int64_t r = sat(static_cast<__int128>(row) - topRow);
  if (r == 1) {
    // A click on the path goes up one folder; "/" has no parent, so it leads to the volumes folder
    // instead.
    changefolder(window, f_CatPath == "/" ? f_CatVolumesPath() : parentfolder(f_CatPath));
    return -1;
  }
  const int64_t c = column - f_CatLeftColumn;
  if (r <= 0 || r == 2 || c <= 0 || c > f_CatWidth - 2) return -1;
  const int64_t k = sat(static_cast<__int128>(r) - 3 + f_CatFirstVisible);
  if (k >= count()) return -1;
  const int64_t t = now();
  // A second click on the same entry within 249 ms opens it. f_OpenDialog sets the remembered
  // entry to -1, which matches no list index, so the first click cannot count as a double one.
  if (k == f_CatLastClickItem && sat(static_cast<__int128>(t) - f_CatLastClickTime) <= 249) {
    const f_CatItem* item = entry(f_CatSelected);
    if (!item) return -1;
    if (!isfolder(*item)) return 13;
    openentry(window, *item);
    return -1;
  }
  f_CatLastClickItem = k;
  f_CatLastClickTime = t;
  f_CatSelected = k;
  f_OpenDialogList(window);
  return -1;
}

int64_t f_OpenDialogKey(uint8_t window, int64_t code) {
  const int64_t n = count(), last = n - 1, R = f_CatVisibleRows;
  // References to the globals, so a change made here is what the following redraw reads.
  int64_t& S = f_CatSelected;
  int64_t& F = f_CatFirstVisible;
  auto redraw = [&] { f_OpenDialogList(window); };
  auto end = [&] {
    if (S < last) {
      S = last;
      // Puts the last entry in the bottom row: 50 entries in 16 rows give a first row of 34. A
      // list shorter than the box stays at 0.
      F = std::max<int64_t>(0, n - R);
      redraw();
    }
  };
  switch (code) {
    case 1: changefolder(window, plat_executableDir()); return 0;
    case 2:
      if (S > 0) {
        S = 0;
        F = 0;
        redraw();
      }
      return 0;
    case 3:
      if (S < last) {
        // Selection and first row move by the same page, so the bar keeps its place until an end
        // is reached: with 50 entries and 16 rows, 5 and 0 become 21 and 16.
        S = std::min(sat(static_cast<__int128>(S) + R), last);
        F = std::min(sat(static_cast<__int128>(F) + R), std::max<int64_t>(0, n - R));
        redraw();
      }
      return 0;
    case 4: changefolder(window, special("DESKTOP")); return 0;
    case 5: end(); return 0;
    case 6: changefolder(window, special("DOCUMENTS")); return 0;
    case 8:
      // A path of one character is the root, which has no parent to go to.
      if (charcount(f_CatPath) >= 2) changefolder(window, parentfolder(f_CatPath));
      return 0;
    case 9: changefolder(window, f_CatVolumesPath(), true); return 0;
    case 10:
      if (S < last) {
        ++S;
        // Scrolls by one when the selection leaves the bottom row: with first row 0 and 16 rows,
        // that happens at entry 16.
        if (S > sat(static_cast<__int128>(F) + R - 1)) ++F;
        redraw();
      }
      return 0;
    case 11:
      if (S > 0) {
        const int64_t old = S--;
        if (old <= F) F = S;
        redraw();
      }
      return 0;
    case 12: changefolder(window, special("DOWNLOAD")); return 0;
    case 13: {
      const f_CatItem* item = entry(S);
      if (!item) return 0;
      // When folders may be chosen, this key accepts one instead of opening it; code 21 still
      // opens it.
      if (!isfolder(*item) || f_CatFolderSelectable) return 13;
      openentry(window, *item);
      return 0;
    }
    case 14: changefolder(window, f_CatDesktop()); return 0;
    case 16: changefolder(window, special("PICTURES")); return 0;
    case 18:
      if (S > 0) {
        S = std::max<int64_t>(0, sat(static_cast<__int128>(S) - R));
        F = std::max<int64_t>(0, sat(static_cast<__int128>(F) - R));
        redraw();
      }
      return 0;
    case 19: changefolder(window, special("MUSIC")); return 0;
    case 21: {
      const f_CatItem* item = entry(S);
      if (item && isfolder(*item)) openentry(window, *item);
      return 0;
    }
    case 22: changefolder(window, special("VIDEOS")); return 0;
    // Clearing the selection is what makes f_OpenDialog return "".
    case 27: S = -1; return 27;
    case 127: changefolder(window, homedirectory()); return 0;
    default: break;
  }
  const int64_t letter = lowerchar(code);
  // Codes that are neither commands nor letters go back to the caller unchanged.
  if (letter < 'a' || letter > 'z') return code;
  for (int64_t k = 0; k < n; ++k) {
    const std::string& name = f_CatItems[static_cast<std::size_t>(k)].Name;
    if (name.empty()) continue;
    // The sort's own key, so a letter lands where the list shows its names:
    // "Ärger" stands with the a-names, and "É" with the e-names.
    if (asc(nocasekey(name)) >= letter) {
      S = k;
      // Shows the match in the top row unless that would leave blank rows: with 50 entries and 16
      // rows, entry 20 comes first, but entry 40 appears below first row 34.
      F = std::min(k, std::max<int64_t>(0, n - R));
      redraw();
      return 0;
    }
  }
  end();
  return 0;
}

void f_OpenDialogEventFile(uint8_t window) {
  const std::string path = t_GetEventFile();
  const int64_t kind = path.empty() ? 0 : testpath(path);
  if (kind == 2) {
    const std::string folder = pathtofolderpath(path);
    // Skipping the reload for the folder already shown keeps its selection and scroll position.
    if (folder != f_CatPath) changefolder(window, folder);
  } else if (kind == 1) {
    const std::string folder = pathtofolderpath(path);
    if (folder != f_CatPath) changefolder(window, folder);
    const int64_t k = f_CatFindName(pathtofilename(path));
    if (k >= 0) {
      f_CatSelected = k;
      f_OpenDialogList(window);
    }
  }
}

std::string f_OpenDialog(uint8_t window, const std::string& startFolder, const std::string& title,
                         const std::string& filter, int64_t topRow, int64_t listRows, int64_t width,
                         bool folderSelectable, bool noWait) {
  if (!t_CheckWindow("f_OpenDialog", window, true)) return "";
  f_CatLastClickItem = -1;
  f_CatLastClickTime = -1;
  f_CatReset();
  std::string folder = startFolder;
  // Entry names are appended directly to this path and parentfolder drops its last character, so
  // it must end with "/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (folder.empty() || testpath(folder) != 2) folder = special("DESKTOP");
  f_CatFolderSelectable = folderSelectable;
  f_CatLoad(folder, false, false, false, filter);

  const int64_t W = width == 40 || width == 80 ? width : 60;
  const int64_t H = t_WindowPos(window, 6) / 2;
  f_CatWidth = W;
  // In an 80-column window a width of 60 gives columns 11 to 70, with 10 free on either side.
  f_CatLeftColumn = H - W / 2 + 1;
  // Rows come from programs too: the box starts inside the window, so no
  // frame is drawn over rows that do not exist.
  const int64_t rowsInWindow = t_WindowPos(window, 7);
  f_CatFrameTop = std::clamp<int64_t>(topRow, 1, std::max<int64_t>(1, rowsInWindow));
  f_CatFrameBottom = std::min(sat(static_cast<__int128>(f_CatFrameTop) + listRows + 3), rowsInWindow);
  // Three rows go to the top edge, path and count, and the bottom edge lies below the list: top 5
  // and bottom 24 leave 16 rows, 8 to 23.
  f_CatVisibleRows = std::max<int64_t>(0, sat(static_cast<__int128>(f_CatFrameBottom) - f_CatFrameTop - 3));
  const int64_t L = f_CatLeftColumn, T = f_CatFrameTop;

  t_FullArea(window);
  t_Dialog(window, title, L, T, L + W - 1, f_CatFrameBottom);
  f_OpenDialogStatus(window);
  if (noWait) return "";

  for (;;) {
    // A run's Stop or Reset and the desktop's quit close the dialog as Esc
    // does; the run loop or the key loop takes them after it.
    if (t_DialogInterruptWaiting()) {
      f_OpenDialogKey(window, 27);
      break;
    }
    if (t_MouseEventPending.load()) f_OpenDialogMouse(window, T);
    if (t_EventFilePending.load()) f_OpenDialogEventFile(window);
    t_DialogPause();
    if (t_KeyEventPending.load()) {
      t_Event key;
      if (t_TakeKeyEvent(&key) && key.Value != -1) {
        const int64_t r = f_OpenDialogKey(window, key.Value);
        if (r == 13 || r == 27) break;
      }
    }
  }
  t_ClearRect(window, H - W / 2 + 1, T, H + W / 2, f_CatFrameBottom);
  t_FullArea(window);
  const f_CatItem* item = entry(f_CatSelected);
  if (!item) return "";
  return item->Path + item->Name + (isfolder(*item) ? "/" : "");
}

}  // namespace tav
