// The macro table's file and the macro editor's list. A macro file holds one
// line per macro 1-95, "Macro 065 = 48616C6C6F0D", each ended by a CR; the
// standard one is Macro.txt in the preferences folder, read at start-up and
// written back when the word processor ends. The list shows the 95 macros
// below the header rows with the selected one inverse; the Macro menu
// (menu_macro.cpp) moves the selection and edits entries.
//
//   TavoliaMacroStartUp();                   // reads Macro.txt, remembers a failed read
//   TavoliaMacroLoad("/tmp/more.txt");       // only the entries it names change
//   TavoliaMacroFinish();                    // writes Macro.txt unless the read failed
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// TavoliaMacroFileKept (state.h): the start-up read of an existing Macro.txt
// failed; writing the table at the end would replace the user's macros with
// empty ones, so the file is kept.

// Path of the standard macro file: Macro.txt in the preferences folder.
std::string TavoliaMacroFile();

// Reads a macro file into TavoliaMacros; entries the file does not name keep
// their value. Lines end in CR, LF or CR LF, the last one also without an
// end; lines that do not start with "Macro" or name a number outside 1-95
// are skipped. False (and a line) when the file exists but cannot be read.
bool TavoliaMacroLoad(const std::string& path);
// Writes TavoliaMacros in the file format: 0, else the system's error code.
int64_t TavoliaMacroSave(const std::string& path);

// Start-up: reads the standard file. A missing one is no failure.
void TavoliaMacroStartUp();
// The end of the key loop: writes the standard file, unless the start-up
// read of an existing file failed (then one line says it was kept).
void TavoliaMacroFinish();

// Brings TavoliaMacroCurrent and TavoliaMacroTop into range (1-95, the
// selection on a visible row, no scrolling past macro 95).
void TavoliaMacroClamp();
// Draws the list rows TavoliaMacroFirstRow..TavoliaMacroLastRow.
void TavoliaMacroList();
// Edits the selected macro in an input line over its list row; an empty
// result keeps the old text. Characters above U+00FF stay escapes.
void TavoliaMacroEdit();

}  // namespace tav
