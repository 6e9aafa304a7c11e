// Program files: BinHex text and GenericBinary images of virtual memory;
// see programfiles.h for the formats and the contract.
#include "vm/programfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostmemory.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "vm/mmu.h"

namespace tav {

namespace {

constexpr char CR = '\r';

void appendText(Text& out, const Text& t) { out.Elements += t.Elements; }
void appendText(Text& out, std::string_view s) { out.Elements += s; }

// "with 12 Bytes from1000 to 1011." (hex without "$", as the system has it).
void printSaveLine(const char* routine, const std::string& name, int64_t start, int64_t count) {
  const int64_t last = tosigned(tounsigned(start) + tounsigned(count) - 1);
  printparts(routine, ": '", name, "' with ", textstring(hextext(count)), " Bytes from",
             textstring(hextext(start)), " to ", textstring(hextext(last)), ".");
}

cpu_LoadedBinary failure(const char* message, int64_t start = -1, const std::string& cpu = "") {
  printstring(message);
  return {"", start, -1, cpu};
}

// Whether the first "Start   :" begins at character position 1 to 511.
bool startLabelNearTop(const std::string& text) {
  const std::size_t at = text.find("Start   :");
  if (at == std::string::npos) return false;
  // A character takes at least one byte, so only a prefix this long can hold
  // 510 characters; counting them is then cheap.
  if (at > 510 * 64) return false;
  return charcount(std::string_view(text).substr(0, at)) + 1 <= 511;
}

// The lines of a text one after the other, split at every CR; a final CR
// gives a last, empty line. Nothing is kept per line, so a file of many
// short lines costs no more than its text.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next line; false when there is none.
  bool next(std::string_view& line) {
    if (done_) return false;
    const std::size_t cr = text_.find(CR, from_);
    if (cr == std::string_view::npos) {
      line = text_.substr(from_);
      done_ = true;
    } else {
      line = text_.substr(from_, cr - from_);
      from_ = cr + 1;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t from_ = 0;
  bool done_ = false;
};

// No loadable image comes near this: the largest memory is 64 MiB, and a
// BinHex text takes about three characters a byte.
constexpr std::uintmax_t kMaxLoadFile = std::uintmax_t{256} << 20;

// Whether count suits a BinHex image; a line in the routine's name says why not.
bool imageCountFits(const char* routine, int64_t count) {
  if (count < 1) {
    printparts(routine, ": Length must be at least 1 (", count, ").");
    return false;
  }
  if (count > cpu_BinHexMaxCount) {
    printparts(routine, ": Length too large ($", textstring(hextext(count)), ").");
    return false;
  }
  return true;
}

// Stores bytes one after the other from Next on until one cannot be stored;
// Next is then one past the last byte stored, and the rest is dropped.
struct StoreRun {
  uint64_t Next = 0;
  bool Stopped = false;

  void put(int64_t byte) {
    if (Stopped) return;
    if (mmu_SetByte(tosigned(Next), byte, 1) != 0) {
      Stopped = true;
      return;
    }
    ++Next;
  }
};

bool isHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

Text cpu_BinHexText(const Text& fileName, int64_t start, int64_t count, const Text& cpuName,
                    uint8_t cpuType) {
  Text out;
  if (!imageCountFits("cpu_BinHexText", count)) return out;
  const int64_t last = static_cast<int64_t>(static_cast<uint64_t>(start) +
                                            static_cast<uint64_t>(count) - 1);
  appendText(out, "Filename: ");
  appendText(out, fileName);
  appendText(out, "\rStart   : ");
  appendText(out, hex8text(start));
  appendText(out, "\rEnd     : ");
  appendText(out, hex8text(last));
  appendText(out, "\rLength  : ");
  appendText(out, hex8text(count));
  appendText(out, "\rCPU     : ");
  appendText(out, cpuName);
  appendText(out, "\r\r");
  // Written digit by digit through a pointer into room laid out once: a
  // large image has millions of bytes.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string& o = out.Elements;
  const std::size_t head = o.size();
  const std::size_t lines = static_cast<std::size_t>((count + 15) / 16);
  o.reserve(head + static_cast<std::size_t>(count) * 3 + lines * 10);
  preferlargepages(o.data(), o.capacity());
  o.resize(head + static_cast<std::size_t>(count) * 3 + lines * 10);
  char* p = o.data() + head;
  // Plain memory is read a page's run at a time; a byte outside such a run
  // goes through the accessor, which says what it holds.
  mmu_Run run;
  for (int64_t i = 0; i < count; ++i) {
    const uint64_t address = static_cast<uint64_t>(start) + static_cast<uint64_t>(i);
    if (i % 16 == 0) {
      for (int shift = 28; shift >= 0; shift -= 4) *p++ = kDigits[(address >> shift) & 15];
      *p++ = ':';
      *p++ = ' ';
    }
    if (run.Count == 0) run = mmu_DirectRun<false>(static_cast<int64_t>(address), 1);
    int64_t b;
    if (run.Count != 0) {
      b = mmu_detail::LoadByte(run.Bytes++);
      run.Count -= 1;
    } else {
      b = mmu_GetByte(static_cast<int64_t>(address), 1);
      if (b < 0) b = cpuType <= 5 ? 0 : (b & 0xFF);
    }
    *p++ = kDigits[(b >> 4) & 15];
    *p++ = kDigits[b & 15];
    *p++ = (i + 1) % 16 == 0 ? static_cast<char>(CR) : ' ';
  }
  o.resize(static_cast<std::size_t>(p - o.data()));
  return out;
}

std::string cpu_SaveBinHex(const std::string& path, int64_t start, int64_t count,
                           const std::string& cpuName, uint8_t cpuType, const std::string& resolved,
                           WriteMode resolvedMode) {
  const std::string name = pathtofilename(path);
  if (name.empty()) return "";
  if (!imageCountFits("cpu_SaveBinHex", count)) return "";
  printSaveLine("cpu_SaveBinHex", name, start, count);
  const Text text = cpu_BinHexText(stringtotext(name, true), start, count,
                                   stringtotext(cpuName, true), cpuType);
  // setstringtofile has said why, naming path; a file that was not written
  // is no result.
  const bool held = !resolved.empty();
  if (setstringtofile(held ? resolved : path, texttostring(text), held ? resolvedMode : WriteMode::FollowLinks,
                      path) != 0)
    return "";
  return name;
}

std::string cpu_SaveBinary(const std::string& path, int64_t start, int64_t count,
                           uint8_t /*cpuType*/) {
  const std::string name = pathtofilename(path);
  if (name.empty()) return "";
  // Raw images are limited to the first 16 MiB of virtual memory.
  if (count <= 0 || start < 0 || start > 0xFFFFFF || count > 0x1000000 - start) return "";
  printSaveLine("cpu_SaveBinary", name, start, count);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const int64_t b = mmu_GetByte(start + i, 1);
    bytes[static_cast<std::size_t>(i)] = b < 0 ? 0 : static_cast<uint8_t>(b);
  }
  if (setbinarytofile(path, bytes) != 0) return "";
  return name;
}

std::string cpu_NotStoredSentence(const std::string& name, int64_t start, int64_t last) {
  const uint64_t from = static_cast<uint64_t>(last) + 1;
  const auto whole = [](uint64_t a) {
    return a > 0xFFFFFFFFu ? hex16(static_cast<int64_t>(a)) : hex8(static_cast<int64_t>(a));
  };
  if (from == static_cast<uint64_t>(start)) return "No byte of file " + name + " could be stored at $" + whole(from) + ".";
  return "The bytes of file " + name + " from $" + whole(from) + " on could not be stored.";
}

cpu_LoadedBinary cpu_LoadBinary(const std::string& path, int64_t start, int64_t /*cpuType*/,
                                const std::string& shown) {
  const std::string name = pathtofilename(path);
  if (name.empty()) return failure("cpu_LoadBinary: FileName is an empty string.");
  // Only a regular file is read, and it is read through the descriptor whose
  // kind was checked: a pipe or a device put in its place would hold the
  // reader until some other process writes.
  HeldRegularFile file(path, kMaxLoadFile);
  file.Name = shown.empty() ? path : shown;
  if (file.Status == HeldRegularFile::kMissing) {
    printparts("cpu_LoadBinary: Error #", hosterrordescription(file.Error, file.Name));
    return failure("cpu_LoadBinary: File is empty.");
  }
  if (file.Status == HeldRegularFile::kNotAFile) return failure("cpu_LoadBinary: File is not a regular file.");
  if (file.Status == HeldRegularFile::kTooLarge) {
    printparts("cpu_LoadBinary: File too large (", static_cast<int64_t>(file.Size), " Bytes).");
    return {"", -1, -1, ""};
  }
  // The reader's line names the file; one that may not be read is not
  // taken for an empty one.
  auto unreadable = [](int err) {
    cpu_LoadedBinary r = failure("cpu_LoadBinary: File could not be read.");
    r.ReadError = err;
    return r;
  };
  std::string text;
  if (const int err = getstringfromheldfile(file, text); err != 0) return unreadable(err);
  if (text.empty()) return failure("cpu_LoadBinary: File is empty.");

  // Addresses wrap as 64-bit numbers: starts from files and programs may lie
  // anywhere, and mmu_SetByte refuses what is no address. The first byte
  // that cannot be stored (past the end of memory, an unmapped page) ends
  // the store, and the end reported is the last byte stored.
  StoreRun store;
  const bool binHex = text.size() > 9 && text.starts_with("Filename:") && startLabelNearTop(text);
  if (!binHex) {
    if (start < 0) start = 0x1000;
    store.Next = tounsigned(start);
    Text bytes;
    if (const int err = gettextfromheldfile(file, bytes); err != 0) return unreadable(err);
    for (char b : bytes.Elements) store.put(static_cast<uint8_t>(b));
    const int64_t end = tosigned(store.Next - 1);
    printparts("cpu_LoadBinary: Start = $", textstring(hextext(start)), ", End = $", textstring(hextext(end)));
    return {name, start, end, "", store.Stopped};
  }

  LineReader reader(text);
  std::string_view header[6];
  for (std::string_view& line : header)
    if (!reader.next(line)) return failure("cpu_LoadBinary: File has invalid header.");
  const int64_t fileStart = dec(mid(header[1], 11));
  const std::string cpuName = header[4].starts_with("CPU     :") ? mid(header[4], 11) : std::string();
  if (start < 0) start = fileStart;

  // The data begin at line 6, or after the first empty line from line 6 on
  // when line 5 is not empty; that empty line must not be the last.
  std::string_view line = header[5];
  if (!header[4].empty()) {
    while (!line.empty())
      if (!reader.next(line)) return failure("cpu_LoadBinary: File has no binary data.", -1, cpuName);
    if (!reader.next(line)) return failure("cpu_LoadBinary: File has no binary data.", -1, cpuName);
  }

  store.Next = tounsigned(start);
  do {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    int64_t high = -1;
    for (std::size_t k = colon + 1; k < line.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(line[k]);
      if (c == ' ') continue;
      if (!isHexDigit(c)) return failure("cpu_LoadBinary: File has invalid binary data.", start, cpuName);
      const int64_t digit = hexvaluetable[c & 0x7F];
      if (high < 0) {
        high = digit;
      } else {
        store.put(high * 16 + digit);
        high = -1;
      }
    }
  } while (reader.next(line));
  const int64_t end = tosigned(store.Next - 1);
  printparts("cpu_LoadBinary: Start = $", textstring(hextext(start)), " (File-Default = $",
             textstring(hextext(fileStart)), "), End = $", textstring(hextext(end)));
  return {name, start, end, cpuName, store.Stopped};
}

namespace {

// The first bytes of a held file: at least `least` of them (all of a
// shorter file) and on until the `crs`th CR, at most the file's limit; 0, or
// the system's error code.
int readHeldHead(const HeldRegularFile& file, std::size_t least, int crs, std::string& bytes) {
  bytes.clear();
  if (file.Status != HeldRegularFile::kRegular) return ENOENT;
  const int fd = ::open(file.Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char piece[4096];
  int seen = 0;
  int err = 0;
  while (bytes.size() < least || seen < crs) {
    const std::uintmax_t room = file.Limit - std::min<std::uintmax_t>(file.Limit, bytes.size());
    if (room == 0) break;
    const ssize_t n = ::read(fd, piece, static_cast<std::size_t>(std::min<std::uintmax_t>(sizeof piece, room)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    const std::string_view got(piece, static_cast<std::size_t>(n));
    seen += static_cast<int>(std::count(got.begin(), got.end(), CR));
    bytes.append(got);
  }
  ::close(fd);
  if (err != 0) bytes.clear();
  return err;
}

}  // namespace

std::string cpu_ProgramFileCPU(const std::string& path) {
  HeldRegularFile file(path, kMaxLoadFile);
  file.Name = path;
  if (file.Status == HeldRegularFile::kMissing) {
    printparts("cpu_ProgramFileCPU: Error #", hosterrordescription(file.Error, file.Name));
    return "";
  }
  if (file.Status == HeldRegularFile::kNotAFile) {
    printstring("cpu_ProgramFileCPU: File is not a regular file.");
    return "";
  }
  if (file.Status == HeldRegularFile::kTooLarge) {
    printparts("cpu_ProgramFileCPU: File too large (", static_cast<int64_t>(file.Size), " Bytes).");
    return "";
  }
  // The loader looks for the start label in the first 511 characters (at
  // most four bytes each) and takes the CPU from the fifth of six lines.
  std::string head;
  if (const int err = readHeldHead(file, 511 * 4, 5, head); err != 0) {
    printparts("cpu_ProgramFileCPU: Error #", hosterrordescription(err, file.Name));
    return "";
  }
  // Decoded as the loader decodes the whole file.
  head = decodefilehead(std::move(head));
  if (!(head.size() > 9 && head.starts_with("Filename:") && startLabelNearTop(head))) return "";
  LineReader reader(head);
  std::string_view header[6];
  for (std::string_view& line : header)
    if (!reader.next(line)) return "";
  return header[4].starts_with("CPU     :") ? mid(header[4], 11) : std::string();
}

}  // namespace tav
