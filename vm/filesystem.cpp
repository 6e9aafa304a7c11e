// Virtual file system core (filesystem.h): slots, root choice, prefix commands.
#include "vm/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr const char* kLibraryFolder = "CorvanicLibrary/";
constexpr const char* kDataFolderName = "Tavolia/";
constexpr int kMostLinks = 40;  // links one resolution follows, as many as the system's

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// The components of a path, the first one last (a stack).
void pushNames(std::vector<std::string>& pending, const std::string& p) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < p.size();) {
    const std::size_t slash = std::min(p.find('/', i), p.size());
    if (slash > i) names.push_back(p.substr(i, slash - i));
    i = slash + 1;
  }
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

// The place a path leads to, as the system would reach it: "." and ".."
// taken in turn, and every link followed where it stands, a link to
// nothing included (whoever writes there follows it and creates its
// target). What does not exist is taken by name. "" when it cannot be
// formed: a NUL, or more links than the system itself follows.
std::string resolvedPath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return "";
  std::string start = path;
  if (start.front() != '/') {
    std::error_code ec;
    start = std::filesystem::current_path(ec).string() + "/" + start;
    if (ec) return "";
  }
  // Names still to take, the next one last.
  std::vector<std::string> pending;
  auto push = [&pending](const std::string& p) { pushNames(pending, p); };
  push(start);
  std::string done;  // the place so far, free of links: "" or "/a/b"
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      done.erase(std::min(done.rfind('/'), done.size()));  // "/.." stays "/"
      continue;
    }
    const std::string next = done + "/" + name;
    struct stat st;
    if (::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (++links > kMostLinks) return "";
      std::string target(PATH_MAX, '\0');
      const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return "";
      target.resize(static_cast<std::size_t>(n));
      if (target.front() == '/') done.clear();
      push(target);
      continue;
    }
    done = next;
  }
  return done.empty() ? "/" : done;
}

// The normalised absolute form of a folder path, every link resolved; ""
// when it cannot be formed.
std::string normalisedFolder(const std::string& folder) { return resolvedPath(folder); }

// folder (normalised) lies in r, a normalised root.
bool folderWithin(const std::string& folder, const std::string& r) {
  if (r.empty() || folder.empty()) return false;
  if (folder == r) return true;
  const std::string base = r == "/" ? r : r + "/";
  return folder.compare(0, base.size(), base) == 0;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& o) noexcept : fd_(o.release()) {}
  Descriptor& operator=(Descriptor&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.release();
    }
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The target of the link fd holds (opened with O_PATH | O_NOFOLLOW); false
// when it is none or cannot be read.
bool linkTarget(int dir, const char* name, std::string& target) {
  target.assign(PATH_MAX, '\0');
  const ssize_t n = ::readlinkat(dir, name, target.data(), target.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return false;
  target.resize(static_cast<std::size_t>(n));
  return true;
}

// rel opened beneath the folder dir without the kernel's help: one component
// at a time, none followed by the system; a link is read and taken in its
// place, a ".." steps back along the folders walked. An absolute link, or a
// ".." above dir, is refused (EXDEV), as openat2 refuses them; the name of
// such a link goes to absoluteLink when one is given.
int walkBeneath(int dir, const std::string& rel, int flags, std::string* absoluteLink = nullptr) {
  std::vector<Descriptor> folders;
  folders.emplace_back(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
  if (folders.back().get() < 0) return -1;
  std::vector<std::string> pending;
  pushNames(pending, rel);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      if (folders.size() == 1) {
        errno = EXDEV;
        return -1;
      }
      folders.pop_back();
      continue;
    }
    Descriptor next(::openat(folders.back().get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return -1;
    struct stat st;
    if (::fstat(next.get(), &st) != 0) return -1;
    if (S_ISLNK(st.st_mode)) {
      std::string target;
      if (++links > kMostLinks || !linkTarget(next.get(), "", target)) {
        errno = ELOOP;
        return -1;
      }
      if (target.front() == '/') {
        if (absoluteLink) *absoluteLink = name;
        errno = EXDEV;
        return -1;
      }
      pushNames(pending, target);
      continue;
    }
    if (!pending.empty() && !S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
    folders.push_back(std::move(next));
  }
  if ((flags & O_DIRECTORY) != 0) {
    struct stat st;
    if (::fstat(folders.back().get(), &st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
  }
  return folders.back().release();
}

// rel ("" the folder itself) opened with O_PATH beneath the folder dir:
// links inside are followed, nothing leads above dir. A descriptor, or -1
// and errno.
int openBeneath(int dir, const std::string& rel, int flags) {
  const std::string name = rel.empty() ? "." : rel;
  if (!FSResolveByWalk) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_PATH | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0; attempt < 64; ++attempt) {
      const long fd = ::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      // EAGAIN: a rename elsewhere meanwhile; the kernel asks for a retry.
      if (errno != EAGAIN) break;
    }
    if (errno != ENOSYS) return -1;
  }
  return walkBeneath(dir, name, flags);
}

// The folder among the root and the picked folders that path lies in,
// opened, and path relative to it (its folder part with the links it has
// now resolved: where it leads is checked once more by the walk beneath
// that descriptor). false when path lies in none.
bool splitBeneath(const std::string& path, Descriptor& base, std::string& rel) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  std::vector<std::string> bases{FSRootFolder};
  bases.insert(bases.end(), FSPickedFolders.begin(), FSPickedFolders.end());
  // The common case, a path that runs on from the folder as it is written
  // and never steps back: taken as it stands.
  for (const std::string& b : bases) {
    const std::string start = withSlash(b);
    if (b.empty() || path.compare(0, start.size(), start) != 0) continue;
    const std::string inner = path.substr(start.size());
    if (inner == ".." || inner.starts_with("../") || inner.find("/../") != std::string::npos ||
        inner.ends_with("/.."))
      break;
    base = Descriptor(::open(b.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (base.get() < 0) return false;
    rel = inner;
    return true;
  }
  const bool folderOnly = path.back() == '/';
  const std::string folder = resolvedPath(folderOnly ? path : pathtofolderpath(path));
  const std::string leaf = folderOnly ? std::string() : pathtofilename(path);
  if (folder.empty()) return false;
  for (const std::string& b : bases) {
    if (b.empty()) continue;
    const std::string nb = resolvedPath(b);
    if (nb.empty()) continue;
    std::string inner;
    if (folder == nb) {
      inner = "";
    } else {
      const std::string start = nb == "/" ? nb : nb + "/";
      if (folder.compare(0, start.size(), start) != 0) continue;
      inner = folder.substr(start.size()) + "/";
    }
    base = Descriptor(::open(nb.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (base.get() < 0) return false;
    rel = inner + leaf;
    return true;
  }
  return false;
}

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The last component of rel and the rest; false for a last component that
// names no entry of its own ("", ".", "..").
bool splitLast(const std::string& rel, std::string& folder, std::string& leaf) {
  std::string r = rel;
  const std::size_t slash = r.rfind('/');
  folder = slash == std::string::npos ? "" : r.substr(0, slash);
  leaf = slash == std::string::npos ? r : r.substr(slash + 1);
  return !leaf.empty() && leaf != "." && leaf != "..";
}

}  // namespace

FSHeld::FSHeld(int fd, std::string name) : fd_(fd) {
  if (fd_ >= 0) path_ = descriptorPath(fd_) + (name.empty() ? "" : "/" + name);
}

FSHeld::FSHeld(FSHeld&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
  other.path_.clear();
}

FSHeld& FSHeld::operator=(FSHeld&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
    other.path_.clear();
  }
  return *this;
}

FSHeld::~FSHeld() {
  if (fd_ >= 0) ::close(fd_);
}

FSHeld FSHoldFile(const std::string& path, FSHoldRefusal* refusal) {
  FSHoldRefusal ignored;
  FSHoldRefusal& why = refusal ? *refusal : ignored;
  why = FSHoldRefusal{};
  Descriptor base;
  std::string rel;
  if (!splitBeneath(path, base, rel)) return {};
  // The last name is the entry FSCheckPath found, opened by that very name
  // relative to its folder as held: whatever stands there now is handed to
  // programs as the same name, and nothing is matched afresh (an entry
  // renamed meanwhile is gone, not replaced by another that resembles it).
  // A link there (which may lead back up) is taken from the base as before.
  Descriptor file;
  std::string folderRel, leaf;
  if (splitLast(rel, folderRel, leaf)) {
    const Descriptor folder(openBeneath(base.get(), folderRel, O_DIRECTORY));
    struct stat st;
    if (folder.get() >= 0 && ::fstatat(folder.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISLNK(st.st_mode))
      file = Descriptor(::openat(folder.get(), leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  }
  if (file.get() < 0) file = Descriptor(openBeneath(base.get(), rel, 0));
  if (file.get() < 0) {
    // The path was checked to lead inside, so a refusal to go on beneath
    // the root is a link with an absolute target (or a swap meanwhile):
    // the walk tells which link it was.
    if (errno == EXDEV) {
      const Descriptor probe(walkBeneath(base.get(), rel, 0, &why.AbsoluteLink));
    }
    return {};
  }
  // Only a regular file is read: a pipe, socket or device would hold the
  // reader until someone else writes, and the kind is taken from the very
  // descriptor that is then read.
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) {
    why.NotAFile = true;
    return {};
  }
  return FSHeld(file.release(), "");
}

FSHeld FSHoldFolder(const std::string& path) {
  Descriptor base;
  std::string rel;
  if (!splitBeneath(path, base, rel)) return {};
  Descriptor folder(openBeneath(base.get(), rel, O_DIRECTORY));
  if (folder.get() < 0) return {};
  return FSHeld(folder.release(), "");
}

FSHeld FSHoldPlace(const std::string& path, bool followLast) {
  Descriptor base;
  std::string rel;
  if (!splitBeneath(path, base, rel)) return {};
  for (int links = 0; links <= kMostLinks; ++links) {
    std::string folderRel, leaf;
    if (!splitLast(rel, folderRel, leaf)) return {};
    Descriptor folder(openBeneath(base.get(), folderRel, O_DIRECTORY));
    if (folder.get() < 0) return {};
    std::string target;
    // A link at the end leads a writer on to the place it names: taken
    // here, inside, so the writer need follow none.
    if (!followLast || !linkTarget(folder.get(), leaf.c_str(), target)) return FSHeld(folder.release(), leaf);
    if (target.front() == '/') return {};
    rel = (folderRel.empty() ? "" : folderRel + "/") + target;
  }
  return {};
}

void FSResetFileTable() {
  FSFileTable.clear();
  FSFileTable.resize(FSSlotCount);
}

cpu_File& FSSlot(int64_t fileNumber) {
  if (FSFileTable.size() != static_cast<std::size_t>(FSSlotCount)) FSResetFileTable();
  return FSFileTable[static_cast<std::size_t>(fileNumber & 15)];
}

std::string FSLibraryFolder() {
  const std::string beside = withSlash(plat_executableDir()) + kLibraryFolder;
  if (testpath(beside) == 2) return beside;
  return withSlash(plat_resourcesDir()) + kLibraryFolder;
}

std::string FSDataFolder() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string base = xdg && *xdg == '/' ? withSlash(xdg) : homedirectory() + ".local/share/";
  return base + kDataFolderName;
}

void FSInitPrefix(uint8_t cpuType) {
  (void)cpuType;  // both machines share one root on Linux
  // Programs' files belong to the person, not to the installed program,
  // whose folder may be read-only and goes with the next build.
  FSPrefix = FSDataFolder();
  if (testpath(FSPrefix) != 2) createdirectory(FSPrefix);
  FSRootFolder = FSPrefix;
  FSPickedFolders.clear();
  FSPicks.clear();
  f_CatDesktopPath = FSPrefix;
}

bool FSPathInsideRoot(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.front() != '/') return false;
  // A prefix without a trailing "/" runs on into the names appended to it:
  // its folder part is what must lie inside.
  const std::string folderPart = path.back() == '/' ? path : pathtofolderpath(path);
  const std::string lastName = path.back() == '/' ? "" : pathtofilename(path);
  if (lastName == "." || lastName == "..") return false;
  // Both the folder the name lands in and the place the whole path leads to
  // (a link at its end followed) must lie inside.
  std::vector<std::string> roots;
  for (const std::string& r : FSPickedFolders) roots.push_back(r.empty() ? r : normalisedFolder(r));
  roots.push_back(FSRootFolder.empty() ? FSRootFolder : normalisedFolder(FSRootFolder));
  for (const std::string* candidate : {&folderPart, &path}) {
    const std::string normalised = normalisedFolder(*candidate);
    if (normalised.empty()) return false;
    bool inside = false;
    for (const std::string& r : roots) inside = inside || folderWithin(normalised, r);
    if (!inside) return false;
  }
  return true;
}

namespace {

// Entries one look through a folder reads at most: a folder a program
// names is listed as far as this, so no folder makes a call hang.
constexpr std::size_t kMostListed = std::size_t{1} << 16;

bool presentAt(int folderFd, const std::string& name) {
  struct stat st;
  return folderFd >= 0 && ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The bytes a program passed a name as (characters U+0000-U+00FF); nullopt
// for a name with other characters, a host name handed on as it stands.
std::optional<std::string> passedBytes(std::string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const char32_t c = utf8decode(name, i);
    if (c > 0xFF) return std::nullopt;
    bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

// The bytes a program gets for text, as the characters U+0000-U+00FF it
// passes them back as.
std::string programName(const std::string& text) {
  std::string name;
  for (char b : vm_ProgramBytes(text)) utf8append(name, static_cast<uint8_t>(b));
  return name;
}

const FSPick* pickFor(const std::string& folder, const std::string& name) {
  for (const FSPick& p : FSPicks)
    if (p.Folder == folder && p.Name == name) return &p;
  return nullptr;
}

}  // namespace

FSNameMatch FSMatchEntry(int folderFd, const std::string& leaf, std::string& entry) {
  entry = leaf;
  if (folderFd < 0 || leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos ||
      leaf.find('\0') != std::string::npos)
    return FSNameMatch::None;
  // The one rule a name is handed out by (vm_ProgramBytes) is the rule it
  // is matched by: an entry whose name a program gets as these very bytes.
  const std::optional<std::string> want = passedBytes(leaf);
  const bool marked = FSNameHoldsNoCode(leaf);
  auto handedAs = [&want](const std::string& name) { return !want || vm_ProgramBytes(name) == *want; };
  // 164 is "¤" in the program's character set, and "€" in its documents.
  std::string euro;
  for (std::size_t i = 0; i < leaf.size(); ++i) {
    if (leaf.compare(i, 2, "\xC2\xA4") == 0) {
      euro += "\xE2\x82\xAC";
      ++i;
    } else {
      euro += leaf[i];
    }
  }
  // A name with 127 stands for no character of its own: only the entries
  // handed out as it are meant, however many share it.
  if (!marked) {
    if (presentAt(folderFd, leaf) && handedAs(leaf)) return FSNameMatch::Exact;
    if (euro != leaf && presentAt(folderFd, euro) && handedAs(euro)) {
      entry = euro;
      return FSNameMatch::Other;
    }
  }
  // Read through the very folder held: what is found is what the caller
  // then opens by its exact name, relative to that descriptor.
  const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return FSNameMatch::None;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return FSNameMatch::None;
  }
  const std::string key = canonicalform(leaf), euroKey = canonicalform(euro);
  std::vector<std::string> handed, equivalent;
  std::size_t count = 0;
  bool cut = false;
  while (const dirent* e = ::readdir(dir)) {
    if (++count > kMostListed) {
      cut = true;
      break;
    }
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (want && vm_ProgramBytes(name) == *want) {
      handed.push_back(name);
    } else if (!marked) {
      const std::string k = canonicalform(name);
      if (k == key || k == euroKey) equivalent.push_back(name);
    }
  }
  ::closedir(dir);
  if (cut)
    printparts("FSMatchEntry: Folder holds more than ", static_cast<int64_t>(kMostListed),
               " entries; the name \xE2\x80\x9E", leaf, "\xE2\x80\x9C is looked for among the first of them.");
  auto oneOf = [&entry](const std::vector<std::string>& names, bool lookAlike) {
    if (names.size() > 1) return FSNameMatch::Several;
    entry = names.front();
    return lookAlike ? FSNameMatch::Other : FSNameMatch::Exact;
  };
  if (!handed.empty()) {
    // The entry this name was handed out for; one that merely resembles
    // the name's own characters (composed otherwise) stays a look-alike.
    const std::string k = canonicalform(handed.front());
    return oneOf(handed, handed.front() != leaf && (k == key || k == euroKey));
  }
  if (marked) return FSNameMatch::None;
  // No entry is handed out as these bytes: the characters they are in
  // Latin-1, as a program that wrote a name with them made it.
  if (presentAt(folderFd, leaf)) return FSNameMatch::Exact;
  if (euro != leaf && presentAt(folderFd, euro)) {
    entry = euro;
    return FSNameMatch::Other;
  }
  if (equivalent.empty()) return FSNameMatch::None;
  return oneOf(equivalent, true);
}

void FSRememberPick(const std::string& folder, const std::string& entry) {
  if (folder.empty() || entry.empty()) return;
  FSPick pick{folder, programName(entry), entry};
  std::erase_if(FSPicks, [&](const FSPick& p) { return p.Folder == pick.Folder && p.Name == pick.Name; });
  FSPicks.push_back(std::move(pick));
}

bool FSNameHoldsNoCode(std::string_view name) { return name.find(static_cast<char>(vm_NoCodeByte)) != std::string_view::npos; }

namespace {

// A name meant no entry: one with 127 that no entry (or more than one) is
// handed out as, or one that several entries are handed out as while an
// entry of its own characters stands beside them, handed out otherwise
// (that one is not what the program was shown). A line naming the service
// and the name says so.
bool reachesNone(std::string_view service, const std::string& name, FSNameMatch how, int folderFd,
                 const std::string& leaf, const char* what) {
  if (how == FSNameMatch::Several && (FSNameHoldsNoCode(leaf) || presentAt(folderFd, leaf))) {
    printparts(service, ": Name \xE2\x80\x9E", name, "\xE2\x80\x9C stands for several ", what, "s and names none.");
    return true;
  }
  if (how == FSNameMatch::None && FSNameHoldsNoCode(leaf)) {
    printparts(service, ": Name \xE2\x80\x9E", name,
               "\xE2\x80\x9C holds the mark of a character without a code (127) and names no ", what, ".");
    return true;
  }
  return false;
}

// hostBase (a host folder ending in "/") and the folders of rel, a
// program's path beneath it, each found in the folder before it as a file's
// name is (FSMatchEntry); rel's last name, when it has no "/" after it, is
// left as it stands. nullopt after a line when a folder's name meant none.
std::optional<std::string> resolveFolders(std::string_view service, const std::string& name,
                                          std::string hostBase, const std::string& rel) {
  std::size_t at = 0;
  for (std::size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', at)) {
    const std::string folder = rel.substr(at, slash - at);
    at = slash + 1;
    if (folder.empty() || folder == "." || folder == "..") {
      hostBase += folder + "/";
      continue;
    }
    const FSHeld held = FSHoldFolder(hostBase);
    std::string entry;
    const FSNameMatch how = FSMatchEntry(held.Descriptor(), folder, entry);
    if (reachesNone(service, name, how, held.Descriptor(), folder, "folder")) return std::nullopt;
    hostBase += entry + "/";
  }
  return hostBase + rel.substr(at);
}

}  // namespace

std::optional<std::string> FSCheckPath(std::string_view service, const std::string& name,
                                       std::string path, FSNameMatch* match) {
  FSNameMatch ignored;
  FSNameMatch& how = match ? *match : ignored;
  how = FSNameMatch::None;
  const std::string lastName = path.empty() || path.back() == '/' ? "" : pathtofilename(path);
  if (lastName == "." || lastName == "..") {
    printparts(service, ": Name \xE2\x80\x9E", name, "\xE2\x80\x9C names no file.");
    return std::nullopt;
  }
  if (!FSPathInsideRoot(path)) {
    printparts(service, ": File \xE2\x80\x9E", name,
               "\xE2\x80\x9C lies outside the file system's root folder.");
    return std::nullopt;
  }
  // The program's part of the path (the name it passed, after the folder
  // it is appended to) has its folders found as its last name is.
  const std::size_t own = path.size() - std::min(path.size(), name.size());
  const bool appended = !name.empty() && own > 0 && path.ends_with(name) && path[own - 1] == '/';
  const std::string hostBase = appended ? path.substr(0, own) : lastName.empty() ? path : pathtofolderpath(path);
  const auto resolved = resolveFolders(service, name, hostBase, appended ? name : lastName);
  if (!resolved) return std::nullopt;
  if (*resolved != path) {
    // A folder found may be a link: where it leads must lie inside too.
    if (!FSPathInsideRoot(*resolved)) {
      printparts(service, ": File \xE2\x80\x9E", name,
                 "\xE2\x80\x9C lies outside the file system's root folder.");
      return std::nullopt;
    }
    path = *resolved;
  }
  if (lastName.empty()) return path;
  const std::string folderPath = pathtofolderpath(path);
  const FSHeld folder = FSHoldFolder(folderPath);
  std::string entry;
  if (const FSPick* picked = pickFor(folderPath, lastName)) {
    // The person picked this very entry (or named it new in a save dialog).
    entry = picked->Entry;
    how = presentAt(folder.Descriptor(), entry) ? FSNameMatch::Exact : FSNameMatch::None;
    return folderPath + entry;
  }
  how = FSMatchEntry(folder.Descriptor(), lastName, entry);
  if (reachesNone(service, name, how, folder.Descriptor(), lastName, "file")) return std::nullopt;
  return folderPath + entry;
}

std::optional<std::string> FSResolveName(std::string_view service, const std::string& name, FSNameMatch* match) {
  auto path = FSCheckPath(service, name, FSPrefix + name, match);
  if (!path) FSError = 6;
  return path;
}

std::optional<std::string> FSNameAt(std::string_view service, int64_t address) {
  std::string name;
  if (mmu_ReadString(address, name)) return name;
  FSError = FSErrorNotStored;
  printparts(service, ": Name at $", textstring(hextext(address)), " could not be read (no memory there).");
  return std::nullopt;
}

bool FSErrorCommand() {
  mmu_SetByte(0x0000, FSError & 0xFF, 1);
  return FSError == 0;
}

bool FSGetPrefix(int64_t address) {
  // Characters as mmu_SetString counts them (an accent joins its letter);
  // cut after the 255th.
  const bool fits = charcount(FSPrefix) < 256;
  if (!mmu_SetString(address, fits ? FSPrefix : left(FSPrefix, 255))) {
    // A prefix that did not land whole is no answer, however much of it did.
    FSError = FSErrorNotStored;
    printparts("FSGetPrefix: Prefix could not be stored at $", textstring(hextext(address)), ".");
    return false;
  }
  FSError = fits ? 0 : 15;
  return fits;
}

std::optional<std::string> FSResolveFolders(std::string_view service, const std::string& hostBase,
                                            const std::string& rel) {
  return resolveFolders(service, rel, hostBase, rel);
}

std::optional<std::string> FSResolveProgramPath(std::string_view service, const std::string& path) {
  // A path begins with the root or a picked folder as a program is handed
  // it (FSGetPrefix): the longest of them is the host folder it stands for.
  std::vector<std::string> bases{FSRootFolder};
  bases.insert(bases.end(), FSPickedFolders.begin(), FSPickedFolders.end());
  std::string base, handedBase;
  for (const std::string& folder : bases) {
    if (folder.empty()) continue;
    const std::string handed = programName(withSlash(folder));
    if (handed.size() > handedBase.size() && path.starts_with(handed)) {
      base = withSlash(folder);
      handedBase = handed;
    }
  }
  if (!base.empty()) return resolveFolders(service, path, base, path.substr(handedBase.size()));
  if (FSNameHoldsNoCode(path)) {
    printparts(service, ": Path \xE2\x80\x9E", path,
               "\xE2\x80\x9C holds the mark of a character without a code (127) and names no folder.");
    return std::nullopt;
  }
  return path;
}

bool FSSetPrefix(int64_t address) {
  const auto given = FSNameAt("FSSetPrefix", address);
  if (!given) return false;
  const auto prefix = FSResolveProgramPath("FSSetPrefix", *given);
  if (!prefix) {
    FSError = 6;
    return false;
  }
  if (!FSPathInsideRoot(*prefix)) {
    printparts("FSSetPrefix: Prefix \xE2\x80\x9E", *given,
               "\xE2\x80\x9C lies outside the file system's root folder.");
    FSError = 6;
    return false;
  }
  FSPrefix = *prefix;
  FSError = 0;
  return true;
}

}  // namespace tav
