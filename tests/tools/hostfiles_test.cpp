// Host files: text in UTF-8, UTF-16 and the Windows-1252 fallback, bytes, sizes, and
// atomic writes that keep the old file when they fail.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <iconv.h>
#include <linux/fs.h>
#include <sched.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/asuser.h"
#include "tests/disk_image.h"
#include "tests/file_size_limit.h"
#include "tests/lock_holder.h"

#include "tools/diag.h"
#include "tools/encodings.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tests/temp_folder.h"

using namespace tav;
using tav::testing::LockHolder;
namespace fs = std::filesystem;

namespace {

const std::string kData = TAVOLIA_TEST_DATA;

// One byte through the C library's converter; "" when it has no mapping.
std::string iconvbyte(const char* encoding, uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inleft = 1, outleft = sizeof out;
  size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return "";
  return std::string(out, static_cast<size_t>(outp - out));
}

// Splits UTF-8 into its characters (scalars).
std::vector<std::string> scalars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<uint8_t>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

bool startswith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class HostFiles : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    resethostfiles();
    dir = tav::testing::testFolder("tavolia-files").string() + "/";
  }
  void TearDown() override {
    for (auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) lockfile(entry.path().string(), false);
    fs::remove_all(dir);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
  }
  static std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the folder other than the given ones: leftover temporary files.
  std::vector<std::string> strays(const std::vector<std::string>& expected) {
    std::vector<std::string> out;
    for (auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
    }
    return out;
  }
};

}  // namespace

// A text that is no UTF-8 is read as Windows-1252, by both readers: every
// byte one character, as the C library reads it, and the five bytes
// Windows-1252 leaves unassigned the control characters of their numbers,
// so no byte is lost and a file of all 256 is 256 characters.
TEST_F(HostFiles, EveryByteOfATextThatIsNoUtf8ReadsAsWindows1252LikeTheCLibrary) {
  std::string bytes;
  for (int b = 0; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  const std::string path = write("all.txt", bytes);
  using Reader = std::string (*)(const std::string&, bool*);
  for (Reader read : {Reader{getstringfromfile}, Reader{getstringfromwindowsfile}}) {
    CaptureOutput out;
    const std::vector<std::string> text = scalars(read(path, nullptr));
    EXPECT_EQ(lastencoding(), "NSWindowsCP1252StringEncoding");
    EXPECT_EQ(out.lines().size(), 1u);
    ASSERT_EQ(text.size(), 256u);
    for (int b = 0; b <= 0xFF; ++b) {
      std::string expected = iconvbyte("CP1252", static_cast<uint8_t>(b));
      if (expected.empty()) expected = iconvbyte("ISO-8859-1", static_cast<uint8_t>(b));
      if (b == 0) expected = std::string(1, '\0');
      EXPECT_EQ(text[static_cast<size_t>(b)], expected) << std::hex << b;
    }
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
      std::string c;
      utf8append(c, static_cast<char32_t>(b));
      EXPECT_EQ(text[static_cast<size_t>(b)], c) << std::hex << b;
    }
    EXPECT_EQ(text[0x80], "\u20ac");
    EXPECT_EQ(text[0xA4], "\u00a4");
    EXPECT_EQ(text[0xFC], "\u00fc");
  }
}

TEST_F(HostFiles, TextThatIsNotUtf8FallsBackWithOneLine) {
  struct Row {
    std::string bytes, text;
  };
  std::vector<Row> rows = {
      {"H\xC4n", "H\u00C4n"},
      {"\xC0\xAF", "\u00C0\u00AF"},                  // overlong "/"
      {"\xED\xA0\x80", "\u00ED\u00A0\u20AC"},        // a surrogate
      {"ab\xE2\x82", "ab\u00E2\u201A"},              // cut short
      // ISO-8859-1 from another Linux program, and the Windows-1252 euro.
      {"Gr\xFC\xDF" "e aus K\xF6ln \xA4 \x80 \xE9t\xE9\n", "Gr\u00fc\u00dfe aus K\u00f6ln \u00a4 \u20ac \u00e9t\u00e9\n"},
      // A Windows text: € „ “ – … ’ and a byte Windows-1252 leaves unassigned.
      {"\x80 \x84x\x93 \x96 \x85 \x92 \x81", "\u20ac \u201Ex\u201C \u2013 \u2026 \u2019 \u0081"},
      // A UTF-8 mark before bytes that are no UTF-8 is no mark.
      {"\xEF\xBB\xBF\xFC", "\u00EF\u00BB\u00BF\u00FC"},
  };
  for (const Row& row : rows) {
    std::string path = write("t.txt", row.bytes);
    CaptureOutput out;
    bool marked = true;
    EXPECT_EQ(getstringfromfile(path, &marked), row.text);
    EXPECT_EQ(lastencoding(), "NSWindowsCP1252StringEncoding");
    EXPECT_FALSE(marked);
    EXPECT_EQ(getstringfromwindowsfile(path), row.text);
    EXPECT_EQ(lastencoding(), "NSWindowsCP1252StringEncoding");
    ASSERT_EQ(out.lines().size(), 2u);
    EXPECT_TRUE(startswith(out.lines()[0], "getstringfromfile: Error #")) << out.lines()[0];
    EXPECT_TRUE(startswith(out.lines()[1], "getstringfromwindowsfile: Error #")) << out.lines()[1];
  }
}

// The UTF-8 byte-order mark in front says how the file is written: every
// reader leaves it out and the path's readers say it was there. Anywhere
// else it is a character (U+FEFF), as is a second one behind it.
TEST_F(HostFiles, AUtf8ByteOrderMarkInFrontIsNoCharacter) {
  struct Row {
    const char* name;
    std::string bytes, text;
    bool marked;
  };
  const std::vector<Row> rows = {
      {"marked", "\xEF\xBB\xBF\xC3\xA4x\r\n", "\u00e4x\r\n", true},
      {"the mark alone", "\xEF\xBB\xBF", "", true},
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\uFEFFx", true},
      {"a mark inside", "x\xEF\xBB\xBF", "x\uFEFF", false},
      {"no mark", "\xC3\xA4x", "\u00e4x", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = write("m.txt", row.bytes);
    CaptureOutput out;
    bool marked = !row.marked;
    EXPECT_EQ(getstringfromfile(path, &marked), row.text);
    EXPECT_EQ(marked, row.marked);
    EXPECT_EQ(lastencoding(), "NSUTF8StringEncoding");
    marked = !row.marked;
    EXPECT_EQ(getstringfromwindowsfile(path, &marked), row.text);
    EXPECT_EQ(marked, row.marked);
    std::string held;
    EXPECT_EQ(getstringfromheldfile(HeldRegularFile(path), held), 0);
    EXPECT_EQ(held, row.text);
    EXPECT_EQ(decodefilehead(row.bytes), row.text);
    EXPECT_EQ(out.text(), "");
  }
}

// A file that begins with a UTF-16 byte-order mark is read as UTF-16, in
// either byte order, pairs of surrogates as one character; one that is not
// sound UTF-16 after its mark goes on to the single-byte fallback.
TEST_F(HostFiles, Utf16WithAByteOrderMarkIsReadAsSuch) {
  struct Row {
    std::string name, bytes, text, encoding;
  };
  const std::string le("\xFF\xFEG\0r\0\xFC\0\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0", 18);
  const std::string be("\xFE\xFF\0G\0r\0\xFC\x20\xAC\xD8\x3D\xDE\x00\0\r\0\n", 18);
  const std::vector<Row> rows = {
      {"little-endian", le, "Gr\u00fc\u20ac\U0001F600\r\n", "NSUTF16StringEncoding"},
      {"big-endian", be, "Gr\u00fc\u20ac\U0001F600\r\n", "NSUTF16StringEncoding"},
      {"the mark alone", "\xFF\xFE", "", "NSUTF16StringEncoding"},
      {"without a mark it is UTF-8", std::string("G\0r\0", 4), std::string("G\0r\0", 4), "NSUTF8StringEncoding"},
      // Not sound UTF-16: read as Windows-1252, byte for byte.
      {"half a unit", std::string("\xFF\xFEG\0r", 5), "", ""},
      {"a low surrogate alone", std::string("\xFF\xFE\x00\xDCG\0", 6), "", ""},
      {"a high surrogate at the end", std::string("\xFE\xFF\xD8\x3D", 4), "", ""},
      {"a high surrogate before a letter", std::string("\xFE\xFF\xD8\x3D\0G", 6), "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = write("u.txt", row.bytes);
    CaptureOutput out;
    const bool fallback = row.encoding.empty();
    EXPECT_EQ(getstringfromfile(path), fallback ? windows1252toutf8(row.bytes) : row.text);
    EXPECT_EQ(lastencoding(), fallback ? "NSWindowsCP1252StringEncoding" : row.encoding);
    EXPECT_EQ(out.lines().size(), fallback ? 1u : 0u);
    EXPECT_EQ(getstringfromwindowsfile(path), fallback ? windows1252toutf8(row.bytes) : row.text);
    EXPECT_EQ(lastencoding(), fallback ? "NSWindowsCP1252StringEncoding" : row.encoding);
  }
}

// A held file is decoded as getstringfromfile decodes a path, but a text
// that is no UTF-8 is read as Windows-1252 without a line: a raw program
// file is no error.
TEST_F(HostFiles, HeldFileThatIsNoUtf8IsReadWithoutALine) {
  const std::string bytes("\x00\xFF\xC4n\x01", 5);
  const HeldRegularFile held(write("raw.bin", bytes));
  CaptureOutput out;
  std::string text;
  EXPECT_EQ(getstringfromheldfile(held, text), 0);
  EXPECT_EQ(text, std::string("\0\u00FF\u00C4n\x01", 7));
  EXPECT_EQ(lastencoding(), "NSWindowsCP1252StringEncoding");
  EXPECT_EQ(out.lines(), std::vector<std::string>{});
}

// The head of a longer file is decoded as the whole file would be, less a
// character its end cuts off; a byte that is no part of a cut character
// still makes it the single-byte text.
TEST_F(HostFiles, FileHeadLeavesOutOnlyACharacterCutAtTheEnd) {
  struct Row {
    const char* name;
    std::string bytes, text;
  };
  const std::vector<Row> rows = {
      {"whole UTF-8", "ab\xC3\xA4", "ab\u00e4"},
      {"UTF-8 cut after a lead byte", "ab\xC3", "ab"},
      {"UTF-8 cut after three of four bytes", "a\xF0\x9F\x98", "a"},
      {"UTF-16 cut inside a unit", std::string("\xFF\xFEG\0r", 5), "G"},
      {"UTF-16 cut after a high surrogate", std::string("\xFE\xFF\0G\xD8\x3D", 6), "G"},
      {"UTF-16 cut inside a low surrogate", std::string("\xFF\xFEG\0\x3D\xD8\x00", 7), "G"},
      {"whole UTF-16", std::string("\xFF\xFEG\0\x3D\xD8\x00\xDE", 8), "G\U0001F600"},
      {"Windows-1252 near the end", "H\xC4n", "H\u00c4n"},
      {"a continuation byte alone", "ab\x80", "ab\u20ac"},
      {"UTF-8 behind its mark", "\xEF\xBB\xBF" "ab\xC3", "ab"},
      {"a mark cut short", "\xEF\xBB", ""},
  };
  getstringfromfile(write("u.txt", "u"));
  for (const Row& row : rows) EXPECT_EQ(decodefilehead(row.bytes), row.text) << row.name;
  // Only the reading of a whole file says which encoding it took.
  EXPECT_EQ(lastencoding(), "NSUTF8StringEncoding");
}

TEST_F(HostFiles, ValidUtf8ReadsUnchangedWithoutALine) {
  const std::string path = kData + "/utf8-astral.txt";
  CaptureOutput out;
  std::string text = getstringfromfile(path);
  EXPECT_EQ(text, "Grüße aus Tavolia: 😀 𝄞 € ✓\r\nZweite Zeile\n");
  EXPECT_EQ(lastencoding(), "NSUTF8StringEncoding");
  EXPECT_EQ(getstringfromwindowsfile(path), text);
  EXPECT_EQ(out.text(), "");
}

TEST_F(HostFiles, AMissingFileCostsItsLinesAndGivesEmptyResults) {
  const std::string path = dir + "missing.txt";
  CaptureOutput out;
  EXPECT_EQ(getstringfromfile(path), "");
  EXPECT_EQ(lastencoding(), "Error: Unknown Encoding");
  EXPECT_EQ(out.lines().size(), 2u);
  out.clear();
  EXPECT_TRUE(getbinaryfromfile(path).empty());
  EXPECT_TRUE(gettextfromfile(path).empty());
  EXPECT_EQ(filesize(path), -1);
  std::vector<std::string> lines = out.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(startswith(lines[0], "getbinaryfromfile: Error #2: ")) << lines[0];
  EXPECT_TRUE(startswith(lines[1], "gettextfromfile: Error #2: ")) << lines[1];
  EXPECT_TRUE(startswith(lines[2], "filesize: Error #2: ")) << lines[2];
  // An empty file is no failure: empty results, no line.
  out.clear();
  std::string empty = write("empty", "");
  EXPECT_TRUE(getbinaryfromfile(empty).empty());
  EXPECT_EQ(getstringfromfile(empty), "");
  EXPECT_EQ(lastencoding(), "NSUTF8StringEncoding");
  EXPECT_EQ(filesize(empty), 0);
  EXPECT_EQ(out.text(), "");
}

TEST_F(HostFiles, BytesRoundTripExactly) {
  std::vector<uint8_t> all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  const std::string path = dir + "all.bin";
  EXPECT_EQ(setbinarytofile(path, all), 0);
  EXPECT_EQ(getbinaryfromfile(path), all);
  EXPECT_EQ(gettextfromfile(path).Elements, std::string(all.begin(), all.end()));
  EXPECT_EQ(filesize(path), 256);
  EXPECT_EQ(setbinarytofile(path, {}), 0);
  EXPECT_EQ(filesize(path), 0);
}

// A pipe has no size to read into at once: its bytes arrive in pieces,
// however many, until the writer closes it.
TEST_F(HostFiles, APipeIsReadWholeInPieces) {
  const std::string fifo = dir + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string sent;
  for (int i = 0; sent.size() < 300000; ++i) sent += std::to_string(i) + '\r';
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << sent; });
  const Text got = gettextfromfile(fifo);
  writer.join();
  EXPECT_EQ(got.Elements, sent);
}

// A held file with a limit: a larger regular file is kTooLarge from its size
// alone (sparse files, no disk), and the held readers never take more than
// the limit, not of a file that grew since it was held, nor of one whose size
// says nothing (read in pieces).
TEST_F(HostFiles, HeldFilesAreBoundedBeforeAndWhileTheyAreRead) {
  struct Row {
    std::uintmax_t size;
    std::uintmax_t limit;
    HeldRegularFile::Kind kind;
  };
  const std::vector<Row> rows = {
      {10, 16, HeldRegularFile::kRegular},
      {16, 16, HeldRegularFile::kRegular},
      {17, 16, HeldRegularFile::kTooLarge},
      {kSourceFileLimit, kSourceFileLimit, HeldRegularFile::kRegular},
      {kSourceFileLimit + 1, kSourceFileLimit, HeldRegularFile::kTooLarge},
      {std::uintmax_t{3} << 30, kSourceFileLimit, HeldRegularFile::kTooLarge},
      {std::uintmax_t{3} << 30, UINTMAX_MAX, HeldRegularFile::kRegular},
  };
  const std::string path = write("sparse", "");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.size) + " bytes, limit " + std::to_string(r.limit));
    if (::truncate(path.c_str(), static_cast<off_t>(r.size)) != 0)
      GTEST_SKIP() << "the temporary folder takes no file of " << r.size << " bytes";
    const HeldRegularFile held(path, r.limit);
    EXPECT_EQ(held.Status, r.kind);
    EXPECT_EQ(held.Size, r.size);
    EXPECT_EQ(held.Path.empty(), r.kind != HeldRegularFile::kRegular);
  }
  CaptureOutput out;
  const std::string small = write("small", "0123456789");
  {
    const HeldRegularFile held(small, 16);
    ASSERT_EQ(held.Status, HeldRegularFile::kRegular);
    Text text;
    std::string string;
    EXPECT_EQ(gettextfromheldfile(held, text), 0);
    EXPECT_EQ(text.Elements, "0123456789");
    EXPECT_EQ(getstringfromheldfile(held, string), 0);
    EXPECT_EQ(string, "0123456789");
    std::ofstream(small, std::ios::app) << "ABCDEF";  // 16: still within
    EXPECT_EQ(gettextfromheldfile(held, text), 0);
    EXPECT_EQ(text.Elements, "0123456789ABCDEF");
    std::ofstream(small, std::ios::app) << "G";       // 17: grew past it
    EXPECT_EQ(out.text(), "");
    // An error, never the text of an empty file; one line each, naming the
    // file as it was held by.
    EXPECT_EQ(gettextfromheldfile(held, text), EFBIG);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(getstringfromheldfile(held, string), EFBIG);
    EXPECT_EQ(string, "");
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"gettextfromheldfile: Error #" + hosterrordescription(EFBIG, small),
                                                     "getstringfromheldfile: Error #" + hosterrordescription(EFBIG, small)}));
  }
  // The kernel's files say size 0 and are read in pieces, up to the limit.
  const HeldRegularFile status("/proc/self/status", 16);
  ASSERT_EQ(status.Status, HeldRegularFile::kRegular);
  ASSERT_EQ(status.Size, 0u);
  Text text;
  EXPECT_EQ(gettextfromheldfile(status, text), EFBIG);
  EXPECT_TRUE(text.empty());
  const HeldRegularFile whole("/proc/self/status", 65536);
  EXPECT_EQ(gettextfromheldfile(whole, text), 0);
  EXPECT_TRUE(text.Elements.starts_with("Name:"));
}

// Whether a held file holds given bytes, asked in pieces: only the very
// bytes, across the pieces' bounds, and never a file that cannot be read.
TEST_F(HostFiles, AHeldFileHoldsOnlyItsVeryBytes) {
  std::string bytes;
  for (int i = 0; bytes.size() < 200000; ++i) bytes += std::to_string(i) + '\r';
  const std::string path = write("source.asm", bytes);
  const HeldRegularFile held(path, kSourceFileLimit);
  ASSERT_EQ(held.Status, HeldRegularFile::kRegular);
  std::string changedLate = bytes;
  changedLate[150000] ^= 1;  // in the third piece
  const struct {
    const char* what;
    std::string asked;
    bool holds;
  } rows[] = {
      {"the same bytes", bytes, true},
      {"one byte other in a later piece", changedLate, false},
      {"one byte fewer", bytes.substr(0, bytes.size() - 1), false},
      {"one byte more", bytes + "x", false},
      {"nothing", "", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(heldfileholds(held, r.asked), r.holds);
  }
  const std::string empty = write("empty.asm", "");
  EXPECT_TRUE(heldfileholds(HeldRegularFile(empty), ""));
  EXPECT_FALSE(heldfileholds(HeldRegularFile(dir + "missing.asm"), ""));
}

// Holding a file needs no read permission: a file its reader may not read
// is found, and reading it is an error naming the file (never empty text),
// as is reading what is not held as a regular file.
TEST_F(HostFiles, AHeldFileThatMayNotBeReadIsAnError) {
  const std::string secret = write("secret.asm", "LDA #$42\r");
  const std::string empty = write("empty.asm", "");
  ::chmod(secret.c_str(), 0);
  EXPECT_EQ(tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
              std::string bad;
              CaptureOutput out;
              const HeldRegularFile held(secret, kSourceFileLimit);
              if (held.Status != HeldRegularFile::kRegular) return "not held";
              Text text("old");
              std::string string = "old";
              if (gettextfromheldfile(held, text) != EACCES || !text.empty()) bad += "text read; ";
              if (getstringfromheldfile(held, string) != EACCES || !string.empty()) bad += "string read; ";
              const std::vector<std::string> said = {
                  "gettextfromheldfile: Error #" + hosterrordescription(EACCES, secret),
                  "getstringfromheldfile: Error #" + hosterrordescription(EACCES, secret)};
              if (out.lines() != said) bad += "said: " + out.text();
              // An empty file is read as empty, without a line.
              out.clear();
              const HeldRegularFile none(empty, kSourceFileLimit);
              if (gettextfromheldfile(none, text) != 0 || getstringfromheldfile(none, string) != 0 || !out.text().empty())
                bad += "the empty file: " + out.text();
              // Not held as a regular file: nothing to read.
              const HeldRegularFile missing(dir + "missing.asm", kSourceFileLimit);
              if (gettextfromheldfile(missing, text) != ENOENT) bad += "the missing file was read; ";
              return bad;
            }),
            "");
}

TEST_F(HostFiles, WritesReplaceTheFileAndKeepItsPermissionBits) {
  const std::string path = write("Brief.txt", "alter Inhalt, länger als der neue");
  ::chmod(path.c_str(), 0640);
  EXPECT_EQ(setstringtofile(path, "neu"), 0);
  EXPECT_EQ(content(path), "neu");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(setstringtofile(path, ""), 0);  // empties it
  EXPECT_EQ(content(path), "");
  EXPECT_EQ(setstringtofile(dir + "new.txt", "ä"), 0);  // creates it
  EXPECT_EQ(content(dir + "new.txt"), "ä");
  // A link is written through and stays a link.
  fs::create_symlink(path, dir + "link");
  EXPECT_EQ(setstringtofile(dir + "link", "über den Link"), 0);
  EXPECT_TRUE(fs::is_symlink(dir + "link"));
  EXPECT_EQ(content(path), "über den Link");
  EXPECT_EQ(strays({"Brief.txt", "new.txt", "link"}), std::vector<std::string>{});
}

TEST_F(HostFiles, AFailedWriteSaysSoAndLeavesTheOldFile) {
  CaptureOutput out;
  EXPECT_NE(setstringtofile(dir + "no/such/folder.txt", "x"), 0);
  EXPECT_NE(setbinarytofile(dir + "no/such/folder.bin", {1}), 0);
  fs::create_directory(dir + "folder");
  EXPECT_NE(setstringtofile(dir + "folder", "x"), 0);
  std::vector<std::string> lines = out.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(startswith(lines[0], "setstringtofile: Error #2: ")) << lines[0];
  EXPECT_TRUE(startswith(lines[1], "setbinarytofile: Error #2: ")) << lines[1];
  EXPECT_TRUE(startswith(lines[2], "setstringtofile: Error #")) << lines[2];
  EXPECT_TRUE(fs::is_directory(dir + "folder"));

  // A locked document cannot be replaced: the old text stays whole.
  const std::string doc = write("doc.txt", "das alte Dokument");
  out.clear();
  if (lockfile(doc, true) != 1) GTEST_SKIP() << "no immutable flag here";
  EXPECT_NE(setstringtofile(doc, "neu"), 0);
  EXPECT_EQ(content(doc), "das alte Dokument");
  EXPECT_EQ(out.lines().size(), 1u);
  EXPECT_EQ(strays({"doc.txt", "folder"}), std::vector<std::string>{});
}

namespace {

// Sets or clears the immutable flag of a folder (lockfile takes files only).
bool lockfolder(const std::string& path, bool lock) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

TEST_F(HostFiles, AWritableFileInAFolderWeMayNotWriteIsSavedInPlace) {
  const std::string folder = dir + "readonly/";
  fs::create_directory(folder);
  const std::string path = folder + "Brief.txt";
  std::ofstream(path) << "alter Inhalt";
  ::chmod(path.c_str(), 0640);
  // Root may write any folder the permission bits forbid; the immutable flag
  // holds for root too.
  ::chmod(folder.c_str(), 0555);
  if (::geteuid() == 0 && !lockfolder(folder, true)) GTEST_SKIP() << "no immutable flag here";
  CaptureOutput out;
  EXPECT_EQ(setstringtofile(path, "neu"), 0);
  EXPECT_NE(setstringtofile(folder + "new.txt", "x"), 0);  // a new file needs the folder
  lockfolder(folder, false);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(content(path), "neu");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(out.lines().size(), 1u);
  EXPECT_FALSE(fs::exists(folder + "new.txt"));
}

TEST_F(HostFiles, PipesDevicesAndHardLinksAreWrittenInPlace) {
  // A link to a pipe: what is written reaches whoever reads the pipe, and
  // link and pipe stay what they were.
  const std::string fifo = dir + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, dir + "to-pipe");
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(setstringtofile(dir + "to-pipe", "durch die Röhre"), 0);
  char buf[64] = {};
  ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(n, 0))), "durch die Röhre");
  EXPECT_TRUE(fs::is_symlink(dir + "to-pipe"));
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A pipe nobody reads is an error, not a wait.
  CaptureOutput out;
  EXPECT_NE(setstringtofile(fifo, "x"), 0);
  EXPECT_EQ(out.lines().size(), 1u);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // Hard links keep sharing one file.
  const std::string first = write("eins", "alt");
  fs::create_hard_link(first, dir + "zwei");
  EXPECT_EQ(setstringtofile(dir + "zwei", "neu"), 0);
  EXPECT_EQ(content(first), "neu");
  EXPECT_EQ(fs::hard_link_count(first), 2u);

  EXPECT_EQ(strays({"pipe", "to-pipe", "eins", "zwei"}), std::vector<std::string>{});

  // A device stays a device: a null device of our own, so that a fault
  // cannot replace the system's.
  if (::mknod((dir + "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) GTEST_SKIP() << "no devices here";
  EXPECT_EQ(setstringtofile(dir + "null", "weg"), 0);
  EXPECT_TRUE(fs::is_character_file(dir + "null"));
}

// Writers told not to follow links refuse a link at the path, whatever it
// names, and create new files without one: the way for paths checked to lie
// inside a folder, where a link put in place later must lead nowhere.
TEST_F(HostFiles, WritersThatFollowNoLinkRefuseThem) {
  const std::string target = write("target", "alt");
  fs::create_symlink(target, dir + "to-file");
  fs::create_symlink(dir + "nothing", dir + "to-nothing");
  CaptureOutput out;
  for (const std::string& link : std::vector<std::string>{"to-file", "to-nothing"}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(setstringtofile(dir + link, "neu", WriteMode::NoLinks), ELOOP);
    EXPECT_EQ(setbinarytofile(dir + link, {'n'}, WriteMode::NoLinks), ELOOP);
    EXPECT_EQ(createnewfile(dir + link), EEXIST);
    EXPECT_TRUE(fs::is_symlink(dir + link));
  }
  EXPECT_EQ(content(target), "alt");
  EXPECT_FALSE(fs::exists(dir + "nothing"));
  EXPECT_EQ(out.lines().size(), 6u);
  // Files without links are written as ever; a new one is created empty once.
  EXPECT_EQ(setstringtofile(target, "neu", WriteMode::NoLinks), 0);
  EXPECT_EQ(content(target), "neu");
  EXPECT_EQ(createnewfile(dir + "neu"), 0);
  EXPECT_TRUE(fs::is_regular_file(dir + "neu"));
  EXPECT_EQ(createnewfile(dir + "neu"), EEXIST);
  EXPECT_EQ(strays({"target", "to-file", "to-nothing", "neu"}), std::vector<std::string>{});
}

// What each writer does with a pipe that has a reader, a hard-linked file
// and a locked one at the path: the person's writers and the place a person
// picked write into the pipe; a program's save replaces it by a new file;
// a program's write-back refuses it. Regular files are written by all, a
// program's save gives a hard-linked name a file of its own while the
// others keep writing the shared one, and a locked file stays whole.
TEST_F(HostFiles, WriteModesAndWhatStandsAtThePath) {
  struct Row {
    WriteMode mode;
    const char* name;
    int64_t pipeResult;
    bool pipeReceives;
    bool pipeStays;
    bool linksShared;
  };
  const std::vector<Row> rows = {
      {WriteMode::FollowLinks, "FollowLinks", 0, true, true, true},
      {WriteMode::NoLinks, "NoLinks", 0, true, true, true},
      {WriteMode::ReplaceNodes, "ReplaceNodes", 0, false, false, false},
      {WriteMode::RegularOnly, "RegularOnly", EINVAL, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string pipe = dir + "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    CaptureOutput out;
    EXPECT_EQ(setstringtofile(pipe, "neu", r.mode), r.pipeResult);
    char buf[16];
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    EXPECT_EQ(n > 0, r.pipeReceives);
    EXPECT_EQ(fs::is_fifo(pipe), r.pipeStays);
    // Only a regular file is read back: a pipe still standing there would
    // block the read instead of failing the row.
    if (!r.pipeStays && fs::is_regular_file(pipe)) {
      EXPECT_EQ(content(pipe), "neu");
    }
    fs::remove(pipe);

    const std::string first = write("eins", "alter Inhalt");
    fs::create_hard_link(first, dir + "zwei");
    EXPECT_EQ(setstringtofile(dir + "zwei", "neu", r.mode), 0);
    EXPECT_EQ(content(dir + "zwei"), "neu");
    EXPECT_EQ(content(first), r.linksShared ? "neu" : "alter Inhalt");
    EXPECT_EQ(fs::hard_link_count(first), r.linksShared ? 2u : 1u);
    const std::string single = write("single", "alt");
    EXPECT_EQ(setstringtofile(single, "neu", r.mode), 0);
    EXPECT_EQ(content(single), "neu");
    const std::string locked = write("locked", "alt");
    fs::permissions(locked, fs::perms(0444));
    EXPECT_EQ(setstringtofile(locked, "neu", r.mode), EACCES);
    EXPECT_EQ(content(locked), "alt");
    EXPECT_EQ(strays({"eins", "zwei", "single", "locked"}), std::vector<std::string>{});
    for (const char* name : {"eins", "zwei", "single", "locked"}) fs::remove(dir + name);
  }
}

TEST(Latin1, EachByteItsOwnCharacter) {
  EXPECT_EQ(latin1toutf8("\xC4\xFF"), "Äÿ");
}

namespace {

using tav::testing::inLimitedChild;
using tav::testing::setFileSizeLimit;

std::string fileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Every writer, wherever it must write in place or cannot make its
// temporary file, runs out of room part-way (a file-size limit gives the
// same short write as a full disk) without losing a byte of the old file,
// and writes the new content once room is made. A program's save gives a
// hard-linked name a file of its own; the other writers keep the link
// shared. Run as an ordinary user, whom a folder's permission bits stop.
TEST_F(HostFiles, AWriteThatRunsOutOfRoomKeepsTheOldFile) {
  struct Place {
    const char* name;
    bool hardLinked;
    bool folderShut;  // no temporary file can be made beside the file
  };
  struct Writer {
    const char* name;
    WriteMode mode;
    bool linksShared;
  };
  const std::vector<Place> places = {
      {"single link", false, false}, {"hard-linked", true, false}, {"shut folder", false, true},
      {"hard-linked in a shut folder", true, true}};
  const std::vector<Writer> writers = {{"person's save", WriteMode::FollowLinks, true},
                                       {"program's save", WriteMode::ReplaceNodes, false},
                                       {"write-back", WriteMode::RegularOnly, true}};
  const std::string before(4096, 'A');
  std::string after(10000, 'N');
  after.back() = 'E';
  constexpr rlim_t kRoom = 6000;  // above the old file, below the new one
  std::vector<std::string> rows;
  for (std::size_t p = 0; p < places.size(); ++p)
    for (std::size_t w = 0; w < writers.size(); ++w) {
      const std::string folder = dir + "row" + std::to_string(p) + std::to_string(w) + "/";
      fs::create_directory(folder);
      std::ofstream(folder + "doc", std::ios::binary) << before;
      if (places[p].hardLinked) fs::create_hard_link(folder + "doc", folder + "other");
      rows.push_back(folder);
    }
  const std::string failures = tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
    std::string wrong;
    std::size_t row = 0;
    for (const Place& place : places)
      for (const Writer& writer : writers) {
        const std::string folder = rows[row++];
        const std::string what = std::string(place.name) + ", " + writer.name + ": ";
        const std::string doc = folder + "doc";
        if (place.folderShut) ::chmod(folder.c_str(), 0555);
        wrong += inLimitedChild([&]() -> std::string {
          std::string bad;
          CaptureOutput out;
          if (!setFileSizeLimit(kRoom)) return what + "no file-size limit\n";
          if (setstringtofile(doc, after, writer.mode) == 0) bad += what + "the write did not fail\n";
          if (fileContent(doc) != before) bad += what + "the old file changed\n";
          if (place.hardLinked && fileContent(folder + "other") != before) bad += what + "the other link changed\n";
          if (out.lines().size() != 1) bad += what + "not one line\n";
          // Room is made: the limit lifted, the folder opened.
          if (!setFileSizeLimit(RLIM_INFINITY)) return bad + what + "the limit stays\n";
          ::chmod(folder.c_str(), 0755);
          if (setstringtofile(doc, after, writer.mode) != 0) bad += what + "the retry failed\n";
          if (fileContent(doc) != after) bad += what + "the retry wrote something else\n";
          if (place.hardLinked &&
              fileContent(folder + "other") != (writer.linksShared ? after : before))
            bad += what + "the other link holds the wrong content\n";
          std::size_t names = 0;
          for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++names;
          if (names != (place.hardLinked ? 2u : 1u)) bad += what + "a temporary file was left\n";
          return bad;
        });
        ::chmod(folder.c_str(), 0755);
      }
    return wrong;
  });
  EXPECT_EQ(failures, "");
}

// A file-size limit below the new size refuses the write before an old
// byte is touched, also where the new content is no longer than the old
// one (the kernel refuses a write past the limit inside the old file too):
// a 20,000-byte file, hard-linked or not, stays whole under a 4,096-byte
// limit for every writer, and new sizes up to the limit are written. The
// same writes with SIGXFSZ at its default are refused without the signal
// that would end the process. Run as an ordinary user.
TEST_F(HostFiles, AFileSizeLimitBelowTheNewSizeCostsNoOldByte) {
  struct Writer {
    const char* name;
    WriteMode mode;
    bool linksShared;
  };
  const std::vector<Writer> writers = {{"person's save", WriteMode::FollowLinks, true},
                                       {"place picked", WriteMode::NoLinks, true},
                                       {"program's save", WriteMode::ReplaceNodes, false},
                                       {"write-back", WriteMode::RegularOnly, true}};
  constexpr rlim_t kLimit = 4096;
  // At the limit and one below it fits; one past it, below, at and above
  // the old size does not.
  const std::vector<std::size_t> sizes = {4095, 4096, 4097, 7000, 20000, 30000};
  const std::string before(20000, 'A');
  std::vector<std::string> rows;
  for (bool hardLinked : {true, false})
    for (std::size_t w = 0; w < writers.size(); ++w) {
      const std::string folder = dir + (hardLinked ? "linked" : "single") + std::to_string(w) + "/";
      fs::create_directory(folder);
      rows.push_back(folder);
    }
  const std::string failures = tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
    std::string wrong;
    std::size_t row = 0;
    for (bool hardLinked : {true, false})
      for (const Writer& writer : writers) {
        const std::string folder = rows[row++];
        const std::string doc = folder + "doc";
        const std::string other = folder + "other";
        wrong += inLimitedChild([&]() -> std::string {
          std::string bad;
          for (std::size_t size : sizes) {
            const std::string what = std::string(hardLinked ? "hard-linked, " : "single link, ") + writer.name +
                                     ", " + std::to_string(size) + " bytes: ";
            std::ofstream(doc, std::ios::binary | std::ios::trunc) << before;
            fs::remove(other);
            if (hardLinked) fs::create_hard_link(doc, other);
            std::string after(size, 'N');
            after.back() = 'E';
            if (!setFileSizeLimit(kLimit)) return what + "no file-size limit\n";
            CaptureOutput out;
            const int64_t result = setstringtofile(doc, after, writer.mode);
            const WriteOutcome outcome = lastwriteoutcome();
            if (!setFileSizeLimit(RLIM_INFINITY)) return bad + what + "the limit stays\n";
            if (size <= kLimit) {
              if (result != 0) bad += what + "failed with " + std::to_string(result) + "\n";
              if (fileContent(doc) != after) bad += what + "wrote something else\n";
              if (hardLinked && fileContent(other) != (writer.linksShared ? after : before))
                bad += what + "the other link holds the wrong content\n";
            } else {
              if (result != EFBIG) bad += what + "gave " + std::to_string(result) + ", not EFBIG\n";
              if (outcome.Partial) bad += what + "says it wrote in part\n";
              if (fileContent(doc) != before) bad += what + "the old file changed\n";
              if (hardLinked && fileContent(other) != before) bad += what + "the other link changed\n";
              if (out.lines().size() != 1) bad += what + "not one line\n";
            }
            std::size_t names = 0;
            for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++names;
            if (names != (hardLinked ? 2u : 1u)) bad += what + "a temporary file was left\n";
          }
          return bad;
        });
        // SIGXFSZ as a program gets it: a write past the limit would end
        // the child.
        wrong += tav::testing::inChild([&]() -> std::string {
                   CaptureOutput out;
                   if (!setFileSizeLimit(kLimit)) return std::string("no file-size limit\n");
                   return setstringtofile(doc, std::string(7000, 'N'), writer.mode) == EFBIG &&
                                  fileContent(doc) == before
                              ? ""
                              : std::string(writer.name) + ": not refused at once\n";
                 }).Report;
      }
    return wrong;
  });
  EXPECT_EQ(failures, "");
}

namespace {

// A save's temporary file in `folder` with `content`, made and locked the
// way a save does, by a process that then dies: what a killed save leaves.
std::string deadTemporary(const std::string& folder, const std::string& name, const std::string& content) {
  const std::string path = folder + name;
  const tav::testing::ChildOutcome made = tav::testing::inChild([&]() -> std::string {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return "could not make " + path;
    return ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) ? "" : "short write";
  });
  return made.Finished ? made.Report : "the child that makes " + path + " failed: " + made.Report;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A save by rename removes the temporary files that saves which died left
// in its folder (locked by them while they ran), for every writer, and
// leaves alone a temporary file whose lock a running save holds and
// everything that is not one of ours: other names, a link, a folder, a
// pipe, a hard-linked file. Run as an ordinary user.
TEST_F(HostFiles, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
  const std::vector<std::pair<const char*, WriteMode>> writers = {{"person's save", WriteMode::FollowLinks},
                                                                   {"place picked", WriteMode::NoLinks},
                                                                   {"program's save", WriteMode::ReplaceNodes},
                                                                   {"write-back", WriteMode::RegularOnly}};
  const std::string failures = tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
    std::string bad;
    for (const auto& [name, mode] : writers) {
      const std::string what = std::string(name) + ": ";
      const std::string folder = dir + "w" + std::to_string(static_cast<int>(mode)) + "/";
      fs::create_directory(folder);
      std::ofstream(folder + "doc") << "alt";
      // Not ours: names near the pattern, and things of the pattern's name
      // that no save of ours makes.
      const std::vector<std::string> plain = {".tavolia-save-", ".tavolia-save-12a", ".tavolia-save-1234567890123",
                                              "tavolia-save-1", "x.tavolia-save-1", "held-target"};
      for (const std::string& file : plain) std::ofstream(folder + file) << "keep";
      std::vector<std::string> kept = plain;
      kept.insert(kept.end(), {".tavolia-save-5", ".tavolia-save-6", ".tavolia-save-7", ".tavolia-save-70",
                               ".tavolia-save-8"});
      fs::create_symlink(folder + "held-target", folder + ".tavolia-save-5");  // a link
      fs::create_directory(folder + ".tavolia-save-6");                        // a folder
      fs::create_hard_link(folder + "held-target", folder + ".tavolia-save-7");
      fs::create_hard_link(folder + "held-target", folder + ".tavolia-save-70");
      if (::mkfifo((folder + ".tavolia-save-8").c_str(), 0600) != 0) return what + "no pipe";
      // Two dead saves' files, and one of a save that is still running.
      for (const char* dead : {".tavolia-save-1", ".tavolia-save-999999999999"})
        if (std::string made = deadTemporary(folder, dead, std::string(100000, 'x')); !made.empty())
          return what + made;
      LockHolder running(folder + ".tavolia-save-42");
      if (!running.locked()) return what + "the running save's lock was not taken";
      if (setstringtofile(folder + "doc", "neu", mode) != 0) bad += what + "the save failed\n";
      if (fileContent(folder + "doc") != "neu") bad += what + "the save wrote something else\n";
      std::vector<std::string> expected = kept;
      expected.push_back(".tavolia-save-42");
      expected.push_back("doc");
      std::sort(expected.begin(), expected.end());
      if (namesIn(folder) != expected) {
        bad += what + "the folder holds";
        for (const std::string& n : namesIn(folder)) bad += " " + n;
        bad += "\n";
      }
      if (fileContent(folder + "held-target") != "keep") bad += what + "a link's file changed\n";
      // Once that save is gone too, its file goes with the next save.
      running.letGo();
      if (setstringtofile(folder + "doc", "neuer", mode) != 0) bad += what + "the second save failed\n";
      if (fs::exists(folder + ".tavolia-save-42")) bad += what + "the released file stayed\n";
      if (!fs::is_symlink(folder + ".tavolia-save-5") || !fs::is_fifo(folder + ".tavolia-save-8"))
        bad += what + "the second save removed what is not ours\n";
    }
    return bad;
  });
  EXPECT_EQ(failures, "");
}

namespace {

// Whether another process's lock is still on the folder: no exclusive lock
// can be had beside it.
bool lockedElsewhere(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (fd >= 0) ::close(fd);
  return held;
}

}  // namespace

// Saves take no lock on their folder and wait for none: while another
// process holds the folder, shared or exclusive, for as long as it likes,
// a save and a write-back are done at once, the save's sweep still removes
// what a killed save left, and the other lock stays as it was. Each save
// runs in a child whose deadline only guards against a hang (a save that
// waited would wait for as long as the lock is held, here for ever).
TEST_F(HostFiles, ALockOnTheFolderNeitherStopsNorDelaysASave) {
  const std::string doc = write("doc", "alt");
  for (const int kind : {LOCK_EX, LOCK_SH})
    for (const bool writeBack : {false, true}) {
      SCOPED_TRACE(std::string(kind == LOCK_EX ? "exclusive" : "shared") + (writeBack ? ", write-back" : ", save"));
      ASSERT_EQ(deadTemporary(dir, ".tavolia-save-77", "a killed save's"), "");
      LockHolder other(dir, O_RDONLY | O_DIRECTORY, kind);
      ASSERT_TRUE(other.locked());
      const tav::testing::ChildOutcome saved = tav::testing::inChild(
          [&]() -> std::string {
            CaptureOutput quiet;
            if (!writeBack) return setstringtofile(doc, "neu") == 0 ? "" : "the save failed";
            Text text;
            OpenedFile opened;
            if (readandholdfile(doc, text, opened) != 0) return "not read";
            const std::vector<uint8_t> bytes = {'n', 'e', 'u'};
            return setbinarytoopenedfile(doc, bytes, opened) == 0 ? "" : "the write-back failed";
          },
          std::chrono::seconds(20));
      EXPECT_TRUE(saved.Finished && saved.Report.empty()) << saved.Report;
      EXPECT_EQ(content(doc), "neu");
      EXPECT_EQ(namesIn(dir), std::vector<std::string>({"doc"}));
      EXPECT_TRUE(lockedElsewhere(dir)) << "the other process's lock is gone";
      std::ofstream(doc) << "alt";
    }
}

// A write-back's new file waits at its exchange name, ".tavolia-swap-" with
// its own inode number, for the exchange that puts it at the name; what
// comes out of the exchange stands there then, with another number. The
// sweep removes a file there only when the number is its own and no
// running save holds it: a killed write-back's new file, never a file that
// came out of an exchange, however unlocked and whoever's. Names near the
// pattern stay. Run as an ordinary user.
TEST_F(HostFiles, AtAnExchangeNameTheSweepTakesOnlyAWriteBacksOwnFile) {
  const std::string failures = tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
    std::string bad;
    std::ofstream(dir + "doc") << "alt";
    // Made by a process that dies, then given the name its number says.
    auto deadAt = [&](const std::string& made, const std::function<std::string(ino_t)>& name) {
      if (std::string e = deadTemporary(dir, made, "x"); !e.empty()) return e;
      struct stat st;
      if (::stat((dir + made).c_str(), &st) != 0) return std::string("no ") + made;
      const std::string to = name(st.st_ino);
      return ::rename((dir + made).c_str(), (dir + to).c_str()) == 0 ? to : "no " + to;
    };
    auto digits = [](ino_t n) { return std::to_string(static_cast<unsigned long long>(n)); };
    const std::string own = deadAt(".tavolia-save-1", [&](ino_t n) { return ".tavolia-swap-" + digits(n) + "-1"; });
    const std::string cameOut =
        deadAt(".tavolia-save-2", [&](ino_t n) { return ".tavolia-swap-" + digits(n + 1) + "-2"; });
    const std::vector<std::string> near = {
        deadAt(".tavolia-save-3", [&](ino_t n) { return ".tavolia-swap-" + digits(n); }),
        deadAt(".tavolia-save-4", [&](ino_t n) { return ".tavolia-swap-" + digits(n) + "-"; }),
        deadAt(".tavolia-save-5", [&](ino_t n) { return ".tavolia-swap-" + digits(n) + "-1x"; }),
        deadAt(".tavolia-save-6", [&](ino_t n) { return "tavolia-swap-" + digits(n) + "-1"; })};
    for (const std::string& name : near)
      if (!fs::exists(dir + name)) return "not made: " + name;
    if (!fs::exists(dir + own) || !fs::exists(dir + cameOut)) return "not made: " + own + ", " + cameOut;
    // A running write-back's new file at its exchange name.
    LockHolder running(dir + ".tavolia-save-7");
    struct stat st;
    const std::string waiting =
        ::stat((dir + ".tavolia-save-7").c_str(), &st) == 0 ? ".tavolia-swap-" + digits(st.st_ino) + "-7" : "";
    if (waiting.empty() || ::rename((dir + ".tavolia-save-7").c_str(), (dir + waiting).c_str()) != 0)
      return "no running write-back's file";
    if (setstringtofile(dir + "doc", "neu") != 0) bad += "the save failed\n";
    std::vector<std::string> expected = near;
    expected.insert(expected.end(), {cameOut, waiting, "doc"});
    std::sort(expected.begin(), expected.end());
    if (namesIn(dir) != expected) {
      bad += "the folder holds";
      for (const std::string& n : namesIn(dir)) bad += " " + n;
      bad += "\n";
    }
    // Once that write-back is gone too, its file goes with the next save.
    running.letGo();
    if (setstringtofile(dir + "doc", "neuer") != 0) bad += "the second save failed\n";
    if (fs::exists(dir + waiting)) bad += "the released file stayed\n";
    if (!fs::exists(dir + cameOut)) bad += "the second save removed a file that came out of an exchange\n";
    return bad;
  });
  EXPECT_EQ(failures, "");
}

// A file of the temporary pattern that another user made, in a folder of
// the user who saves, is not one of this user's saves' files: it stays,
// though the user could remove it. Making it needs root.
TEST_F(HostFiles, ASaveLeavesAnotherUsersTemporaryFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
  using tav::testing::kOrdinaryUser;
  const std::string doc = write("doc", "alt");
  const std::string foreign = write(".tavolia-save-3", "root's");
  ::chmod(foreign.c_str(), 0644);
  ASSERT_EQ(::chown(dir.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  ASSERT_EQ(::chown(doc.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  const tav::testing::ChildOutcome saved = tav::testing::inChild([&]() -> std::string {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
        ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)
      return "could not become an ordinary user";
    CaptureOutput out;
    return setstringtofile(doc, "neu") == 0 ? "" : "the save failed: " + out.text();
  });
  EXPECT_TRUE(saved.Finished && saved.Report.empty()) << saved.Report;
  EXPECT_EQ(content(doc), "neu");
  EXPECT_EQ(content(foreign), "root's");
}

// A save really killed part-way: SIGKILL while a child saves 16 MB over
// and over, until a kill leaves the child's temporary file behind; the
// next save in that folder removes it. The temporary file has the
// document's bits: a write-only document's may not be read by its owner.
TEST_F(HostFiles, ASaveKilledPartWayLeavesNothingAfterTheNextSave) {
  for (const mode_t mode : {0644, 0200}) {
    SCOPED_TRACE(mode);
    const std::string failures = tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
      const std::string doc = dir + "doc";
      std::ofstream(doc) << "alt";
      ::chmod(doc.c_str(), mode);
      const std::string big(16 << 20, 'B');
      auto temporaries = [&] {
        std::size_t n = 0;
        for (const std::string& name : namesIn(dir)) n += name.starts_with(".tavolia-save-");
        return n;
      };
      // A kill can land between two saves; another try then follows. The
      // deadline only guards against a hang.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
      int tries = 0;
      while (temporaries() == 0) {
        if (++tries > 50 || std::chrono::steady_clock::now() > deadline) return std::string("no kill left a file");
        const pid_t saver = ::fork();
        if (saver == 0) {
          CaptureOutput quiet;
          for (;;) (void)setstringtofile(doc, big);
        }
        while (temporaries() == 0 && std::chrono::steady_clock::now() < deadline) {
        }
        ::kill(saver, SIGKILL);
        while (::waitpid(saver, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      std::string bad;
      if (setstringtofile(doc, "nach dem Absturz") != 0) bad += "the next save failed\n";
      if (temporaries() != 0) bad += "the killed save's temporary file stayed\n";
      ::chmod(doc.c_str(), 0644);
      if (fileContent(doc) != "nach dem Absturz") bad += "the next save wrote something else\n";
      ::unlink(doc.c_str());
      return bad;
    });
    EXPECT_EQ(failures, "");
  }
}

// Saves running side by side in one folder, in several processes and
// threads, never take each other's temporary file: every save succeeds
// and nothing is left.
TEST_F(HostFiles, SavesSideBySideKeepEachOthersTemporaryFiles) {
  constexpr int kProcesses = 3, kThreads = 2, kSaves = 100;
  // One process's saves, in threads of its own: "" or what failed.
  auto saves = [&](int p) {
    CaptureOutput quiet;  // one for all threads: the sink is the process's
    std::vector<std::string> wrong(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        const std::string doc = dir + "doc" + std::to_string(p) + std::to_string(t);
        for (int i = 0; i < kSaves; ++i) {
          const std::string text = doc + " " + std::to_string(i) + std::string(4096, 'x');
          if (const int64_t error = setstringtofile(doc, text); error != 0 || fileContent(doc) != text) {
            wrong[static_cast<std::size_t>(t)] =
                doc + ": save " + std::to_string(i) + " failed, error " + std::to_string(error) + "\n";
            return;
          }
        }
      });
    for (std::thread& thread : threads) thread.join();
    std::string all;
    for (const std::string& w : wrong) all += w;
    return all;
  };
  // Every process is forked before any of them starts a thread.
  const tav::testing::ChildOutcome outcome = tav::testing::inChild([&]() -> std::string {
    std::vector<std::pair<pid_t, int>> others;
    for (int p = 1; p < kProcesses; ++p) {
      int channel[2];
      if (::pipe(channel) != 0) return "no pipe";
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(channel[0]);
        const std::string report = saves(p).substr(0, 4000);
        (void)!::write(channel[1], report.data(), report.size());
        ::_exit(0);
      }
      ::close(channel[1]);
      if (pid < 0) {
        ::close(channel[0]);
        return "no process";
      }
      others.emplace_back(pid, channel[0]);
    }
    std::string all = saves(0);
    for (const auto& [pid, channel] : others) {
      char buf[4096];
      for (ssize_t n; (n = ::read(channel, buf, sizeof buf)) != 0;) {
        if (n > 0) all.append(buf, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
      }
      ::close(channel);
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) all += "a saving process died\n";
    }
    return all;
  });
  EXPECT_TRUE(outcome.Finished && outcome.Report.empty()) << outcome.Report;
  EXPECT_EQ(namesIn(dir).size(), static_cast<std::size_t>(kProcesses * kThreads));
}

// The same on a real full disk, where root can make one: a 64 KiB tmpfs in
// a mount namespace of a child's own, filled up, in some rows with no inode
// left for a temporary file either. In the last row the old file is sparse
// and the new content shorter: overwriting its holes needs new blocks, of
// which one is left, so only the reservation finds the lack of room before
// an old byte is overwritten.
TEST_F(HostFiles, OnAFullDiskEveryWriterKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  struct Place {
    const char* name;
    bool hardLinked;
    bool noInodes;
    bool sparse = false;
  };
  struct Writer {
    const char* name;
    WriteMode mode;
    bool linksShared;
  };
  const std::vector<Place> places = {
      {"single link", false, false}, {"hard-linked", true, false}, {"no inode left", false, true},
      {"hard-linked, no inode left", true, true}, {"sparse, hard-linked, one block left", true, false, true}};
  const std::vector<Writer> writers = {{"person's save", WriteMode::FollowLinks, true},
                                       {"program's save", WriteMode::ReplaceNodes, false},
                                       {"write-back", WriteMode::RegularOnly, true}};
  const std::string full(16384, 'A');
  std::string longer(40000, 'N');
  longer.back() = 'E';
  // Nine pages of hole before one page of old bytes; the new content fills
  // four of the holes.
  const std::string sparse = std::string(9 * 4096, '\0') + std::string(4096, 'A');
  std::string shorter(16384, 'N');
  shorter.back() = 'E';
  const std::string disk = dir + "disk/";
  fs::create_directory(disk);
  const std::string result = inLimitedChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "skip: no mount namespace of our own";
    std::string bad;
    for (const Place& place : places)
      for (const Writer& writer : writers) {
        const std::string what = std::string(place.name) + ", " + writer.name + ": ";
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,nr_inodes=64") != 0)
          return "skip: no tmpfs here";
        const std::string doc = disk + "doc";
        const std::string& before = place.sparse ? sparse : full;
        const std::string& after = place.sparse ? shorter : longer;
        if (place.sparse) {
          const int fd = ::open(doc.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
          if (fd < 0 || ::pwrite(fd, before.data() + 9 * 4096, 4096, 9 * 4096) != 4096) return what + "no sparse file";
          ::close(fd);
        } else {
          std::ofstream(doc, std::ios::binary) << before;
        }
        if (place.hardLinked) fs::create_hard_link(doc, disk + "other");
        // Every inode (when asked) and then every block taken.
        int fillers = 0;
        if (place.noInodes)
          while (fillers < 100) {
            const int fd = ::open((disk + "i" + std::to_string(fillers)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) break;
            ::close(fd);
            ++fillers;
          }
        const std::string filler = place.noInodes ? disk + "i0" : disk + "filler";
        {
          const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
          const std::string block(4096, 'f');
          while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
          }
          // One block left: room for the first of the holes, not for all.
          struct stat st;
          if (place.sparse && (::fstat(fd, &st) != 0 || st.st_size < 4096 || ::ftruncate(fd, st.st_size - 4096) != 0))
            bad += what + "no block freed\n";
          if (fd >= 0) ::close(fd);
        }
        {
          CaptureOutput out;
          if (setstringtofile(doc, after, writer.mode) == 0) bad += what + "the write did not fail\n";
        }
        if (fileContent(doc) != before) bad += what + "the old file changed\n";
        if (place.hardLinked && fileContent(disk + "other") != before) bad += what + "the other link changed\n";
        // Room is made.
        fs::remove(filler);
        for (int i = 1; i < fillers; ++i) fs::remove(disk + "i" + std::to_string(i));
        if (setstringtofile(doc, after, writer.mode) != 0) bad += what + "the retry failed\n";
        if (fileContent(doc) != after) bad += what + "the retry wrote something else\n";
        if (place.hardLinked && fileContent(disk + "other") != (writer.linksShared ? after : before))
          bad += what + "the other link holds the wrong content\n";
        std::size_t names = 0;
        for (auto it = fs::directory_iterator(disk); it != fs::directory_iterator(); ++it) ++names;
        if (names != (place.hardLinked ? 2u : 1u)) bad += what + "a temporary file was left\n";
        ::umount(disk.c_str());
      }
    return bad;
  });
  if (result.starts_with("skip: ")) GTEST_SKIP() << result.substr(6);
  EXPECT_EQ(result, "");
}

namespace {

// An access ACL as the system stores it (version 2, then each entry as its
// tag, its permissions and its id, little-endian): the owner rw-, the user
// 4242 rw-, the owning group r--, the mask rw-, others r--. The file's group
// bits show the mask, rw-, though only the named user may write.
std::string namedUserAcl() {
  std::string value;
  auto put = [&](uint32_t n, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>(n >> (8 * i) & 0xFF);
  };
  put(2, 4);
  const uint32_t none = 0xFFFFFFFF;
  const uint32_t entries[][3] = {{0x01, 6, none}, {0x02, 6, 4242}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 4, none}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return value;
}

// An attribute's value at `path`; "(none)" when it has none or it cannot
// be read.
std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

}  // namespace

// A document with an ACL entry for another user and a user attribute keeps
// both, and its bits, through every writer that replaces it by a new file:
// a person's save, a program's save (also of a hard-linked name, whose new
// file takes the old one's place) and a write-back. A document whose
// attributes its owner may not read (a write-only one) is saved in place,
// where it keeps them. Run as an ordinary user, in the test's folder or,
// where its filesystem takes no ACLs or user attributes (tmpfs may not),
// on an ext4 image; skipped where neither can be had.
TEST_F(HostFiles, ASaveKeepsTheFilesAclAndUserAttributes) {
  auto checks = [](const std::string& dir) -> std::string {
    const std::string acl = namedUserAcl();
    struct Row {
      const char* what;
      std::function<int64_t(const std::string& doc)> write;
      mode_t bits;        // the document's bits once it has its ACL
      bool hardLinked;    // a second name holds the document
      bool renamed;       // a new file takes the name
    };
    const std::vector<uint8_t> bytes = {'n', 'e', 'u'};
    const std::vector<Row> rows = {
        {"a person's save", [](const std::string& doc) { return setstringtofile(doc, "neu"); }, 0664, false, true},
        {"a program's save",
         [&](const std::string& doc) { return setbinarytofile(doc, bytes, WriteMode::ReplaceNodes); }, 0664, false,
         true},
        {"a program's save of a hard-linked name",
         [&](const std::string& doc) { return setbinarytofile(doc, bytes, WriteMode::ReplaceNodes); }, 0664, true,
         true},
        {"a write-back",
         [&](const std::string& doc) -> int64_t {
           Text text;
           OpenedFile opened;
           if (const int err = readandholdfile(doc, text, opened); err != 0) return err;
           return setbinarytoopenedfile(doc, bytes, opened);
         },
         0664, false, true},
        {"a person's save of a write-only document", [](const std::string& doc) { return setstringtofile(doc, "neu"); },
         0260, false, false},
    };
    std::string bad;
    for (const Row& row : rows) {
      const std::string what = std::string(row.what) + ": ";
      const std::string doc = dir + "Brief.txt";
      std::ofstream(doc) << "alter Inhalt";
      if (::setxattr(doc.c_str(), "user.note", "keepme", 6, 0) != 0)
        return errno == ENOTSUP ? "skip: the test folder's filesystem takes no user attributes" : "no user.note";
      if (::setxattr(doc.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        return errno == ENOTSUP ? "skip: the test folder's filesystem takes no ACLs" : "no ACL";
      ::chmod(doc.c_str(), row.bits);
      if (row.hardLinked) fs::create_hard_link(doc, dir + "zweiter Name");
      struct stat before;
      ::stat(doc.c_str(), &before);
      const std::string aclBefore = attribute(doc, "system.posix_acl_access");
      CaptureOutput quiet;
      if (row.write(doc) != 0) bad += what + "the write failed\n";
      struct stat after;
      ::stat(doc.c_str(), &after);
      if ((after.st_ino != before.st_ino) != row.renamed) bad += what + (row.renamed ? "written in place\n" : "renamed\n");
      if ((after.st_mode & 07777) != (before.st_mode & 07777)) bad += what + "other bits\n";
      if (attribute(doc, "system.posix_acl_access") != aclBefore) bad += what + "the ACL is not the old one\n";
      // The attribute is read once the owner may read.
      ::chmod(doc.c_str(), 0600);
      if (attribute(doc, "user.note") != "keepme") bad += what + "user.note is " + attribute(doc, "user.note") + "\n";
      if (content(doc) != "neu") bad += what + "holds " + content(doc) + "\n";
      fs::remove(dir + "zweiter Name");
      fs::remove(doc);
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".tavolia-")) bad += what + "a temporary file was left\n";
    }
    return bad;
  };
  std::string result = tav::testing::asOrdinaryUser(dir, [&] { return checks(dir); });
  if (result.starts_with("skip: ")) {
    const std::string why = result.substr(6);
    result = tav::testing::onDiskImage(dir, "ext4", [&](const std::string& disk) {
      return tav::testing::asOrdinaryUser(disk, [&] { return checks(disk); });
    });
    if (result.starts_with("skip: ")) GTEST_SKIP() << why << "; " << result.substr(6);
  }
  EXPECT_EQ(result, "");
}
