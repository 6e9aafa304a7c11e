// The virtual file system's services $83-$9E, which the BIOS dispatchers of
// both machines call with the arguments they read from the parameter block:
// the catalog and the dialogs, files opened into the sixteen slots, and
// whole host files and program files.
//
// Contract
// - Every name a program passes is appended to FSPrefix and checked by
//   FSResolveName: nothing outside the root (or a folder picked in a dialog
//   this run) is read, written, renamed, locked or deleted. What the check
//   passed is reached through a descriptor held beneath the root, so a link
//   swapped in after the check leads nowhere outside; the catalog lists the
//   prefix through a descriptor held the same way. Only regular files are
//   read: a pipe, socket or device is refused (FSError 6) and never waited on.
// - A locked file (no write permission for its owner) is not deleted,
//   renamed or saved over (FSError 10, 10 and 25).
// - Each service sets FSError and prints the lines the error table gives;
//   flag services return true for success, word services a 16-bit word with
//   bit 0 success and bit 8 end of file.
// - Saves (FSBinSave) replace what stands at the name with a new regular
//   file: a pipe, socket or device there is removed by the rename, never
//   opened for writing, and a hard-linked file gets a file of its own, so
//   its other names keep the old content. A failed save leaves the old
//   file: one that may not be replaced is FSError 25, any other cause (a
//   full disk, a quota) FSError 26 with the cause in the line.
// - An open file is its whole content in memory, and its catalog entry
//   (size, dates, kind, lock) is that of the file read, taken from the
//   descriptor it was read through; Name and Path are those of the name,
//   where the write-back goes. The slot holds the file it read open for
//   reading until FSClose or the file table's reset (one descriptor per
//   open slot), so no file made at the name after it was removed can take
//   its inode number and pass for it.
// - Write-back: the host file is written back byte for byte (what was read
//   raw is written raw) by FSFlush and FSClose only, and only into a
//   regular file: the name is held beneath the root's held folder without
//   being opened for writing, its kind checked on that descriptor; a new
//   file or a regular file with one link is replaced by a temporary file
//   renamed over it, any other regular file (a hard link: the file that was
//   opened) is written in place through that same descriptor, never emptied
//   first: its room is reserved before an old byte is overwritten, so a
//   full disk leaves it as it was (where a filesystem takes room away
//   part-way, the line says the file holds part of the Buffer). Anything
//   else there (a pipe, socket or device), another file than the one the
//   slot holds, a locked file, a folder gone from its place or no room
//   fails the write-back: FSError 10 and a line "... could not be
//   written." (saying so where another file stands at the name, and where
//   a file that came out of the exchange was left). No write-back waits
//   for a lock. FSFlush then returns
//   false and keeps the Buffer marked modified, so a later FSFlush or
//   FSClose tries again; FSClose returns false and frees the slot all the
//   same (the program has been told).
// - A load (FSBinLoad, FSBinRun) that stops at a byte the program's memory
//   refuses, before the file's end, fails with FSErrorNotStored (77) and a
//   line naming the first byte not stored, whether none or part of the file
//   was stored; an empty file keeps FSError 0. The generic format's bytes
//   end at the highest free user address without a failure (the line says
//   where).
// - Counts, lengths and positions from a program are bounded: a length above
//   FSMaxBufferLength or a negative position is refused (FSError 8).
//
//   mmu_SetString(0x2000, "data.txt");
//   if (FSOpen(1, 1, 0x2000)) { FSWriteByte(1, 'A'); FSClose(1); }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tav {

// The largest Buffer that FSSetInfo 129 makes (256 MiB).
inline constexpr int64_t FSMaxBufferLength = int64_t{1} << 28;

// --- catalog and dialogs ($83-$88) -----------------------------------------------------
bool FSCatLoad(int64_t filterAddress);
bool FSCatToBuf();
bool FSCatInfo(int64_t entry, int64_t infoType, int64_t resultAddress);
bool FSOpenDialog(int64_t titleAddress, int64_t filterAddress, int64_t resultAddress,
                  int64_t topRow, int64_t listRows);
bool FSSaveDialog(int64_t titleAddress, int64_t labelAddress, int64_t presetAddress,
                  int64_t resultAddress, int64_t topRow, int64_t rows);
bool FSFileDialog(int64_t labelAddress, int64_t presetAddress, int64_t resultAddress,
                  int64_t topRow);

// The dialog frame: the default window's characters and cursor saved
// around dialog(window), which gives the answer.
std::string FSRunDialog(const std::function<std::string(uint8_t window)>& dialog);
// The folder of a dialog's answer (a path), when the person may have meant
// it: inside the root or a folder picked before, or inside the folder the
// browser showed last (f_CatPath), which is then permitted for the rest of
// the run. Otherwise a line naming the service and the answer, FSError 6,
// and "": a name typed with "../" never leads past the folder shown.
std::string FSPermitChosenFolder(std::string_view service, const std::string& answer);

// --- open files ($89-$97) ----------------------------------------------------------------
bool FSCreate(int64_t nameAddress);
bool FSOpen(int64_t fileNumber, int64_t mode, int64_t nameAddress);
bool FSClose(int64_t fileNumber);
bool FSFlush(int64_t fileNumber);
uint16_t FSGetInfo(int64_t fileNumber, int64_t infoType, int64_t resultAddress);
uint16_t FSSetInfo(int64_t fileNumber, int64_t infoType, int64_t parameterAddress);
bool FSFreNextBuf();
uint16_t FSReadByte(int64_t fileNumber);
uint16_t FSWriteByte(int64_t fileNumber, int64_t byte);
uint16_t FSInsertBytes(int64_t fileNumber, int64_t count, int64_t fill);
uint16_t FSDeleteBytes(int64_t fileNumber, int64_t count);
uint16_t FSReadStr(int64_t fileNumber, int64_t terminator, int64_t resultAddress);
uint16_t FSWriteStr(int64_t fileNumber, int64_t stringAddress);
uint16_t FSInsertStr(int64_t fileNumber, int64_t stringAddress);
uint16_t FSSearchStr(int64_t fileNumber, int64_t stringAddress);

// --- host files and program files ($98-$9E) -------------------------------------------
bool FSDelete(int64_t nameAddress);
bool FSRename(int64_t oldNameAddress, int64_t newNameAddress);
bool FSLock(int64_t nameAddress, int64_t lockFlag);
bool FSBinInfo(int64_t nameAddress, int64_t infoType, int64_t resultAddress);
bool FSBinLoad(int64_t nameAddress, int64_t start, int64_t cpuType);
bool FSBinSave(int64_t nameAddress, int64_t start, int64_t end, int64_t cpuType);
bool FSBinRun(int64_t nameAddress, int64_t start, const std::string& cpuName, int64_t cpuType);

}  // namespace tav
