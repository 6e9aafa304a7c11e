// Open and save panels. `openpanel` and `savepanel` configure and run one
// panel of the desktop on the main thread; the runners `openpanelmain` and
// `savepanelmain` may be called on any thread: on the main thread they run
// the panel at once, elsewhere they hand it to the main thread and wait until
// the user has closed it (for as long as that takes). Panel texts are German.
//
// A type list is a string of extensions separated by "," ("txt,asm"), split
// into items as they stand. Chosen paths come back as plain host paths,
// without percent escapes or "file://", their names as the folder holds
// them (not normalised).
//
//   std::string path = openpanelmain("Öffnen", "Dokument wählen", "txt", true, false);
//   if (path.empty()) ...  // cancelled
#pragma once

#include <string>
#include <vector>

namespace tav {

// The open panel's button title when folders may not / may be chosen.
extern const std::string openprompt;    // "Öffnen"
extern const std::string chooseprompt;  // "Wählen"

// Main thread only. The chosen paths; empty when cancelled.
std::vector<std::string> openpanel(const std::string& title, const std::string& message,
                                   const std::string& typelist, bool multipleselection, bool files,
                                   bool folders);
// Main thread only. The chosen path; "" when cancelled.
std::string savepanel(const std::string& proposedname, const std::string& title,
                      const std::string& message, const std::string& typelist);

// Any thread. The first chosen path (never several), or "".
std::string openpanelmain(const std::string& title, const std::string& message,
                          const std::string& typelist, bool files, bool folders);
// Any thread. The chosen path, or "".
std::string savepanelmain(const std::string& proposedname, const std::string& title,
                          const std::string& message, const std::string& typelist);

// A chosen item as a plain path: a "file://" URL loses its scheme and its
// percent escapes; its characters are not normalised.
std::string panelpathform(const std::string& chosen);

}  // namespace tav
