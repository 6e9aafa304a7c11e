// Text-mode dialogs inside an emulated text window (0-7): a framed box with a
// title tab, a message box beside a marked block, a yes/no/cancel question, a
// one-line yes/no question and the program's title screen; and the key wait
// that every text-mode dialog uses. Everything is drawn through the text
// output, so it lands in the window's text and graphic blocks in the window's
// current colours. All routines run on the program thread.
//
//   t_Dialog(0, "Datei", 10, 5, 60, 12);      // frame; the area is its inside
//   uint8_t a = t_DialogYesNoCancel(0, "Sichern", "Text geändert.", "Sichern?");
//   std::string k = t_GetKey(0);              // waits, cursor shown
#pragma once

#include <cstdint>
#include <string>

#include "tools/modulestate.h"

namespace tav {

// --- program identity (written by the word processor, read here) ---
// Declared once in this list (tools/modulestate.h): X(type, name, start
// value, mark); t_ResetDialogState is made from it.
#define T_DIALOG_STATE(X)                                                                                         \
  X(int64_t, t_ProgramVersion, (100), reset)        /* version times 100: 485 is shown as 4.85 */                  \
  X(std::string, t_ProgramName, ("Vendrix"), reset) /* first line of the title screen */                           \
  X(std::string, t_ProgramLongName, ("Programm"), reset) /* start of the title screen's second line */              \
  X(std::string, t_ProgramCopyright, ("\u00A9 2026 - Alle Rechte vorbehalten"), reset) /* its end */               \
  X(bool, t_WideMode, (false), reset)               /* the word processor runs: 120-column layouts, wide title */
T_DIALOG_STATE(TAV_STATE_DECLARE)
extern const char* const t_ProgramEdition;  // the edition word of the wide title line

// Puts the identity globals back to their start values (tests).
void t_ResetDialogState();

// A title tab `width` cells wide from the cursor along the cursor's row.
void t_DialogTitle(uint8_t window, const std::string& title, int64_t width);

// A frame on columns left..right and rows top..bottom (absolute) with the
// title in its top edge; afterwards the text area is the cleared inside with
// the cursor at its first cell. A box needs top < bottom and left < right;
// otherwise nothing is drawn and the window is left as it was.
void t_Dialog(uint8_t window, const std::string& title, int64_t left, int64_t top,
              int64_t right, int64_t bottom);

// A centred box on rows 12-16 with three lines and the mark in an inverse
// block; the cursor is left on the mark, the area is the whole window.
void t_DialogMessage(uint8_t window, const std::string& title, const std::string& line1,
                     const std::string& line2, const std::string& line3,
                     const std::string& mark);

// The line that asks for a key: a message box's last line, and the line
// under a screen that waits for one.
inline constexpr const char* t_AnyKeyLine = "Bitte irgendeine Taste drücken";

// Waits for a key (cursor shown while waiting) and returns its character;
// Esc ("\x1b") once the desktop asks to quit, so that the question or
// dialog waiting for the key ends as Esc ends it and the program's key loop
// takes the request after it (a further quit while the program's own
// question before the quit shows is dropped: that question keeps waiting).
std::string t_GetKey(uint8_t window);
// t_GetKey for the key loop of a dialog that a running program may have
// opened: Esc also once the run's Stop or Reset waits, so that the dialog
// ends as Esc ends it and the run loop takes the choice after it
// (t_DialogInterruptWaiting).
std::string t_DialogGetKey(uint8_t window);
// t_GetKey that ends ("") once the desktop asks to quit, leaving the request
// to the caller's key loop.
std::string t_GetKeyOrQuit(uint8_t window);
// t_GetKeyOrQuit that also ends ("") once a Stop or Reset of the menu
// "Ausführung" waits, which the caller leaves to whoever takes it.
std::string t_GetKeyOrStop(uint8_t window);

// Ja/Nein/Abbrechen: 1 yes (J, Return, blank), 2 no (N), 0 cancel (A, Esc).
uint8_t t_DialogYesNoCancel(uint8_t window, const std::string& title,
                            const std::string& line1, const std::string& line2);

// A one-line question answered by one key; the default answer's key is shown inverse.
bool t_AskYesNo(uint8_t window, const std::string& prompt, int64_t yesKey,
                const std::string& separator, int64_t noKey, bool defaultYes,
                const std::string& closing, bool echo);

// Clears the text area and draws the star band with two centred lines.
void t_TitleScreenDraw(uint8_t window, const std::string& line1, const std::string& line2,
                       bool inverse);

// The title screen from the identity globals.
void t_TitleScreen(uint8_t window);

}  // namespace tav
