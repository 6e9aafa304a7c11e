// Virtual file system core (filesystem.h): slots, root choice, prefix commands.
#include "vm/filesystem.h"

#include <filesystem>
#include <system_error>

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

// The normalised absolute form of a folder path, links resolved as far as
// the path exists; "" when it cannot be formed.
std::string normalisedFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(folder), ec);
  if (ec) return "";
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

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
