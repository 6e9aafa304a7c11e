// The Ablage (file) menu's own commands on host files: locking and
// unlocking a file, renaming, deleting, and the catalog listing of the
// document's folder. Each chooses its file in the text-mode browser, which
// starts in the document's folder (or the Desktop).
//
//   TavoliaLockFile(true);   // "+": the chosen file becomes read-only
#pragma once

namespace tav {

// "+" (lock) and "-" (unlock).
void TavoliaLockFile(bool lock);
// "C": the document folder's entries, a screen at a time.
void TavoliaCatalog();
// "D": a chosen file under a new name in its folder.
void TavoliaRenameFile();
// "X": a chosen file removed, without a further question.
void TavoliaDeleteFile();

}  // namespace tav
