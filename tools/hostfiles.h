// Whole host files in one step: text files as UTF-8 strings (UTF-8 first,
// then UTF-16 with a byte-order mark, then one single-byte fallback), other
// files as bytes or as Text, and sizes.
//
// Failures give an empty result (or an error code, or -1) and one line: the
// routine's name, ": Error #" and the system's description. Writers replace a
// new file or a regular file with one link atomically: a temporary file in
// the same folder is written, flushed and renamed over the target, which
// keeps its owner and permission bits; a failed write leaves the old file as
// it was. Pipes, devices, hard-linked files and files in a folder where no
// temporary file can be made are written in place; links are followed
// unless the caller asks for none (paths checked to lie inside a folder).
//
//   std::string doc = getstringfromfile(path);   // lastencoding() says how
//   if (setstringtofile(path, doc) != 0) ...      // the old file is intact
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/text.h"

namespace tav {

// The name of the encoding the last string read succeeded with:
// "NSUTF8StringEncoding", "NSUTF16StringEncoding",
// "NSMacOSRomanStringEncoding", "NSWindowsCP1252StringEncoding", or
// "Error: Unknown Encoding"; "" before any.
std::string lastencoding();
// Module reset: lastencoding() is "" again.
void resethostfiles();

// A text file in UTF-8, else in UTF-16 when it begins with a byte-order
// mark, else in Mac OS Roman; "" when it cannot be read.
std::string getstringfromfile(const std::string& path);
// The same with Windows-1252 in place of Mac OS Roman (a text written on
// Windows: its € „ “ – … ’ are bytes $80-$9F).
std::string getstringfromwindowsfile(const std::string& path);
// The whole file; empty on failure.
std::vector<uint8_t> getbinaryfromfile(const std::string& path);
// The whole file byte for byte; empty on failure.
Text gettextfromfile(const std::string& path);
// Writes the string as UTF-8 (path first): 0, else the system's error code.
// With `followlinks` false a link at the path's end is refused (ELOOP) and
// never followed, not even one put there while the file is written.
int64_t setstringtofile(const std::string& path, const std::string& text, bool followlinks = true);
// Writes the bytes: 0, else the system's error code (`followlinks` as above).
int64_t setbinarytofile(const std::string& path, const std::vector<uint8_t>& bytes,
                        bool followlinks = true);
// Creates an empty file where nothing is, not even a link: 0, else the
// system's error code (EEXIST when something is there) and a line.
int64_t createnewfile(const std::string& path);
// The file's size in bytes; -1 on failure.
int64_t filesize(const std::string& path);

}  // namespace tav
