// The report: its sections, their order and exact texts.
#include "assembler/report.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/printer.h"
#include "tests/temp_folder.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"

namespace tav {
namespace {

const std::string kData = TAVOLIA_TEST_DATA;

// The report with CR as LF, the duration and the fixture's folder masked.
std::string readable(const Text& report) {
  std::string s = report.Elements;
  for (char& c : s)
    if (c == '\r') c = '\n';
  s = std::regex_replace(s, std::regex("Pelzar Dauer     = [0-9.]+ ms\\."), "Pelzar Dauer     = # ms.");
  std::size_t at;
  while ((at = s.find(kData + "/")) != std::string::npos) s.replace(at, kData.size() + 1, "<data>/");
  return s;
}

// The listing's elements, one behind another, each but the last ended by CR.
Text listingText(const asm_ListingStore& listing) {
  Text t;
  for (const std::string& e : listing) t.Elements += (t.Elements.empty() ? "" : "\r") + e;
  return t;
}

// Compares with a golden file of the folder; TAVOLIA_UPDATE_GOLDEN=1 (and no
// other value) writes it instead.
void expectGolden(const std::string& text, const std::string& name, const std::string& folder = kData) {
  const std::string path = folder + "/" + name;
  if (const char* update = std::getenv("TAVOLIA_UPDATE_GOLDEN"); update && std::string(update) == "1")
    std::ofstream(path, std::ios::binary) << text;
  std::ifstream in(path, std::ios::binary);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "golden file " << path;
}

Text fixture(const std::string& name) { return gettextfromfile(kData + "/" + name); }

TEST(Report, OnlyUpdateOneRewritesAGoldenFile) {
  testing::TempFolder dir("tavolia-golden");
  ASSERT_FALSE(dir.path().empty());
  const std::string folder = dir.path().string();
  std::ofstream(folder + "/g.report", std::ios::binary) << "alt";
  const auto golden = [&] {
    std::ifstream in(folder + "/g.report", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const char* before = std::getenv("TAVOLIA_UPDATE_GOLDEN");
  const std::string saved = before ? before : "";
  for (const char* value : {"0", "", "yes", "10"}) {
    ::setenv("TAVOLIA_UPDATE_GOLDEN", value, 1);
    EXPECT_NONFATAL_FAILURE(expectGolden("neu", "g.report", folder), "golden file");
    EXPECT_EQ(golden(), "alt") << "TAVOLIA_UPDATE_GOLDEN=" << value;
  }
  ::setenv("TAVOLIA_UPDATE_GOLDEN", "1", 1);
  expectGolden("neu", "g.report", folder);
  EXPECT_EQ(golden(), "neu");
  if (before)
    ::setenv("TAVOLIA_UPDATE_GOLDEN", saved.c_str(), 1);
  else
    ::unsetenv("TAVOLIA_UPDATE_GOLDEN");
}

TEST(Report, GoldenListingAndReport) {
  asmtest::machine(true);
  asm_LibraryPath65x = kData + "/";
  CaptureOutput out;
  const asm_AssembleResult r = asm_Assemble(fixture("golden.asm"), kData + "/golden.asm", 139);
  expectGolden(readable(r.Report), "golden.report");
  EXPECT_EQ(asm_ErrorCount, 9);
  EXPECT_TRUE(r.ObjectText.empty());
  EXPECT_EQ(readable(r.Statistics), "Verzeichnis      = <data>/\nPelzar Datei     = golden.asm\n"
                                    "Pelzar Fehler    = 9\nPelzar Dauer     = # ms.\n"
                                    "Pelzar CPU       = 65VU24\nPelzar Daten     = $00000004C8 = 1.224 Bytes\n"
                                    "Objektdatei      = golden.asm\n"
                                    "Objektdaten      = $0000000080 = 128 Bytes\n"
                                    "Programm Start   = $0000001000 = 128 Bytes Programm Daten\n"
                                    "Programm Ende    = $000000107F\n");
}

TEST(Report, ErrorFreeRunHasEverySectionInOrder) {
  asmtest::machine(false);
  const asm_AssembleResult r =
      asm_Assemble(Text("ORG $2000\rLBL MAIN\rDCW $1234\rEQU NEG,-1\r"), "/work/p.asm", 139);
  ASSERT_EQ(asm_ErrorCount, 0);
  expectGolden(readable(r.Report), "errorfree.report");
}

TEST(Report, ListOffDropsTheListingWithItsErrors) {
  asmtest::machine(true);
  const asm_AssembleResult r = asm_Assemble(Text("@LISTOFF\rDCB 300\rLBL X\r"), "/work/p.asm", 139);
  const std::string s = readable(r.Report);
  EXPECT_EQ(s.find("Pelzar Listing"), std::string::npos);
  EXPECT_EQ(s.find("***"), std::string::npos);
  EXPECT_NE(s.find("Pelzar Fehler    = 1\n"), std::string::npos);
  EXPECT_EQ(asm_ListingLines[0], asm_TitleLine(Text(" Pelzar Symbole ")).Elements);  // starts the list
}

TEST(Report, WideElementsAreCut) {
  asmtest::machine(true);
  asm_OptList = 1;
  asm_ListingWidth = 139;
  const std::string a(150, 'a'), b = std::string(150, 'b') + "\r" + std::string(150, 'c'),
                    d = std::string(10, 'd') + "\r" + std::string(150, 'e');
  asm_ListingLines = {a, b, d};
  asm_ReportListing();
  ASSERT_EQ(asm_ListingLines.size(), 5u);
  EXPECT_EQ(asm_ListingLines[2], std::string(139, 'a'));
  EXPECT_EQ(asm_ListingLines[3], std::string(136, 'b') + "...\r" + std::string(150, 'c'));
  EXPECT_EQ(asm_ListingLines[4], std::string(10, 'd') + "\r" + std::string(150, 'e'));
}

// A cut at the width that falls inside a text escape (ESC hhhh GS) leaves
// the escape out whole, at every byte of it, also before the "...".
TEST(Report, ACutNeverSplitsAnEscape) {
  asmtest::machine(true);
  asm_OptList = 1;
  asm_ListingWidth = 20;
  const std::string dash = "\x1B" "2013\x1D";
  for (std::size_t at = 12; at <= 22; ++at) {
    SCOPED_TRACE(at);
    const std::string line = std::string(at, 'a') + dash + std::string(30, 'z');
    asm_ListingLines = {line, line + "\r" + "rest"};
    asm_ReportListing();
    ASSERT_EQ(asm_ListingLines.size(), 4u);
    // The whole escape where it fits, else nothing of it.
    const std::string plain = line.substr(0, 20), dotted = line.substr(0, 17);
    EXPECT_EQ(asm_ListingLines[2], at + 6 <= 20 ? plain : line.substr(0, std::min<std::size_t>(at, 20)));
    EXPECT_EQ(asm_ListingLines[3],
              (at + 6 <= 17 ? dotted : line.substr(0, std::min<std::size_t>(at, 17))) + "...\rrest");
  }
}

TEST(Report, SymbolColumns) {
  struct Row {
    bool family65;
    int64_t width;
    std::vector<std::string> lines;
  };
  const std::string pad(45 - 13, ' ');
  const Row rows[] = {
      {true, 139,
       {"000000 = S0" + std::string(45 - 11, ' ') + "000001 = S1" + std::string(34, ' ') + "FFFFFF = S2",
        "000003 = S3" + std::string(34, ' ') + "000004 = S4" + std::string(34, ' ') + "000005 = S5",
        "000006 = S6"}},
      {false, 100,
       {"0000000000 = S0" + std::string(30, ' ') + "0000000001 = S1",
        "FFFFFFFFFF = S2" + std::string(30, ' ') + "0000000003 = S3",
        "0000000004 = S4" + std::string(30, ' ') + "0000000005 = S5", "0000000006 = S6"}},
      {true, 30, {"000000 = S0", "000001 = S1", "FFFFFF = S2", "000003 = S3", "000004 = S4", "000005 = S5",
                  "000006 = S6"}},
  };
  for (const Row& r : rows) {
    asmtest::machine(r.family65);
    asm_ListingWidth = r.width;
    asm_ClearSymbols();
    for (int i = 0; i < 7; ++i) asm_AddSymbol(Text("S" + std::to_string(i)), i == 2 ? -1 : i);
    asm_ReportSymbols();
    ASSERT_GE(asm_ListingLines.size(), 2u);
    EXPECT_EQ(asm_ListingLines[0], asm_TitleLine(Text(" Pelzar Symbole ")).Elements);
    EXPECT_EQ(std::vector<std::string>(asm_ListingLines.size() - 2, ""), std::vector<std::string>(r.lines.size(), ""));
    std::vector<std::string> lines;
    for (std::size_t i = 2; i < asm_ListingLines.size(); ++i) lines.emplace_back(asm_ListingLines[i]);
    EXPECT_EQ(lines, r.lines) << "width " << r.width;
  }
}

TEST(Report, StatisticsOfCompiledPrograms) {
  asmtest::machine(true);
  const asm_AssembleResult r = asm_Assemble(
      Text("ORG $1000\rDSB 0,16\rLBL STARTRUNTIME\rDSB 0,16\rLBL DATA\rDSB 0,4\rLBL ENDOFDATA\r"
           "LBL VAR\rLBL ENDOFVAR\rEQU ARRAY,$3000\rEQU ENDOFARRAY,$3010\r"),
      "/work/basic.asm", 139);
  const std::string s = readable(r.Statistics);
  const std::string tail = s.substr(s.find("Programm Start"));
  EXPECT_EQ(tail,
            "Programm Start   = $0000001000 = 16 Bytes Programm Daten\n"
            "DATA Start       = $0000001020 = 4 Bytes DATA Daten\n"
            "DATA Ende        = $0000001023\n"
            "Runtime Start    = $0000001010 = 20 Bytes Runtime Daten\n"
            "Runtime Ende     = $0000001023\n"
            "Programm Ende    = $0000001023\n"
            "Variablen Start  = $0000001024 = 0 Bytes Variablen\n"
            "Variablen Ende   = $0000001023\n"
            "Arrays Start     = $0000003000 = 16 Bytes Arrays\n"
            "Arrays Ende      = $000000300F\n");
}

TEST(Report, NothingAssembled) {
  asmtest::machine(true);
  const asm_AssembleResult r = asm_Assemble(Text(""), "/work/empty.asm", 139);
  const std::string s = readable(r.Statistics);
  EXPECT_NE(s.find("Objektdaten      = $0000000000 = 0 Bytes\n"), std::string::npos);
  EXPECT_EQ(s.find("Programm Ende"), std::string::npos);
  EXPECT_TRUE(r.ObjectText.empty());
}

// A mistyped ORG leaves a gap of megabytes of zeros in the object: the
// report names each long run of zero lines in one line, while the object
// text keeps every byte. Two zero lines in a row stay as they are.
TEST(Report, RunsOfZeroLinesAreOneLineInTheObjectData) {
  asmtest::machine(true);
  asm_OptSource = asm_OptList = asm_OptSymbols = asm_OptStatistic = 0;
  const asm_AssembleResult big =
      asm_Assemble(Text("ORG $1000\rSTR \"HI\"\rORG $FF0000\rDCB 7\r"), "/work/gap.asm", 139);
  ASSERT_EQ(asm_ErrorCount, 0);
  const std::string& object = big.ObjectText.Elements;
  EXPECT_GT(object.size(), 40'000'000u);  // a gap of almost 16 MiB
  const std::string report = readable(big.Report);
  EXPECT_LT(report.size(), 2'000u);
  EXPECT_NE(report.find("\n00001000: 02 C8 C9 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                        "00001010-00FEFFFF: 00\n00FF0000: 07"),
            std::string::npos)
      << report;

  // Exactly two zero lines are not worth a summary.
  std::string zeros = "ORG $1000\rDCB ";
  for (int i = 0; i < 32; ++i) zeros += "0,";
  const asm_AssembleResult two = asm_Assemble(Text(zeros + "1\r"), "/work/two.asm", 139);
  ASSERT_EQ(asm_ErrorCount, 0);
  const std::string small = readable(two.Report);
  EXPECT_NE(small.find("00001000: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                       "00001010: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n00001020: 01 "),
            std::string::npos)
      << small;
}

TEST(Report, SourceSectionFramesTheSourceAsGiven) {
  struct Row {
    std::string source;
    std::string framed;  // between the title's CR and the listing
  };
  const Row rows[] = {
      {"DCB 1", "\rDCB 1\r\r"},
      {"DCB 1\r", "\rDCB 1\r\r"},
      {"DCB 1\r\r", "\rDCB 1\r\r"},
      {"\rDCB 1\n", "\rDCB 1\n\r\r"},
  };
  for (const Row& r : rows) {
    asmtest::machine(true);
    asm_OptList = asm_OptSymbols = asm_OptStatistic = asm_OptBinary = 0;
    const Text report = asm_Assemble(Text(r.source), "/work/s.asm", 139).Report;
    const std::string title = asm_TitleLine(Text(" Pelzar Quellcode ")).Elements + "\r";
    EXPECT_EQ(report.Elements, title + r.framed) << readable(Text(r.source));
  }
}

class PrinterReport : public ::testing::Test {
 protected:
  void SetUp() override {
    hb_ = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->startMainThread();
    p_ResetPrinterState();
  }
  void TearDown() override { hb_->stopMainThread(); }
  HeadlessBackend* hb_ = nullptr;
};

TEST_F(PrinterReport, ReportIsAppendedToThePrinter) {
  asmtest::machine(true);
  asm_OptPrinter = 1;
  asm_OptSource = 0;
  p_SetPrinter("before\r");
  const asm_AssembleResult r = asm_Assemble(Text("DCB 1\r"), "/work/p.asm", 139);
  const Text printed = listingText(asm_ListingLines);
  asm_OptPrinter = 0;
  const Text report = asm_Assemble(Text("DCB 1\r"), "/work/p.asm", 139).Report;
  // A printed run leaves the same listing as one reported as text.
  EXPECT_EQ(readable(printed), readable(listingText(asm_ListingLines)));
  EXPECT_NE(printed.Elements.find("Pelzar Statistik"), std::string::npos);
  EXPECT_EQ(readable(stringtotext(p_GetPrinter(), false)),
            readable(Text("before\r" + report.Elements + "\r")));
  // With the printer on the result holds the object text (no file is saved here).
  EXPECT_EQ(r.Report, r.ObjectText);
}

// Listing bytes that the listing's store keeps apart from others (its own
// squeeze byte, runs of blanks, also beyond 255 and cut at the width),
// beside bytes above 127 and a text escape holding blanks: the printer gets
// them as a report made as text has them, and the listing stays as it was.
TEST_F(PrinterReport, ListingBytesReachThePrinterAsTheyStand) {
  struct Row {
    std::string source;
    std::string listed;  // bytes the listing must show
  };
  const Row rows[] = {
      {"DCB \"a\x01" "b\x01\"\r", "\"a\x01" "b\x01\""},
      {"DCB \"x" + std::string(300, ' ') + "y\"\r", "\"x" + std::string(20, ' ')},
      {"DCB \"\x1B    \x1D   \x1B\"\r", "\"\x1B    \x1D   \x1B\""},
      {"DCB \"\xE4\xF6    \xFC\" ;  \x01  \r", "\"\xE4\xF6    \xFC\""},
  };
  for (const Row& row : rows) {
    asmtest::machine(true);
    asm_OptPrinter = 1;
    p_SetPrinter("before\r");
    asm_Assemble(Text(row.source), "/work/p.asm", 139);
    const Text printed = listingText(asm_ListingLines);
    asm_OptPrinter = 0;
    const Text report = asm_Assemble(Text(row.source), "/work/p.asm", 139).Report;
    EXPECT_NE(printed.Elements.find(row.listed), std::string::npos) << readable(Text(row.source));
    EXPECT_EQ(readable(printed), readable(listingText(asm_ListingLines))) << readable(Text(row.source));
    EXPECT_EQ(readable(Text(p_GetPrinter())), readable(Text("before\r" + texttostring(Text(report.Elements + "\r")))))
        << readable(Text(row.source));
  }
}

// The printer's listing reads a line's codes as the document shows them:
// € and … at 164 and 191, ⁷ at 229, never their Latin-1 characters (¤ ¿ å);
// an escape as its character.
TEST_F(PrinterReport, ListingShowsTheCharactersTheDocumentShows) {
  asmtest::machine(true);
  asm_OptPrinter = 1;
  p_SetPrinter("");
  asm_Assemble(Text("; 5 \xA4 \xBF \xE5 H\x1B" "00E5\x1Dkan\rDCB 1\r"), "/work/p.asm", 139);
  const std::string printer = p_GetPrinter();
  EXPECT_NE(printer.find("; 5 \u20AC \u2026 \u2077 H\u00E5kan"), std::string::npos) << printer;
  for (const char* latin1 : {"\u00A4", "\u00BF"}) EXPECT_EQ(printer.find(latin1), std::string::npos) << latin1;
}

// The printer's whole text after runs with the word processor's defaults,
// byte for byte as the view holds it (UTF-8; a CR shown as LF in the golden
// file, a line feed as "<LF>"): what was there before, the report, a CR. One
// fixture with errors and includes, one 65816 program whose forward
// references the linker settles or refuses, with bytes above 127, a
// multi-line data element and a line cut at the report's width.
TEST_F(PrinterReport, PrinterTextIsPinned) {
  struct Row {
    const char* source;
    bool on65VU24;  // else the source chooses its processor
    int64_t errors;
  };
  const Row rows[] = {{"golden.asm", true, 9}, {"printer65816.asm", false, 1}};
  for (const Row& r : rows) {
    if (r.on65VU24) asmtest::machine(true);
    else asm_ResetDefaults();
    asm_OptPrinter = 1;
    asm_OptBinarySave = 0;
    asm_LibraryPath65x = kData + "/";
    p_SetPrinter("before\r");
    {
      CaptureOutput quiet;
      asm_Assemble(fixture(r.source), kData + "/" + r.source, 139);
    }
    EXPECT_EQ(asm_ErrorCount, r.errors) << r.source;
    std::string printer = p_GetPrinter();
    ASSERT_TRUE(isvalidutf8(printer)) << r.source;
    // The listing stays after the run: title, listing, symbols and
    // statistics, the very elements the printer got.
    const Text listing = listingText(asm_ListingLines);
    EXPECT_TRUE(listing.Elements.starts_with(asm_TitleLine(Text(" Pelzar Listing ")).Elements)) << r.source;
    for (const char* title : {" Pelzar Symbole ", " Pelzar Statistik "})
      EXPECT_NE(listing.Elements.find(asm_TitleLine(Text(title)).Elements), std::string::npos) << r.source;
    EXPECT_NE(printer.find(texttostring(listing)), std::string::npos) << r.source;
    // A line feed of the source stays one: marked, before CR becomes LF.
    for (std::size_t at = 0; (at = printer.find('\n', at)) != std::string::npos; at += 4)
      printer.replace(at, 1, "<LF>");
    expectGolden(readable(Text(printer)), std::string(r.source) + ".printer");
  }
}

TEST_F(PrinterReport, PrinterClearEmptiesWhatEarlierRunsPrinted) {
  asmtest::machine(true);
  asm_OptPrinter = 1;
  asm_OptSource = asm_OptList = asm_OptSymbols = asm_OptBinary = 0;
  asm_OptStatistic = 0;
  p_SetPrinter("old report\r");
  asm_Assemble(Text("DCB 1\r@PRINTERCLEAR\r"), "/work/p.asm", 139);
  EXPECT_EQ(p_GetPrinter(), "\r");
}

}  // namespace
}  // namespace tav
