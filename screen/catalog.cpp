// The host-folder catalog: loading a folder, the item of one path, and the
// header and entry lines.
#include "screen/catalog.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "screen/charconv.h"
#include "tools/diag.h"
#include "tools/filekinds.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "tools/textcase.h"

namespace tav {

void f_CatResetState() { F_CAT_STATE(TAV_STATE_RESET) }

void f_CatReset() {
  f_CatItems.clear();
  f_CatStatus = 0;
  f_CatCount = 0;
  f_CatFirstVisible = 0;
  f_CatSelected = -1;
}

std::string f_CatVolumesPath() {
  if (f_CatVolumesFolder.empty()) {
    std::string user;
    if (const char* env = std::getenv("USER"); env && *env) {
      user = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) {
      user = pw->pw_name;
    }
    std::string media = "/media/" + user + "/";
    f_CatVolumesFolder = !user.empty() && testpath(media) == 2 ? media : "/mnt/";
  }
  return f_CatVolumesFolder;
}

std::string f_CatDesktop() {
  if (f_CatDesktopPath.empty()) f_CatDesktopPath = userfolder("DESKTOP") + "/";
  return f_CatDesktopPath;
}

namespace {

struct KindRow {
  const char* Kind;
  int64_t KindNum;
  const char* FileType;
};

// The host's type texts, as the rest of the system knows them.
KindRow kindof(mode_t mode) {
  if (S_ISREG(mode)) return {"NSFileTypeRegular", 1, ""};
  if (S_ISDIR(mode)) return {"NSFileTypeDirectory", 2, "DIR "};
  if (S_ISLNK(mode)) return {"NSFileTypeSymbolicLink", 3, "SYM "};
  if (S_ISSOCK(mode)) return {"NSFileTypeSocket", 4, "SOC "};
  if (S_ISCHR(mode)) return {"NSFileTypeCharacterSpecial", 5, "CHR "};
  if (S_ISBLK(mode)) return {"NSFileTypeBlockSpecial", 6, "BLK "};
  return {"NSFileTypeUnknown", 0, "ILL "};
}

std::chrono::system_clock::time_point timepoint(const struct statx_timestamp& t) {
  using namespace std::chrono;
  return system_clock::time_point(duration_cast<system_clock::duration>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
}

// "dd.MM.yyyy HH:mm:ss" in the local time zone.
std::string datetext(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return "";
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
  return std::string(buf, n);
}

// A folder's identity, so that a recursive load visits it once.
using FolderId = std::pair<dev_t, ino_t>;

f_CatItem fileattributes(int folder, const std::string& name, const std::string& path);

// Appends the entries of the folder open as listed (O_RDONLY), reached by
// path (ending with "/"), that pass the flags and the filter; the names are
// read and stat'ed through that descriptor alone. recurse is called for each
// subfolder and link to one. false (f_CatStatus -1 and the line) when the
// folder cannot be read.
bool listfolder(int listed, const std::string& path, bool showInvisible, bool showAliases,
                const std::string& filter, const std::function<void(const f_CatItem&)>& recurse) {
  std::vector<std::string> names;
  {
    // fdopendir takes the descriptor over: a copy of it, so the caller's stays open.
    const int copy = ::fcntl(listed, F_DUPFD_CLOEXEC, 0);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(copy < 0 ? nullptr : ::fdopendir(copy), ::closedir);
    if (!dir) {
      const int error = errno;
      if (copy >= 0) ::close(copy);
      printparts("f_CatLoad: Error #", hosterrordescription(error, path));
      f_CatStatus = -1;
      return false;
    }
    errno = 0;
    while (const dirent* e = ::readdir(dir.get())) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
  }
  sortstringsnocase(0, static_cast<int64_t>(names.size()) - 1, names);
  const std::string volumes = f_CatVolumesPath();
  for (const std::string& name : names) {
    if (::faccessat(listed, name.c_str(), R_OK, 0) != 0) continue;
    f_CatItem item = fileattributes(listed, name, path + name);
    if (item.Path == volumes) {
      const bool volume = item.KindNum == 2 || item.KindNum == 3;
      printparts("f_CatLoad: Volume „", item.Name, "“ of type „", item.Kind, volume ? "“ added to list" : "“ ignored");
      if (volume) f_CatItems.push_back(item);
    } else if ((showInvisible || !item.Invisible) && (showAliases || !item.Alias) &&
               filetypeinlist(item.FileType, filter)) {
      f_CatItems.push_back(item);
    }
    if (item.KindNum == 2 || item.KindNum == 3) recurse(item);
  }
  f_CatFilter = filter;
  f_CatPath = path;
  f_CatCount = static_cast<int64_t>(f_CatItems.size());
  f_CatStatus = 1;
  return true;
}

void catload(const std::string& path, bool recursive, bool showInvisible, bool showAliases,
             const std::string& filter, std::set<FolderId>& visited) {
  if (testpath(path) != 2) {
    printparts("f_CatLoad: Path '", path, "' does not exist.");
    f_CatStatus = -2;
    return;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !visited.insert({st.st_dev, st.st_ino}).second) return;
  const int listed = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    printparts("f_CatLoad: Error #", hosterrordescription(errno, path));
    f_CatStatus = -1;
    return;
  }
  listfolder(listed, path, showInvisible, showAliases, filter, [&](const f_CatItem& item) {
    if (recursive) catload(item.Path + item.Name + "/", recursive, showInvisible, showAliases, filter, visited);
  });
  ::close(listed);
}

// Scalars of the converted text, padded with blanks or cut to n.
std::string field(const std::u32string& s, int64_t n) {
  std::string out;
  int64_t k = 0;
  for (; k < n && k < static_cast<int64_t>(s.size()); ++k) utf8append(out, s[static_cast<std::size_t>(k)]);
  for (; k < n; ++k) out += ' ';
  return out;
}

// Right-aligned in n columns; of a longer text its last n characters.
std::string sizefield(const std::string& text, int64_t n) {
  std::u32string s = t_Utf8Scalars(text);
  std::string out;
  int64_t len = static_cast<int64_t>(s.size());
  for (int64_t k = len; k < n; ++k) out += ' ';
  for (int64_t k = std::max<int64_t>(0, len - n); k < len; ++k) utf8append(out, s[static_cast<std::size_t>(k)]);
  return out;
}

std::string screenchar(int code) { return charstr(code); }

}  // namespace

void f_CatLoad(const std::string& path, bool recursive, bool showInvisible, bool showAliases,
               const std::string& filter) {
  std::set<FolderId> visited;
  catload(path, recursive, showInvisible, showAliases, filter, visited);
}

void f_CatLoadHeld(int folder, const std::string& path, bool showInvisible, bool showAliases,
                   const std::string& filter) {
  const int listed = folder < 0 ? -1 : ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    printparts("f_CatLoad: Path '", path, "' does not exist.");
    f_CatStatus = -2;
    return;
  }
  // A prefix without its final "/" still names the folder held.
  const std::string folderPath = !path.empty() && path.back() == '/' ? path : path + "/";
  listfolder(listed, folderPath, showInvisible, showAliases, filter, [](const f_CatItem&) {});
  ::close(listed);
}

f_CatItem f_FileAttributes(const std::string& path) { return fileattributes(AT_FDCWD, path, path); }

f_CatItem f_FileAttributesHeld(int fd, const std::string& path) { return fileattributes(fd, "", path); }

namespace {

// The item of name in the folder open as folder (AT_FDCWD: name is a path;
// an empty name: the file open as folder itself), which the item shows as
// path.
f_CatItem fileattributes(int folder, const std::string& name, const std::string& path) {
  f_CatItem item;
  struct statx sx {};
  const bool itself = name.empty() && folder >= 0;
  int rc = (name.empty() && !itself) || name.find('\0') != std::string::npos
               ? (errno = ENOENT, -1)
               : ::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW | (itself ? AT_EMPTY_PATH : 0),
                         STATX_BASIC_STATS | STATX_BTIME, &sx);
  if (rc != 0) {
    printparts("f_FileAttributes: Error #", hosterrordescription(errno, path));
    item.Invisible = ishiddenfile(item.Name);
    item.Alias = item.FileType == "fdrp" || item.FileType == "SYM ";
    return item;
  }
  item.Name = pathtofilename(path);
  item.Path = pathtofolderpath(path);
  const KindRow kind = kindof(sx.stx_mode);
  item.Kind = kind.Kind;
  item.KindNum = kind.KindNum;
  if (kind.KindNum == 1) {
    // Linux keeps no type or creator codes: both read as zero.
    item.FileType = fourcharcodestring(0);
    item.FileCreator = fourcharcodestring(0);
    if (item.FileType == "????" || item.FileType == "    ")
      item.FileType = extensiontofiletype(pathextension(item.Name));
  } else {
    item.FileType = kind.FileType;
    item.FileCreator = "----";
  }
  item.ExtHidden = false;
  item.Size = static_cast<int64_t>(sx.stx_size);
  const struct statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  item.Created = timepoint(born);
  item.CreatedStr = datetext(born.tv_sec);
  item.Modified = timepoint(sx.stx_mtime);
  item.ModifiedStr = datetext(sx.stx_mtime.tv_sec);
  // Locked as lockfile locks: the owner may not write the file.
  item.ReadOnly = kind.KindNum == 1 && islockedmode(sx.stx_mode);
  item.Invisible = ishiddenfile(item.Name);
  item.Alias = item.FileType == "fdrp" || item.FileType == "SYM ";
  return item;
}

}  // namespace

std::string f_CatHeader(bool withRule, int64_t width, bool asciiOnly) {
  int64_t blanks;
  const char* titles;
  if (width == 40) {
    blanks = 12;
    titles = asciiOnly ? " Gr.  Aenderung" : " Größe Änderung";
  } else if (width == 80) {
    blanks = 47;
    titles = asciiOnly ? " Groesse   Aenderung" : "   Größe    Änderung";
  } else {
    blanks = 29;
    titles = asciiOnly ? "Groesse  Aenderung" : "  Größe   Änderung";
  }
  std::string s = " Name" + spacestring(blanks) + "Typ  " + titles;
  if (withRule) s += "\r" + repeatstring(asciiOnly ? "-" : screenchar(156), width - 3);
  return s;
}

std::string f_CatStr(const f_CatItem& item, int64_t width, bool asciiOnly) {
  std::string name = item.Name;
  if (item.ExtHidden) {
    if (charcount(pathextension(item.Name)) <= 6)
      name = pathtobasename(item.Name);
    else
      printstring("f_CatStr: Extension too long to hide.");
  }
  const std::u32string shown = t_Utf8Scalars(t_ConvertUniCode(name).first);

  std::string type = item.FileType;
  const bool volume = item.Path == f_CatVolumesPath();
  if (item.FileType == "DIR " || item.FileType == "SYM ") {
    if (!asciiOnly)
      type = screenchar(volume ? 129 : 130) + screenchar(131) + screenchar(131) + screenchar(132);
    else if (volume)
      type = "VOL ";
  }
  const std::string mark = item.ReadOnly ? (asciiOnly ? "*" : screenchar(128)) : " ";
  const std::string size = item.KindNum == 1 ? sizestring(item.Size) : "";
  const std::string& date = item.ModifiedStr;

  if (width == 40)
    return mark + field(shown, 15) + " " + type + " " + sizefield(size, 6) + " " + left(date, 6) + mid(date, 9, 2);
  if (width == 80)
    return mark + field(shown, 49) + "  " + type + " " + sizefield(size, 8) + "  " + left(date, 10);
  return mark + field(shown, 32) + " " + type + " " + sizefield(size, 7) + " " + left(date, 10);
}

}  // namespace tav
