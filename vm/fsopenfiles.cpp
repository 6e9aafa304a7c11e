// Files opened into the sixteen slots: create, open, write back, the
// information types, and the byte and string services on the Buffer.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "screen/catalog.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/qztools.h"
#include "tools/textsearch.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr const char* kOpenQuote = "\xE2\x80\x9E";   // „
constexpr const char* kCloseQuote = "\xE2\x80\x9C";  // “

constexpr uint16_t kSuccess = 1;
constexpr uint16_t kEndOfFile = 0x100;
constexpr int64_t k2to32 = int64_t{1} << 32;

int64_t slotNumber(int64_t fileNumber) { return fileNumber & 15; }

// The open slot a service works on; nullptr (FSError 20 and the line) when
// it is not open.
cpu_File* openSlot(const char* service, int64_t fileNumber) {
  cpu_File& slot = FSSlot(fileNumber);
  if (slot.FileIsOpen) return &slot;
  FSError = 20;
  printparts(service, ": File #", slotNumber(fileNumber), " is not open.");
  return nullptr;
}

// The VM string at address taken as bytes (each character one byte).
std::string vmBytes(int64_t address) { return stringtolatin1text(mmu_GetString(address)).Elements; }

uint16_t endOfFile(const char* line) {
  FSError = 23;
  printstring(line);
  return kEndOfFile;
}

// The words of the length and position tests: bit 0 while the value fits in
// 32 bits, bit 8 at or past the end.
uint16_t fitsAndEnd(int64_t value, int64_t length) {
  return static_cast<uint16_t>((value >= 0 && value < k2to32 ? kSuccess : 0) |
                               (value >= length ? kEndOfFile : 0));
}

int64_t bufferLength(const cpu_File& f) { return static_cast<int64_t>(f.Buffer.Elements.size()); }

// Writes the Buffer back, byte for byte, into the file that was opened;
// false when it could not be written (the writer or this routine has said
// why). The place is checked again and held: a link swapped in meanwhile
// must not lead out, and only the very file that was opened, which the slot
// holds, is written, checked on the descriptor the bytes then go through:
// another file put at its name since (a hard link of a file elsewhere, a
// new file made after the opened one was removed, say) is left as it is,
// and a pipe or device put in its place is never opened for writing. A
// hard-linked file is written in place, so the file that was opened is the
// one that changes; its old bytes stay until the new content has room. A
// file with one name is replaced by a new one: the slot, and any other slot
// that had the file open, go on holding that.
bool writeBack(cpu_File& f, const char* service) {
  clearlastwriteoutcome();
  const std::string path = f.Info.Path + f.Info.Name;
  if (!FSPathInsideRoot(path)) {
    printparts(service, ": File ", kOpenQuote, path, kCloseQuote,
               " lies outside the file system's root folder.");
    return false;
  }
  const FSHeld place = FSHoldPlace(path, true);
  if (place.empty()) return false;
  const std::string& b = f.Buffer.Elements;
  // The other slots that hold the old file keep it, and so its number,
  // until they are moved on below.
  const FileIdentity was = fileidentity(f.Opened.Descriptor());
  if (setbinarytoopenedfile(place.Path(), std::vector<uint8_t>(b.begin(), b.end()), f.Opened, path) != 0)
    return false;
  if (was == fileidentity(f.Opened.Descriptor())) return true;  // written in place
  for (cpu_File& other : FSFileTable)
    if (&other != &f && other.FileIsOpen && fileidentity(other.Opened.Descriptor()) == was)
      other.Opened = f.Opened.duplicate();
  return true;
}

// The failure of a write-back: FSError 10 and the service's line, which
// says so when the host file was left holding part of the new content, or
// when another file stood at its name.
bool notWritten(const char* service, int64_t fileNumber) {
  FSError = 10;
  const WriteOutcome out = lastwriteoutcome();
  printparts(service, ": File #", slotNumber(fileNumber), " could not be written",
             out.Error == ESTALE ? "; another file stands at its name"
             : out.Partial       ? "; the host file holds part of it"
                                 : "",
             out.Kept.empty() ? "" : std::string(", and the file put there meanwhile is kept as ") + kOpenQuote +
                                         out.Kept + kCloseQuote,
             ".");
  return false;
}

// Strings written by the string services stop at the end of the file.
bool endOfFileForStrings(const cpu_File& f) { return f.Position < 0 || f.Position >= bufferLength(f); }

}  // namespace

bool FSCreate(int64_t nameAddress) {
  const auto given = FSNameAt("FSCreate", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  if (name.empty()) {
    FSError = 18;
    printstring("FSCreate: Filename is empty.");
    return false;
  }
  FSNameMatch match;
  const auto path = FSResolveName("FSCreate", name, &match);
  if (!path) return false;
  if (testpath(*path) != 0 || FSTakenByLookAlike(match)) {
    FSError = 17;
    printparts("FSCreate: File ", kOpenQuote, name, kCloseQuote, " already exists.");
    return false;
  }
  // Created in the folder held beneath the root; a link put there since is
  // not followed.
  const FSHeld place = FSHoldPlace(*path, true);
  if (!place.empty() && createnewfile(place.Path(), *path) == 0) {
    FSError = 0;
    return true;
  }
  FSError = 24;
  printparts("FSCreate: File ", kOpenQuote, name, kCloseQuote, " could not be created.");
  return false;
}

bool FSOpen(int64_t fileNumber, int64_t mode, int64_t nameAddress) {
  cpu_File& slot = FSSlot(fileNumber);
  if (slot.FileIsOpen) {
    FSError = 19;
    printparts("FSOpen: File #", slotNumber(fileNumber), " is already open.");
    return false;
  }
  const auto given = FSNameAt("FSOpen", nameAddress);
  if (!given) return false;
  const std::string& name = *given;
  const auto path = FSResolveName("FSOpen", name);
  if (!path) return false;
  if (testpath(*path) != 1) {
    FSError = 6;
    printparts("FSOpen: File ", kOpenQuote, name, kCloseQuote, " does not exist.");
    return false;
  }
  // Read through the descriptor that was opened beneath the root.
  FSHoldRefusal refusal;
  const FSHeld file = FSHoldFile(*path, &refusal);
  if (file.empty()) {
    FSError = 6;
    if (!refusal.AbsoluteLink.empty())
      printparts("FSOpen: Link ", kOpenQuote, refusal.AbsoluteLink, kCloseQuote,
                 " has an absolute target and is not followed.");
    else if (refusal.NotAFile)
      printparts("FSOpen: File ", kOpenQuote, name, kCloseQuote, " is not a regular file.");
    else
      printparts("FSOpen: File ", kOpenQuote, name, kCloseQuote, " does not exist.");
    return false;
  }
  // A file that may not be read is not opened as an empty one: its
  // write-back would put the program's few bytes in place of its content.
  // Read through the descriptor the slot then holds until the file is
  // closed: a file the slot holds cannot lend its inode number to a file
  // made at its name meanwhile, so the write-back knows it from any other.
  Text content;
  OpenedFile opened;
  if (const int err = readandholdfile(file.Path(), content, opened); err != 0) {
    FSError = 6;
    printparts("FSOpen: File ", kOpenQuote, name, kCloseQuote, " could not be read (", std::strerror(err), ").");
    return false;
  }
  slot.Buffer = std::move(content);
  slot.Opened = std::move(opened);
  slot.Position = 0;
  // The facts of the file that was read, not of whatever stands at the name
  // by now; the name stays the one the write-back goes to.
  slot.Info = f_FileAttributesHeld(file.Descriptor(), *path);
  slot.FileIsOpen = true;
  slot.BufferModified = false;
  slot.Info.ReadOnly = (mode & 1) == 0;
  FSError = 0;
  printparts("FSOpen: File ", kOpenQuote, name, kCloseQuote, " opened as #",
             slotNumber(fileNumber), ".");
  return true;
}

bool FSClose(int64_t fileNumber) {
  cpu_File* f = openSlot("FSClose", fileNumber);
  if (!f) return false;
  const bool written = f->Info.ReadOnly || !f->BufferModified || writeBack(*f, "FSClose");
  if (!f->Info.ReadOnly && f->BufferModified && written)
    printparts("FSClose: File #", slotNumber(fileNumber), " flushed.");
  // The number is free again even when the changes were lost: the program
  // has been told, and a slot that could never be closed would stay taken.
  const int64_t position = f->Position;
  *f = cpu_File::init();
  f->Position = position;
  if (!written) return notWritten("FSClose", fileNumber);
  FSError = 0;
  printparts("FSClose: File #", slotNumber(fileNumber), " closed.");
  return true;
}

bool FSFlush(int64_t fileNumber) {
  cpu_File* f = openSlot("FSFlush", fileNumber);
  if (!f) return false;
  if (f->Info.ReadOnly) {
    FSError = 10;
    printparts("FSFlush: File #", slotNumber(fileNumber), " is locked.");
    return false;
  }
  FSError = 0;
  if (f->BufferModified) {
    // Still modified after a failure, so a later FSFlush or FSClose tries
    // again.
    if (!writeBack(*f, "FSFlush")) return notWritten("FSFlush", fileNumber);
    f->BufferModified = false;
    printparts("FSFlush: File #", slotNumber(fileNumber), " flushed.");
  } else {
    printparts("FSFlush: File #", slotNumber(fileNumber), " was not modified.");
  }
  return true;
}

uint16_t FSGetInfo(int64_t fileNumber, int64_t infoType, int64_t resultAddress) {
  cpu_File* f = openSlot("FSGetInfo", fileNumber);
  if (!f) return 0;
  const int64_t t = infoType & 0xFF;
  FSError = 0;
  mmu_SetLong(resultAddress, 0xFFFFFFFF, 1);
  mmu_SetByte(resultAddress, 0, 1);
  const int64_t length = bufferLength(*f);
  if (t <= 127) return cpu_CatInfo(f->Info, t, resultAddress) ? kSuccess : 0;
  switch (t) {
    case 128:
      return fitsAndEnd(f->Position, length);
    case 129:
      mmu_SetString(resultAddress, std::to_string(length));
      return length < k2to32 ? kSuccess : 0;
    case 130:
      mmu_SetString(resultAddress, std::to_string(f->Position));
      return fitsAndEnd(f->Position, length);
    case 131:
      mmu_SetByte(resultAddress, f->FileIsOpen ? 1 : 0, 1);
      return kSuccess;
    case 132:
      mmu_SetByte(resultAddress, f->BufferModified ? 1 : 0, 1);
      return kSuccess;
    default:
      mmu_SetLong(resultAddress, 0, 1);
      FSError = 8;
      printparts("FSGetInfo: Illegal info type #", t, ".");
      return 0;
  }
}

uint16_t FSSetInfo(int64_t fileNumber, int64_t infoType, int64_t parameterAddress) {
  cpu_File* f = openSlot("FSSetInfo", fileNumber);
  if (!f) return 0;
  const int64_t t = infoType & 0xFF;
  const int64_t n = slotNumber(fileNumber);
  auto readOnly = [&](const char* what) -> uint16_t {
    FSError = 9;
    printparts("FSSetInfo: ", what, " info for file #", n, " is read-only.");
    return 0;
  };
  if (t <= 127) return readOnly("Catalog");
  if (t == 128) return readOnly("Position is EOF");
  if (t == 131) return readOnly("FileIsOpen");
  if (t == 132) return readOnly("BufferModified");
  if (t > 132) {
    mmu_SetLong(parameterAddress, 0, 1);
    FSError = 8;
    printparts("FSGetInfo: Illegal info type #", t, ".");
    return 0;
  }
  const int64_t v = texttoint(Text(vmBytes(parameterAddress)));
  const int64_t length = bufferLength(*f);
  if (t == 129) {
    if (v > FSMaxBufferLength) {
      FSError = 8;
      printparts("FSSetInfo: Length ", v, " for file #", n, " is too large.");
      return 0;
    }
    FSError = 0;
    const int64_t newLength = std::max<int64_t>(v, 0);
    if (newLength != length) {
      f->Buffer.Elements.resize(static_cast<std::size_t>(newLength), ' ');
      f->BufferModified = true;
    }
    return kSuccess;
  }
  // t == 130
  if (v < 0) {
    FSError = 8;
    printparts("FSSetInfo: Position ", v, " for file #", n, " is negative.");
    return 0;
  }
  FSError = 0;
  f->Position = std::min(v, length);
  return fitsAndEnd(v, length);
}

bool FSFreNextBuf() {
  for (int64_t n = 1; n <= 15; ++n) {
    if (!FSSlot(n).FileIsOpen) {
      mmu_SetByte(0x0000, n, 1);
      FSError = 0;
      return true;
    }
  }
  mmu_SetByte(0x0000, 0, 1);
  FSError = 21;
  printstring("FSFreNextBuf: No free buffer.");
  return false;
}

uint16_t FSReadByte(int64_t fileNumber) {
  cpu_File* f = openSlot("FSReadByte", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) {
    mmu_SetByte(0x0001, 0, 1);
    return endOfFile("FSReadByte: End of file.");
  }
  mmu_SetByte(0x0001, f->Buffer.at0(static_cast<std::size_t>(f->Position)), 1);
  ++f->Position;
  FSError = 0;
  return kSuccess;
}

uint16_t FSWriteByte(int64_t fileNumber, int64_t byte) {
  cpu_File* f = openSlot("FSWriteByte", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) return endOfFile("FSWriteByte: End of file.");
  f->Buffer.Elements[static_cast<std::size_t>(f->Position)] = static_cast<char>(byte & 0xFF);
  f->BufferModified = true;
  ++f->Position;
  FSError = 0;
  return kSuccess;
}

uint16_t FSInsertBytes(int64_t fileNumber, int64_t count, int64_t fill) {
  cpu_File* f = openSlot("FSInsertBytes", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) return endOfFile("FSInsertBytes: End of file.");
  const std::size_t n = static_cast<std::size_t>(count & 0xFF);
  f->Buffer.Elements.insert(static_cast<std::size_t>(f->Position), n, static_cast<char>(fill & 0xFF));
  f->BufferModified = true;
  f->Position += static_cast<int64_t>(n);
  FSError = 0;
  return kSuccess;
}

uint16_t FSDeleteBytes(int64_t fileNumber, int64_t count) {
  cpu_File* f = openSlot("FSDeleteBytes", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) return endOfFile("FSDeleteBytes: End of file.");
  f->Buffer.Elements.erase(static_cast<std::size_t>(f->Position), static_cast<std::size_t>(count & 0xFF));
  f->BufferModified = true;
  FSError = 0;
  return kSuccess;
}

uint16_t FSReadStr(int64_t fileNumber, int64_t terminator, int64_t resultAddress) {
  mmu_SetByte(resultAddress, 0, 1);
  cpu_File* f = openSlot("FSReadStr", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) return endOfFile("FSReadStr: End of file.");
  const uint8_t c = static_cast<uint8_t>(terminator & 0xFF);
  const std::string& b = f->Buffer.Elements;
  std::size_t i = static_cast<std::size_t>(f->Position);
  int64_t stored = 0;
  while (i < b.size() && stored < 255) {
    const uint8_t byte = static_cast<uint8_t>(b[i++]);
    if (c == 0 ? byte < 32 : byte == c) break;  // the ending byte is consumed
    ++stored;
    mmu_SetByte(resultAddress + stored, byte, 1);
  }
  mmu_SetByte(resultAddress, stored, 1);
  f->Position = static_cast<int64_t>(i);
  FSError = 0;
  return kSuccess;
}

namespace {

// The three string services share their end-of-file rule and its one line.
uint16_t stringEndOfFile() {
  FSError = 23;
  if (debuglevel >= 1) printstring("FSWriteStr: End of file.");
  return kEndOfFile;
}

}  // namespace

uint16_t FSWriteStr(int64_t fileNumber, int64_t stringAddress) {
  cpu_File* f = openSlot("FSWriteStr", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) return stringEndOfFile();
  const std::string s = vmBytes(stringAddress);
  std::string& b = f->Buffer.Elements;
  const std::size_t p = static_cast<std::size_t>(f->Position);
  b.replace(p, std::min(s.size(), b.size() - p), s);
  f->BufferModified = true;
  f->Position += static_cast<int64_t>(s.size());
  FSError = 0;
  return kSuccess;
}

uint16_t FSInsertStr(int64_t fileNumber, int64_t stringAddress) {
  cpu_File* f = openSlot("FSInsertStr", fileNumber);
  if (!f) return 0;
  if (endOfFileForStrings(*f)) return stringEndOfFile();
  const std::string s = vmBytes(stringAddress);
  f->Buffer.Elements.insert(static_cast<std::size_t>(f->Position), s);
  f->BufferModified = true;
  f->Position += static_cast<int64_t>(s.size());
  FSError = 0;
  return kSuccess;
}

uint16_t FSSearchStr(int64_t fileNumber, int64_t stringAddress) {
  cpu_File* f = openSlot("FSSearchStr", fileNumber);
  if (!f) return 0;
  const std::string s = vmBytes(stringAddress);
  if (f->Position < 0 || f->Position + static_cast<int64_t>(s.size()) > bufferLength(*f))
    return stringEndOfFile();
  FSError = 0;
  if (s.empty()) return 0;
  const std::size_t at = f->Buffer.Elements.find(s, static_cast<std::size_t>(f->Position));
  if (at == std::string::npos) return 0;
  f->Position = static_cast<int64_t>(at);
  return kSuccess;
}

}  // namespace tav
