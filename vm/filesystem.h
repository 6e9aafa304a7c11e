// Virtual file system core: the sixteen open-file slots, the current folder
// (prefix), the error number that programs read, the choice of the root
// folder, and the three commands that the BIOS dispatchers serve on this
// state ($80 FSError, $81 FSGetPrefix, $82 FSSetPrefix).
//
// Contract
// - A program names a slot by number; the services use number AND 15.
// - Every machine initialisation calls FSResetFileTable and FSInitPrefix:
//   open files are dropped without being written back.
// - FSInitPrefix on Linux: "CorvanicLibrary/" beside the executable when
//   that folder exists, else inside the resources folder (not tested).
// - FSSetPrefix accepts only a prefix inside the root folder (or inside a
//   folder the user picked in a dialog during this run); anything else is
//   refused with a line and FSError 6. File names that programs pass go
//   through FSResolveName: a name leading outside is refused the same way
//   (FSError 6, which otherwise means "file not found").
//
//   FSResetFileTable();  FSInitPrefix(5);
//   bool ok = FSSetPrefix(0x2000);   // the VM string at $2000
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/catalog.h"
#include "tools/text.h"

namespace tav {

// One open file of the virtual file system.
struct cpu_File {
  Text Buffer;                // the whole file while it is open
  int64_t Position = -1;      // next byte of the byte and string services; -1 never opened
  bool FileIsOpen = false;    // the slot holds an open file
  bool BufferModified = false;  // changed since read or last written back
  f_CatItem Info;             // the host file's catalog entry when it was opened

  static cpu_File init() { return cpu_File{}; }
};

inline constexpr int64_t FSSlotCount = 16;

// --- module state -----------------------------------------------------------------
inline std::vector<cpu_File> FSFileTable;  // empty until the first machine initialisation, then 16 slots
inline int64_t FSError = 0;                // last error of the file system, 0 for none
inline std::string FSPrefix;               // current folder, a host path ending in "/"
inline std::string FSRootFolder;           // the root chosen by FSInitPrefix
inline std::vector<std::string> FSPickedFolders;  // folders the user picked in dialogs this run

// Replaces the file table by sixteen fresh slots.
void FSResetFileTable();
// The slot a program's file number names (number AND 15); the table must exist.
cpu_File& FSSlot(int64_t fileNumber);

// Chooses the root folder for processor type cpuType (5 the 65 family,
// 6 the 68QZ64) and makes it the prefix and the catalog home folder.
void FSInitPrefix(uint8_t cpuType);

// True when path (a folder, or a folder plus the start of a name) lies inside
// the root or a picked folder once normalised (no ".." escape, links resolved,
// a link at the end followed too, also one to nothing). The one check of
// every host path that is built from a program's data.
bool FSPathInsideRoot(const std::string& path);
// The place path leads to with every link resolved (links to nothing too),
// when it lies inside (FSPathInsideRoot); "" otherwise. Writers write there,
// without following a link at its end, so a link put in its place after
// the check leads nowhere.
std::string FSConfinedPath(const std::string& path);
// path when it lies inside (FSPathInsideRoot); otherwise one line naming the
// service and the name as the program gave it, and nullopt.
std::optional<std::string> FSCheckPath(std::string_view service, const std::string& name,
                                       std::string path);
// FSPrefix + name when that lies inside (FSPathInsideRoot); otherwise one
// line naming the service, FSError 6 (as for a prefix outside), and nullopt.
std::optional<std::string> FSResolveName(std::string_view service, const std::string& name);

// --- the commands served on this state -------------------------------------------------
// $80: writes the low byte of FSError at $0000; true (Z) when FSError is 0.
bool FSErrorCommand();
// $81: writes FSPrefix as a VM string at address; FSError 15 and false when
// the prefix has 256 characters or more (its first 255 are written).
bool FSGetPrefix(int64_t address);
// $82: FSPrefix becomes the VM string at address when it lies inside the
// root; FSError 0 and true. Otherwise a line, FSError 6 and false.
bool FSSetPrefix(int64_t address);

}  // namespace tav
