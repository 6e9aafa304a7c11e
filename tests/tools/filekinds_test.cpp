// File kinds: size units, type filters, hidden names and the extension table.
#include <gtest/gtest.h>

#include "tools/filekinds.h"

using namespace tav;

TEST(Sizestring, ShowsTheTruncatedValueInItsUnit) {
  // Units step by 1024 and the division truncates, so 2047 is still 1 KB. TB is the largest unit:
  // INT64_MAX / 2^40 gives 8388607. Negative sizes stay in bytes, and "B " keeps a trailing space.
  std::vector<std::pair<int64_t, std::string>> rows = {
      {0, "0 B "},
      {1023, "1023 B "},
      {1024, "1 KB"},
      {2047, "1 KB"},
      {1048575, "1023 KB"},
      {1048576, "1 MB"},
      {1073741823, "1023 MB"},
      {1073741824, "1 GB"},
      {1099511627775, "1023 GB"},
      {1099511627776, "1 TB"},
      {INT64_MAX, "8388607 TB"},
      {-1, "-1 B "},
      {INT64_MIN, std::to_string(INT64_MIN) + " B "},
  };
  for (const auto& [size, text] : rows) EXPECT_EQ(sizestring(size), text) << size;
}

TEST(Filetypeinlist, ItemsPassWhenTheyOccurInsideTheTypeIgnoringCase) {
  struct Row {
    std::string type, filter;
    bool passes;
  };
  // An empty filter passes everything, but an empty item between commas matches nothing, so ","
  // fails. Spaces count: "pdf " is found in "PDF ", " pdf" is not.
  std::vector<Row> rows = {
      {"TEXT", "", true},         {"TEXT", "text", true},  {"TEXT", "pdf ,TEX", true},
      {"TEXT", "t", true},        {"TEXT", "pdf", false},  {"TEXT", ",", false},
      {"PDF ", "pdf ", true},     {"PDF ", " pdf", false}, {"TEXT", "pdf,,xt", true},
      {"", "a", false},
  };
  for (const Row& row : rows) EXPECT_EQ(filetypeinlist(row.type, row.filter), row.passes) << row.type << " / " << row.filter;
}

TEST(Ishiddenfile, HidesDotNamesAndTheSystemsOwnFiles) {
  // Thumbs.db is matched in either case; Icon needs its trailing carriage return.
  for (const char* name : {".DS_Store", ".", "..", "Thumbs.DB", "thumbs.db", "Icon\r", "mach_kernel", "Synchronize! Volume ID"})
    EXPECT_TRUE(ishiddenfile(name)) << name;
  // The other system names must match case exactly, and a dot hides a name only at its front.
  for (const char* name : {"Icon", "MACH_KERNEL", "synchronize! volume id", "Brief.txt", "", "a.DS_Store"})
    EXPECT_FALSE(ishiddenfile(name)) << name;
}

TEST(Extensiontofiletype, LooksUpTheWholeExtensionIgnoringCase) {
  // Types are four characters, padded with spaces. "tx" and "txtx" catch a lookup that accepts
  // part of an entry; the extension comes without its dot.
  std::vector<std::pair<std::string, std::string>> rows = {
      {"PDF", "PDF "},  {"Pdf", "PDF "},  {"pdf", "PDF "},  {"jpeg", "JPEG"}, {"png", "PNGf"},
      {"TTF", "sfnt"},  {"dmg", "devi"},  {"qzfs", "VOLU"}, {"ovr", "TEXT"},  {"graphic", "GRPH"},
      {"tavo", "TAVO"}, {"database", "DATB"}, {"asm", "ASM "}, {"a65", "A65 "},
      {"md", "????"},   {"", "????"},     {"tx", "????"},   {"txtx", "????"}, {".txt", "????"},
  };
  for (const auto& [extension, type] : rows) EXPECT_EQ(extensiontofiletype(extension), type) << extension;
}
