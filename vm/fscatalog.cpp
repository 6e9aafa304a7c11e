// The catalog of the current folder for programs: loading it, listing it
// into the shared text buffer, one field of one entry; and the three
// text-mode dialogs run in the default window.
#include <string>

#include "screen/catalog.h"
#include "screen/filebrowser.h"
#include "screen/output.h"
#include "screen/savedialog.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostpaths.h"
#include "tools/text.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

// Text for the buffer: the bytes a program gets for it.
std::string bufferBytes(const std::string& text) { return vm_ProgramBytes(text); }
// A listing row is screen text already (its names written as the screen
// shows them): its codes as they stand.
std::string rowBytes(const std::string& row) { return vm_ScreenBytes(row); }

}  // namespace

bool FSCatLoad(int64_t filterAddress) {
  const std::string filter = mmu_GetString(filterAddress);
  f_CatReset();
  // Listed through the folder held beneath the root: a folder on the prefix
  // swapped for a link since the prefix was set leads nowhere outside.
  const FSHeld folder = FSHoldFolder(FSPrefix);
  f_CatLoadHeld(folder.Descriptor(), FSPrefix, false, false, filter);
  FSError = f_CatStatus == 1 ? 0 : 11;
  return f_CatStatus == 1;
}

bool FSCatToBuf() {
  if (f_CatStatus != 1) {
    FSError = 12;
    return false;
  }
  FSError = 0;
  std::string text = bufferBytes(FSPrefix) + "\r\r";
  if (f_CatItems.empty()) {
    cpu_TextBufferReplace(text);
    return false;
  }
  text += rowBytes(f_CatHeader(true, f_CatTextWidth, f_CatAsciiOnly)) + "\r";
  for (std::size_t i = 0; i < f_CatItems.size(); ++i) {
    if (i > 0) text += '\r';
    text += rowBytes(f_CatStr(f_CatItems[i], f_CatTextWidth, f_CatAsciiOnly));
  }
  cpu_TextBufferReplace(text);
  return true;
}

bool FSCatInfo(int64_t entry, int64_t infoType, int64_t resultAddress) {
  if (entry < 0 || entry >= static_cast<int64_t>(f_CatItems.size())) {
    printparts("FSCatInfo: Entry #", entry, " does not exist.");
    FSError = 14;
    return false;
  }
  return cpu_CatInfo(f_CatItems[static_cast<std::size_t>(entry)], infoType, resultAddress);
}

}  // namespace tav

namespace tav {

namespace {

// The three dialogs: an empty answer (Esc, or an empty name) a failure.
template <typename Dialog>
bool runDialog(std::string_view service, int64_t resultAddress, Dialog dialog, bool namesAFile) {
  FSError = 0;
  const std::string answer = FSRunDialog(dialog);
  mmu_SetByte(resultAddress, 0, 1);
  if (answer.empty()) return false;
  if (!namesAFile) {
    mmu_SetString(resultAddress, answer);
    return true;
  }
  const std::string folder = FSPermitChosenFolder(service, answer);
  if (folder.empty()) return false;
  FSPrefix = folder;
  // The person picked this very entry: the name the program gets for it
  // reaches it, whichever look-alike shares its bytes.
  FSRememberPick(folder, pathtofilename(answer));
  mmu_SetString(resultAddress, pathtofilename(answer));
  return true;
}

int64_t rowArgument(int64_t value) { return value & 0xFF; }

}  // namespace

std::string FSRunDialog(const std::function<std::string(uint8_t window)>& dialog) {
  const uint8_t window = t_DefaultWindow.load();
  const std::string screen = t_GetScreen(window, "");
  const int64_t column = t_Hpos(window);
  const int64_t row = t_Vpos(window);
  const std::string answer = dialog(window);
  t_SetScreen(window, screen);
  t_Htab(window, column);
  t_Vtab(window, row);
  return answer;
}

std::string FSPermitChosenFolder(std::string_view service, const std::string& answer) {
  const std::string folder = pathtofolderpath(answer);
  if (!folder.empty() && FSPathInsideRoot(folder)) return folder;
  // The person browsed to the folder shown: a program may use it for the
  // rest of the run even when it lies outside the root; a folder the answer
  // merely names ("../") they never saw.
  const std::string shown = f_CatPath;
  if (!folder.empty() && !shown.empty()) {
    FSPickedFolders.push_back(shown);
    if (FSPathInsideRoot(folder)) return folder;
    FSPickedFolders.pop_back();
  }
  FSError = 6;
  printparts(service, ": File \xE2\x80\x9E", answer,
             "\xE2\x80\x9C lies outside the file system's root folder and the folder shown.");
  return std::string();
}

namespace {

// A program's string as the text a dialog shows: each code the character
// it stands for, which the dialog prints at that code again.
std::string shownString(int64_t address) { return textfilestring(stringtotext(mmu_GetString(address), false)); }

}  // namespace

bool FSOpenDialog(int64_t titleAddress, int64_t filterAddress, int64_t resultAddress, int64_t topRow,
                  int64_t listRows) {
  const std::string title = shownString(titleAddress);
  const std::string filter = mmu_GetString(filterAddress);
  return runDialog(
      "FSOpenDialog", resultAddress,
      [&](uint8_t window) {
        return f_OpenDialog(window, FSPrefix, title, filter, rowArgument(topRow), rowArgument(listRows),
                            80, false, false);
      },
      true);
}

bool FSSaveDialog(int64_t titleAddress, int64_t labelAddress, int64_t presetAddress,
                  int64_t resultAddress, int64_t topRow, int64_t rows) {
  const std::string title = shownString(titleAddress);
  const std::string label = shownString(labelAddress);
  const std::string preset = mmu_GetString(presetAddress);
  return runDialog(
      "FSSaveDialog", resultAddress,
      [&](uint8_t window) {
        return f_SaveDialog(window, FSPrefix, title, label, preset, rowArgument(topRow),
                            rowArgument(rows), 80, false);
      },
      true);
}

bool FSFileDialog(int64_t labelAddress, int64_t presetAddress, int64_t resultAddress, int64_t topRow) {
  const std::string label = shownString(labelAddress);
  const std::string preset = mmu_GetString(presetAddress);
  return runDialog(
      "FSFileDialog", resultAddress,
      [&](uint8_t window) { return f_NameDialog(window, label, preset, rowArgument(topRow), 80, false); },
      false);
}

}  // namespace tav
