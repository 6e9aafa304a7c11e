// File kinds for the host-folder catalog: a size as a short text with a unit,
// whether a file type passes a type filter, the names the catalog hides, and
// a four-character file type from a file-name extension. Pure functions.
//
//   sizestring(1536)                  -> "1 KB"
//   filetypeinlist("TEXT", "pdf,tex") -> true   (items are substrings)
//   ishiddenfile(".DS_Store")         -> true
//   extensiontofiletype("Pdf")        -> "PDF "
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// The size shifted down to its unit, truncated, and the unit: " B ", " KB",
// " MB", " GB" or " TB" (negative sizes count as bytes).
std::string sizestring(int64_t size);

// True for an empty filter, or when an item of the ","-separated filter
// occurs (ignoring case) inside the file type; an empty item never passes.
bool filetypeinlist(const std::string& filetype, const std::string& filter);

// Names the catalog hides: a leading ".", "thumbs.db" in any case,
// "Icon\r", "mach_kernel" and "Synchronize! Volume ID".
bool ishiddenfile(const std::string& name);

// The file type of an extension (without the "."), ignoring case; "????"
// for an extension not in the table, the empty one included.
std::string extensiontofiletype(const std::string& extension);

}  // namespace tav
