// Host paths and file management on Linux (see hostpaths.h for the contract).
#include "tools/hostpaths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "tools/diag.h"

namespace tav {

namespace {

// Byte offsets where the characters (grapheme clusters) of s begin, and s's
// size at the end.
std::vector<std::size_t> clusterbounds(const std::string& s) {
  std::vector<std::size_t> bounds;
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    // CR LF is one character, but no separator is part of it.
    for (std::size_t i = 0; i <= s.size(); ++i) bounds.push_back(i);
    return bounds;
  }
  UErrorCode status = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) {
    utext_close(text);
    for (std::size_t i = 0; i <= s.size(); ++i) bounds.push_back(i);
    return bounds;
  }
  it->setText(text, status);
  for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) bounds.push_back(static_cast<std::size_t>(b));
  it.reset();
  utext_close(text);
  return bounds;
}

// Index (into bounds) of the last character equal to one of the ASCII
// separators in `stops`, scanning back from the end; -1 when none.
int64_t lastcharacter(const std::string& s, const std::vector<std::size_t>& bounds, const char* stops) {
  for (int64_t k = static_cast<int64_t>(bounds.size()) - 2; k >= 0; --k) {
    std::size_t a = bounds[static_cast<std::size_t>(k)], b = bounds[static_cast<std::size_t>(k) + 1];
    if (b - a == 1 && std::strchr(stops, s[a]) != nullptr && s[a] != 0) return k;
  }
  return -1;
}

bool plainname(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

int64_t fail(const char* routine, int code, const std::string& path, int64_t result) {
  printparts(routine, ": Error #", hosterrordescription(code, path));
  return result;
}

}  // namespace

std::string hosterrordescription(int code, const std::string& path) {
  char buf[256];
  const char* s = ::strerror_r(code, buf, sizeof buf);
  std::string shown = path;
  // A line on standard output never carries a NUL byte.
  for (char& c : shown)
    if (c == '\0') c = '?';
  // Plain double quotes: the text also goes into dialogs, whose 8-bit
  // characters have no German quotation marks.
  return std::to_string(code) + ": " + s + " (\"" + shown + "\")";
}

int64_t testpath(const std::string& path) {
  if (path.empty()) return -1;
  if (path.find('\0') != std::string::npos) return 0;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

std::string pathtofolderpath(const std::string& path) {
  auto bounds = clusterbounds(path);
  int64_t k = lastcharacter(path, bounds, "/");
  if (k < 0) return "";
  return path.substr(0, bounds[static_cast<std::size_t>(k) + 1]);
}

std::string pathtofilename(const std::string& path) {
  auto bounds = clusterbounds(path);
  int64_t k = lastcharacter(path, bounds, "/");
  if (k < 0) return path;
  return path.substr(bounds[static_cast<std::size_t>(k) + 1]);
}

std::string pathextension(const std::string& path) {
  auto bounds = clusterbounds(path);
  int64_t k = lastcharacter(path, bounds, "./");
  if (k < 0 || path[bounds[static_cast<std::size_t>(k)]] != '.') return "";
  return path.substr(bounds[static_cast<std::size_t>(k) + 1]);
}

std::string pathtobasename(const std::string& path) {
  std::string name = pathtofilename(path);
  auto bounds = clusterbounds(name);
  int64_t k = lastcharacter(name, bounds, ".");
  if (k < 0) return name;
  return name.substr(0, bounds[static_cast<std::size_t>(k)]);
}

std::string homefolder() {
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = "/";
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string homedirectory() {
  std::string home = homefolder();
  return home == "/" ? home : home + "/";
}

std::string preferencesfolder() { return homedirectory() + ".config/Tavolia/"; }

std::string userfolder(const std::string& xdgkey) {
  // user-dirs.dirs holds lines like XDG_DESKTOP_DIR="$HOME/Desktop".
  std::string home = homefolder();
  std::string config = home + "/.config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  std::ifstream in(config + "/user-dirs.dirs");
  std::string want = "XDG_" + xdgkey + "_DIR=";
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(want, 0) != 0) continue;
    std::string value = line.substr(want.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value.front() == '/') return testpath(value) == 2 ? value : home;
  }
  // A fresh account often has no Desktop: the home folder takes its place,
  // so no dialog starts on a folder that is not there.
  if (xdgkey == "DESKTOP" && testpath(home + "/Desktop") == 2) return home + "/Desktop";
  return home;
}

int64_t createdirectory(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return fail("createdirectory", ENOENT, path, -1);
  // Create each missing folder from the top down; an existing folder is fine.
  std::size_t pos = 0;
  for (;;) {
    std::size_t slash = path.find('/', pos + 1);
    std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (!part.empty() && part != "/") {
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return fail("createdirectory", errno, path, -1);
      struct stat st;
      if (::stat(part.c_str(), &st) != 0) return fail("createdirectory", errno, path, -1);
      if (!S_ISDIR(st.st_mode)) return fail("createdirectory", slash == std::string::npos ? EEXIST : ENOTDIR, path, -1);
    }
    if (slash == std::string::npos || slash + 1 >= path.size()) break;
    pos = slash;
  }
  return 0;
}

unsigned lockedmode(unsigned mode, bool lock) {
  return lock ? (mode & ~static_cast<unsigned>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
}

bool islockedmode(unsigned mode) { return (mode & S_IWUSR) == 0; }

bool islocked(const std::string& path) {
  struct stat st;
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         islockedmode(st.st_mode);
}

int64_t renamefile(const std::string& path, const std::string& newname, const std::string& shown) {
  const std::string& named = shown.empty() ? path : shown;
  if (testpath(path) != 1) return -1;
  if (islocked(path)) return fail("renamefile", EPERM, named, 0);
  std::string target = pathtofolderpath(path) + newname;
  struct stat from, to;
  bool taken = ::lstat(target.c_str(), &to) == 0;
  // Where case is significant, Brief.txt and BRIEF.txt are two files: the
  // rename must not replace the other one. Where it is not, they are one file.
  bool samefile = taken && ::lstat(path.c_str(), &from) == 0 && from.st_dev == to.st_dev && from.st_ino == to.st_ino;
  // Anything else at the new name, a link to nothing too, takes it.
  if (taken && !samefile) return -2;
  // A name with a "/" could move the file into another folder: a failed move.
  if (!plainname(newname)) return fail("renamefile", EINVAL, named, 0);
  int rc = samefile ? ::rename(path.c_str(), target.c_str())
                    : static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(),
                                                 1u /* RENAME_NOREPLACE */));
  if (rc != 0 && !samefile && (errno == EINVAL || errno == ENOSYS) && !taken) {
    // A file system without the no-replace flag: the name was free just now.
    rc = ::rename(path.c_str(), target.c_str());
  }
  // Taken meanwhile: as taken before.
  if (rc != 0 && errno == EEXIST) return -2;
  if (rc != 0) return fail("renamefile", errno, named, 0);
  return 1;
}

int64_t deletefile(const std::string& path, const std::string& shown) {
  const std::string& named = shown.empty() ? path : shown;
  if (testpath(path) != 1) return -1;
  if (islocked(path)) return fail("deletefile", EPERM, named, 0);
  if (::unlink(path.c_str()) != 0) return fail("deletefile", errno, named, 0);
  return 1;
}

int64_t lockfile(const std::string& path, bool lock, const std::string& shown) {
  const std::string& named = shown.empty() ? path : shown;
  if (testpath(path) != 1) return -1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail("lockfile", errno, named, 0);
  const unsigned wanted = lockedmode(st.st_mode & 07777, lock);
  if (wanted != (st.st_mode & 07777) && ::chmod(path.c_str(), wanted) != 0) return fail("lockfile", errno, named, 0);
  return 1;
}

bool createpreferencesfolder(const std::string& name) {
  std::string folder = homedirectory() + ".config/" + name;
  if (testpath(folder) != 0) return true;
  return createdirectory(folder) == 0;
}

}  // namespace tav
