// Virtual file system core: the sixteen open-file slots, the current folder
// (prefix), the error number that programs read, the choice of the root
// folder, and the three commands that the BIOS dispatchers serve on this
// state ($80 FSError, $81 FSGetPrefix, $82 FSSetPrefix).
//
// Contract
// - A program names a slot by number; the services use number AND 15.
// - Every machine initialisation calls FSResetFileTable and FSInitPrefix:
//   open files are dropped without being written back.
// - FSInitPrefix on Linux: the root is the user's data folder,
//   $XDG_DATA_HOME/Tavolia/ (else ~/.local/share/Tavolia/), made when it is
//   missing. The runtime libraries stay in FSLibraryFolder, read only.
// - FSSetPrefix accepts only a prefix inside the root folder (or inside a
//   folder the user picked in a dialog during this run); anything else is
//   refused with a line and FSError 6. File names that programs pass go
//   through FSResolveName: a name leading outside is refused the same way
//   (FSError 6, which otherwise means "file not found"). The services then
//   use the place through a descriptor held beneath the root (FSHoldFile,
//   FSHoldPlace), never the path string again.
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
#include "tools/hostfiles.h"
#include "tools/text.h"

namespace tav {

// One open file of the virtual file system.
struct cpu_File {
  Text Buffer;                // the whole file while it is open
  int64_t Position = -1;      // next byte of the byte and string services; -1 never opened
  bool FileIsOpen = false;    // the slot holds an open file
  bool BufferModified = false;  // changed since read or last written back
  f_CatItem Info;             // the host file's catalog entry when it was opened
  OpenedFile Opened;          // the host file read at the open (or put at its name by a write-back),
                              // held open for reading until the slot is closed or reset: the only
                              // file the write-back writes

  // A fresh slot. A slot is moved, never copied: it owns its held file.
  static cpu_File init() { return cpu_File{}; }
};

inline constexpr int64_t FSSlotCount = 16;
// The error number for a result that could not be stored whole in the
// program's memory (an unmapped page, past the end), or a name that could
// not be read whole from it: BasicErr's "Out of memory", as for a program
// that does not fit.
inline constexpr int64_t FSErrorNotStored = 77;

// --- module state -----------------------------------------------------------------
inline std::vector<cpu_File> FSFileTable;  // empty until the first machine initialisation, then 16 slots,
                                           // each holding at most one descriptor
inline int64_t FSError = 0;                // last error of the file system, 0 for none
inline std::string FSPrefix;               // current folder, a host path ending in "/"
inline std::string FSRootFolder;           // the root chosen by FSInitPrefix
inline std::vector<std::string> FSPickedFolders;  // folders the user picked in dialogs this run
// An entry the person picked in a program's open or save dialog, and the
// name the program was handed for it: that name reaches this entry in this
// folder, even where another entry is handed out as the same bytes (the
// same letters composed otherwise, ¤ for €, characters without a code).
struct FSPick {
  std::string Folder;  // the folder it stands in, a host path ending in "/"
  std::string Name;    // the program's bytes for it, as characters U+0000-U+00FF
  std::string Entry;   // the entry's own name there
};
inline std::vector<FSPick> FSPicks;        // this run's picks, the newest for each folder and name
inline bool FSResolveByWalk = false;        // resolve beneath the root by the component walk even where
                                            // the kernel has openat2 (tests of the walk)

// Replaces the file table by sixteen fresh slots; the files the old slots
// held are let go.
void FSResetFileTable();
// The slot a program's file number names (number AND 15); the table must exist.
cpu_File& FSSlot(int64_t fileNumber);

// The user's data folder that becomes the root: $XDG_DATA_HOME/Tavolia/
// when XDG_DATA_HOME is an absolute path, else ~/.local/share/Tavolia/.
std::string FSDataFolder();
// The runtime libraries' folder: "CorvanicLibrary/" beside the executable
// when that folder exists, else inside the resources folder.
std::string FSLibraryFolder();

// Chooses the root folder for processor type cpuType (5 the 65 family,
// 6 the 68QZ64) and makes it the prefix and the catalog home folder; the
// folder is created at the first start.
void FSInitPrefix(uint8_t cpuType);

// True when path (a folder, or a folder plus the start of a name) lies inside
// the root or a picked folder once normalised (no ".." escape, links resolved,
// a link at the end followed too, also one to nothing). The one check of
// every host path that is built from a program's data.
bool FSPathInsideRoot(const std::string& path);
// A place inside the root (or a picked folder) held by a descriptor that was
// opened beneath a descriptor of that folder: by openat2 with
// RESOLVE_BENEATH where the kernel has it, else by a walk that opens one
// component at a time without following links and takes each link itself,
// inside. Path() names the descriptor ("/proc/self/fd/N", or
// "/proc/self/fd/N/name" for a name in a held folder), so whoever opens it
// reaches what was checked, however the folders are swapped meanwhile.
// Empty (Path() "") when the place cannot be held inside.
class FSHeld {
 public:
  FSHeld() = default;
  FSHeld(int fd, std::string name);
  FSHeld(FSHeld&& other) noexcept;
  FSHeld& operator=(FSHeld&& other) noexcept;
  FSHeld(const FSHeld&) = delete;
  FSHeld& operator=(const FSHeld&) = delete;
  ~FSHeld();
  const std::string& Path() const { return path_; }
  int Descriptor() const { return fd_; }
  bool empty() const { return fd_ < 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Why FSHoldFile held nothing, where it can tell.
struct FSHoldRefusal {
  bool NotAFile = false;     // something is there, but no regular file (a folder, pipe, socket, device)
  std::string AbsoluteLink;  // the name of a link on the way whose target is absolute (never followed)
};
// The regular file that path leads to, links inside followed, held open for
// reading by whoever opens Path(); its kind is checked on the descriptor
// held, so a read of Path() never waits on a pipe or device. Empty when
// there is none; refusal, when given, then says why where it can.
FSHeld FSHoldFile(const std::string& path, FSHoldRefusal* refusal = nullptr);
// The folder path leads to, held (O_PATH) beneath the root or a picked
// folder: Descriptor() lists it through openat(…, ".") however the folders on
// the path are swapped meanwhile.
FSHeld FSHoldFolder(const std::string& path);
// The folder the last name of path stands in, held, with that name: Path()
// is where a writer creates, replaces, renames or deletes. With followLast a
// link at the end is followed (inside) to the place it names, as a writer
// would; without it the link itself is the place.
FSHeld FSHoldPlace(const std::string& path, bool followLast);

// How the last name of a program's path was found in its folder.
enum class FSNameMatch {
  None,     // no entry of that name or an equivalent one (or no folder to look in)
  Exact,    // the entry of exactly those bytes
  Other,    // one other entry: the name with 164 read as the euro sign, or
            // the one entry that is canonically equivalent (NFC/NFD)
  Several,  // no exact entry, and more than one equivalent: none is meant
};
// Remembers that the program was handed the name of entry in folder (the
// dialog's answer), replacing an older pick that gave the same bytes there.
void FSRememberPick(const std::string& folder, const std::string& entry);
// A name a program passed holds vm_NoCodeByte (the byte it gets for a
// character without a code): it stands for no characters of its own, only
// for the entries it is handed out for.
bool FSNameHoldsNoCode(std::string_view name);

// The entry of the folder held by folderFd that a program's name leaf
// reaches, into entry ("." and ".." never), by the rule names are handed
// out by (vm_ProgramBytes): the entry of the name's own characters (164
// read as "¤"), then the one with 164 read as "€", where a program is
// handed that entry as these bytes; else the one entry handed out as them
// (Several where more are); else, where none is, the entry of the name's
// own characters or with "€", then the one canonically equivalent to
// either, as a program that wrote the name with these bytes made it. A
// name holding vm_NoCodeByte reaches only an entry handed out as it. The
// folder is listed as far as its first 65,536 entries. A name with
// characters above U+00FF (a host name) is taken as it stands, then by the
// euro sign and canonical equivalence. entry is leaf where the match is
// None or Several.
FSNameMatch FSMatchEntry(int folderFd, const std::string& leaf, std::string& entry);
// path when it lies inside (FSPathInsideRoot), the folders of the name it
// ends with and its last name replaced by the entries they reach, each in
// the folder before it: the entry picked for the last name (FSPicks), else
// by FSMatchEntry (match, when given, says how); otherwise one line naming
// the service and the name as the program gave it, and nullopt. A last name
// "." or ".." is no file's name, a name that holds vm_NoCodeByte and that no
// entry or several are handed out as reaches nothing, and so does a name
// that several entries are handed out as beside an entry of its own
// characters: all refused with a line that says so.
std::optional<std::string> FSCheckPath(std::string_view service, const std::string& name,
                                       std::string path, FSNameMatch* match = nullptr);
// FSCheckPath of FSPrefix + name; FSError 6 (as for a prefix outside) when
// it refuses.
std::optional<std::string> FSResolveName(std::string_view service, const std::string& name,
                                         FSNameMatch* match = nullptr);
// A writer's new name is taken by an entry it merely resembles (Other,
// Several): the writer refuses it, so no look-alike twin is ever made and
// no other file is replaced.
inline bool FSTakenByLookAlike(FSNameMatch match) {
  return match == FSNameMatch::Other || match == FSNameMatch::Several;
}
// The file name a program passed as a VM string at address; nullopt after
// FSErrorNotStored and a line naming the service and the address when it
// does not lie whole in memory: a name cut short would name another file,
// and no name at all the prefix's folder.
std::optional<std::string> FSNameAt(std::string_view service, int64_t address);

// --- the commands served on this state -------------------------------------------------
// $80: writes the low byte of FSError at $0000; true (Z) when FSError is 0.
bool FSErrorCommand();
// $81: writes FSPrefix as a VM string at address; FSError 15 and false when
// the prefix has 256 characters or more (its first 255 are written);
// FSErrorNotStored, a line and false when not every byte could be stored.
bool FSGetPrefix(int64_t address);
// The host path of rel, a program's path beneath the host folder hostBase
// (ending in "/"): each folder of rel replaced by the entry it reaches in the
// folder before it (FSMatchEntry), its last name (after the last "/") as it
// stands; nullopt after a line naming the service when a folder's name
// reaches none (as FSCheckPath refuses a file's).
std::optional<std::string> FSResolveFolders(std::string_view service, const std::string& hostBase,
                                            const std::string& rel);
// The host path of a program's whole path: where it begins with the root or
// a picked folder as a program is handed it (FSGetPrefix), that folder and
// the rest by FSResolveFolders; else as it stands, but nullopt after a line
// when it holds vm_NoCodeByte. So a path a program was handed leads back
// to where it was handed out from.
std::optional<std::string> FSResolveProgramPath(std::string_view service, const std::string& path);
// $82: FSPrefix becomes the VM string at address, its folders found by
// FSResolveProgramPath, when it lies inside the root; FSError 0 and true.
// Otherwise a line, FSError 6 and false.
bool FSSetPrefix(int64_t address);

}  // namespace tav
