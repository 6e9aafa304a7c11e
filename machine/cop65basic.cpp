// The 65 BASIC support services: the typed line canonicalised, the banner,
// the current folder, BASIC programs and binary files loaded, saved,
// deleted and renamed, error messages, and the ROM's token tables.
//
// Every file name a program passes is checked against the file system's
// root: a name that leads outside fails as a missing file would (error 6,
// 13 for the saves), a folder outside as a missing folder (60); ".." stops
// at the root. Names and folders chosen in a dialog are the person's own
// choice and are taken as they are.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "screen/catalog.h"
#include "screen/filebrowser.h"
#include "screen/savedialog.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr int64_t kError = 0xDE;

int64_t dpWord(int64_t offset) { return cpu65_GetDPByte(offset + 1) * 256 + cpu65_GetDPByte(offset); }
void setDPWord(int64_t offset, int64_t value) {
  cpu65_SetDPByte(offset, value);
  cpu65_SetDPByte(offset + 1, value >> 8);
}
void setError(int64_t number) { cpu65_SetDPByte(kError, number); }

// The argument text: A bytes at the address in $5E/$5F.
int64_t argumentAddress() { return dpWord(0x5E); }

// Text for the buffer as a program reads names (the file services' one
// rule); a listing row is screen text already and keeps its codes.
std::string bufferBytes(const std::string& text) { return vm_ProgramBytes(text); }
std::string rowBytes(const std::string& row) { return vm_ScreenBytes(row); }

std::string bufferString() {
  std::string bytes;
  for (int64_t b = cpu_TextBufferTake(); b >= 0; b = cpu_TextBufferTake()) bytes.push_back(static_cast<char>(b));
  cpu_TextBufferReplace(bytes);
  return texttostring(Text(bytes));
}

// A file name typed by the program, or "" when it leads outside the root.
std::string insidePath(const char* service, const std::string& name) {
  return FSCheckPath(service, name, FSPrefix + name).value_or("");
}

// A save's path for a program's name: inside as insidePath checks it, but
// the name as given, so that the entry it may resemble is decided once the
// save's extension is on (saveImage).
std::string savePath(const char* service, const std::string& name) {
  return insidePath(service, name).empty() ? "" : FSPrefix + name;
}

// The path a dialog gave, its folder permitted from now on; "" (and a
// line) when the answer leads past the folder the browser showed.
std::string chosen(const std::string& path) {
  if (path.empty() || FSPermitChosenFolder("cpu65_COP", path).empty()) return "";
  return path;
}

std::string openDialog(const char* title, const char* filter, bool folders = false) {
  return chosen(FSRunDialog([&](uint8_t window) {
    return f_OpenDialog(window, FSPrefix, title, filter, 2, 20, 80, folders, false);
  }));
}

std::string saveDialog(const char* title) {
  return chosen(FSRunDialog([&](uint8_t window) {
    return f_SaveDialog(window, FSPrefix, title, "Dateiname:", "", 2, 20, 80, false);
  }));
}

// path with a final extension (any case) replaced by the lower-case one.
std::string withExtension(const std::string& path, const std::string& extension) {
  if (path.empty()) return path;
  std::string p = path;
  if (p.size() >= extension.size() &&
      lowercasestring(p.substr(p.size() - extension.size())) == extension)
    p.resize(p.size() - extension.size());
  return p + extension;
}

// Loads path at pointer + DBR (0: the file's own start); "" file name when
// nothing was loaded.
cpu_LoadedBinary load(const std::string& path, int64_t pointer) {
  // Read through a descriptor opened beneath the root: a link swapped in
  // since the name was checked leads nowhere else.
  const FSHeld file = FSHoldFile(path);
  cpu_LoadedBinary r;
  if (!file.empty()) r = cpu_LoadBinary(file.Path(), pointer != 0 ? pointer + cpu65_DBR : -1, 5, path);
  if (!r.FileName.empty()) r.FileName = pathtofilename(path);
  printstring("cpu65_COP_4B: Start = " + textstring(hextext(r.Start)) + ", Ende = " +
              textstring(hextext(r.End)) + ", Filename = '" + r.FileName + "'.");
  return r;
}

const char* errorMessage(int64_t x) {
  switch (x) {
    case 0: return "NEXT without FOR Error";
    case 6: return "File not found Error";
    case 7: return "Illegal catalog info type Error";
    case 8: return "Illegal file info type Error";
    case 9: return "File info type read-only Error";
    case 10: return "File locked Error";
    case 11: return "Catalog could not be loaded Error";
    case 12: return "Catalog not available Error";
    case 13: return "File type mismatch Error";
    case 14: return "Catalog entry not available";
    case 15: return "Prefix length overflow Error";
    case 16: return "Syntax Error";
    case 17: return "Duplicate File Name Error";
    case 18: return "File name is empty Error";
    case 19: return "File is already open Error";
    case 20: return "File not open Error";
    case 21: return "No free buffer available Error";
    case 22: return "RETURN without GOSUB Error";
    case 23: return "End of file Error";
    case 24: return "File could not be created Error";
    case 25: return "File already exists and could not be deleted Error";
    case 26: return "File could not be saved Error";
    case 42: return "Out of DATA Error";
    case 53: return "Illegal quantity Error";
    case 60: return "Path not found";
    case 69: return "Overflow Error";
    case 77: return "Out of memory Error";
    case 90: return "Undefined statement Error";
    case 107: return "Bad subscript Error";
    case 120: return "Re-DIM'd array Error";
    case 133: return "Division by zero Error";
    case 163: return "Type mismatch Error";
    case 176: return "String too long Error";
    case 191: return "Formula too complex Error";
    case 224: return "Undefined function Error";
    default: return nullptr;
  }
}

void upperCase() {
  const int64_t base = cpu65_DBR + 0x200;
  const int64_t count = int64_t{cpu65_X} + 1;
  bool quoted = false;
  int rem = 0;
  int64_t written = 0;
  auto write = [&](int64_t c) { mmu_SetByte(base + written++, (c | 0x80) & 0xFF, 1); };
  for (int64_t i = 0; i < count; ++i) {
    const int64_t read = mmu_GetByte(base + i, 1);
    const int64_t c = (read < 0 ? 0 : read) & 0x7F;
    if (c == '"') quoted = !quoted;
    if (quoted) {
      write(c);
    } else if (rem == 3) {
      if (c != ' ') {
        write(c);
        rem = 4;
      }
    } else if (rem == 4) {
      write(c);
    } else {
      const int64_t u = upperchar(c);
      if (u == 'R' && rem == 0) { write(0xD2); rem = 1; }
      else if (u == 'E' && rem == 1) { write(0xC5); rem = 2; }
      else if (u == 'M' && rem == 2) { write(0xCD); rem = 3; }
      else { write(u); rem = 0; }
    }
  }
  cpu65_X = static_cast<uint8_t>((written - 1) & 0xFF);
}

void catalog() {
  cpu_TextBufferClear();
  cpu65_FlagV = false;
  setError(0);
  const std::string a = cpu65_MemoryFileName(cpu65_DBR + argumentAddress(), cpu65_A, "");
  if (a.empty()) {
    f_CatReset();
    // Through the folder held beneath the root, as the file services list it.
    const FSHeld folder = FSHoldFolder(FSPrefix);
    f_CatLoadHeld(folder.Descriptor(), FSPrefix, false, false, "");
    std::string text = bufferBytes(FSPrefix) + "\r\r";
    if (f_CatStatus == 1 && !f_CatItems.empty()) {
      text += rowBytes(f_CatHeader(true, f_CatTextWidth, f_CatAsciiOnly65)) + "\r";
      for (std::size_t i = 0; i < f_CatItems.size(); ++i) {
        if (i > 0) text += '\r';
        text += rowBytes(f_CatStr(f_CatItems[i], f_CatTextWidth, f_CatAsciiOnly65));
      }
      cpu65_FlagV = true;
    }
    cpu_TextBufferReplace(text);
  } else if (a == "...") {
    FSPrefix = f_CatDesktopPath;
  } else if (a == "..") {
    // The parent, but never above the root.
    const std::string parent = FSPrefix.size() <= 1 ? "" : pathtofolderpath(FSPrefix.substr(0, FSPrefix.size() - 1));
    if (FSPathInsideRoot(parent)) FSPrefix = parent;
  } else if (a == ".") {
    const std::string r = openDialog("Prefix setzen", "DIR", true);
    if (!r.empty()) FSPrefix = r;
  } else {
    // Its folders are found as a file's name is, so a folder the program
    // was handed the name of is reached by it.
    const auto path = a.back() == '/' ? FSResolveProgramPath("cpu65_COP_1F", a)
                                      : FSResolveFolders("cpu65_COP_1F", FSPrefix, a + "/");
    if (path && FSPathInsideRoot(*path) && testpath(*path) == 2) FSPrefix = *path;
    else setError(60);
  }
}

// The bytes a load of a file of fileSize bytes at pointer may overwrite (a
// BinHex file stores fewer bytes than it has characters), so that they can
// be put back: from the pointer on, or across the data bank and on when the
// file chooses its start.
struct SavedBytes {
  int64_t From = 0;
  std::vector<int16_t> Bytes;  // -1: not an address
};

SavedBytes saveBytes(int64_t pointer, int64_t fileSize) {
  constexpr int64_t kMemoryEnd = int64_t{1} << 24;
  SavedBytes saved;
  saved.From = (pointer != 0 ? pointer : 0) + cpu65_DBR;
  const int64_t count = std::clamp<int64_t>(fileSize + (pointer != 0 ? 0 : 0x10000), 0,
                                            std::max<int64_t>(0, kMemoryEnd - saved.From));
  saved.Bytes.reserve(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) saved.Bytes.push_back(static_cast<int16_t>(mmu_GetByte(saved.From + i, 1)));
  return saved;
}

void restoreBytes(const SavedBytes& saved) {
  for (std::size_t i = 0; i < saved.Bytes.size(); ++i)
    if (saved.Bytes[i] >= 0) mmu_SetByte(saved.From + static_cast<int64_t>(i), saved.Bytes[i], 1);
}

// Whether the image loaded at start (last byte at end) is a program: an
// empty one (its end mark alone, as SAVE writes an empty program), or one
// whose first record is a line as the ROM keeps one (at least 4 bytes:
// length, number, text, its 0; a number below 64000; no 0 inside the text;
// the record within the image, which MEMTOP bounds below). Anything else the
// ROM would cut before its first line: a text, another machine's object.
bool startsAProgram(int64_t start, int64_t end) {
  constexpr int64_t kLineNumbers = 64000;
  const auto byteAt = [&](int64_t i) { return mmu_GetByte(start + i, 1); };
  const int64_t length = byteAt(0);
  if (length == 0) return end == start;
  if (length < 4 || start + length > end + 1) return false;
  if (byteAt(1) < 0 || byteAt(2) < 0 || byteAt(1) + 256 * byteAt(2) >= kLineNumbers) return false;
  for (int64_t i = 3; i < length - 1; ++i)
    if (byteAt(i) <= 0) return false;
  return byteAt(length - 1) == 0;
}

// A program must end below MEMTOP ($50/$51), where the interpreter begins
// (0, as before the ROM set it, is no bound): one that does not fit, like a
// file that is not a program (error 13, File type mismatch), is refused and
// the bytes it overwrote are put back, so the program in memory, its
// variables and the interpreter stay as they were.
void loadProgram() {
  setError(0);
  const int64_t p = dpWord(0x67);
  const std::string name = cpu65_MemoryFileName(argumentAddress(), cpu65_A, "fpbas");
  const std::string path = name.empty() ? openDialog("Basicprogramm laden", "DIR,FBAS")
                                        : insidePath("cpu65_COP_40", name);
  if (!path.empty() && testpath(path) == 1) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const SavedBytes saved =
        saveBytes(p, error ? 0 : static_cast<int64_t>(std::min<std::uintmax_t>(size, std::uintmax_t{1} << 24)));
    const cpu_LoadedBinary r = load(path, p);
    if (r.FileName.empty()) {
      restoreBytes(saved);
      setError(13);
    } else if (dpWord(0x50) != 0 && r.End - cpu65_DBR + 1 > dpWord(0x50)) {
      restoreBytes(saved);
      setError(77);
    } else if (!startsAProgram(r.Start, r.End)) {
      restoreBytes(saved);
      setError(13);
    } else {
      setDPWord(0x67, r.Start);
      setDPWord(0x69, r.End + 1);
      setDPWord(0xAF, r.End + 1);
    }
  } else {
    setError(6);
  }
  cpu_TextBufferClear();
}

// Where a save of path goes: path checked once more with the extension the
// save added (a name with it can be a link of its own), and its folder held
// beneath the root with a link at its end followed there, so the writer
// follows none; empty (after the check's line) when it leads outside.
// lookAlike says that the name is taken by an entry it merely resembles
// (the file services' rule for a writer of a new name).
FSHeld savePlace(const char* service, const std::string& name, const std::string& path, bool& lookAlike) {
  FSNameMatch match = FSNameMatch::None;
  lookAlike = false;
  if (path.empty() || !FSCheckPath(service, name.empty() ? path : name, path, &match)) return {};
  lookAlike = FSTakenByLookAlike(match);
  return lookAlike ? FSHeld() : FSHoldPlace(path, true);
}

// How a save treats a pipe, socket or device at its place: a program's name
// gets a new file there, never writes into the node; what a person picked
// in the dialog (no name) is written as picked, a device included.
WriteMode saveMode(const std::string& name) { return name.empty() ? WriteMode::NoLinks : WriteMode::ReplaceNodes; }

// SAVE and BSAVE: the program file at path, or the error number. A write
// the host refused (a full disk, a file-size limit, a locked file) is 26,
// "File could not be saved"; a name that another entry resembles
// ("Öl.bin" beside a decomposed one) is 17, so no look-alike twin is made;
// a place that cannot be saved to at all (no name, a name that leads
// outside, a range the writer refuses) stays 13.
int64_t saveImage(const char* service, const std::string& name, const std::string& path, int64_t start,
                  int64_t count) {
  bool lookAlike = false;
  const FSHeld place = savePlace(service, name, path, lookAlike);
  if (lookAlike) return 17;
  if (place.empty()) return 13;
  clearlastwriteoutcome();
  if (!cpu_SaveBinHex(path, start, count, "65x", 5, place.Path(), saveMode(name)).empty()) return 0;
  return lastwriteoutcome().Error != 0 ? 26 : 13;
}

void saveProgram() {
  setError(0);
  const int64_t s = dpWord(0x67), e = dpWord(0xAF);
  const std::string name = cpu65_MemoryFileName(argumentAddress(), cpu65_A, "fpbas");
  const std::string path = withExtension(
      name.empty() ? saveDialog("Basicprogramm speichern") : savePath("cpu65_COP_41", name), ".fpbas");
  setError(saveImage("cpu65_COP_41", name, path, s + cpu65_DBR, e - s));
  cpu_TextBufferClear();
}

void deleteFile() {
  setError(0);
  const std::string name = cpu65_MemoryText(argumentAddress(), cpu65_A);
  const std::string path =
      name.empty() ? openDialog("Datei l\xC3\xB6schen", "") : insidePath("cpu65_COP_43", name);
  if (!path.empty() && testpath(path) == 1) {
    // Removed from its folder as held beneath the root, a link itself.
    const FSHeld place = FSHoldPlace(path, false);
    if (place.empty() || deletefile(place.Path(), path) != 1) setError(10);
  } else {
    setError(6);
  }
}

void renameFile() {
  setError(0);
  std::string old = bufferString();
  if (!old.empty()) {
    old = insidePath("cpu65_COP_45", old);
  } else {
    // The host's own name, as the other dialogs give it: a decomposed name
    // would not survive a trip through a program's bytes.
    old = openDialog("Datei umbenennen", "");
  }
  if (old.empty() || testpath(old) != 1) {
    setError(6);
  } else {
    std::string newName = cpu65_MemoryText(argumentAddress(), cpu65_A);
    if (newName.empty()) {
      newName = FSRunDialog([&](uint8_t window) {
        return f_NameDialog(window, "Neuer Name:", pathtofilename(old), 12, 80, false);
      });
    }
    const std::string target = pathtofolderpath(old) + newName;
    FSNameMatch match = FSNameMatch::None;
    if (newName.find('/') != std::string::npos || !FSCheckPath("cpu65_COP_45", newName, target, &match)) {
      // A new name is a place in the old one's folder: one that leads
      // elsewhere is a path the file system does not take, as PREFIX says
      // of a folder outside.
      setError(60);
    } else if (testpath(target) != 0 || FSTakenByLookAlike(match)) {
      // Whatever stands at the new name or resembles it takes it.
      setError(17);
    } else {
      const FSHeld place = FSHoldPlace(old, false);
      if (place.empty() || renamefile(place.Path(), newName, old) != 1) setError(10);
    }
  }
  cpu_TextBufferClear();
}

void clearBinaryBounds() {
  for (int64_t i = 0; i < 4; ++i) cpu65_SetDPByte(0x3C + i, 0);
}

void loadBinary() {
  setError(0);
  clearBinaryBounds();
  const std::string name = bufferString();
  const std::string path = name.empty() ? openDialog("Bin\xC3\xA4rdatei laden", "DIR,BIN,OBJ")
                                        : insidePath("cpu65_COP_4B", name);
  if (!path.empty() && testpath(path) == 1) {
    const cpu_LoadedBinary r = load(path, cpu65_B * 256 + cpu65_A);
    if (r.FileName.empty()) {
      setError(13);
    } else {
      setDPWord(0x3C, r.Start);
      setDPWord(0x3E, r.End);
    }
  } else {
    setError(6);
  }
  cpu_TextBufferClear();
}

void saveBinary() {
  setError(0);
  clearBinaryBounds();
  const std::string name = bufferString();
  const int64_t s = cpu65_B * 256 + cpu65_A;
  const int64_t n = cpu65_Y * 256 + cpu65_X;
  const std::string path = withExtension(
      name.empty() ? saveDialog("Bin\xC3\xA4rdatei speichern") : savePath("cpu65_COP_4C", name), ".bin");
  const int64_t error = saveImage("cpu65_COP_4C", name, path, s + cpu65_DBR, n);
  setError(error);
  if (error == 0) {
    cpu65_SetDPByte(0x3C, cpu65_A);
    cpu65_SetDPByte(0x3D, cpu65_B);
    setDPWord(0x3E, (s + n - 1) & 0xFFFF);
  }
  cpu_TextBufferClear();
}

void functionAddress() {
  const int64_t b = (cpu65_Y / 2) | 0x80;
  int64_t table = -1;
  if (b <= 0xBF) table = 0xD000 + 2 * (b - 0x80);
  else if (b >= 0xD2 && b <= 0xEA) table = 0xD080 + 2 * (b - 0xD2);
  else if (b >= 0xEB) table = 0xF580 + 2 * (b - 0xEB);
  int64_t word = 0;
  if (table >= 0) {
    word = mmu_GetWordLittleEndin(table, 1);
    if (word < 0) word = 0;
  }
  setDPWord(0x91, word);
}

}  // namespace

void cpu65_InstallBasicCommands() {
  auto& s = cpu65_COPServices;
  s[0x14] = upperCase;
  s[0x19] = [] {
    const int64_t free = dpWord(0x50) - dpWord(0x67) - 3;
    cpu_TextBufferReplace("QZ65x Basic Interpreter\r65VU24 CPU \x14" "7\x13 " +
                          formatnumber(16384, ' ', 5, true) + "K RAM\r" +
                          formatnumber(free, ' ', 5, true) + " Basic Bytes frei\r");
  };
  s[0x1F] = catalog;
  s[0x40] = loadProgram;
  s[0x41] = saveProgram;
  s[0x42] = [] {
    const char* message = errorMessage(cpu65_X);
    cpu_TextBufferReplace(std::string(message ? message : "Unknown (" + std::to_string(cpu65_X) + ") Error") +
                          "\x07");
  };
  s[0x43] = deleteFile;
  s[0x45] = renameFile;
  s[0x4B] = loadBinary;
  s[0x4C] = saveBinary;
  s[0x4D] = functionAddress;
  s[0x4E] = [] { cpu65_FlagZ = ((cpu65_X + 0x30) & 0xFF) < 5; };
}

}  // namespace tav
