// Reading and writing the document, and the commands built on them.
//
// Every read happens before the document is touched, so that a file that
// cannot be read or decoded never replaces the document or lends it its
// name: a later save would otherwise write an empty text over the original.
#include "wordprocessor/documentfiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "screen/dialogs.h"
#include "screen/filebrowser.h"
#include "screen/lineinput.h"
#include "screen/output.h"
#include "screen/savedialog.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/lzw.h"
#include "tools/qztools.h"
#include "tools/strings.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

constexpr const char* kUnknownEncoding = "Error: Unknown Encoding";

// The bytes that open and close an escape, and the escape of ESC itself.
constexpr char kEsc = '\x1B';
constexpr char kGs = '\x1D';
constexpr const char* kEscapedEsc = "\x1B" "001B\x1D";

// --- the stopwatch -----------------------------------------------------------

void startwatch() { stopwatchstart = absolutemilliseconds(); }

// One log line: the command's prefix, the step's words and the time since
// the stopwatch started.
void logstep(const char* prefix, const std::string& step) {
  printparts(prefix, step, absolutemilliseconds() - stopwatchstart, " ms.");
}

// --- messages ----------------------------------------------------------------

// A message box that waits for any key; the caller redraws.

// The most text of a Tavo file, in the words of the messages: "256 MiB".
std::string tavolimitwords() {
  constexpr int64_t kMiB = int64_t{1} << 20;
  return TavoliaTavoLimit % kMiB == 0 ? std::to_string(TavoliaTavoLimit / kMiB) + " MiB"
                                      : std::to_string(TavoliaTavoLimit) + " Bytes";
}

// --- reading -----------------------------------------------------------------

// Why a file gave no document.
enum class ReadResult { kRead, kUnreadable, kCorrupt, kTooLarge };

void tellunreadable(const std::string& title, const std::string& path, ReadResult why) {
  const std::string line = why == ReadResult::kCorrupt    ? "Die Datei ist beschädigt:"
                           : why == ReadResult::kTooLarge ? "Die Datei ist zu groß (über " + tavolimitwords() + " Text):"
                                                          : "Die Datei kann nicht gelesen werden:";
  TavoliaTell(title, line, pathtofilename(path));
  TavoliaRedraw();
}

// An empty read result of a file that is there, may be read and has no
// bytes is an empty document, not a failure.
bool emptyfile(const std::string& path) {
  return testpath(path) == 1 && ::access(path.c_str(), R_OK) == 0 && filesize(path) == 0;
}

// A plain text file as a document Text (characters above U+00FF escaped);
// `marked` says whether it began with the UTF-8 byte-order mark. `windows`
// reads it as K does, with that routine's line.
ReadResult readplain(const std::string& path, bool windows, const char* prefix, Text& text, bool& marked) {
  startwatch();
  const std::string s = windows ? getstringfromwindowsfile(path, &marked) : getstringfromfile(path, &marked);
  const std::string encoding = lastencoding();
  logstep(prefix, "Load text from disk, encoding = " + encoding + ", ");
  if (encoding == kUnknownEncoding) return ReadResult::kUnreadable;
  startwatch();
  text = TavoliaFileText(s);
  return ReadResult::kRead;
}

ReadResult readtavo(const std::string& path, const char* prefix, Text& text) {
  startwatch();
  const Text bytes = gettextfromfile(path);
  logstep(prefix, "Load compressed text from disk, ");
  if (bytes.empty()) {
    text = Text();
    return emptyfile(path) ? ReadResult::kRead : ReadResult::kUnreadable;
  }
  startwatch();
  const std::vector<uint8_t> stream(bytes.Elements.begin(), bytes.Elements.end());
  bool toolarge = false;
  if (TavoliaTavoText(stream, text, toolarge)) return ReadResult::kRead;
  return toolarge ? ReadResult::kTooLarge : ReadResult::kCorrupt;
}

// The line end a file's text is saved with again: its first one, CR LF, LF
// or CR, so that a file whose lines all end alike keeps them; CR for a text
// without one, as for a new text.
std::string lineendof(const Text& text) {
  const std::string& bytes = text.Elements;
  const std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string::npos) return "\r";
  if (bytes[at] == '\n') return "\n";
  return bytes.compare(at, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

// Replaces the document by `text` under `folder` + `name`, cursor at the
// start; `marked` for a file that began with the UTF-8 byte-order mark.
void adopt(const Text& text, const std::string& folder, const std::string& name, bool marked) {
  TavoliaNewText();
  TavoliaLineEnd = lineendof(text);
  TavoliaByteOrderMark = marked;
  TavoliaLoadText(text, false);
  if (TavoliaLineCount >= 2) {
    TavoliaLines.erase(TavoliaLines.begin() + 1);
    --TavoliaLineCount;
  }
  TavoliaFileName = name;
  TavoliaFolder = folder;
  TavoliaCursorLine = 1;
  TavoliaCursorColumn = 1;
  t_WindowTitle(0, TavoliaFileName);
}

// Opens the document at `path` without asking; on failure the user is told
// and the document stays as it was.
void opendocument(const std::string& path) {
  const bool tavo = TavoliaIsTavoPath(path);
  Text text;
  bool marked = false;
  const ReadResult result =
      tavo ? readtavo(path, "TavoliaOpen: ", text) : readplain(path, false, "TavoliaOpen: ", text, marked);
  if (result != ReadResult::kRead) {
    tellunreadable("Text öffnen", path, result);
    return;
  }
  adopt(text, pathtofolderpath(path), pathtofilename(path), marked);
  logstep("TavoliaOpen: ", tavo ? "Read compressed text in memory, " : "Read text in memory, ");
  TavoliaRedraw();
}

// The open dialog of the document-file commands.
std::string openfiledialog(const std::string& title, const std::string& types) {
  return f_OpenDialog(0, TavoliaDialogFolder(), title, types, 5, TavoliaScreenRows - 10, TavoliaDialogWidth, false,
                      false);
}

// "H" and "I": a chosen text file read in; false when nothing was read. Its
// mark is no part of the document, whose own form stays.
bool readchosen(const std::string& title, const char* prefix, Text& text) {
  const std::string path = openfiledialog(title, "DIR,txt,text,asm,bin,bas");
  if (path.empty()) return false;
  bool marked = false;
  if (readplain(path, false, prefix, text, marked) == ReadResult::kRead) return true;
  tellunreadable(title, path, ReadResult::kUnreadable);
  return false;
}

// --- writing -----------------------------------------------------------------

// The document as its plain file holds it: in the line end and behind the
// mark of the file it was opened from.
std::string plainfilestring() {
  std::string s = TavoliaDocumentString(TavoliaLineEnd);
  if (TavoliaByteOrderMark) s.insert(0, kUtf8ByteOrderMark);
  return s;
}

void tellunsaved(const std::string& title, const std::string& path, int64_t error) {
  // A locked file (the catalog marks it) is refused for that reason, for
  // whatever error the system gave.
  if (islocked(path)) {
    TavoliaTell(title, "Der Text wurde nicht gesichert:",
                "Die Datei \"" + pathtofilename(path) + "\" ist gesperrt.");
    return;
  }
  // A write in place that failed after old bytes were overwritten cannot be
  // undone: the person must know the file no longer holds the old text.
  TavoliaTell(title, "Der Text wurde nicht gesichert:",
              "Fehler #" + hosterrordescription(static_cast<int>(error), pathtofilename(path)) +
                  (lastwriteoutcome().Partial ? "; die Datei enthält nur einen Teil des neuen Textes." : ""));
}

// Whether a Tavo file may hold `document`: a text the reader would refuse
// as too large is not packed or written, and the user is told the limit.
bool tavofits(const Text& document, const std::string& title) {
  if (document.size() <= TavoliaTavoLimit) return true;
  TavoliaTell(title, "Der Text wurde nicht gesichert:", "Eine Tavo-Datei fasst höchstens " + tavolimitwords() + " Text.");
  return false;
}

// Writes the document to `path`, compressed or plain, with the log lines of
// `prefix`; 0 or the system's error code (EFBIG for a text too large for a
// Tavo file, with nothing written), after telling the user.
int64_t writedocument(const std::string& path, bool tavo, const char* prefix, const std::string& title) {
  int64_t error = 0;
  startwatch();
  if (tavo) {
    const Text document = TavoliaDocumentText();
    if (!tavofits(document, title)) return EFBIG;
    const std::vector<uint8_t> bytes = TavoliaTavoBytes(document);
    logstep(prefix, "Write memory to text, ");
    startwatch();
    error = setbinarytofile(path, bytes);
  } else {
    const std::string s = plainfilestring();
    logstep(prefix, "Write memory to text, ");
    startwatch();
    error = setstringtofile(path, s);
  }
  logstep(prefix, "Write text to disk, ");
  if (error != 0) tellunsaved(title, path, error);
  return error;
}

// After a save under a new path: the document now is that file.
void renamed(const std::string& path) {
  TavoliaModified = false;
  TavoliaFileName = pathtofilename(path);
  TavoliaFolder = pathtofolderpath(path);
  t_WindowTitle(0, TavoliaFileName);
}

std::string savefiledialog(const std::string& title, const std::string& name) {
  return f_SaveDialog(0, TavoliaDialogFolder(), title, "Sichern unter:", name, 5, TavoliaScreenRows - 10,
                      TavoliaDialogWidth, false);
}

}  // namespace

// --- the plain form --------------------------------------------------------------

std::string TavoliaFileString(const Text& text) { return textfilestring(text); }

Text TavoliaFileText(const std::string& s) {
  // An ESC that the file holds as a character would, with the five bytes
  // after it, read as an escape when the document is saved, and come back
  // as another character (or none). Such an ESC is kept as the escape of
  // ESC itself, which saves as the ESC it was.
  std::string bytes;
  std::vector<std::size_t> escs;  // where the file's own ESCs stand in `bytes`
  std::size_t run = 0;
  for (std::size_t i = s.find(kEsc); i != std::string::npos; i = s.find(kEsc, run)) {
    bytes += filestringtext(std::string_view(s).substr(run, i - run), true).Elements;
    escs.push_back(bytes.size());
    bytes += kEsc;
    run = i + 1;
  }
  bytes += filestringtext(std::string_view(s).substr(run), true).Elements;
  if (escs.empty()) return Text(std::move(bytes));
  std::string kept;
  kept.reserve(bytes.size() + 5 * escs.size());
  std::size_t from = 0;
  for (std::size_t at : escs) {
    if (at + 5 >= bytes.size() || bytes[at + 5] != kGs) continue;
    kept.append(bytes, from, at - from);
    kept += kEscapedEsc;
    from = at + 1;
  }
  kept.append(bytes, from);
  return Text(std::move(kept));
}

// --- the Tavo form -------------------------------------------------------------

bool TavoliaIsTavoPath(const std::string& path) { return lowercasestring(right(path, 5)) == ".tavo"; }

std::vector<uint8_t> TavoliaTavoBytes(const Text& document) { return lzwpackstream(document); }

bool TavoliaTavoText(const std::vector<uint8_t>& bytes, Text& document) {
  bool toolarge = false;
  return TavoliaTavoText(bytes, document, toolarge);
}

bool TavoliaTavoText(const std::vector<uint8_t>& bytes, Text& document, bool& toolarge) {
  toolarge = false;
  document = Text();
  if (bytes.empty()) return true;
  const uint64_t width = bytes[0];
  if (width < 8 || width > 32) return false;
  // The writer fills only the last byte: at most 7 bits, all zero.
  const uint64_t bits = (static_cast<uint64_t>(bytes.size()) - 1) * 8;
  const uint64_t codes = bits / width, padding = bits - codes * width;
  if (codes == 0 || padding > 7 || (bytes.back() & ((1u << padding) - 1)) != 0) return false;
  // The first code must be a single byte; the decoder checks the others.
  uint64_t first = 0;
  for (size_t i = 1; i <= 5 && i < bytes.size(); ++i) first = first << 8 | bytes[i];
  const uint64_t available = std::min<uint64_t>(bytes.size() - 1, 5) * 8;
  if ((first >> (available - width)) > 255) return false;
  document = lzwunpackstream(bytes, TavoliaTavoLimit, toolarge);
  return !document.empty();
}

// --- commands ------------------------------------------------------------------

std::string TavoliaDialogFolder() {
  return testpath(TavoliaFolder) == 2 ? TavoliaFolder : userfolder("DESKTOP") + "/";
}

int64_t TavoliaSaveQuestion(const std::string& title) {
  if (!TavoliaModified) return 1;
  const uint8_t answer = t_DialogYesNoCancel(0, title, "Aktuellen Text vorher speichern?", "");
  // A save that failed keeps the question open: going on would lose the text.
  const bool saved = answer != 1 || TavoliaSave();
  TavoliaRedraw();
  return answer != 0 && saved ? 1 : 0;
}

void TavoliaFrontForQuestion() {
  if (TavoliaModified) t_WindowFront(0);
}

void TavoliaOpen(const std::string& path) {
  if (TavoliaSaveQuestion("Text öffnen") == 0) return;
  if (path.empty()) return;
  opendocument(path);
}

void TavoliaOpenDialog() {
  if (TavoliaSaveQuestion("Text öffnen") == 0) return;
  const std::string path = openfiledialog("Textdatei öffnen", "DIR,txt,text,asm,bin,bas,tavo");
  if (!path.empty()) opendocument(path);
}

void TavoliaOpenWin() {
  if (TavoliaSaveQuestion("Windows-Text öffnen") == 0) return;
  const std::string path = openfiledialog("Windows-Textdatei öffnen", "DIR,txt,text");
  if (path.empty()) return;
  Text text;
  bool marked = false;
  if (readplain(path, true, "TavoliaOpenWin: ", text, marked) != ReadResult::kRead) {
    tellunreadable("Windows-Text öffnen", path, ReadResult::kUnreadable);
    return;
  }
  adopt(text, f_CatSelectedPath(), f_CatSelectedName(), marked);
  logstep("TavoliaOpenWin: ", "Read text in memory, ");
  TavoliaRedraw();
}

void TavoliaAppend() {
  Text text;
  if (!readchosen("Textdatei anhängen", "TavoliaAppend: ", text)) return;
  TavoliaLoadText(text, true);
  // The document has grown: quitting must ask before the lines are lost.
  TavoliaModified = true;
  logstep("TavoliaAppend: ", "Read text in memory, ");
  TavoliaPlaceCursor(TavoliaLineLength(TavoliaLineCount) + 1, TavoliaLineCount, true);
}

void TavoliaInsert() {
  Text text;
  if (!readchosen("Textdatei einfügen", "TavoliaInsert: ", text)) return;
  TavoliaInsertText(text, true);
  logstep("TavoliaInsert: ", "Read text in memory, ");
}

bool TavoliaSave() {
  if (TavoliaFileName.empty()) {
    // Without a name there is nowhere to write; saying so keeps the save
    // question from discarding the text. The message closes the menu, so
    // the key it asks for would be typed into the text: the key that
    // answers it does what the menu's U or W does.
    t_DialogMessage(0, "Text sichern", "Der Text hat noch keinen Namen.", "Bitte mit U oder W sichern.",
                    t_AnyKeyLine, "!");
    const std::string key = t_GetKey(0);
    if (key != "U" && key != "u" && key != "W" && key != "w") return false;
    TavoliaRedraw();
    if (key == "U" || key == "u") TavoliaSaveAs();
    else TavoliaSaveAsTavoKompressed();
    return !TavoliaModified;
  }
  const std::string path = TavoliaFolder + TavoliaFileName;
  const bool tavo = TavoliaIsTavoPath(path);
  if (writedocument(path, tavo, tavo ? "TavoliaSaveTavoKompressed: " : "TavoliaSaveText: ", "Text sichern") != 0)
    return false;
  TavoliaModified = false;
  return true;
}

void TavoliaSaveAs() {
  const std::string path = savefiledialog("Textdatei sichern", TavoliaFileName);
  if (path.empty()) return;
  // The form follows the name, as for opening and "S": a plain file under a
  // .tavo name could not be opened again.
  if (writedocument(path, TavoliaIsTavoPath(path), "TavoliaSaveAs: ", "Textdatei sichern") == 0) renamed(path);
}

void TavoliaSaveAsTavoKompressed() {
  // Only offered: a cancelled dialog leaves the name, so "S" still writes
  // the file the document came from.
  const std::string path = savefiledialog("Tavodatei sichern", pathtobasename(TavoliaFileName) + ".tavo");
  if (path.empty()) return;
  constexpr const char* kPrefix = "TavoliaSaveAsTavoKompressed: ";
  startwatch();
  const Text document = TavoliaDocumentText();
  logstep(kPrefix, "Load Text in variable, ");
  startwatch();
  // A name changed in the dialog to one without .tavo gets the plain form:
  // opened again, compressed bytes would read as a text of odd characters.
  std::vector<uint8_t> bytes;
  if (TavoliaIsTavoPath(path)) {
    if (!tavofits(document, "Tavodatei sichern")) return;
    bytes = TavoliaTavoBytes(document);
  } else {
    const std::string plain = plainfilestring();
    bytes.assign(plain.begin(), plain.end());
  }
  logstep(kPrefix, "Compress text, ");
  startwatch();
  const int64_t error = setbinarytofile(path, bytes);
  logstep(kPrefix, "Write text to disk, ");
  if (error != 0) {
    tellunsaved("Tavodatei sichern", path, error);
    return;
  }
  renamed(path);
}

void TavoliaChangeTextWidth() {
  if (TavoliaHeaderRows != 9) return;
  if (TavoliaSaveQuestion("Textrand ändern (Neuer Text)") == 0) return;
  t_Vtab(0, 7);
  t_Htab(0, t_WideMode ? 47 : 37);
  const std::string input = t_InputForm(0, "", std::to_string(TavoliaTextWidth), false, 0, 3);
  const int64_t width = texttoint(stringtotext(input, true));
  if (width < 10 || width > TavoliaScreenColumns) {
    sysbeep();
    return;
  }
  TavoliaTextWidth = width;
  TavoliaBuildRuler();
  TavoliaNewText();
  t_WindowTitle(0, t_ProgramName + " " + t_ProgramCopyright);
}

}  // namespace tav
