// Whole host files and program files: delete, rename, lock, the header of a
// program file, loading, saving and loading-to-run. A save puts a new file
// at the name, whatever stood there (a node, a hard link), and only once it
// is complete: a failed save keeps the old file and names why it failed.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "screen/window.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr const char* kOpenQuote = "\xE2\x80\x9E";   // „
constexpr const char* kCloseQuote = "\xE2\x80\x9C";  // “

// The step every service here begins with: the path of an existing file,
// or nullopt after the line and FSError for a folder, nothing, an empty
// path or a path leading outside the root.
std::optional<std::string> existingFile(const char* service, const std::string& name) {
  if (FSPrefix.empty() && name.empty()) {
    FSError = 6;
    printparts(service, ": Unknown Error.");
    return std::nullopt;
  }
  const auto path = FSResolveName(service, name);
  if (!path) return std::nullopt;
  switch (testpath(*path)) {
    case 2:
      FSError = 13;
      printparts(service, ": File ", kOpenQuote, name, kCloseQuote, " is a folder.");
      return std::nullopt;
    case 1:
      return path;
    default:
      FSError = 6;
      printparts(service, ": File ", kOpenQuote, name, kCloseQuote, " not found.");
      return std::nullopt;
  }
}

void clearResult(int64_t address) {
  mmu_SetLong(address, 0xFFFFFFFF, 1);
  mmu_SetByte(address, 0, 1);
}

// The value of up to 8 hex digits; a character counts as the digit of the
// low seven bits of its code.
int64_t hexField(const std::u32string& text, std::size_t at) {
  int64_t value = 0;
  for (std::size_t i = at; i < text.size() && i < at + 8; ++i) {
    const char c = static_cast<char>(text[i] & 0x7F);
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else break;
    value = value * 16 + digit;
  }
  return value;
}

std::u32string scalars(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(utf8decode(s, i));
  return out;
}

std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) utf8append(out, c);
  return out;
}

// What existingFile found, held beneath the root for reading; FSError 6
// and the line when it can no longer be held there or is no regular file
// (a pipe would hold the read until some other process writes to it).
FSHeld heldFile(const char* service, const std::string& name, const std::string& path) {
  FSHoldRefusal refusal;
  FSHeld file = FSHoldFile(path, &refusal);
  if (file.empty()) {
    FSError = 6;
    printparts(service, ": File ", kOpenQuote, name, kCloseQuote,
               refusal.NotAFile ? " is not a regular file." : " not found.");
  }
  return file;
}

// A held file that cannot be read whole: FSError 6 and the service's line
// naming it as the program wrote it, never as an empty file.
bool notRead(const char* service, const std::string& name, int err) {
  FSError = 6;
  printparts(service, ": File ", kOpenQuote, name, kCloseQuote, " could not be read (", std::strerror(err), ").");
  return false;
}

// A load that stopped at a byte the memory refused restored only part of
// the file (none of it when that byte was the first): the program must not
// take the image for loaded. FSErrorNotStored and a line naming the first
// byte not stored; `last` is the last byte stored (start - 1 for none).
bool notStored(const char* service, const std::string& name, int64_t start, int64_t last) {
  FSError = FSErrorNotStored;
  printparts(service, ": ", cpu_NotStoredSentence(kOpenQuote + name + kCloseQuote, start, last));
  return false;
}

// The held file as text (decoded as getstringfromfile does) or as bytes,
// with the reader's line naming it as the program wrote it: 0, else the
// system's error code.
int readHeld(const FSHeld& file, const std::string& name, std::string& text, bool decode) {
  HeldRegularFile held(file.Path());
  held.Name = name;
  if (decode) return getstringfromheldfile(held, text);
  Text bytes;
  const int err = gettextfromheldfile(held, bytes);
  text = std::move(bytes.Elements);
  return err;
}

}  // namespace

bool FSDelete(int64_t nameAddress) {
  const auto given = FSNameAt("FSDelete", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  const auto path = existingFile("FSDelete", name);
  if (!path) return false;
  // The name is removed from its folder as held beneath the root: a link
  // there is removed itself, never followed. A locked file stays
  // (deletefile refuses it).
  const FSHeld place = FSHoldPlace(*path, false);
  if (!place.empty() && deletefile(place.Path(), *path) == 1) {
    FSError = 0;
    return true;
  }
  FSError = 10;
  printparts("FSDelete: File ", kOpenQuote, name, kCloseQuote, " could not be deleted.");
  return false;
}

bool FSRename(int64_t oldNameAddress, int64_t newNameAddress) {
  const auto oldRead = FSNameAt("FSRename", oldNameAddress);
  if (!oldRead) return false;
  const auto newRead = FSNameAt("FSRename", newNameAddress);
  if (!newRead) return false;
  const std::string& oldName = *oldRead;
  const std::string& newName = *newRead;
  const auto path = existingFile("FSRename", oldName);
  if (!path) return false;
  // A new name renames within the folder; a "/" would move the file.
  if (newName.find('/') != std::string::npos) {
    FSError = 6;
    printparts("FSRename: File ", kOpenQuote, newName, kCloseQuote,
               " lies outside the file system's root folder.");
    return false;
  }
  // The new name is checked where the rename puts it: in the folder the old
  // name's file stands in, which need not be the prefix.
  FSNameMatch match;
  const auto newPath = FSCheckPath("FSRename", newName, pathtofolderpath(*path) + newName, &match);
  if (!newPath) {
    FSError = 6;
    return false;
  }
  // Whatever stands at the new name or resembles it takes it: a file, a
  // link to nothing, the same name composed otherwise.
  if (testpath(*newPath) != 0 || match != FSNameMatch::None) {
    FSError = 17;
    printparts("FSRename: Duplicate File Name ", kOpenQuote, newName, kCloseQuote, ".");
    return false;
  }
  const FSHeld place = FSHoldPlace(*path, false);
  if (!place.empty() && renamefile(place.Path(), pathtofilename(*newPath), *path) == 1) {
    FSError = 0;
    return true;
  }
  FSError = 10;
  printparts("FSRename: File ", kOpenQuote, oldName, kCloseQuote, " could not be renamed.");
  return false;
}

bool FSLock(int64_t nameAddress, int64_t lockFlag) {
  const auto given = FSNameAt("FSLock", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  const auto path = existingFile("FSLock", name);
  if (!path) return false;
  const FSHeld file = heldFile("FSLock", name, *path);
  if (file.empty()) return false;
  if (lockfile(file.Path(), (lockFlag & 1) != 0, *path) == 1) {
    FSError = 0;
    return true;
  }
  FSError = 10;
  printparts("FSLock: File ", kOpenQuote, name, kCloseQuote, " lock-status could not be changed.");
  return false;
}

bool FSBinInfo(int64_t nameAddress, int64_t infoType, int64_t resultAddress) {
  clearResult(resultAddress);
  const auto given = FSNameAt("FSBinInfo", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  const auto path = existingFile("FSBinInfo", name);
  if (!path) return false;
  const FSHeld file = heldFile("FSBinInfo", name, *path);
  if (file.empty()) return false;
  const int64_t t = infoType & 0xFF;
  auto notAProgram = [&](const char* why) {
    FSError = 13;
    if (t == 3) mmu_SetString(resultAddress, std::to_string(filesize(file.Path())));
    printparts("FSBinInfo: File ", kOpenQuote, name, kCloseQuote, why);
    return false;
  };
  std::string read;
  if (const int err = readHeld(file, name, read, true); err != 0) return notRead("FSBinInfo", name, err);
  const std::u32string text = scalars(read);
  if (text.empty()) return notAProgram(" is empty.");
  const std::size_t start = text.find(U"Start   :");
  const std::size_t end = start == std::u32string::npos ? start : text.find(U"End     :", start);
  const std::size_t length = end == std::u32string::npos ? end : text.find(U"Length  :", end);
  if (length == std::u32string::npos) return notAProgram(" is not a binhex file.");
  const std::size_t cpu = text.find(U"CPU     :", length);
  std::u32string cpuName;
  if (cpu != std::u32string::npos) {
    const std::size_t value = cpu + 10;
    const std::size_t cr = text.find(U'\r', value);
    if (cr != std::u32string::npos && cr < value + 255 && cr > value)
      cpuName = text.substr(value, cr - value);
  }
  const int64_t startValue = hexField(text, start + 10);
  const int64_t endValue = hexField(text, end + 10);
  const int64_t lengthValue = hexField(text, length + 10);
  printparts("FSBinInfo: Start  = $", hex8(startValue));
  printparts("FSBinInfo: End    = $", hex8(endValue));
  printparts("FSBinInfo: Length = $", hex8(lengthValue));
  printparts("FSBinInfo: CPU    = '", utf8(cpuName), "'");
  FSError = 0;
  switch (t) {
    case 1: mmu_SetString(resultAddress, std::to_string(startValue)); return true;
    case 2: mmu_SetString(resultAddress, std::to_string(endValue)); return true;
    case 3: mmu_SetString(resultAddress, std::to_string(lengthValue)); return true;
    case 4: mmu_SetString(resultAddress, utf8(cpuName)); return true;
    default:
      FSError = 8;
      mmu_SetLong(resultAddress, 0, 1);
      printparts("FSBinInfo: Illegal info type #", t, ".");
      return false;
  }
}

bool FSBinLoad(int64_t nameAddress, int64_t start, int64_t cpuType) {
  const auto given = FSNameAt("FSBinLoad", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  const auto path = existingFile("FSBinLoad", name);
  if (!path) return false;
  const FSHeld file = heldFile("FSBinLoad", name, *path);
  if (file.empty()) return false;
  const cpu_LoadedBinary loaded = cpu_LoadBinary(file.Path(), start, cpuType, name);
  if (loaded.ReadError != 0) return notRead("FSBinLoad", name, loaded.ReadError);
  if (!loaded.FileName.empty()) {
    if (loaded.Stopped) return notStored("FSBinLoad", name, loaded.Start, loaded.End);
    FSError = 0;
    return true;
  }
  if (start == -1) {
    FSError = 13;
    printparts("FSBinLoad: File ", kOpenQuote, name, kCloseQuote, " has no default start-address.");
    return false;
  }
  std::string bytes;
  if (const int err = readHeld(file, name, bytes, false); err != 0) return notRead("FSBinLoad", name, err);
  FSError = 0;
  if (bytes.empty()) {
    printparts("FSBinLoad: Generic binary file ", kOpenQuote, name, kCloseQuote, " is empty.");
    return false;
  }
  // Addresses step in unsigned arithmetic: a start near the top must wrap
  // into a refused address, not into undefined behaviour.
  // The highest free user address ends the bytes as the generic format's
  // own limit (the line below shows where); a byte the memory refuses
  // below it stops the load as in the loader's formats.
  const int64_t high = t_param_highmemory.load();
  uint64_t address = static_cast<uint64_t>(start);
  bool refused = false;
  for (const char b : bytes) {
    const auto signedAddress = static_cast<int64_t>(address);
    if (signedAddress >= high || signedAddress < start) break;
    if (mmu_SetByte(signedAddress, static_cast<uint8_t>(b), 1) != 0) {
      refused = true;
      break;
    }
    ++address;
  }
  if (refused || address == static_cast<uint64_t>(start))
    return notStored("FSBinLoad", name, start, static_cast<int64_t>(address - 1));
  printparts("FSBinLoad: Loading generic binary file ", kOpenQuote, name, kCloseQuote, " with",
             hex8(static_cast<int64_t>(bytes.size())), " Bytes to ", hex8(start), "...",
             hex8(static_cast<int64_t>(address - 1)), ".");
  return true;
}

bool FSBinSave(int64_t nameAddress, int64_t start, int64_t end, int64_t cpuType) {
  const auto given = FSNameAt("FSBinSave", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  if (FSPrefix.empty() && name.empty()) {
    FSError = 6;
    printstring("FSBinSave: Unknown Error.");
    return false;
  }
  FSNameMatch match;
  const auto path = FSResolveName("FSBinSave", name, &match);
  if (!path) return false;
  if (FSTakenByLookAlike(match)) {
    FSError = 17;
    printparts("FSBinSave: Duplicate File Name ", kOpenQuote, name, kCloseQuote, ".");
    return false;
  }
  const int64_t kind = testpath(*path);
  if (kind == 2) {
    FSError = 13;
    printparts("FSBinSave: File ", kOpenQuote, name, kCloseQuote, " is a folder.");
    return false;
  }
  auto notSaved = [&] {
    FSError = 26;
    printparts("FSBinSave: File ", kOpenQuote, name, kCloseQuote, " could not be saved.");
    return false;
  };
  if (end < start) return notSaved();
  // The writer refuses more than the machine's memory; a wider range must
  // reach it as such, not wrapped into a small count.
  const __int128 count = static_cast<__int128>(end) - start + 1;
  const int64_t boundedCount = static_cast<int64_t>(std::min<__int128>(count, int64_t{1} << 40));
  // The old file is replaced only once the new one is complete, so a failed
  // save leaves it as it was (the other names of a hard-linked file keep
  // it in any case).
  const std::string cpuName = cpuType == 6 ? "68QZ64" : "65x";
  // Written in the folder held beneath the root, never through a link put
  // there since; a pipe, socket or device at the name is replaced by the
  // new file, never written into.
  const FSHeld place = FSHoldPlace(*path, true);
  clearlastwriteoutcome();
  const std::string saved = place.empty() ? std::string()
                                          : cpu_SaveBinHex(*path, start, boundedCount, cpuName,
                                                           static_cast<uint8_t>(cpuType & 0xFF), place.Path());
  if (!saved.empty()) {
    FSError = 0;
    return true;
  }
  // Why the writer failed decides the line: a file we may not replace is
  // one that could not be deleted; anything else (a full disk, a quota, a
  // range the object writer refuses, for which it writes nothing) is named
  // as it is.
  const WriteOutcome outcome = lastwriteoutcome();
  const int cause = outcome.Error != 0 ? outcome.Error : boundedCount > cpu_BinHexMaxCount ? EFBIG : 0;
  const bool refused = cause == EACCES || cause == EPERM || cause == EROFS || cause == EBUSY || cause == ETXTBSY;
  if (cause != 0 && !(kind == 1 && refused)) {
    FSError = 26;
    printparts("FSBinSave: File ", kOpenQuote, name, kCloseQuote, " could not be saved (", std::strerror(cause), ")",
               outcome.Partial ? "; it holds part of the new file." : ".");
    return false;
  }
  if (kind == 1) {
    FSError = 25;
    printparts("FSBinSave: File ", kOpenQuote, name, kCloseQuote,
               " already exists and could not be deleted.");
    return false;
  }
  return notSaved();
}

bool FSBinRun(int64_t nameAddress, int64_t start, const std::string& cpuName, int64_t cpuType) {
  const auto given = FSNameAt("FSBinRun", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  const auto path = existingFile("FSBinRun", name);
  if (!path) return false;
  const FSHeld file = heldFile("FSBinRun", name, *path);
  if (file.empty()) return false;
  const cpu_LoadedBinary loaded = cpu_LoadBinary(file.Path(), start, cpuType, name);
  if (loaded.ReadError != 0) return notRead("FSBinRun", name, loaded.ReadError);
  if (loaded.FileName.empty()) {
    FSError = 13;
    printparts("FSBinRun: Binary file ", kOpenQuote, name, kCloseQuote, " could not be loaded.");
    return false;
  }
  if (loaded.Stopped) return notStored("FSBinRun", name, loaded.Start, loaded.End);
  if (loaded.CPUName != cpuName) {
    FSError = 13;
    printstring("FSBinRun: Binary file has the wrong cpu-type.");
    return false;
  }
  FSError = 0;
  return true;
}

}  // namespace tav
