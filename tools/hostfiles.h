// Whole host files in one step: text files as UTF-8 strings (UTF-8 first,
// then UTF-16 with a byte-order mark, then one single-byte fallback), other
// files as bytes or as Text, and sizes.
//
// Failures give an empty result (or an error code, or -1) and one line: the
// routine's name, ": Error #" and the system's description. A failed write
// keeps the old file wherever the filesystem lets it (below). Writers
// replace a new file or a regular file with one link atomically: a
// temporary file (".tavolia-save-" and digits) in the same folder is
// written, flushed and renamed over the target, and takes over the old
// file's owner, access ACL, permission bits and user.* attributes (a file
// whose attributes cannot be read or given to the new one is written in
// place, where it keeps them; security.* and trusted.* are the system's to
// give the new file). The save holds a lock on its temporary file until the
// rename, and each such save first removes the temporary files in its
// folder that no running save holds: what a crashed or killed save left
// (also one of a write-only document, opened for writing to take its lock;
// as root, of any owner, since root's saves give their temporary files the
// document's owner). A write-back's exchange name (".tavolia-swap-", the
// new file's inode number, "-" and digits) is removed only when the file
// there is that very new file, never a file that came out of an exchange.
// A folder that may not be listed is not swept. No lock is waited for.
// Pipes, devices, hard-linked files (for a person's file or a write-back)
// and files in a folder where no temporary file can be made are written in
// place, and a regular file so written is never truncated first: a new
// size past the process's file-size limit (RLIMIT_FSIZE) is refused before
// anything is written, the room for the new content is reserved
// (posix_fallocate) before an old byte is overwritten, the part beyond the
// old end is written first and cut off again if it does not fit, and the
// file is shortened only once every byte is in. Running out of space, quota
// or file-size limit therefore leaves every old byte in place, except where
// a filesystem does not honour the reservation when old blocks are
// rewritten (copy-on-write filesystems, some quotas): a failure after old
// bytes were overwritten is reported as such in the line ("written only in
// part") and by lastwriteoutcome(). A crash during a write in place can
// leave a mix of old and new bytes: the old beginning with the new end,
// or part of the new beginning before old bytes.
// Links are followed unless the caller asks for none (paths checked to lie
// inside a folder), and a caller that writes for a program may ask that no
// pipe, socket or device is ever opened for writing and that a hard-linked
// file is replaced rather than written through (WriteMode).
//
//   std::string doc = getstringfromfile(path);   // lastencoding() says how
//   if (setstringtofile(path, doc) != 0) ...      // the old file is intact
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

// The name of the encoding the last string read succeeded with:
// "NSUTF8StringEncoding", "NSUTF16StringEncoding",
// "NSWindowsCP1252StringEncoding", or "Error: Unknown Encoding"; "" before
// any.
std::string lastencoding();
// Module reset: lastencoding() is "" again, and the test seams are the
// system's own.
void resethostfiles();

// The three bytes by which some editors mark a file as UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A text file in UTF-8, else in UTF-16 when it begins with a byte-order
// mark, else in Windows-1252 (with a line saying it is no UTF-8); "" when it
// cannot be read. A UTF-8 byte-order mark in front is no character of the
// text: it is left out, and `marked` (when given) says whether it was there.
std::string getstringfromfile(const std::string& path, bool* marked = nullptr);
// The same, for a text written on Windows (its € „ “ – … ’ are bytes
// $80-$9F), with the line of this routine.
std::string getstringfromwindowsfile(const std::string& path, bool* marked = nullptr);
// The whole file; empty on failure.
std::vector<uint8_t> getbinaryfromfile(const std::string& path);
// The whole file byte for byte; empty on failure.
Text gettextfromfile(const std::string& path);
// The same into `text`: 0, else the system's error code and an empty
// `text`, without a line (the caller names the file as its user wrote it).
int readtextfromfile(const std::string& path, Text& text);
// What a writer does with what stands at the path.
enum class WriteMode {
  // A person's file: a link is followed to its file; pipes, devices and
  // hard-linked files are written into.
  FollowLinks,
  // A path checked to lie inside a folder: a link at its end is refused
  // (ELOOP) and never followed, not even one put there while the file is
  // written; otherwise as FollowLinks (a place a person picked, a device
  // included).
  NoLinks,
  // A program's save: as NoLinks, but a pipe, socket or device at the path
  // is replaced by the new regular file, never opened for writing, and so
  // is a hard-linked file (its other names keep the old content); when it
  // cannot be replaced (a folder we may not write; for a hard-linked file
  // also an ACL or attribute that cannot be read or given to the new file),
  // the error says why and the old file stays. Only a file with one link,
  // whose place allows no new file beside it or whose attributes cannot be
  // carried over, is written in place.
  ReplaceNodes,
  // A program's file written back: as NoLinks, but only a regular file is
  // written (or a new one made); anything else is refused (EINVAL) without
  // being opened for writing. A hard-linked file is written in place, so
  // the file that was opened is the one that changes.
  RegularOnly,
};

// How this thread's last setstringtofile or setbinarytofile ended: the
// system's error code (0 for success) and whether the failure came after
// old bytes had been overwritten, so the file holds part of the new content.
struct WriteOutcome {
  int Error = 0;
  bool Partial = false;
  std::string Kept;  // a write-back's: where a file that came out of its exchange was left, as shown

  WriteOutcome(int error = 0, bool partial = false) : Error(error), Partial(partial) {}
};
WriteOutcome lastwriteoutcome();
// Forgets it, for a caller that asks afterwards whether a writer ran.
void clearlastwriteoutcome();

// Which file a descriptor reaches on this machine: the device it lies on
// and its inode, the same under every name of a hard link.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the open (or O_PATH) descriptor; {} when it cannot be
// taken.
FileIdentity fileidentity(int fd);

// A file a program opened, held for as long as the program has it open by
// a descriptor that opened it for reading (closed on exec, and with its
// holder). Held, the file keeps its inode number even once every name of it
// is removed (a filesystem hands a freed number to its next new file, but
// never the number of a file still open; through FUSE an O_PATH descriptor
// would not keep it), so the identity of what stands at the name proves
// whether it is this very file. Moved, never copied: a copy would close the
// descriptor twice.
class OpenedFile {
 public:
  OpenedFile() = default;
  explicit OpenedFile(int fd) : fd_(fd) {}  // takes the descriptor over
  OpenedFile(OpenedFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();
  int Descriptor() const { return fd_; }
  bool empty() const { return fd_ < 0; }
  // Another descriptor of the same open file (empty when none can be had).
  OpenedFile duplicate() const;

 private:
  int fd_ = -1;
};

// Reads the whole regular file at `path` into `text` and holds it in
// `held`, through the one descriptor that read it: 0, else the system's
// error code, an empty `text` and nothing held, without a line.
int readandholdfile(const std::string& path, Text& text, OpenedFile& held);

// Writes the string as UTF-8 (path first): 0, else the system's error code.
// The line of a failure names `shown` where given (the name a caller knows
// a held place by), else path.
int64_t setstringtofile(const std::string& path, const std::string& text,
                        WriteMode mode = WriteMode::FollowLinks, const std::string& shown = "");
// Writes the bytes: 0, else the system's error code.
int64_t setbinarytofile(const std::string& path, const std::vector<uint8_t>& bytes,
                        WriteMode mode = WriteMode::FollowLinks);
// Writes a program's opened file back as RegularOnly does, but only into
// the file `opened` holds: when another file stands at the path by then
// (one put at the name since the open, a hard link of some other file
// included, a new file made after the opened one was removed) nothing is
// written and the error is ESTALE. The identity is checked against the
// held file on the very descriptor that is written through, and a new
// file takes the place of the opened one only by exchanging the two names
// in one step: what came out is the opened file, or it is put back and
// the error is ESTALE. Nothing that came out is ever left where a sweep
// of dead saves' files takes it: when it cannot be put back (the name
// changed a third time meanwhile), it stays at the exchange's own name,
// and lastwriteoutcome().Kept and the line say where. Where the filesystem
// cannot exchange names, the opened file is written in place through that
// descriptor, and the write fails (ESTALE) unless the name still holds it
// afterwards; a name emptied meanwhile gets a new file with the bytes, as
// the exchange gives it one. Where nothing stands at the path a new file is made, and a
// file made there meanwhile is refused (ESTALE), not replaced. No lock is
// waited for. On success `opened` holds the file that now holds the bytes:
// a file written by rename is a new one. The failure's line names the file
// as `shown` (path when empty), for a caller that writes through a
// descriptor's name.
int64_t setbinarytoopenedfile(const std::string& path, const std::vector<uint8_t>& bytes, OpenedFile& opened,
                              const std::string& shown = "");

// Test seams of the write-back, empty for the system's own behaviour. A test
// puts them in place before the write-back runs and clears them after.
struct WriteBackSeams {
  // Stands in for renameat2(AT_FDCWD, from, AT_FDCWD, to, flags): 0, else
  // -1 with errno set. A test changes the name in between, or answers as a
  // filesystem that cannot exchange names does.
  std::function<int(const std::string& from, const std::string& to, unsigned flags)> Rename;
  // The identity of the file found at a name, from the one the system
  // gives: a test answers as a filesystem that hands a removed file's
  // number to the next new file would.
  std::function<FileIdentity(const FileIdentity&)> NameIdentity;
};
inline WriteBackSeams writebackseams;

// Creates an empty file where nothing is, not even a link: 0, else the
// system's error code (EEXIST when something is there) and a line, which
// names `shown` where given.
int64_t createnewfile(const std::string& path, const std::string& shown = "");
// The file's size in bytes; -1 on failure.
int64_t filesize(const std::string& path);

// The most bytes a source file is read with (an include, a library, a
// runtime's source): hundreds of times the largest real one, and far below
// what would exhaust the memory of the process that reads it.
inline constexpr std::uintmax_t kSourceFileLimit = std::uintmax_t{64} << 20;

// A regular file held by a descriptor for whoever reads it next: opened
// with O_PATH, which neither waits on a pipe nor opens a device, and its
// kind and size taken from that descriptor. Path names the descriptor, so a
// reader of Path reaches that very file whatever is put at the name since.
// Given a limit, a larger file is kTooLarge, found before anything is read
// or allocated, and the readers below never take more than the limit, not
// even of a file that grew since it was held. Holding needs no read
// permission: whether the file can be read shows only when it is read.
//
//   HeldRegularFile file(path, kSourceFileLimit);
//   std::string text;
//   if (file.Status == HeldRegularFile::kRegular && getstringfromheldfile(file, text) != 0) ...
struct HeldRegularFile {
  enum Kind { kRegular, kMissing, kNotAFile, kTooLarge };
  Kind Status = kMissing;
  int Error = 0;                       // why it could not be opened (kMissing)
  std::uintmax_t Size = 0;             // bytes (kRegular, kTooLarge)
  std::uintmax_t Limit = UINTMAX_MAX;  // the most bytes it is read with
  std::string Path;                    // the descriptor's name (kRegular)
  std::string Name;                    // the path it was held by, as the caller wrote it
  int Fd = -1;

  HeldRegularFile() = default;  // holds nothing (kMissing)
  explicit HeldRegularFile(const std::string& path, std::uintmax_t limit = UINTMAX_MAX);
  ~HeldRegularFile();
  HeldRegularFile(HeldRegularFile&& other) noexcept;
  HeldRegularFile& operator=(HeldRegularFile&& other) noexcept;
  HeldRegularFile(const HeldRegularFile&) = delete;
  HeldRegularFile& operator=(const HeldRegularFile&) = delete;
};

// The held file as getstringfromfile and gettextfromfile read a path, at
// most its Limit bytes, into `text`: 0, else the system's error code (EACCES
// for a file that may not be read, EFBIG for one that grew past Limit since
// it was held, ENOENT for a file not held as kRegular), an empty `text` and
// one line naming the file by Name. A file that cannot be read whole is
// never taken for an empty one. A text that is no UTF-8 is read as
// Windows-1252 without getstringfromfile's line: any bytes are a text there
// (a raw program file), so that is no error. A UTF-8 byte-order mark is
// left out as getstringfromfile leaves it out.
int getstringfromheldfile(const HeldRegularFile& file, std::string& text);
int gettextfromheldfile(const HeldRegularFile& file, Text& text);
// The first bytes of a longer text file decoded as getstringfromheldfile
// decodes the whole file (UTF-8 without its byte-order mark, else UTF-16
// after its byte-order mark, else Windows-1252), less a character cut at
// their end; lastencoding() stays as it was.
std::string decodefilehead(std::string bytes);
// Whether the held file holds exactly `bytes`: read in pieces into room of a
// fixed size, so asking costs no room of the file's size. False, without a
// line, when it holds other bytes or cannot be read.
bool heldfileholds(const HeldRegularFile& file, std::string_view bytes);

}  // namespace tav
