// Whole-file reading and atomic writing (see hostfiles.h for the contract).
#include "tools/hostfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>

#include "tools/diag.h"
#include "tools/encodings.h"
#include "tools/hostmemory.h"
#include "tools/hostpaths.h"
#include "tools/text.h"

namespace tav {

namespace {

std::mutex g_encodingmutex;
std::string g_lastencoding;  // name of the encoding the last string read used

void setlastencoding(const char* name) {
  std::lock_guard<std::mutex> lock(g_encodingmutex);
  g_lastencoding = name;
}

// Reads the whole file open as `fd` into `out`; 0 or the system's error
// code (EFBIG for a file of more than `limit` bytes, found before room for
// it is taken).
int readallfrom(int fd, std::string& out, std::uintmax_t limit) {
  out.clear();
  // A regular file is read straight into room of its size (one byte more,
  // so a file that grew meanwhile is seen to go on); anything else, and
  // whatever lies beyond, in pieces, never more than one byte past the
  // limit.
  struct stat st;
  std::size_t have = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return EFBIG;
    out.reserve(static_cast<std::size_t>(st.st_size) + 1);
    preferlargepages(out.data(), out.capacity());
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
  }
  for (;;) {
    if (have == out.size()) {
      if (have > limit) {
        out.clear();
        return EFBIG;
      }
      const std::uintmax_t left = limit - have;
      out.resize(have + (left < 65536 ? static_cast<std::size_t>(left) + 1 : 65536));
    }
    ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      out.clear();
      return err;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out.resize(have);
  return 0;
}

// Reads the whole file into `out`; 0 or the system's error code (EFBIG
// for a file of more than `limit` bytes, found before room for it is taken).
int readall(const std::string& path, std::string& out, std::uintmax_t limit = UINTMAX_MAX) {
  out.clear();
  if (path.find('\0') != std::string::npos) return ENOENT;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = readallfrom(fd, out, limit);
  ::close(fd);
  return err;
}

constexpr const char* kFallbackName = "NSWindowsCP1252StringEncoding";

struct Decoded {
  std::string Text;
  const char* Encoding;  // the name lastencoding() gives it
  bool Fallback;         // read in the single-byte fallback
  bool Marked = false;   // UTF-8 that began with its byte-order mark
};

// The bytes at the end of a file's head that begin a UTF-8 character the
// head cuts off: a lead byte with fewer continuation bytes than it
// announces.
std::size_t cututf8(std::string_view bytes) {
  for (std::size_t k = 1; k <= 3 && k <= bytes.size(); ++k) {
    const auto c = static_cast<uint8_t>(bytes[bytes.size() - k]);
    if ((c & 0xC0) == 0x80) continue;
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > k ? k : 0;
  }
  return 0;
}

// The same for UTF-16 after a byte-order mark: half a unit, and a high
// surrogate whose low one the head cuts off.
std::size_t cututf16(std::string_view bytes) {
  std::size_t cut = bytes.size() % 2;
  const std::size_t end = bytes.size() - cut;
  if (end >= 4) {
    const bool little = static_cast<uint8_t>(bytes[0]) == 0xFF;
    const auto b = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const unsigned unit = little ? b(end - 2) | b(end - 1) << 8 : b(end - 2) << 8 | b(end - 1);
    if (unit >= 0xD800 && unit <= 0xDBFF) cut += 2;
  }
  return cut;
}

// The bytes of a file as a string: UTF-8, else UTF-16 after its byte-order
// mark, else the single-byte fallback. Bytes that are only the head of a
// longer file may end inside a character: that character is left out
// rather than taken for the sign of another encoding.
Decoded decodestring(std::string bytes, bool head = false) {
  const std::string_view all(bytes);
  if (const std::size_t cut = head ? cututf8(all) : 0; isvalidutf8(all.substr(0, all.size() - cut))) {
    bytes.resize(bytes.size() - cut);
    // The mark some editors put in front says how the file is written; it
    // is no character of the text.
    const bool marked = bytes.starts_with(kUtf8ByteOrderMark);
    if (marked) bytes.erase(0, kUtf8ByteOrderMark.size());
    return {std::move(bytes), "NSUTF8StringEncoding", false, marked};
  }
  // A file that announces UTF-16 with its byte-order mark is read so: as a
  // single-byte text it would be the mark's two characters and a NUL
  // beside every letter.
  const std::size_t cut = head ? cututf16(all) : 0;
  if (std::string text; utf16toutf8(all.substr(0, all.size() - cut), text))
    return {std::move(text), "NSUTF16StringEncoding", false};
  return {windows1252toutf8(bytes), kFallbackName, true};
}

// A failed read is tried once more, as the single-byte encoding: a second
// line when that fails too. A text read in the single-byte encoding is
// announced by the routine's line, as these two routines always did.
std::string readstring(const std::string& path, const char* prefix, bool* marked) {
  if (marked) *marked = false;
  std::string bytes;
  int err = readall(path, bytes);
  if (err == 0) {
    Decoded decoded = decodestring(std::move(bytes));
    if (decoded.Fallback) printparts(prefix, hosterrordescription(EILSEQ, path));
    setlastencoding(decoded.Encoding);
    if (marked) *marked = decoded.Marked;
    return std::move(decoded.Text);
  }
  printparts(prefix, hosterrordescription(err, path));
  err = readall(path, bytes);
  if (err != 0) {
    printparts(prefix, hosterrordescription(err, path));
    setlastencoding("Error: Unknown Encoding");
    return "";
  }
  setlastencoding(kFallbackName);
  return windows1252toutf8(bytes);
}

int writeall(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

FileIdentity identityof(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The identity of a file found at a name (through the test seam).
FileIdentity nameidentity(const struct stat& st) {
  const FileIdentity id = identityof(st);
  return writebackseams.NameIdentity ? writebackseams.NameIdentity(id) : id;
}

// renameat2 between two names (through the test seam): 0, else errno.
int renamenames(const std::string& from, const std::string& to, unsigned flags) {
  const int result = writebackseams.Rename ? writebackseams.Rename(from, to, flags)
                                           : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
  return result == 0 ? 0 : errno;
}

bool cannotexchange(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

thread_local WriteOutcome t_lastwrite;  // this thread's last setstringtofile/setbinarytofile

// Writes `size` bytes at `offset`; the bytes written go to `written`. 0 or
// the system's error code.
int pwriteall(int fd, const char* data, std::size_t size, off_t offset, std::size_t& written) {
  written = 0;
  while (written < size) {
    ssize_t n = ::pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

bool isspaceerror(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// Whether a regular file of `size` bytes stays within this process's
// file-size limit. Asked before anything is written: the kernel refuses a
// write at or past the limit even inside the old file's length, where the
// reservation passes, so a file written in place would lose the bytes
// already overwritten; and a process that has not ignored SIGXFSZ would
// die of the write.
bool withinfilesizelimit(std::size_t size) {
  struct rlimit limit;
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         static_cast<rlim_t>(size) <= limit.rlim_cur;
}

// Puts `size` bytes into the open file `fd` in place without losing the old
// content to a failure. A regular file is never truncated first: a size
// past the file-size limit is refused at once, the room for the new
// content is reserved before any old byte is overwritten, the part beyond
// the old end is written first (so a filesystem that refuses
// the reservation still runs out of room before an old byte is touched, and
// the file is cut back to its old length), and the file is shortened only
// once every byte is in. Only a failure after old bytes were overwritten
// (which a reservation makes rare: a copy-on-write filesystem, a quota that
// counts rewritten blocks) leaves it changed; that is Partial. Anything
// else (a pipe, a device) simply receives the bytes.
WriteOutcome writereserved(int fd, const char* data, std::size_t size) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {errno, false};
  if (!S_ISREG(st.st_mode)) return {writeall(fd, data, size), false};
  if (!withinfilesizelimit(size)) return {EFBIG, false};
  const off_t old = st.st_size;
  const std::size_t oldsize = static_cast<std::size_t>(old);
  auto restore = [&](int err) {
    struct stat now;
    if (::fstat(fd, &now) == 0 && now.st_size != old) (void)::ftruncate(fd, old);
    return WriteOutcome{err, false};
  };
  if (size > 0) {
    // Refused outright (EOPNOTSUPP, EINVAL on some filesystems) it is only
    // not reserved; no room is no room.
    const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (isspaceerror(err)) return restore(err);
  }
  std::size_t written = 0;
  if (size > oldsize) {
    if (int err = pwriteall(fd, data + oldsize, size - oldsize, old, written); err != 0) return restore(err);
  }
  const std::size_t head = std::min(size, oldsize);
  if (int err = pwriteall(fd, data, head, 0, written); err != 0)
    return written == 0 ? restore(err) : WriteOutcome{err, true};
  if (size < oldsize && ::ftruncate(fd, static_cast<off_t>(size)) != 0) return {errno, true};
  if (::fsync(fd) != 0 && errno != EINVAL) return {errno, true};
  return {0, false};
}

// Writes `size` bytes into the file at `target`: the way for what a rename
// would break (a pipe, a device, a hard-linked file, a file in a folder we
// may not write). A regular file keeps its old content until the new one
// fits (writereserved). A pipe without a reader is an error, not a wait.
// With `nofollow` a link at the target's place is refused rather than
// followed.
WriteOutcome writeinplace(const std::string& target, const char* data, std::size_t size, bool nofollow) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (nofollow ? O_NOFOLLOW : 0), 0666);
  if (fd < 0) return {errno, false};
  WriteOutcome out;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) out.Error = errno;
  if (out.Error == 0) out = writereserved(fd, data, size);
  if (::close(fd) != 0 && out.Error == 0) out = {errno, true};
  return out;
}

// Writes `size` bytes in place into the regular file held (O_PATH) as
// `held`, reopened through that descriptor: whatever has been put at its
// name since is not what is written. The old content stays until the new
// one fits (writereserved).
WriteOutcome writethrough(int held, const char* data, std::size_t size) {
  const std::string path = "/proc/self/fd/" + std::to_string(held);
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return {errno, false};
  WriteOutcome out = writereserved(fd, data, size);
  if (::close(fd) != 0 && out.Error == 0) out = {errno, true};
  return out;
}

// The temporary files of saves by rename: the prefix and up to 12 digits.
constexpr std::string_view kTemporaryPrefix = ".tavolia-save-";
constexpr uint64_t kTemporaryNames = 1000000000000ull;  // the digits' range
// A write-back's exchange name: the prefix, the inode number of the
// write-back's new file, "-" and the digits of its temporary name (so two
// new files that had one number at different times never meet at one
// name).
constexpr std::string_view kExchangePrefix = ".tavolia-swap-";

// Whether `digits` is 1 to `most` decimal digits.
bool isdigits(std::string_view digits, std::size_t most) {
  return !digits.empty() && digits.size() <= most &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool istemporaryname(std::string_view name) {
  return name.starts_with(kTemporaryPrefix) && isdigits(name.substr(kTemporaryPrefix.size()), 12);
}

// Whether `name` is a write-back's exchange name; `inode` gets the number
// it carries.
bool isexchangename(std::string_view name, uint64_t& inode) {
  if (!name.starts_with(kExchangePrefix)) return false;
  const std::string_view rest = name.substr(kExchangePrefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !isdigits(rest.substr(0, dash), 20) || !isdigits(rest.substr(dash + 1), 12))
    return false;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, inode);
  return error == std::errc() && end == rest.data() + dash;
}

// Whether `name` in the folder `dir` (a descriptor, or AT_FDCWD) is the
// very file open as `fd`, not a link.
bool isnameof(int dir, const char* name, int fd) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A save holds an exclusive lock (flock, which belongs to the open file, so
// a thread of this process does not share it) on its temporary file from
// just after making it until the file has been renamed or removed. A save
// that dies (a crash, a kill) drops the lock with its descriptors, so a
// temporary file that can be locked belongs to no running save. The maker
// takes the lock first and then checks that the name is still its file: a
// sweep that came between took the file and removes it, and the maker
// tries another name. Where the filesystem has no such locks the file goes
// unlocked, and no sweep there can lock it either.
bool locktemporary(int fd, const std::string& temp) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  return isnameof(AT_FDCWD, temp.c_str(), fd);
}

// Removes from `folder` the temporary files that saves which died left
// behind, each up to a whole document in size: only regular files with
// one link and a name of the temporary pattern, made by this user (root
// removes them for any owner, since root's saves give their temporary
// files the document's owner), whose lock no running save holds. At a
// write-back's exchange name only the file whose inode number the name
// carries is one: the write-back's own new file. Whatever came out of an
// exchange and stands there (another's file put back in vain, or the
// opened file of a write-back killed before it looked) has another number
// and stays. Anything else (another name, a link, a folder, a file another
// user made, one we may not open) stays. A folder that may not be read
// (one that may only be written and entered) cannot be listed, so no
// sweep runs there. Nothing waits: a lock held elsewhere leaves the file.
void removedeadtemporaries(const std::string& folder) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  // Each name with the inode number it must carry (none for a plain
  // temporary name).
  std::vector<std::pair<std::string, std::optional<uint64_t>>> names;
  if (DIR* listing = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0))) {
    while (const dirent* entry = ::readdir(listing)) {
      uint64_t inode = 0;
      if (istemporaryname(entry->d_name)) names.emplace_back(entry->d_name, std::nullopt);
      else if (isexchangename(entry->d_name, inode)) names.emplace_back(entry->d_name, inode);
    }
    ::closedir(listing);
  }
  const uid_t user = ::geteuid();
  for (const auto& [name, inode] : names) {
    // Looked at without opening what stands there (a pipe, a device), and
    // opened for the lock through that look.
    const int held = ::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0) continue;
    struct stat st;
    const bool candidate = ::fstat(held, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                           (st.st_uid == user || user == 0) &&
                           (!inode || static_cast<uint64_t>(st.st_ino) == *inode);
    // A temporary file takes its document's bits, so a write-only
    // document's may not be read: it is opened for writing then, never
    // truncated, only to take the lock.
    const std::string through = "/proc/self/fd/" + std::to_string(held);
    int fd = candidate ? ::open(through.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (candidate && fd < 0 && errno == EACCES) fd = ::open(through.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ::close(held);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isnameof(dir, name.c_str(), fd)) ::unlinkat(dir, name.c_str(), 0);
    ::close(fd);
  }
  ::close(dir);
}

// Puts the written temporary file `temp` at `target` only where nothing
// stands there: a file made there meanwhile is refused (ESTALE), never
// replaced. A filesystem without the no-replace rename makes a second
// name, which no existing file lets come into being either.
int putwherenothingis(const std::string& temp, const std::string& target) {
  int err = renamenames(temp, target, RENAME_NOREPLACE);
  if (err == 0) return 0;
  if (cannotexchange(err)) {
    if (::link(temp.c_str(), target.c_str()) == 0) {
      ::unlink(temp.c_str());
      return 0;
    }
    err = errno;
  }
  return err == EEXIST ? ESTALE : err;
}

// Whether the name `name` holds the file of identity `id`, not a link.
bool nameholds(const std::string& name, const FileIdentity& id) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && nameidentity(st) == id;
}

// Whether the file found at a name (`named`) is the opened file, held open
// as `opened`: no other file can have its number while it is held, and a
// held file that has no name left stands at no name, whatever number a
// filesystem shows there.
bool isopened(const struct stat& named, int opened) {
  struct stat held;
  return ::fstat(opened, &held) == 0 && held.st_nlink > 0 && nameidentity(named) == identityof(held);
}

// Whether the name `name` holds the opened file, held open as `opened`.
bool holdsopened(const std::string& name, int opened) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && isopened(st, opened);
}

// Puts the written temporary file `temp` (of identity `mine`) at `target`
// in place of the opened file (held open as `opened`) and of no other: it
// goes to its exchange name first, the two names are exchanged in one
// step, and what came out is then looked at. The opened file goes; any
// other (one put at the name since the last look) is exchanged back, and
// the save fails (ESTALE). Nothing at any name that is not the save's own
// is ever removed, and no lock is taken or waited for: what came out stands
// at the exchange name, which carries the new file's inode number, and the
// sweep takes a file there only when it has that number. When what came out
// cannot be put back (the name changed a third time in between), it stays
// at the exchange name and `kept` names it; so does whatever came out of
// the exchange of a save killed before it looked. On failure the new file
// is gone from the save's names. `cannot` says the filesystem cannot
// exchange: the caller writes in place through what it holds instead.
int putinplaceof(const std::string& temp, const std::string& target, int opened, const FileIdentity& mine,
                 bool& cannot, std::string& kept) {
  cannot = false;
  const std::string swap = pathtofolderpath(target) + std::string(kExchangePrefix) + std::to_string(mine.Inode) +
                           "-" + pathtofilename(temp).substr(kTemporaryPrefix.size());
  int err = renamenames(temp, swap, RENAME_NOREPLACE);
  if (err != 0) {
    cannot = cannotexchange(err);
    return err;  // still at its temporary name, which the caller clears
  }
  err = renamenames(swap, target, RENAME_EXCHANGE);
  if (err != 0) {
    // The opened file went since the look: the new file goes where nothing
    // is.
    if (err == ENOENT) err = putwherenothingis(swap, target);
    cannot = cannotexchange(err);
    if (err != 0 && nameholds(swap, mine)) ::unlink(swap.c_str());
    return err;
  }
  if (holdsopened(swap, opened)) {
    ::unlink(swap.c_str());
    return 0;
  }
  // Another file came out: back to the name with it, or, where the name
  // was emptied meanwhile, to the empty name.
  if (renamenames(swap, target, RENAME_EXCHANGE) == ENOENT) (void)putwherenothingis(swap, target);
  // Only the save's own file, back at its exchange name, is removed.
  struct stat st;
  if (nameholds(swap, mine)) ::unlink(swap.c_str());
  else if (::lstat(swap.c_str(), &st) == 0) kept = swap;
  return ESTALE;
}

// The attribute that holds a file's access ACL, and the prefix of the
// attributes a person gives a file. Only these go over to the new file that
// replaces one: security.* and trusted.* are the system's policy, which
// gives the new file its own.
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr std::string_view kUserAttribute = "user.";

// A file as a save or write-back found it, for the new file that takes its
// place: its status, its access ACL and its user.* attributes. Error says
// why the attributes could not be read; such a file is written in place,
// where it keeps them.
struct OldFile {
  struct stat Status {};
  std::string Acl;  // the ACL's value as the system gives it; empty: none beyond the bits
  std::vector<std::pair<std::string, std::string>> Attributes;  // user.* names and values
  int Error = 0;
};

// What `call` gives on room of the size it first asks for (listxattr,
// getxattr): 0, else the system's error code. An answer that grew between
// the two calls is asked again, a few times.
template <typename Call>
int readsized(Call call, std::string& out) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return errno;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t n = size == 0 ? 0 : call(out.data(), out.size());
    if (n >= 0) {
      out.resize(static_cast<std::size_t>(n));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
  return ERANGE;
}

// The file of status `st`, its attributes read at `source` (a path whose
// links are followed: the file's own, or the /proc name of a descriptor
// that holds it). A filesystem without attributes has none to read; an
// attribute removed since the list is not there.
OldFile lookat(const struct stat& st, const std::string& source) {
  OldFile old;
  old.Status = st;
  std::string names;
  const int err = readsized([&](char* room, std::size_t size) { return ::listxattr(source.c_str(), room, size); },
                            names);
  if (err == ENOTSUP || err == ENOSYS) return old;
  old.Error = err;
  for (std::size_t at = 0; old.Error == 0 && at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name != kAccessAcl && !name.starts_with(kUserAttribute)) continue;
    std::string value;
    const int got = readsized(
        [&](char* room, std::size_t size) { return ::getxattr(source.c_str(), name.c_str(), room, size); }, value);
    if (got == ENODATA) continue;
    old.Error = got;
    if (got != 0) break;
    if (name == kAccessAcl) old.Acl = std::move(value);
    else old.Attributes.emplace_back(name, std::move(value));
  }
  return old;
}

// Gives the new file open as `fd` what `old` had beside its bytes: its
// owner (where we may, unless `needowner`), then its access ACL, then its
// permission bits, then its user.* attributes. The ACL goes before the
// bits: setting it sets the group bits to its mask, which the old bits
// hold already, so a group never gains the write that only a named entry
// had. The attributes go last, when the owner may write the file. 0, else
// the system's error code.
int takeover(int fd, const OldFile& old, bool needowner) {
  const struct stat& st = old.Status;
  if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0 &&
      needowner)
    return errno;
  if (!old.Acl.empty() && ::fsetxattr(fd, kAccessAcl, old.Acl.data(), old.Acl.size(), 0) != 0) return errno;
  if (::fchmod(fd, st.st_mode & 07777) != 0) return errno;
  for (const auto& [name, value] : old.Attributes)
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
  return 0;
}

// What a write-back asks of writebyrename, and what it gets back.
struct WriteBackPlace {
  int Opened = -1;     // the opened file's descriptor, whose place the new file takes; -1: that of nothing
  OpenedFile Made;     // the new file held for reading, once it stands at the name
  std::string Kept;    // where a file that came out of the exchange was left
};

// Writes `size` bytes into a new temporary file beside `target`, which
// takes over what the old file had when `old` is given (takeover), and
// renames it over the target. `inplace` says the file should be written in
// place instead: no temporary file can be made (a folder we may not write,
// no room for one more file), the old file's attributes cannot be read or
// given to the new one, with `needowner` it cannot be given the old owner,
// or, for a write-back, the filesystem cannot exchange two names. 0 or the
// system's error code; on failure the target is untouched. The temporary
// files of saves that died in this folder go first. Given `back`, the new
// file takes the place of the opened file alone (putinplaceof), or, where
// nothing stood at the name, only of nothing (putwherenothingis).
int writebyrename(const std::string& target, const OldFile* old, const char* data, std::size_t size,
                  bool& inplace, bool needowner = true, WriteBackPlace* back = nullptr) {
  inplace = true;
  if (!withinfilesizelimit(size)) {
    inplace = false;
    return EFBIG;
  }
  if (old != nullptr && old->Error != 0) return old->Error;
  std::string folder = pathtofolderpath(target);
  removedeadtemporaries(folder);
  static std::atomic<uint64_t> counter{0};
  std::mt19937_64 random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (counter.fetch_add(1) << 32) ^ static_cast<uint64_t>(::getpid()));
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + std::string(kTemporaryPrefix) + std::to_string(random() % kTemporaryNames);
    // 0666 under the umask, as for a new file written in place.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
    if (fd >= 0 && !locktemporary(fd, temp)) {
      ::close(fd);  // a sweep has it, and removes it
      fd = -1;
    }
  }
  if (fd < 0) return EEXIST;
  int err = 0;
  inplace = false;
  // A write-back goes on holding its new file for reading: opened so while
  // the file still has the bits it was made with, which a write-only
  // document's file loses.
  OpenedFile reader;
  if (back != nullptr) {
    const int r = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (r < 0) err = errno;
    reader = OpenedFile(r);
  }
  if (err == 0 && old != nullptr) {
    err = takeover(fd, *old, needowner);
    inplace = err != 0;
  }
  if (err == 0) err = writeall(fd, data, size);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  const FileIdentity mine = fileidentity(fd);
  // The lock stays on a descriptor of its own until the file is renamed or
  // removed: the writing one is closed first, since its close can still
  // fail.
  const int lock = err == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (err == 0 && lock < 0) err = errno;
  if (err != 0) ::unlink(temp.c_str());
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    ::unlink(temp.c_str());
  }
  if (err == 0 && back != nullptr) {
    bool cannot = false;
    err = back->Opened >= 0 ? putinplaceof(temp, target, back->Opened, mine, cannot, back->Kept)
                            : putwherenothingis(temp, target);
    inplace = cannot;
    if (err == 0) back->Made = std::move(reader);
    // Still at its temporary name only where it went nowhere.
    if (err != 0 && nameholds(temp, mine)) ::unlink(temp.c_str());
  } else if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
  }
  if (lock >= 0) ::close(lock);
  return err;
}

// Replaces the file at `path` by `size` bytes, following links (a
// person's file). Deliberately not a plain write into the file: a write that
// fails half-way (a full disk) would leave a person's document cut short,
// so a new file, or a regular file with one link, is written beside the
// target and renamed over it, keeping owner and permission bits; the old
// file stays whole on failure. Everything a rename would break is written
// in place instead, the old content kept until the new one fits: links are
// followed to their file, pipes and devices keep receiving what is written,
// hard links stay shared, and a file in a folder where no temporary file
// can be made, or whose owner we cannot give the new file, can still be
// saved.
WriteOutcome replacefollowing(const std::string& path, const char* data, std::size_t size) {
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Write through a link to the file it names, and keep the link.
    // A link to nothing yet is written through too, as a plain write would.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return writeinplace(path, data, size, false);
    target = resolved;
  }
  bool inplace = false;
  if (::stat(target.c_str(), &st) != 0) return {writebyrename(target, nullptr, data, size, inplace), false};
  if (S_ISDIR(st.st_mode)) return {EISDIR, false};
  // A locked file stays whole, also for root, whom the permission bits do
  // not stop.
  if (S_ISREG(st.st_mode) && islockedmode(st.st_mode)) return {EACCES, false};
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return writeinplace(target, data, size, false);
  if (::access(target.c_str(), W_OK) != 0) return {errno, false};  // a read-only file stays read-only
  const OldFile old = lookat(st, target);
  int err = writebyrename(target, &old, data, size, inplace);
  return err != 0 && inplace ? writeinplace(target, data, size, false) : WriteOutcome{err, false};
}

// Replaces the file at `path` (a path checked to lie inside some folder) by
// `size` bytes without following a link at its end: one there is refused
// (ELOOP), one put there meanwhile is replaced by the rename or refused.
// What stands at the path is held with O_PATH, which opens neither a pipe
// nor a device, and its kind is taken from that descriptor: a regular file
// is written in place only through it, so nothing swapped in after the look
// receives the bytes. A node (pipe, socket, device) is written into, replaced
// or refused as `mode` says. A program's save replaces a hard-linked file
// too, so the other names keep their content; where no new file can be made
// beside it that save fails and the file stays as it was.
WriteOutcome replaceheld(const std::string& path, const char* data, std::size_t size, WriteMode mode) {
  bool inplace = false;
  const int held = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  // A new file comes into being by the rename, which replaces whatever
  // stands there by then rather than following it.
  if (held < 0) return {errno == ENOENT ? writebyrename(path, nullptr, data, size, inplace) : errno, false};
  struct stat st;
  int err = ::fstat(held, &st) == 0 ? 0 : errno;
  if (err == 0 && S_ISLNK(st.st_mode)) err = ELOOP;
  if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err == 0 && !S_ISREG(st.st_mode)) {
    ::close(held);
    switch (mode) {
      case WriteMode::ReplaceNodes: return {writebyrename(path, nullptr, data, size, inplace), false};
      case WriteMode::RegularOnly: return {EINVAL, false};
      default: return writeinplace(path, data, size, true);
    }
  }
  // A locked file stays whole, also for root; a read-only one stays
  // read-only.
  if (err == 0 && islockedmode(st.st_mode)) err = EACCES;
  const std::string through = "/proc/self/fd/" + std::to_string(held);
  if (err == 0 && ::access(through.c_str(), W_OK) != 0) err = errno;
  WriteOutcome out{err, false};
  const OldFile old = err == 0 ? lookat(st, through) : OldFile{};
  if (err == 0 && st.st_nlink == 1) {
    out.Error = writebyrename(path, &old, data, size, inplace);
    if (out.Error != 0 && inplace) out = writethrough(held, data, size);
  } else if (err == 0 && mode == WriteMode::ReplaceNodes) {
    // The new file takes the old one's bits, ACL and attributes, and its
    // owner where we may give it; the other links keep the old file.
    out.Error = writebyrename(path, &old, data, size, inplace, false);
  } else if (err == 0) {
    out = writethrough(held, data, size);  // hard links stay shared
  }
  ::close(held);
  return out;
}

// Writes a program's opened file, held open as `opened`, back at `path`
// (setbinarytoopenedfile): as replaceheld does for RegularOnly, but only
// into the held file. Another file at the name is refused (ESTALE) on the
// descriptor that is then written through, and again in the one step that
// puts the new file in its place (putinplaceof), so no file put at the name
// after the look is replaced either. A file written in place (a hard link,
// a filesystem that cannot exchange names) is written through that
// descriptor, and the write-back has failed unless the name still holds it
// afterwards; a name emptied meanwhile gets a new file with the bytes, as
// the exchange gives it one, unless a file is made there first. On success
// `opened` holds the file that holds the bytes.
WriteOutcome writeback(const std::string& path, const char* data, std::size_t size, OpenedFile& opened) {
  bool inplace = false;
  WriteBackPlace back;
  const int held = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  // Nothing stands at the name (the opened file was removed): the new file
  // replaces nothing, not even a file made there meanwhile.
  if (held < 0) {
    const int err = errno == ENOENT ? writebyrename(path, nullptr, data, size, inplace, true, &back) : errno;
    if (err == 0) opened = std::move(back.Made);
    return {err, false};
  }
  struct stat st;
  int err = ::fstat(held, &st) == 0 ? 0 : errno;
  if (err == 0 && S_ISLNK(st.st_mode)) err = ELOOP;
  if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err == 0 && !S_ISREG(st.st_mode)) err = EINVAL;
  // Another file than the opened one is not written, whatever it is.
  if (err == 0 && !isopened(st, opened.Descriptor())) err = ESTALE;
  if (err == 0 && islockedmode(st.st_mode)) err = EACCES;
  const std::string through = "/proc/self/fd/" + std::to_string(held);
  if (err == 0 && ::access(through.c_str(), W_OK) != 0) err = errno;
  WriteOutcome out{err, false};
  const OldFile old = err == 0 ? lookat(st, through) : OldFile{};
  if (err == 0 && st.st_nlink == 1) {
    back.Opened = opened.Descriptor();
    out.Error = writebyrename(path, &old, data, size, inplace, true, &back);
    out.Kept = std::move(back.Kept);
    if (out.Error == 0) opened = std::move(back.Made);
    inplace = out.Error != 0 && inplace;
  } else {
    inplace = err == 0;  // hard links stay shared
  }
  if (inplace) {
    out = writethrough(held, data, size);
    struct stat now;
    if (::lstat(path.c_str(), &now) != 0 && errno == ENOENT) {
      // The name was emptied meanwhile (where a removed file can no longer
      // be opened through what holds it, as through FUSE, the write above
      // failed): it gets the file back with the bytes, taking the place of
      // nothing, as the exchange gives it. Its attributes come from the
      // look; where they could not be read it is made as a new file is.
      WriteBackPlace again;
      out = WriteOutcome{writebyrename(path, old.Error == 0 ? &old : nullptr, data, size, inplace, true, &again),
                         false};
      if (out.Error == 0) opened = std::move(again.Made);
    } else if (!holdsopened(path, opened.Descriptor())) {
      // A file that took the name meanwhile stands there untouched, and the
      // bytes went to a file no longer at the name.
      out = WriteOutcome{ESTALE, false};
    }
  }
  ::close(held);
  return out;
}

WriteOutcome replacefile(const std::string& path, const char* data, std::size_t size, WriteMode mode) {
  if (path.empty() || path.find('\0') != std::string::npos) return {ENOENT, false};
  return mode == WriteMode::FollowLinks ? replacefollowing(path, data, size) : replaceheld(path, data, size, mode);
}

// The writers' line: the error, and whether the file was left written in
// part.
int64_t reportwrite(const char* prefix, const std::string& path, WriteOutcome out) {
  t_lastwrite = out;
  if (out.Error != 0)
    printparts(prefix, hosterrordescription(out.Error, path),
               out.Partial ? " - the file was written only in part, its old content is lost." : "",
               out.Kept.empty() ? "" : " - the file put at its name meanwhile is kept as \"" + out.Kept + "\".");
  return out.Error;
}

}  // namespace

std::string lastencoding() {
  std::lock_guard<std::mutex> lock(g_encodingmutex);
  return g_lastencoding;
}

void resethostfiles() {
  setlastencoding("");
  writebackseams = WriteBackSeams{};
}

std::string getstringfromfile(const std::string& path, bool* marked) {
  return readstring(path, "getstringfromfile: Error #", marked);
}

std::string getstringfromwindowsfile(const std::string& path, bool* marked) {
  return readstring(path, "getstringfromwindowsfile: Error #", marked);
}

std::vector<uint8_t> getbinaryfromfile(const std::string& path) {
  std::string bytes;
  if (int err = readall(path, bytes); err != 0) {
    printparts("getbinaryfromfile: Error #", hosterrordescription(err, path));
    return {};
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

Text gettextfromfile(const std::string& path) {
  std::string bytes;
  if (int err = readall(path, bytes); err != 0) {
    printparts("gettextfromfile: Error #", hosterrordescription(err, path));
    return Text();
  }
  return Text(std::move(bytes));
}

int readtextfromfile(const std::string& path, Text& text) {
  std::string bytes;
  const int err = readall(path, bytes);
  text = err == 0 ? Text(std::move(bytes)) : Text();
  return err;
}

int64_t setstringtofile(const std::string& path, const std::string& text, WriteMode mode,
                        const std::string& shown) {
  return reportwrite("setstringtofile: Error #", shown.empty() ? path : shown,
                     replacefile(path, text.data(), text.size(), mode));
}

int64_t setbinarytofile(const std::string& path, const std::vector<uint8_t>& bytes, WriteMode mode) {
  return reportwrite("setbinarytofile: Error #", path,
                     replacefile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), mode));
}

WriteOutcome lastwriteoutcome() { return t_lastwrite; }

void clearlastwriteoutcome() { t_lastwrite = WriteOutcome{}; }

FileIdentity fileidentity(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? identityof(st) : FileIdentity{};
}

int64_t setbinarytoopenedfile(const std::string& path, const std::vector<uint8_t>& bytes, OpenedFile& opened,
                              const std::string& shown) {
  const char* data = reinterpret_cast<const char*>(bytes.data());
  WriteOutcome out{ENOENT, false};
  if (opened.empty()) out.Error = EBADF;
  else if (!path.empty() && path.find('\0') == std::string::npos) out = writeback(path, data, bytes.size(), opened);
  const std::string& named = shown.empty() ? path : shown;
  if (!out.Kept.empty()) out.Kept = pathtofolderpath(named) + pathtofilename(out.Kept);
  return reportwrite("setbinarytoopenedfile: Error #", named, out);
}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenedFile OpenedFile::duplicate() const {
  return OpenedFile(fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1);
}

int readandholdfile(const std::string& path, Text& text, OpenedFile& held) {
  text = Text();
  held = OpenedFile();
  if (path.find('\0') != std::string::npos) return ENOENT;
  OpenedFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.empty()) return errno;
  std::string bytes;
  if (const int err = readallfrom(file.Descriptor(), bytes, UINTMAX_MAX); err != 0) return err;
  text = Text(std::move(bytes));
  held = std::move(file);
  return 0;
}

int64_t createnewfile(const std::string& path, const std::string& shown) {
  int err = 0;
  if (path.empty() || path.find('\0') != std::string::npos) {
    err = ENOENT;
  } else {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) err = errno;
    else if (::close(fd) != 0) err = errno;
  }
  if (err != 0) printparts("createnewfile: Error #", hosterrordescription(err, shown.empty() ? path : shown));
  return err;
}

int64_t filesize(const std::string& path) {
  struct stat st;
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0) {
    printparts("filesize: Error #", hosterrordescription(path.find('\0') != std::string::npos ? ENOENT : errno, path));
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

HeldRegularFile::HeldRegularFile(const std::string& path, std::uintmax_t limit) : Limit(limit), Name(path) {
  Fd = path.find('\0') != std::string::npos ? (errno = ENOENT, -1) : ::open(path.c_str(), O_PATH | O_CLOEXEC);
  struct stat st;
  if (Fd < 0 || ::fstat(Fd, &st) != 0) {
    Error = errno;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    Status = kNotAFile;
    return;
  }
  Size = static_cast<std::uintmax_t>(st.st_size);
  if (Size > Limit) {
    Status = kTooLarge;
    return;
  }
  Status = kRegular;
  Path = "/proc/self/fd/" + std::to_string(Fd);
}

HeldRegularFile::~HeldRegularFile() {
  if (Fd >= 0) ::close(Fd);
}

HeldRegularFile::HeldRegularFile(HeldRegularFile&& other) noexcept
    : Status(other.Status), Error(other.Error), Size(other.Size), Limit(other.Limit), Path(std::move(other.Path)),
      Name(std::move(other.Name)), Fd(other.Fd) {
  other.Fd = -1;
  other.Status = kMissing;
  other.Path.clear();
}

HeldRegularFile& HeldRegularFile::operator=(HeldRegularFile&& other) noexcept {
  if (this != &other) {
    if (Fd >= 0) ::close(Fd);
    Status = other.Status;
    Error = other.Error;
    Size = other.Size;
    Limit = other.Limit;
    Path = std::move(other.Path);
    Name = std::move(other.Name);
    Fd = other.Fd;
    other.Fd = -1;
    other.Status = kMissing;
    other.Path.clear();
  }
  return *this;
}

namespace {

// The held file's bytes, read once: 0, else the error and the routine's line
// naming the file as it was held by. Path is empty unless the file is held
// as kRegular: nothing is read then.
int readheld(const HeldRegularFile& file, std::string& bytes, const char* prefix) {
  const int err = file.Status == HeldRegularFile::kRegular ? readall(file.Path, bytes, file.Limit) : ENOENT;
  if (err != 0) {
    bytes.clear();
    printparts(prefix, hosterrordescription(err, file.Name));
  }
  return err;
}

}  // namespace

int getstringfromheldfile(const HeldRegularFile& file, std::string& text) {
  const char* prefix = "getstringfromheldfile: Error #";
  std::string bytes;
  const int err = readheld(file, bytes, prefix);
  if (err != 0) {
    setlastencoding("Error: Unknown Encoding");
    text.clear();
    return err;
  }
  // Any bytes are a text in Windows-1252: a program file that is no UTF-8
  // (a raw binary) is read so without a word.
  Decoded decoded = decodestring(std::move(bytes));
  setlastencoding(decoded.Encoding);
  text = std::move(decoded.Text);
  return 0;
}

std::string decodefilehead(std::string bytes) {
  return decodestring(std::move(bytes), true).Text;
}

bool heldfileholds(const HeldRegularFile& file, std::string_view bytes) {
  if (file.Status != HeldRegularFile::kRegular) return false;
  const int fd = ::open(file.Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char piece[65536];
  std::size_t at = 0;
  bool same = true;
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && at == bytes.size();
      break;
    }
    const std::size_t got = static_cast<std::size_t>(n);
    if (got > bytes.size() - at || std::memcmp(piece, bytes.data() + at, got) != 0) {
      same = false;
      break;
    }
    at += got;
  }
  ::close(fd);
  return same;
}

int gettextfromheldfile(const HeldRegularFile& file, Text& text) {
  std::string bytes;
  const int err = readheld(file, bytes, "gettextfromheldfile: Error #");
  text = Text(std::move(bytes));
  return err;
}

}  // namespace tav
