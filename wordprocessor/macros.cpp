// The macro file and the macro editor's list.
#include "wordprocessor/macros.h"

#include <string_view>

#include "screen/lineinput.h"
#include "screen/output.h"
#include "tools/diag.h"
#include "tools/encodings.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/textsearch.h"
#include "wordprocessor/display.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

constexpr int64_t kMacroEntries = 96;  // entry 0 unused, then macros 1-95
constexpr int64_t kShownBytes = 70;    // of a macro in its list row and its input line

void ensureTable() {
  if (TavoliaMacros.size() < static_cast<size_t>(kMacroEntries)) TavoliaMacros.resize(kMacroEntries);
}

// One line: "Macro", a blank, three digits, " = ", the hex pairs.
void takeLine(std::string_view line) {
  if (line.substr(0, 5) != "Macro") return;
  const int64_t number = line.size() > 6 ? texttoint(Text(line.substr(6, 3))) : 0;
  if (number < 1 || number >= kMacroEntries) return;
  TavoliaMacros[static_cast<size_t>(number)] = line.size() > 12 ? hextotext(Text(line.substr(12))) : Text();
}

// getstringfromfile gives "" for a file it cannot read as for an empty one;
// only the file itself tells them apart.
bool unreadable(const std::string& path, const std::string& contents) {
  if (!contents.empty()) return false;
  const int64_t kind = testpath(path);
  return kind == 2 || (kind == 1 && filesize(path) != 0);
}

}  // namespace

std::string TavoliaMacroFile() { return preferencesfolder() + "Macro.txt"; }

bool TavoliaMacroLoad(const std::string& path) {
  ensureTable();
  // A fresh account has no macro file yet: nothing to read, nothing to
  // complain about (the reader would log two failed decodings).
  if (testpath(path) == 0) return true;
  const std::string contents = getstringfromfile(path);
  if (unreadable(path, contents)) return false;
  const Text bytes = stringtotext(contents, false);
  const std::string_view all(bytes.Elements);
  // Every CR, LF and CR LF ends a line; a rest without an end is a line too.
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    takeLine(all.substr(start, end - start));
    start = end;
    if (start < all.size() && all[start] == '\r') ++start;
    if (start < all.size() && all[start] == '\n') ++start;
  }
  return true;
}

int64_t TavoliaMacroSave(const std::string& path) {
  if (TavoliaMacros.size() <= 1) return setstringtofile(path, "");
  std::string out;
  for (size_t n = 1; n < TavoliaMacros.size(); ++n) {
    out += "Macro " + formatnumber(static_cast<int64_t>(n), '0', 3, false) + " = ";
    out += texttohex(TavoliaMacros[n]).Elements;
    out += '\r';
  }
  return setstringtofile(path, out);
}

void TavoliaMacroStartUp() {
  const std::string path = TavoliaMacroFile();
  TavoliaMacroFileKept = !TavoliaMacroLoad(path);
}

void TavoliaMacroFinish() {
  const std::string path = TavoliaMacroFile();
  if (TavoliaMacroFileKept) {
    printparts("TavoliaMacroSave: „", path, "“ could not be read at start; it is not overwritten.");
    return;
  }
  TavoliaMacroSave(path);
}

void TavoliaMacroClamp() {
  const int64_t rows = TavoliaMacroLastRow - TavoliaMacroFirstRow;
  if (TavoliaMacroCurrent < 1) TavoliaMacroCurrent = 1;
  if (TavoliaMacroTop > TavoliaMacroCurrent) TavoliaMacroTop = TavoliaMacroCurrent;
  if (TavoliaMacroTop + rows < TavoliaMacroCurrent) TavoliaMacroTop = TavoliaMacroCurrent - rows;
  if (TavoliaMacroCurrent >= kMacroEntries) TavoliaMacroCurrent = kMacroEntries - 1;
  if (TavoliaMacroTop < 1) TavoliaMacroTop = 1;
  if (TavoliaMacroTop >= kMacroEntries - rows) TavoliaMacroTop = kMacroEntries - 1 - rows;
}

void TavoliaMacroList() {
  TavoliaMacroClamp();
  ensureTable();
  for (int64_t row = TavoliaMacroFirstRow; row <= TavoliaMacroLastRow; ++row) {
    const int64_t k = TavoliaMacroTop + row - TavoliaMacroFirstRow;
    t_Vtab(0, row);
    t_Htab(0, 1);
    if (k == TavoliaMacroCurrent) TavoliaStatusStyle();
    // A list taller than the 95 macros leaves its last rows empty.
    if (k >= 1 && k < kMacroEntries) {
      t_Print(0, std::string("Alt-"));  // the Command key is Alt here
      t_DisplayMode(0, 4);
      // The macro's own codes, shown as the document shows them: in this
      // mode a control code and an escape's ESC and GS as letters ([00E5]).
      Text shown(std::string(1, static_cast<char>(k)) + ": ");
      shown.Elements += lefttext(TavoliaMacros[static_cast<size_t>(k)], kShownBytes).Elements;
      t_Print(0, shown);
      t_DisplayMode(0, 0);
    }
    t_ClearEndOfLine(0);
    TavoliaNormalStyle();
  }
}

void TavoliaMacroEdit() {
  ensureTable();
  if (TavoliaMacroCurrent < 1 || TavoliaMacroCurrent >= kMacroEntries) return;
  Text& entry = TavoliaMacros[static_cast<size_t>(TavoliaMacroCurrent)];
  t_Vtab(0, TavoliaMacroCurrent + TavoliaMacroFirstRow - TavoliaMacroTop);
  t_Htab(0, 8);
  // The field carries characters above U+00FF as ESC hhhh GS, as the macro
  // does: its bytes go in one character each and come back escaped. A macro
  // longer than the field comes back whole when it is left as it was (and
  // an edited piece of it is refused): an unchanged result leaves the entry.
  const std::string preset = latin1toutf8(entry.Elements);
  const std::string result = t_InputForm(0, "", preset, false, 0, kShownBytes);
  if (!result.empty() && result != preset) entry = stringtotext(result, true);
}

}  // namespace tav
