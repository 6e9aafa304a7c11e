// The document and its files, called directly on the test's thread: the
// plain form and its encodings, the Tavo form and its checks, the log lines,
// and what a file that cannot be read or written does to the document.
#include "wordprocessor/documentfiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <regex>

#include "editor_fixture.h"
#include "files.h"
#include "tools/diag.h"
#include "screen/charconv.h"
#include "tools/hostpaths.h"
#include "tools/lzw.h"
#include "wordprocessor/document.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

std::string fixture(const std::string& name) { return readFile(std::string(TAVOLIA_TEST_DATA) + "/" + name); }

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A file or folder nobody may write: mode bits, and for root (whom the bits
// do not stop) the immutable flag.
void setReadOnly(const std::string& path, bool on) {
  if (::geteuid() == 0) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    int flags = 0;
    ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0);
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0) << "no immutable flag on this file system";
    ::close(fd);
  }
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  ::chmod(path.c_str(), on ? st.st_mode & ~0222 : st.st_mode | 0200);
}

class DocumentFilesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path().string() + "/";
    TavoliaNewText();
  }
  void TearDown() override {
    EditorTest::TearDown();
  }

  // A key waiting for the next dialog.
  static void ahead(int64_t code) {
    t_Event e;
    e.Kind = 1;
    e.Value = code;
    e.Description = std::string(1, static_cast<char>(code));
    t_AppendKeyEvent(e);
  }
  // Saves the document as `name` in the temporary folder.
  bool saveAs(const std::string& name) {
    TavoliaFolder = dir_;
    TavoliaFileName = name;
    return TavoliaSave();
  }
  // Opens `name` from the temporary folder.
  void open(const std::string& name) { TavoliaOpen(dir_ + name); }

  // The document of a Text as opening a file would make it.
  static void load(const Text& text) {
    TavoliaNewText();
    TavoliaLoadText(text, false);
    TavoliaLines.erase(TavoliaLines.begin() + 1);
    --TavoliaLineCount;
  }

  // The captured lines of one command (other threads may print between them).
  std::vector<std::string> logOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : out_.lines())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  CaptureOutput out_;
  testing::TempFolder folder_{"tavolia-docs"};
  std::string dir_;
};

// --- the plain form --------------------------------------------------------

TEST_F(DocumentFilesTest, PlainFileIsUtf8WithCrBetweenParagraphsAndNoneAtTheEnd) {
  struct Row {
    std::vector<std::string> lines;
    int64_t width;
    std::string bytes;
  };
  const std::string full(120, 'x');
  const std::vector<Row> rows = {
      {{full, std::string(10, 'x'), "Gr\xFC\xDF" "e"}, 120, std::string(130, 'x') + "\rGr\u00fc\u00dfe"},
      {{"a", "b"}, 120, "a\rb"},
      {{"abcde", "b"}, 5, "abcdeb"},
      {{"a", ""}, 120, "a\r"},
      {{""}, 120, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytes);
    setLines(r.lines, r.width);
    TavoliaModified = true;
    ASSERT_TRUE(saveAs("plain.txt"));
    EXPECT_FALSE(TavoliaModified);
    EXPECT_EQ(readFile(dir_ + "plain.txt"), r.bytes);
  }
}

TEST_F(DocumentFilesTest, EmptyFilesOpenAsOneEmptyLine) {
  for (const char* name : {"empty.txt", "empty.tavo"}) {
    SCOPED_TRACE(name);
    writeFile(dir_ + name, "");
    setLines({"old", "text"});
    open(name);
    EXPECT_EQ(lines(), std::vector<std::string>{""});
    EXPECT_EQ(TavoliaFileName, name);
    EXPECT_EQ(TavoliaFolder, dir_);
  }
}

TEST_F(DocumentFilesTest, OpeningSplitsAtLineEndsAndWidthAndSetsNameFolderCursor) {
  writeFile(dir_ + "t.txt", std::string(13, 'a') + "\rb\nc\r");
  TavoliaTextWidth = 10;
  TavoliaCursorLine = 1;
  TavoliaCursorColumn = 1;
  out_.clear();
  open("t.txt");
  EXPECT_EQ(lines(), (std::vector<std::string>{std::string(10, 'a'), "aaa", "b", "c", ""}));
  EXPECT_EQ(TavoliaFileName, "t.txt");
  EXPECT_EQ(TavoliaFolder, dir_);
  EXPECT_EQ(cursor(), pos(1, 1));
  EXPECT_FALSE(TavoliaModified);
  EXPECT_EQ(t_WindowTitle(0), "t.txt");
  const std::vector<std::string> log = logOf("TavoliaOpen: ");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(std::regex_match(log[0], std::regex("TavoliaOpen: Load text from disk, encoding = NSUTF8StringEncoding, [0-9]+ ms\\.")))
      << log[0];
  EXPECT_TRUE(std::regex_match(log[1], std::regex("TavoliaOpen: Read text in memory, [0-9]+ ms\\."))) << log[1];
}

// A file's line ends, whichever kind, open as paragraph ends and are saved
// as the file's first one was: a CR LF pair is one line end, so no line is
// gained or lost, a file whose lines all end alike comes back byte for
// byte, and what was saved opens as the same lines again. Paragraphs
// longer than the width come back whole, however the width falls.
TEST_F(DocumentFilesTest, LineEndsOfEveryKindOpenAsParagraphEndsAndSaveAsTheFirstOne) {
  struct Row {
    std::string name;
    std::string file;
    int64_t width;
    std::vector<std::string> lines;
    std::string saved;
  };
  const std::string w(10, 'w');
  const std::vector<Row> rows = {
      {"CR LF", "a\r\nb\r\n", 120, {"a", "b", ""}, "a\r\nb\r\n"},
      {"CR LF, none at the end", "a\r\nb", 120, {"a", "b"}, "a\r\nb"},
      {"LF", "a\nb\n", 120, {"a", "b", ""}, "a\nb\n"},
      {"LF, none at the end", "a\nb", 120, {"a", "b"}, "a\nb"},
      {"CR", "a\rb\r", 120, {"a", "b", ""}, "a\rb\r"},
      {"mixed, CR LF first", "a\r\nb\nc\rd\n\re", 120, {"a", "b", "c", "d", "", "e"}, "a\r\nb\r\nc\r\nd\r\n\r\ne"},
      {"mixed, LF first", "a\nb\r\nc\rd", 120, {"a", "b", "c", "d"}, "a\nb\nc\nd"},
      {"mixed, CR first", "a\rb\nc\r\nd", 120, {"a", "b", "c", "d"}, "a\rb\rc\rd"},
      {"a CR at the end after LF", "a\nb\r", 120, {"a", "b", ""}, "a\nb\n"},
      {"empty lines of CR LF", "\r\n\r\na\r\n\r\n", 120, {"", "", "a", "", ""}, "\r\n\r\na\r\n\r\n"},
      {"empty lines of LF", "\n\na\n\n", 120, {"", "", "a", "", ""}, "\n\na\n\n"},
      {"a lone CR at the end", "abc\r\r", 120, {"abc", "", ""}, "abc\r\r"},
      {"only a CR LF", "\r\n", 120, {"", ""}, "\r\n"},
      {"only an LF", "\n", 120, {"", ""}, "\n"},
      {"tabs and blanks", "\ta \t \r\n   \r\n  x  ", 120, {"\ta \t ", "   ", "  x  "}, "\ta \t \r\n   \r\n  x  "},
      {"one below the width", w.substr(1) + "\r\nb", 10, {w.substr(1), "b"}, w.substr(1) + "\r\nb"},
      {"the width", w + "\r\nb", 10, {w, "", "b"}, w + "\r\nb"},
      {"the width, LF", w + "\nb", 10, {w, "", "b"}, w + "\nb"},
      {"one past the width", w + "x\r\nb", 10, {w, "x", "b"}, w + "x\r\nb"},
      {"the width at the end", w, 10, {w}, w},
      {"twice the width, CR LF", w + w + "\r\n", 10, {w, w, "", ""}, w + w + "\r\n"},
      {"a long paragraph", w + w + "xy\nb\n", 10, {w, w, "xy", "b", ""}, w + w + "xy\nb\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    writeFile(dir_ + "p.txt", r.file);
    TavoliaTextWidth = r.width;
    open("p.txt");
    EXPECT_EQ(lines(), r.lines);
    TavoliaModified = true;
    ASSERT_TRUE(saveAs("p.txt"));
    EXPECT_EQ(readFile(dir_ + "p.txt"), r.saved);
    open("p.txt");
    EXPECT_EQ(lines(), r.lines);
  }
}

// The line end belongs to the document: an opened file brings its own, a
// new text has CR, and a file that could not be opened changes nothing, so
// one document's line end never reaches the next. Each row starts from an
// LF file and saves with one line added.
TEST_F(DocumentFilesTest, EachNewTextAndOpenedFileHasItsOwnLineEnd) {
  writeFile(dir_ + "lf.txt", "a\nb");
  writeFile(dir_ + "crlf.txt", "a\r\nb");
  writeFile(dir_ + "cr.txt", "a\rb");
  writeFile(dir_ + "one.txt", "a");
  setLines({"a", "b"});
  ASSERT_TRUE(saveAs("t.tavo"));
  struct Row {
    std::string name;
    std::function<void()> then;
    std::string saved;
  };
  const std::vector<Row> rows = {
      {"the LF file", [] {}, "a\nb\nz"},
      {"a new text", [] { TavoliaNewText(); }, "\rz"},
      {"a CR LF file", [this] { open("crlf.txt"); }, "a\r\nb\r\nz"},
      {"a CR file", [this] { open("cr.txt"); }, "a\rb\rz"},
      {"a file without a line end", [this] { open("one.txt"); }, "a\rz"},
      {"a Tavo file", [this] { open("t.tavo"); }, "a\rb\rz"},
      {"a file that is not there",
       [this] {
         ahead(' ');  // the message
         open("missing.txt");
       },
       "a\nb\nz"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    open("lf.txt");
    ASSERT_EQ(TavoliaFileName, "lf.txt");
    r.then();
    TavoliaLoadText(Text("z"), false);
    ASSERT_TRUE(saveAs("out.txt"));
    EXPECT_EQ(readFile(dir_ + "out.txt"), r.saved);
  }
}

TEST_F(DocumentFilesTest, Windows1252FallbackGivesTheSameDocumentAsUtf8) {
  writeFile(dir_ + "utf8.txt", fixture("german_utf8.txt"));
  writeFile(dir_ + "latin1.txt", fixture("german_latin1.txt"));
  open("utf8.txt");
  const std::vector<std::string> expected = lines();
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(expected[0], "Gr\xFC\xDF" "e aus K\xF6ln");
  out_.clear();
  open("latin1.txt");
  EXPECT_EQ(lines(), expected);
  EXPECT_NE(out_.text().find("TavoliaOpen: Load text from disk, encoding = NSWindowsCP1252StringEncoding, "),
            std::string::npos)
      << out_.text();
  // The reader says the file is no UTF-8.
  EXPECT_NE(out_.text().find("getstringfromfile: Error #"), std::string::npos) << out_.text();
  // Saved again it is the UTF-8 file, ¿ (code 191) included.
  ASSERT_TRUE(saveAs("latin1.txt"));
  EXPECT_EQ(readFile(dir_ + "latin1.txt"), fixture("german_utf8.txt"));
}

// A UTF-16 text with its byte-order mark opens as its characters, in either
// byte order, and is saved as UTF-8, the form of the plain files, with
// its own line end.
TEST_F(DocumentFilesTest, Utf16TextsWithAByteOrderMarkOpenAsTheirCharacters) {
  const std::vector<std::string> files = {
      std::string("\xFF\xFEG\0r\0\xFC\0\r\0\n\0\xAC\x20\x3D\xD8\x00\xDE", 18),
      std::string("\xFE\xFF\0G\0r\0\xFC\0\r\0\n\x20\xAC\xD8\x3D\xDE\x00", 18),
  };
  for (const std::string& file : files) {
    writeFile(dir_ + "w.txt", file);
    out_.clear();
    open("w.txt");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Gr\xFC", "\xA4\x1B" "D83D\x1D\x1B" "DE00\x1D"}));
    EXPECT_NE(out_.text().find("encoding = NSUTF16StringEncoding, "), std::string::npos) << out_.text();
    TavoliaModified = true;
    ASSERT_TRUE(saveAs("w.txt"));
    EXPECT_EQ(readFile(dir_ + "w.txt"), "Gr\u00fc\r\n\u20ac\U0001F600");
  }
}

TEST_F(DocumentFilesTest, CharactersBeyondLatin1AndAboveFfffSurviveOpenAndSave) {
  const std::string text = "a\u0416 b\U0001F600c";
  writeFile(dir_ + "wide.txt", text);
  open("wide.txt");
  // The Zhe as one escape, the emoji as its surrogate pair.
  EXPECT_EQ(lines(), std::vector<std::string>{"a\x1B" "0416\x1D b\x1B" "D83D\x1D\x1B" "DE00\x1D" "c"});
  TavoliaModified = true;
  ASSERT_TRUE(saveAs("wide.txt"));
  EXPECT_EQ(readFile(dir_ + "wide.txt"), text);
}

// The Latin-1 characters at the 22 codes where the font draws another
// character (written out here, apart from the table the program reads).
const std::vector<char32_t> kUndrawnLatin1 = {0xA1, 0xA8, 0xAA, 0xAD, 0xB8, 0xBA, 0xBC, 0xBD, 0xBF, 0xC5, 0xC6,
                                              0xD0, 0xD7, 0xD8, 0xDD, 0xDE, 0xE5, 0xE6, 0xF0, 0xFD, 0xFE, 0xFF};

std::string escapeOf(char32_t c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
  return "\x1B" + std::string(hex) + "\x1D";
}

// A UTF-8 file of characters up to U+FFFF, without escape sequences and
// without U+00A4, opened and saved comes back byte for byte: each character
// the font draws is its code (the euro sign 164, ⁷ 229, π 240), and every
// other one (å ½ ×, ’ —) an escape.
TEST_F(DocumentFilesTest, Utf8FilesComeBackByteForByte) {
  std::string latin1, latin1Bytes;
  for (char32_t c = 0xA0; c <= 0xFF; ++c) {
    if (c == 0xA4) continue;
    utf8append(latin1, c);
    const bool undrawn = std::find(kUndrawnLatin1.begin(), kUndrawnLatin1.end(), c) != kUndrawnLatin1.end();
    latin1Bytes += undrawn ? escapeOf(c) : std::string(1, static_cast<char>(c));
  }
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"3 \u00d7 4, \u00bd Liter, 20 \u00b0C, Sm\u00f8rrebr\u00f8d, \u00c6bleskiver, \u00e5r, \u00b5m",
       "3 \x1B" "00D7\x1D 4, \x1B" "00BD\x1D Liter, 20 \xB0" "C, Sm\xF8rrebr\xF8" "d, \x1B" "00C6\x1D"
       "bleskiver, \x1B" "00E5\x1Dr, \xB5m"},
      {latin1 + "\u2019 \u2014 \u03c0 \u2264 \u20ac",
       latin1Bytes + "\x1B" "2019\x1D \x1B" "2014\x1D \xF0 \xC5 \xA4"},
      {"a\u0416 \uFFFD\r\rb\U0001F600", "a\x1B" "0416\x1D \x1B" "FFFD\x1D\r\rb\x1B" "D83D\x1D\x1B" "DE00\x1D"},
  };
  for (const auto& [file, bytes] : rows) {
    SCOPED_TRACE(file);
    writeFile(dir_ + "t.txt", file);
    open("t.txt");
    EXPECT_EQ(TavoliaDocumentText().Elements, bytes);
    TavoliaModified = true;
    ASSERT_TRUE(saveAs("t.txt"));
    EXPECT_EQ(readFile(dir_ + "t.txt"), file);
  }
  // Every character U+0020-U+FFFF but ¤ and the surrogates, lines ending
  // with CR.
  std::string every;
  int inLine = 0;
  for (char32_t c = 0x20; c <= 0xFFFF; ++c) {
    if (c == 0xA4 || (c >= 0xD800 && c <= 0xDFFF)) continue;
    utf8append(every, c);
    if (++inLine == 97) {
      every += '\r';
      inLine = 0;
    }
  }
  writeFile(dir_ + "every.txt", every);
  open("every.txt");
  TavoliaModified = true;
  ASSERT_TRUE(saveAs("every.txt"));
  EXPECT_TRUE(readFile(dir_ + "every.txt") == every);
}

// Code 164 is the euro sign both ways, U+00A4 too on the way in; the font's
// other characters (π 240, ⁵ 215) are their codes, and what earlier
// versions wrote for those codes (ð for 240, × for 215) opens as an escape
// and is written back unchanged.
TEST_F(DocumentFilesTest, TheEuroIsCode164AndTheFontsOtherCharactersAreTheirCodes) {
  EXPECT_EQ(TavoliaFileString(Text("5 \xA4 \xF0 \xD7 \x9A")), "5 \u20ac \u03c0 \u2075 \u009a");
  writeFile(dir_ + "old.txt", "5 \u00a4, \u20ac \u03c0 \u2019 \u2014 \u00f0 \u00ff \u20ac\u20ac");
  open("old.txt");
  EXPECT_EQ(lines(), std::vector<std::string>{"5 \xA4, \xA4 \xF0 \x1B" "2019\x1D \x1B" "2014\x1D \x1B" "00F0\x1D \x1B"
                                              "00FF\x1D \xA4\xA4"});
  TavoliaModified = true;
  ASSERT_TRUE(saveAs("old.txt"));
  EXPECT_EQ(readFile(dir_ + "old.txt"), "5 \u20ac, \u20ac \u03c0 \u2019 \u2014 \u00f0 \u00ff \u20ac\u20ac");
  // Every code at once, beside an escape, there and back.
  std::string low, high;
  for (int c = 32; c < 151; ++c) low.push_back(static_cast<char>(c));
  for (int c = 151; c < 256; ++c) high.push_back(static_cast<char>(c));
  high += "\x1B" "0416\x1D";
  setLines({low, high});
  TavoliaModified = true;
  ASSERT_TRUE(saveAs("all.txt"));
  open("all.txt");
  EXPECT_EQ(lines(), (std::vector<std::string>{low, high}));
}

// ESC and GS that a file holds as characters stay those characters, also
// where they look like an escape (ESC, four characters, GS): such an ESC is
// the escape of ESC in the document. The clipboard takes the same way.
TEST_F(DocumentFilesTest, EscapeCharactersOfAFileComeBackAsTheyWere) {
  const std::string esc = "\x1B", gs = "\x1D", escapedEsc = "\x1B" "001B\x1D";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"a" + esc + "0041" + gs + "b", "a" + escapedEsc + "0041" + gs + "b"},
      {esc + "00e4" + gs, escapedEsc + "00e4" + gs},
      {esc + "D83D" + gs + "x", escapedEsc + "D83D" + gs + "x"},  // half of a pair
      {esc + "D83D" + gs + esc + "DE00" + gs, escapedEsc + "D83D" + gs + escapedEsc + "DE00" + gs},
      {esc + "Hi!!" + gs, escapedEsc + "Hi!!" + gs},
      {esc + "\u20ac\u00fcab" + gs, escapedEsc + "\xA4\xFC" "ab" + gs},  // the euro is one code
      {esc + esc + "0041" + gs + gs, esc + escapedEsc + "0041" + gs + gs},
      // Not escapes: too short, too long, a wide character between, alone.
      {esc + "041" + gs + esc + "00411" + gs, esc + "041" + gs + esc + "00411" + gs},
      {esc + "\u0416abc" + gs, esc + "\x1B" "0416\x1D" "abc" + gs},
      {"a" + esc + gs + "b" + esc, "a" + esc + gs + "b" + esc},
  };
  for (const auto& [file, bytes] : rows) {
    SCOPED_TRACE(file);
    writeFile(dir_ + "e.txt", file);
    open("e.txt");
    EXPECT_EQ(TavoliaDocumentText().Elements, bytes);
    TavoliaModified = true;
    ASSERT_TRUE(saveAs("e.txt"));
    EXPECT_EQ(readFile(dir_ + "e.txt"), file);
  }
  // Any mix of them, escapes, wide characters and the euro sign.
  const std::vector<std::string> pieces = {esc, gs, "0", "A", "D83D", "DE00", "x", "\u20ac", "\u0416", "\U0001F600", "\u00fc"};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    for (int n = static_cast<int>(random() % 16); n > 0; --n) s += pieces[random() % pieces.size()];
    ASSERT_EQ(TavoliaFileString(TavoliaFileText(s)), s) << round;
  }
}

// --- the Tavo form ---------------------------------------------------------

TEST_F(DocumentFilesTest, TavoNamesEndInTavoIgnoringCase) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"X.TAVO", true}, {"x.Tavo", true}, {"/a/b/report.tavo", true}, {".tavo", true},
      {"xtavo", false}, {"x.tavo.txt", false}, {"tavo", false}, {"", false}, {"x.tav", false}};
  for (const auto& [path, tavo] : cases) EXPECT_EQ(TavoliaIsTavoPath(path), tavo) << path;
}

TEST_F(DocumentFilesTest, TavoFilesHaveTheKnownBytes) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"aaaa", {0x09, 0x30, 0xC0, 0x0C, 0x20}},
      {"TOBEORNOTTOBEORTOBEORNOT",
       {0x09, 0x2a, 0x13, 0xc8, 0x44, 0x52, 0x79, 0x48, 0x9c, 0x4f, 0x2a, 0x40, 0x20, 0x50, 0x48, 0x4c, 0x0e, 0x0b,
        0x07}},
      {"", {}},
  };
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    setLines({text});
    TavoliaModified = true;
    ASSERT_TRUE(saveAs("k.tavo"));
    EXPECT_EQ(bytesOf(readFile(dir_ + "k.tavo")), bytes);
    setLines({"other"});
    open("k.tavo");
    EXPECT_EQ(lines(), std::vector<std::string>{text});
  }
  EXPECT_NE(out_.text().find("TavoliaSaveTavoKompressed: Write memory to text, "), std::string::npos);
  EXPECT_NE(out_.text().find("TavoliaSaveTavoKompressed: Write text to disk, "), std::string::npos);
  EXPECT_NE(out_.text().find("TavoliaOpen: Load compressed text from disk, "), std::string::npos);
  EXPECT_NE(out_.text().find("TavoliaOpen: Read compressed text in memory, "), std::string::npos);
}

TEST_F(DocumentFilesTest, RandomDocumentsRoundTripThroughTavoFiles) {
  std::mt19937 random(16);
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 3000);
    // Few distinct bytes make long dictionary strings; CR and LF break lines.
    const int alphabet = round % 2 == 0 ? 4 : 256;
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random() % alphabet + (alphabet == 4 ? 10 : 0)));
    load(Text(bytes));
    const Text document = TavoliaDocumentText();
    ASSERT_TRUE(saveAs("r.tavo"));
    setLines({"x"});
    open("r.tavo");
    ASSERT_EQ(TavoliaDocumentText(), document) << "round " << round;
  }
}

TEST_F(DocumentFilesTest, CorruptTavoFilesAreReadErrors) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"width 0", {0x00, 0x61}},
      {"width 7", {0x07, 0x61}},
      {"width 33", {0x21, 0x00, 0x00, 0x00, 0x61, 0x00}},
      {"width 40", {0x28, 0x00, 0x00, 0x00, 0x00, 0x61}},
      {"width byte alone", {0x09}},
      {"too few bits for a code", {0x10, 0x61}},
      // 97, then 300: neither known nor the next free code (256)
      {"invalid code", {0x09, 0x30, 0xCB, 0x00}},
      // "aaaa" with a one in the padding
      {"padding not zero", {0x09, 0x30, 0xC0, 0x0C, 0x21}},
      // one 16-bit code and a whole byte more
      {"padding of 8 bits", {0x10, 0x00, 0x61, 0x00}},
      // a first code above 255 has nothing to stand for
      {"first code 256", {0x09, 0x80, 0x00}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    Text document(std::string("left over"));
    bool toolarge = true;
    EXPECT_FALSE(TavoliaTavoText(bytes, document, toolarge));
    EXPECT_TRUE(document.empty());
    EXPECT_FALSE(toolarge);
  }
  Text sound;
  EXPECT_TRUE(TavoliaTavoText({0x09, 0x30, 0xC0, 0x0C, 0x20}, sound));
  EXPECT_EQ(sound, Text("aaaa"));
}

// A Tavo stream of these codes at this width.
std::vector<uint8_t> tavoStream(const std::vector<int64_t>& codes, int64_t width) {
  std::vector<uint8_t> stream = {static_cast<uint8_t>(width)};
  const std::vector<uint8_t> packed = lzwpackcodes(codes, width);
  stream.insert(stream.end(), packed.begin(), packed.end());
  return stream;
}

// 23,171 codes that each add one byte to the last string describe
// 268,446,906 bytes in 43 KB: more than a document may hold. The file is
// sound, and told apart as too large; with a code after the bound that
// the decoder does not know, it is broken.
TEST_F(DocumentFilesTest, TavoTextBeyondTheBoundIsAReadError) {
  std::vector<int64_t> codes = {97};
  for (int64_t k = 0; k < 23170; ++k) codes.push_back(256 + k);
  const std::vector<uint8_t> stream = tavoStream(codes, 15);
  EXPECT_LT(stream.size(), 44000u);
  Text document;
  bool toolarge = false;
  EXPECT_FALSE(TavoliaTavoText(stream, document, toolarge));
  EXPECT_TRUE(document.empty());
  EXPECT_TRUE(toolarge);
  std::vector<int64_t> broken = codes;
  broken.back() = 30000;
  EXPECT_FALSE(TavoliaTavoText(tavoStream(broken, 15), document, toolarge));
  EXPECT_FALSE(toolarge);
  // A little less is a document (about 256 KB).
  codes.resize(724);
  ASSERT_TRUE(TavoliaTavoText(tavoStream(codes, 10), document, toolarge));
  EXPECT_FALSE(toolarge);
  EXPECT_EQ(document.size(), 724 * 725 / 2);
}

// --- files that cannot be read ---------------------------------------------

TEST_F(DocumentFilesTest, UnreadableOrCorruptFilesLeaveTheDocumentAndItsName) {
  writeFile(dir_ + "bad.tavo", std::string("\x28\x00\x00\x00\x00\x61", 6));
  writeFile(dir_ + "odd.TAVO", std::string("\x09\x30\xCB\x00", 4));
  std::filesystem::create_directory(dir_ + "folder.txt");
  for (const char* name : {"bad.tavo", "odd.TAVO", "missing.txt", "folder.txt", "missing.tavo"}) {
    SCOPED_TRACE(name);
    setLines({"keep", "me"});
    TavoliaFileName = "original.txt";
    TavoliaFolder = "/elsewhere/";
    ahead(' ');  // the message
    open(name);
    EXPECT_EQ(lines(), (std::vector<std::string>{"keep", "me"}));
    EXPECT_EQ(TavoliaFileName, "original.txt");
    EXPECT_EQ(TavoliaFolder, "/elsewhere/");
    EXPECT_FALSE(t_KeyEventPending) << "the message waits for its key";
  }
}

// --- saves that fail ----------------------------------------------------------

TEST_F(DocumentFilesTest, FailedSaveKeepsModifiedShowsTheMessageAndTheOldFile) {
  writeFile(dir_ + "a.txt", "old");
  setReadOnly(dir_ + "a.txt", true);
  setReadOnly(dir_, true);
  for (const char* name : {"a.txt", "new.txt", "new.tavo"}) {
    SCOPED_TRACE(name);
    setLines({"new text"});
    TavoliaModified = true;
    ahead(' ');
    EXPECT_FALSE(saveAs(name));
    EXPECT_TRUE(TavoliaModified);
    EXPECT_FALSE(t_KeyEventPending);
    EXPECT_NE(t_GetScreen(0, "\n").find("Der Text wurde nicht gesichert:"), std::string::npos);
  }
  setReadOnly(dir_, false);
  setReadOnly(dir_ + "a.txt", false);
  EXPECT_EQ(readFile(dir_ + "a.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "new.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "new.tavo"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

// A locked file (as the catalog marks it) is named as locked, in plain and
// in Tavo form, and stays as it was.
TEST_F(DocumentFilesTest, SavingALockedFileSaysItIsLocked) {
  for (const char* name : {"brief.txt", "brief.tavo"}) {
    SCOPED_TRACE(name);
    writeFile(dir_ + name, "old");
    ASSERT_EQ(lockfile(dir_ + name, true), 1);
    setLines({"new text"});
    TavoliaModified = true;
    ahead(' ');
    EXPECT_FALSE(saveAs(name));
    EXPECT_TRUE(TavoliaModified);
    const std::string screen = t_GetScreen(0, "\n");
    EXPECT_NE(screen.find("Der Text wurde nicht gesichert:"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string("Die Datei \"") + name + "\" ist gesperrt."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Fehler #"), std::string::npos) << screen;
    ASSERT_EQ(lockfile(dir_ + name, false), 1);
    EXPECT_EQ(readFile(dir_ + name), "old");
  }
}

TEST_F(DocumentFilesTest, SavingAnUnnamedTextSaysSoAndFails) {
  setLines({"text"});
  TavoliaModified = true;
  TavoliaFolder = dir_;
  TavoliaFileName.clear();
  ahead(' ');
  EXPECT_FALSE(TavoliaSave());
  EXPECT_TRUE(TavoliaModified);
  EXPECT_NE(t_GetScreen(0, "\n").find("Der Text hat noch keinen Namen."), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 0);
}

TEST_F(DocumentFilesTest, SaveReplacesTheFileKeepingItsPermissionBits) {
  writeFile(dir_ + "p.txt", "old");
  ASSERT_EQ(::chmod((dir_ + "p.txt").c_str(), 0640), 0);
  setLines({"new"});
  ASSERT_TRUE(saveAs("p.txt"));
  EXPECT_EQ(readFile(dir_ + "p.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "p.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  const std::vector<std::string> log = logOf("TavoliaSaveText: ");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(std::regex_match(log[0], std::regex("TavoliaSaveText: Write memory to text, [0-9]+ ms\\.")));
  EXPECT_TRUE(std::regex_match(log[1], std::regex("TavoliaSaveText: Write text to disk, [0-9]+ ms\\.")));
}

// --- the save question ------------------------------------------------------

TEST_F(DocumentFilesTest, SaveQuestionGoesOnOnlyWhenTheTextIsSafeOrGivenUp) {
  struct Row {
    int64_t key;
    bool writable;
    int64_t result;
    bool modifiedAfter;
    std::string file;
  };
  const std::vector<Row> rows = {
      {'j', true, 1, false, "asked"},   // saved
      {'n', true, 1, true, "before"},   // given up
      {27, true, 0, true, "before"},    // cancelled
      {13, false, 0, true, "before"},   // the save failed: stop
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    writeFile(dir_ + "q.txt", "before");
    setLines({"asked"});
    TavoliaFolder = dir_;
    TavoliaFileName = "q.txt";
    TavoliaModified = true;
    if (!r.writable) setReadOnly(dir_ + "q.txt", true);
    ahead(r.key);
    if (!r.writable) ahead(' ');  // the failure's message
    EXPECT_EQ(TavoliaSaveQuestion("Beenden"), r.result);
    if (!r.writable) setReadOnly(dir_ + "q.txt", false);
    EXPECT_EQ(TavoliaModified, r.modifiedAfter);
    EXPECT_EQ(readFile(dir_ + "q.txt"), r.file);
    EXPECT_FALSE(t_KeyEventPending);
  }
  // Without changes there is no question.
  TavoliaModified = false;
  EXPECT_EQ(TavoliaSaveQuestion("Beenden"), 1);
}

}  // namespace
}  // namespace tav
