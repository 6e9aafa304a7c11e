// Host-folder catalog: one folder of the host read into `f_CatItems`, one
// `f_CatItem` per entry, and entries turned into fixed-width lines of the
// screen's 8-bit character set for screens of 40, 60 or 80 columns. The
// file browser, the save dialog, the virtual machine's file services and
// the word processor's catalog listing all read the same globals.
//
// There is one catalog at a time. A load only appends: callers reset the
// catalog first (f_CatReset), then load, then read f_CatStatus.
// Everything runs on the program thread; the globals carry no lock.
//
// Linux meanings: "locked" is a file its owner may not write; the volumes folder
// is /media/$USER/ when it exists, else /mnt/; type and creator codes are
// not stored by Linux file systems, so a file's type comes from its
// extension and its creator shows "????"; no extension is hidden.
//
//   f_CatReset();
//   f_CatLoad("/home/ute/Texte/", false, false, false, "DIR,TEXT");
//   if (f_CatStatus == 1)
//     for (const f_CatItem& item : f_CatItems) t_Print(0, stringtotext(f_CatStr(item, 80, false) + "\r", false));
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/modulestate.h"

namespace tav {

// One catalog entry of a host file or folder (fields in the system's order).
struct f_CatItem {
  std::string Name;         // file name: the part of the path after the last "/"
  std::string Path;         // folder holding the entry, up to and including the last "/"
  std::string Kind;         // host type text, "NSFileTypeRegular", "NSFileTypeDirectory", ...
  int64_t KindNum = 0;      // 1 file, 2 folder, 3 link, 4 socket, 5 char device, 6 block device, 0 other
  int64_t Size = 0;         // size in bytes as the host reports it
  std::string FileType;     // four-character type code; "DIR ", "SYM ", ... for non-files
  std::string FileCreator;  // four-character creator code; "----" for non-files
  bool ExtHidden = false;   // the host hides the name's extension
  std::chrono::system_clock::time_point Created = std::chrono::system_clock::now();
  std::string CreatedStr;   // Created as "dd.MM.yyyy HH:mm:ss", local time
  std::chrono::system_clock::time_point Modified = std::chrono::system_clock::now();
  std::string ModifiedStr;  // Modified as "dd.MM.yyyy HH:mm:ss", local time
  bool ReadOnly = false;    // locked (a file without its owner's write permission)
  bool Invisible = false;   // a name that catalogs hide
  bool Alias = false;       // FileType is "fdrp" or "SYM "
  bool operator==(const f_CatItem&) const = default;
};

// --- the catalog's state -----------------------------------------------------
// Every global of the catalog, the file selector and the save dialog,
// declared once in this list (tools/modulestate.h): X(type, name, start value,
// mark). f_CatResetState is made from it, and the state test walks it.
#define F_CAT_STATE(X)                                                                                                  \
  /* --- the catalog --- */                                                                                             \
  X(std::vector<f_CatItem>, f_CatItems, (), reset)  /* entries of the loads since the last reset, in load order */     \
  X(int64_t, f_CatStatus, (0), reset)               /* 1 loaded, -1 cannot be listed, -2 not a folder, 0 after a reset */ \
  X(int64_t, f_CatCount, (0), reset)                /* entries in f_CatItems after the last successful load */          \
  X(std::string, f_CatPath, (), reset)              /* folder of the last successful load, ending with "/" */           \
  X(std::string, f_CatFilter, (), reset)            /* type list of the last successful load */                         \
  X(std::string, f_CatDesktopPath, (), reset)       /* the user's Desktop folder and "/"; found on first use when empty */ \
  X(std::string, f_CatVolumesFolder, (), reset)     /* folder whose entries are volumes; found on first use when empty */ \
  X(int64_t, f_CatTextWidth, (80), reset)           /* line width of the virtual machine's catalog listings */          \
  X(bool, f_CatAsciiOnly, (false), reset)           /* plain ASCII in the virtual machine's file-system listing */      \
  X(bool, f_CatAsciiOnly65, (true), reset)          /* plain ASCII in the 65 machine's catalog command */               \
  /* --- the file selector's state (written by the browser and the save dialog) --- */                                  \
  X(int64_t, f_CatFrameTop, (0), reset)             /* top row of the selector's frame */                               \
  X(int64_t, f_CatFrameBottom, (0), reset)          /* bottom row of the selector's frame */                            \
  X(int64_t, f_CatVisibleRows, (0), reset)          /* list rows the selector shows */                                  \
  X(int64_t, f_CatFirstVisible, (0), reset)         /* index of the entry in the first list row */                      \
  X(int64_t, f_CatSelected, (0), reset)             /* index of the selected entry, -1 for none */                      \
  X(bool, f_CatFolderSelectable, (false), reset)    /* Return on a folder chooses it instead of opening it */           \
  X(int64_t, f_CatWidth, (0), reset)                /* the selector's width in columns: 40, 60 or 80 */                 \
  X(int64_t, f_CatLeftColumn, (0), reset)           /* column of the frame's left edge */                               \
  X(int64_t, f_CatLastClickItem, (0), reset)        /* entry of the last single click, -1 after the selector starts */  \
  X(int64_t, f_CatLastClickTime, (0), reset)        /* time of that click in ms, -1 after the selector starts */
F_CAT_STATE(TAV_STATE_DECLARE)

// Every global of the list back to its start value (tests).
void f_CatResetState();

// The reset every caller does before a load: no entries, status 0, count 0,
// first visible 0, nothing selected.
void f_CatReset();

// Appends the entries of folder `path` (ending with "/"), sorted by name
// without regard to case, that pass the flags and the filter (a list of
// type items; empty keeps all, "DIR" keeps folders). Sets f_CatStatus, and
// on success f_CatPath, f_CatFilter and f_CatCount. A recursive load visits
// subfolders and links to folders depth first, each folder once.
void f_CatLoad(const std::string& path, bool recursive, bool showInvisible, bool showAliases,
               const std::string& filter);

// As f_CatLoad, not recursive, for the folder open as folder (any descriptor
// of it, O_PATH included) and shown as path: the entries are read through
// that descriptor alone, so a folder on path swapped for a link since it was
// opened changes nothing. A folder of -1 is a path that does not exist.
void f_CatLoadHeld(int folder, const std::string& path, bool showInvisible, bool showAliases,
                   const std::string& filter);

// The item of one host path: the path itself, a link as a link.
f_CatItem f_FileAttributes(const std::string& path);
// The item of the file open as fd (any descriptor, O_PATH included), named
// path: size, dates, kind and lock of that very file, whatever stands at
// path by now.
f_CatItem f_FileAttributesHeld(int fd, const std::string& path);

// The column titles for lines of f_CatStr at this width (width - 3
// characters), with a CR and a rule line below when asked for.
std::string f_CatHeader(bool withRule, int64_t width, bool asciiOnly);

// One entry as a line of width - 3 characters (40, 80, any other width as
// 60) in the screen's 8-bit character set; no line end.
std::string f_CatStr(const f_CatItem& item, int64_t width, bool asciiOnly);

// The folder whose entries are volumes (f_CatVolumesFolder once found).
std::string f_CatVolumesPath();

// The user's Desktop folder followed by "/" (f_CatDesktopPath once found).
std::string f_CatDesktop();

}  // namespace tav
