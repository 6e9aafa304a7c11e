// Virtual file system core (filesystem.h): slots, root choice, prefix commands.
#include "vm/filesystem.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/strings.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr const char* kLibraryFolder = "CorvanicLibrary/";

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// The place a path leads to, as the system would reach it: "." and ".."
// taken in turn, and every link followed where it stands, a link to
// nothing included (whoever writes there follows it and creates its
// target). What does not exist is taken by name. "" when it cannot be
// formed: a NUL, or more links than the system itself follows.
std::string resolvedPath(const std::string& path) {
  constexpr int kMostLinks = 40;
  if (path.empty() || path.find('\0') != std::string::npos) return "";
  std::string start = path;
  if (start.front() != '/') {
    std::error_code ec;
    start = std::filesystem::current_path(ec).string() + "/" + start;
    if (ec) return "";
  }
  // Names still to take, the next one last.
  std::vector<std::string> pending;
  auto push = [&pending](const std::string& p) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < p.size();) {
      const std::size_t slash = std::min(p.find('/', i), p.size());
      if (slash > i) names.push_back(p.substr(i, slash - i));
      i = slash + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
  };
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

bool folderWithin(const std::string& folder, const std::string& root) {
  if (root.empty() || folder.empty()) return false;
  const std::string r = normalisedFolder(root);
  if (r.empty()) return false;
  if (folder == r) return true;
  const std::string base = r == "/" ? r : r + "/";
  return folder.compare(0, base.size(), base) == 0;
}

}  // namespace

void FSResetFileTable() {
  FSFileTable.assign(FSSlotCount, cpu_File::init());
}

cpu_File& FSSlot(int64_t fileNumber) {
  if (FSFileTable.size() != static_cast<std::size_t>(FSSlotCount)) FSResetFileTable();
  return FSFileTable[static_cast<std::size_t>(fileNumber & 15)];
}

void FSInitPrefix(uint8_t cpuType) {
  (void)cpuType;  // both machines share one root on Linux
  const std::string beside = withSlash(plat_executableDir()) + kLibraryFolder;
  if (testpath(beside) == 2)
    FSPrefix = beside;
  else
    FSPrefix = withSlash(plat_resourcesDir()) + kLibraryFolder;
  FSRootFolder = FSPrefix;
  FSPickedFolders.clear();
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
  for (const std::string* candidate : {&folderPart, &path}) {
    const std::string normalised = normalisedFolder(*candidate);
    if (normalised.empty()) return false;
    bool inside = folderWithin(normalised, FSRootFolder);
    for (const std::string& picked : FSPickedFolders)
      inside = inside || folderWithin(normalised, picked);
    if (!inside) return false;
  }
  return true;
}

std::string FSConfinedPath(const std::string& path) {
  return FSPathInsideRoot(path) ? resolvedPath(path) : std::string();
}

std::optional<std::string> FSCheckPath(std::string_view service, const std::string& name,
                                       std::string path) {
  if (FSPathInsideRoot(path)) return path;
  printparts(service, ": File \xE2\x80\x9E", name,
             "\xE2\x80\x9C lies outside the file system's root folder.");
  return std::nullopt;
}

std::optional<std::string> FSResolveName(std::string_view service, const std::string& name) {
  auto path = FSCheckPath(service, name, FSPrefix + name);
  if (!path) FSError = 6;
  return path;
}

bool FSErrorCommand() {
  mmu_SetByte(0x0000, FSError & 0xFF, 1);
  return FSError == 0;
}

bool FSGetPrefix(int64_t address) {
  // Characters as mmu_SetString counts them (an accent joins its letter);
  // cut after the 255th.
  const bool fits = charcount(FSPrefix) < 256;
  mmu_SetString(address, fits ? FSPrefix : left(FSPrefix, 255));
  FSError = fits ? 0 : 15;
  return fits;
}

bool FSSetPrefix(int64_t address) {
  const std::string prefix = mmu_GetString(address);
  if (!FSPathInsideRoot(prefix)) {
    printparts("FSSetPrefix: Prefix \xE2\x80\x9E", prefix,
               "\xE2\x80\x9C lies outside the file system's root folder.");
    FSError = 6;
    return false;
  }
  FSPrefix = prefix;
  FSError = 0;
  return true;
}

}  // namespace tav
