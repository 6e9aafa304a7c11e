// The Ablage keys that hand the document to the development tools: "4"
// converts it as 4D code and appends the Swift text, "A" assembles it, "B"
// compiles it; after a clean assembly that wrote its object file the object
// may be run.
//
// Contract
// - Everything runs on the program thread; the run question and a running
//   program take their keys from the key queue.
// - "A" and "B" take the document's name from TavoliaFileName and its folder
//   from TavoliaFolder; a name without the tool's extension gets a dialog and
//   nothing is assembled or compiled.
// - "B" asks for the runtime (Ja: 68QZ64, Nein: 65VU24, Esc: nothing),
//   compiles the document to "<name>.asm" beside it and assembles that file,
//   not the document. A compile error, or a generated file that could not be
//   written, ends "B" before the assembly; the report and its error lines are
//   in the printer window.
// - Each command ends with the cursor at line 1, column 1, the document
//   redrawn and window 0 titled with the file name.
//
//   TavoliaFolder = "/home/a/";  TavoliaFileName = "prog.asm";
//   TavoliaAssemble();   // report in the printer window, /home/a/prog.obj
//   TavoliaFileName = "prog.bas";
//   TavoliaCompile();    // /home/a/prog.asm, then /home/a/prog.obj
#pragma once

#include <string>

namespace tav {

void TavoliaConvert4D();
void TavoliaAssemble();
void TavoliaCompile();

// The last four characters of the name (all of a shorter name), lower-cased,
// are the extension.
bool TavoliaHasExtension(const std::string& fileName, const std::string& extension);
// The folder, the name without its four-character extension (nothing of a
// name of four bytes or fewer) and ".obj": the object file the run question
// offers.
std::string TavoliaObjectPath(const std::string& folder, const std::string& fileName);

}  // namespace tav
