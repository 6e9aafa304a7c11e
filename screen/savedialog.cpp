// The name box and the save dialog.
#include "screen/savedialog.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "screen/catalog.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/filebrowser.h"
#include "screen/lineinput.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/hostpaths.h"
#include "tools/strings.h"

namespace tav {

namespace {

int64_t sat(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int64_t boxwidth(int64_t width) { return width == 40 || width == 80 ? width : 60; }

// The list area of the save dialog's browser (which also homes the cursor).
void listarea(uint8_t window) {
  const int64_t T = f_CatFrameTop, L = f_CatLeftColumn, W = f_CatWidth;
  t_Area(window, L + 1, sat(static_cast<__int128>(T) + 3), L + W - 2,
         sat(static_cast<__int128>(T) + f_CatVisibleRows + 2));
}

// The name line redrawn with the cursor in it, the list area active after.
void namecursor(uint8_t window) {
  t_FullArea(window);
  t_InputEdit(window, 0);
  listarea(window);
  t_InputEdit(window, 0);
}

// The field's text for a name, as t_InputEscapeText makes it but with a
// line feed held as its escape: the field would show it as a carriage
// return and give that back, so that an edited name would lose its byte.
std::string namefield(const std::string& name) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t lf; (lf = name.find('\n', from)) != std::string::npos; from = lf + 1)
    out += t_InputEscapeText(name.substr(from, lf - from)) + "\x1b" "000A" "\x1d";
  return out + t_InputEscapeText(name.substr(from));
}

// The field is set to `name`, cut to its length where it must be. The
// field's text then stands for the whole name, as it came, until it is edited.
void presetname(uint8_t window, const std::string& name) {
  t_InputPresetWhole(window, name, t_InputGetString(window) != namefield(name));
}

// A key that edits the name: in the whole window, the list area again after.
void editname(uint8_t window, int64_t code) {
  t_FullArea(window);
  t_InputEdit(window, code);
  listarea(window);
}

// The name the field holds at the end, after its box is gone. The preset
// as it was set stands for the whole name, so that a name longer than the
// field names the same file again; a cut name that was edited would name
// another one (or one that exists), so it is refused with a message and ""
// comes back, as after Esc.
std::string fieldname(uint8_t window) {
  bool whole = false;
  const std::string value =
      t_InputValue(window, "Name zu lang", "Der Name war länger als das Feld und wurde gekürzt.", &whole);
  return whole ? value : t_InputUnescapeText(value);
}

}  // namespace

std::string f_NameDialog(uint8_t window, const std::string& label, const std::string& name, int64_t topRow,
                         int64_t width, bool noWait) {
  if (!t_CheckWindow("f_NameDialog", window, true)) return "";
  const int64_t W = boxwidth(width), H = t_WindowPos(window, 6) / 2;
  const int64_t T = std::clamp<int64_t>(topRow, 1, std::max<int64_t>(1, t_WindowPos(window, 7)));
  const int64_t left = H - W / 2 + 1, right = H + W / 2;
  f_CatFrameTop = T;
  f_CatFrameBottom = sat(static_cast<__int128>(T) + 2);
  f_CatWidth = W;

  t_Normal(window);
  t_FullArea(window);
  t_DisplayMode(window, 2);
  t_Vtab(window, sat(static_cast<__int128>(T) + 2));
  t_Htab(window, left + 1);
  t_Print(window, repeatstring("m", W - 2));
  for (int64_t r = 0; r <= 2; ++r) {
    t_Vtab(window, sat(static_cast<__int128>(T) + r));
    t_Htab(window, left);
    t_Print(window, std::string("k"));
    t_Htab(window, right);
    t_Print(window, std::string("j"));
  }
  t_Vtab(window, T);
  t_Htab(window, left + 1);
  t_Print(window, repeatstring("l", W - 2));
  t_Cr(window);
  t_DisplayMode(window, 0);

  const std::string cut = ::tav::left(label, W / 3 + 1);
  const int64_t n = charcount(cut);
  t_Vtab(window, sat(static_cast<__int128>(T) + 1));
  t_Htab(window, left + 1);
  t_Print(window, cut + " " + spacestring(W - n - 3));
  t_Htab(window, left + n + 3);
  t_InputForm(window, "", namefield(name), true, 0, W - n - 5);
  t_InputHoldsName(window);
  presetname(window, name);
  if (noWait) return "";

  for (;;) {
    t_InputEdit(window, 0);
    const std::string k = t_DialogGetKey(window);
    if (k.empty()) continue;
    const int64_t c = asc(k);
    if (c == 13) break;
    t_InputEdit(window, c);  // Esc (27) empties the field
    if (c == 27) break;
  }
  t_ClearRect(window, left, f_CatFrameTop, right, f_CatFrameBottom);
  t_FullArea(window);
  return fieldname(window);
}

int64_t f_SaveDialogKey(uint8_t window, int64_t code) {
  const bool option = t_KeyEventCurrentCopy().OptionPressed;
  if (code == 27) {
    editname(window, 27);
    return 27;
  }
  if (code == 13) return 13;
  if (code == 7) {
    if (option) {
      t_FullArea(window);
      t_InputEdit(window, 26);
      const int64_t max = t_InputGetMaxCharacters(window);
      // The name exactly as the folder holds it, so that saving replaces that entry.
      const std::string selected = f_CatSelectedName();
      t_InputSetString(window, t_InputLeft(namefield(selected), max));
      presetname(window, selected);
      t_InputEdit(window, 6);
      listarea(window);
    } else {
      editname(window, 7);
    }
    return 7;
  }
  if (option && ((code >= 1 && code <= 31) || code == 127)) {
    const int64_t r = f_OpenDialogKey(window, code);
    if (r == 0) return 0;
    code = r;
  }
  if (code == 0) return 0;
  editname(window, code);
  return code;
}

std::string f_SaveDialog(uint8_t window, const std::string& folder, const std::string& title,
                         const std::string& nameLabel, const std::string& name, int64_t topRow, int64_t rows,
                         int64_t width, bool noWait) {
  if (!t_CheckWindow("f_SaveDialog", window, true)) return "";
  const std::string start = folder.empty() || testpath(folder) != 2 ? userfolder("DESKTOP") + "/" : folder;
  topRow = std::clamp<int64_t>(topRow, 1, std::max<int64_t>(1, t_WindowPos(window, 7)));
  const int64_t nameTop = sat(static_cast<__int128>(topRow) + rows);
  f_NameDialog(window, nameLabel, name, nameTop, width, true);
  f_OpenDialog(window, start, title, "", topRow, sat(static_cast<__int128>(rows) - 3), width, false, true);
  f_CatFrameBottom = std::min(sat(static_cast<__int128>(nameTop) + 2), t_WindowPos(window, 7));
  if (noWait) return "";

  for (;;) {
    namecursor(window);
    t_CursorOn(window);
    int64_t value = -1;
    while (value < 0) {
      // A run's Stop or Reset and the desktop's quit close the dialog as
      // Esc does.
      if (t_DialogInterruptWaiting()) {
        value = 27;
        break;
      }
      // Clicks and documents redraw the list: the cursor leaves the name
      // line for that and comes back after.
      if (t_MouseEventPending.load() || t_EventFilePending.load()) {
        t_CursorOff(window);
        if (t_MouseEventPending.load()) f_OpenDialogMouse(window, topRow);
        if (t_EventFilePending.load()) f_OpenDialogEventFile(window);
        namecursor(window);
        t_CursorOn(window);
      }
      t_DialogPause();
      t_Event key;
      if (t_KeyEventPending.load() && t_TakeKeyEvent(&key) && key.Value != -1) value = t_KeyTypedCode(key);
    }
    t_InputEdit(window, 0);
    t_CursorOff(window);
    const int64_t r = f_SaveDialogKey(window, value);
    if (r == 27 || r == 13) break;
  }
  const int64_t W = f_CatWidth, H = t_WindowPos(window, 6) / 2;
  t_ClearRect(window, H - W / 2 + 1, f_CatFrameTop, H + W / 2, f_CatFrameBottom);
  t_FullArea(window);
  const std::string text = fieldname(window);
  if (text.empty()) return "";
  // A name alone would land in the process's working folder.
  return (f_CatPath.empty() ? userfolder("DESKTOP") + "/" : f_CatPath) + text;
}

}  // namespace tav
