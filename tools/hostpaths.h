// Host paths and file management: what a path names, its parts, the user's
// folders, and creating folders, renaming, deleting and locking files.
//
// Paths are UTF-8 strings with "/" between components; a folder path made
// here ends with "/". The splitting functions work on whole characters
// (grapheme clusters), so a "." or "/" carrying a combining mark is no
// separator. Operations on the file system report failure by their result
// and one line: the routine's name, ": Error #" and the system's description
// ("2: No such file or directory („/tmp/x“)"); refusals before any system
// call write nothing.
//
// Linux meanings: the preferences folder is ~/.config/Tavolia/, the user
// folders come from the XDG user dirs, "locked" is a file whose owner has no
// write permission (an ordinary user may take it away and give it back; the
// immutable flag would need root). Deleting and renaming refuse a locked
// file themselves, as the system lets an owner remove a file it may not write.
//
//   if (testpath(p) == 1) renamefile(p, pathtobasename(p) + ".bak");
//   createpreferencesfolder("Tavolia");  // ~/.config/Tavolia
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// -1 the empty path, 0 nothing there, 1 a file, 2 a folder (links followed).
int64_t testpath(const std::string& path);

// Up to and including the last "/"; "" when there is none.
std::string pathtofolderpath(const std::string& path);
// After the last "/"; the whole path when there is none.
std::string pathtofilename(const std::string& path);
// After the last "." of the last component; "" when it has none or ends with one.
std::string pathextension(const std::string& path);
// The last component without its last "." and what follows; "" when that "."
// is its first character.
std::string pathtobasename(const std::string& path);

// The user's home folder, ending with "/".
std::string homedirectory();
// The home folder without the final "/" ($HOME, else the password entry).
std::string homefolder();
// The system's preferences folder: ~/.config/Tavolia/.
std::string preferencesfolder();
// An XDG user folder by key ("DESKTOP", "DOCUMENTS", "DOWNLOAD", ...), without
// the final "/"; ~/Desktop for an unlisted desktop, the home folder for any
// other unlisted key and for a folder that does not exist.
std::string userfolder(const std::string& xdgkey);

// Creates the folder and any missing folders above it: 0, else -1 and a line.
int64_t createdirectory(const std::string& path);
// Renames a file within its folder: 1; 0 and a line when the system refuses,
// the file is locked (Error #1) or the new name is not a plain name (empty,
// ".", "..", holding "/" or NUL); -1 when the path is not a file; -2 when the
// new name is taken by another file or a link (one that leads nowhere
// included; where case is significant, a name that differs only in case is
// another file). Never replaces an existing file. A line names `shown`
// where given (the name a caller knows a held place by), else path.
int64_t renamefile(const std::string& path, const std::string& newname, const std::string& shown = "");
// Removes a file (never a folder): 1; 0 and a line (a locked file: Error #1);
// -1 when not a file. The line names `shown` where given.
int64_t deletefile(const std::string& path, const std::string& shown = "");
// Locks (takes every write permission away) or unlocks (gives the owner's
// back) a file: 1; 0 and a line; -1 when the path is not a file. The line
// names `shown` where given.
int64_t lockfile(const std::string& path, bool lock, const std::string& shown = "");
// The permission bits a file of mode `mode` gets when it is locked or unlocked.
unsigned lockedmode(unsigned mode, bool lock);
// True for a mode whose file counts as locked: its owner may not write it.
bool islockedmode(unsigned mode);
// True when the path names a locked file (links followed).
bool islocked(const std::string& path);
// Makes sure the folder ~/.config/<name> exists: true when something is
// there or it was created; false (and createdirectory's line) otherwise.
bool createpreferencesfolder(const std::string& name);

// The system's description of error `code` on `path`, for diagnostic lines
// and dialogs: "2: No such file or directory ("name")".
std::string hosterrordescription(int code, const std::string& path);

}  // namespace tav
