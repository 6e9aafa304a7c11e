// File kinds, sizes and hidden names (see filekinds.h).
#include "tools/filekinds.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string_view>

namespace tav {

namespace {

// Answers a folder listing's questions about a file from its size, name, type or extension alone.
// Comparisons that ignore case go through lower-cased copies, made by ICU with the root locale so
// that the user's language cannot change a match (Turkish rules would turn "I" into a dotless i).
// The functions share no changing state and may be called in any order.
std::string lowercased(const std::string& s) {
  std::string out;
  icu::UnicodeString::fromUTF8(s).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// `extension` must be written in lower case, because the lookup lowers only the caller's side; an
// upper-case row would never match.
struct KindRow {
  std::string_view type;
  std::string_view extension;
};

// One row per extension; each extension occurs once.
constexpr KindRow kKinds[] = {
    {"VOLU", "vol"},  {"VOLU", "dsk"},   {"VOLU", "hdv"},  {"VOLU", "qzfs"},
    {"TEXT", "txt"},  {"TEXT", "ppd"},   {"TEXT", "xml"},  {"TEXT", "htm"},   {"TEXT", "html"},
    {"TEXT", "php"},  {"TEXT", "css"},   {"TEXT", "plist"}, {"TEXT", "log"},  {"TEXT", "conf"},
    {"TEXT", "cfg"},  {"TEXT", "ini"},   {"TEXT", "cshrc"}, {"TEXT", "mac"},  {"TEXT", "sub"},
    {"TEXT", "pas"},  {"TEXT", "bak"},   {"TEXT", "dta"},  {"TEXT", "msg"},   {"TEXT", "for"},
    {"TEXT", "ovr"},
    {"A65 ", "a65"},  {"RTF ", "rtf"},   {"PDF ", "pdf"},  {"PNGf", "png"},
    {"JPEG", "jpg"},  {"JPEG", "jpeg"},  {"TIFF", "tif"},  {"TIFF", "tiff"},
    {"8BPS", "psd"},  {"GIFf", "gif"},   {"BMP ", "bmp"},
    {"AIFC", "aif"},  {"AIFC", "aiff"},  {"AIFC", "aifc"},
    {"WXBN", "docx"}, {"XLSX", "xlsx"},  {"PPTX", "pptx"}, {"PPSX", "ppsx"},
    {"W8BN", "doc"},  {"XLS8", "xls"},   {"SLD8", "ppt"},  {"PPSS", "pps"},
    {"sfnt", "ttf"},  {"sfnt", "otf"},   {"ZIP ", "zip"},  {"devi", "dmg"},
    {"BIN ", "bin"},  {"OBJ ", "obj"},   {"FONT", "fnt"},  {"FONT", "font"},
    {"GRPH", "gr"},   {"GRPH", "grph"},  {"GRPH", "graphic"},
    {"FBAS", "fpbas"}, {"BAS ", "bas"},  {"ASM ", "asm"},  {"CALC", "calc"},
    {"TAVO", "tavo"},  // the word processor's compressed documents
    {"DATB", "db"},   {"DATB", "datb"},  {"DATB", "database"},
};

}  // namespace

std::string sizestring(int64_t size) {
  struct Unit {
    int64_t from;
    int shift;
    const char* text;
  };
  // Largest unit first, because the first threshold reached wins: 1048575 misses MB and gives
  // 1048575 >> 10, "1023 KB". In rising order every size from 1024 up would end as KB.
  static constexpr Unit kUnits[] = {
      {int64_t{1} << 40, 40, " TB"}, {int64_t{1} << 30, 30, " GB"}, {int64_t{1} << 20, 20, " MB"}, {int64_t{1} << 10, 10, " KB"}};
  for (const Unit& unit : kUnits)
    if (size >= unit.from) return std::to_string(size >> unit.shift) + unit.text;
  return std::to_string(size) + " B ";
}

// Items are not trimmed: in "pdf, tex" the second is " tex", with its space, and does not match
// "TEXT".
bool filetypeinlist(const std::string& filetype, const std::string& filter) {
  if (filter.empty()) return true;
  const std::string type = lowercased(filetype);
  const std::string items = lowercased(filter);
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = items.find(',', start);
    std::string item = items.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Searching for an empty string succeeds at position 0, so without the first test a filter
    // such as "pdf," would pass every type.
    if (!item.empty() && type.find(item) != std::string::npos) return true;
    // Checked only after the item was tested, so the last item, which no comma follows, still
    // counts.
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

// Apart from "thumbs.db" the listed names must match exactly, case and the final carriage return
// of "Icon\r" included.
bool ishiddenfile(const std::string& name) {
  return (!name.empty() && name.front() == '.') || lowercased(name) == "thumbs.db" || name == "Icon\r" ||
         name == "mach_kernel" || name == "Synchronize! Volume ID";
}

std::string extensiontofiletype(const std::string& extension) {
  const std::string wanted = lowercased(extension);
  for (const KindRow& row : kKinds)
    if (row.extension == wanted) return std::string(row.type);
  return "????";
}

}  // namespace tav
