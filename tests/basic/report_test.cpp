// The compilation report: its sections byte for byte in the virtual
// printer, the symbol tables, the procedure lines and PRINTERCLEAR.
#include <gtest/gtest.h>

#include <regex>

#include "basic/report.h"
#include "basic/state.h"
#include "basic_fixture.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/printer.h"
#include "tools/filetext.h"

namespace tav {
namespace {

constexpr int kPrinter = 9;

class ReportTest : public BasicTest {
 protected:
  void SetUp() override {
    BasicTest::SetUp();
    hb_ = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->startMainThread();
    p_ResetPrinterState();
  }
  void TearDown() override {
    // A SetUp that failed before the desktop started leaves nothing to stop.
    if (hb_) hb_->stopMainThread();
  }

  // The printer's text with LF for CR, the test folder and the duration
  // replaced by fixed texts.
  std::string printer() {
    std::string s = p_GetPrinter();
    for (char& c : s)
      if (c == '\r') c = '\n';
    s = std::regex_replace(s, std::regex("Corvanic Dauer   = [0-9.]+ ms\\."), "Corvanic Dauer   = 0 ms.");
    std::size_t at;
    while ((at = s.find(folder())) != std::string::npos) s.replace(at, folder().size(), "/FOLDER/");
    return s;
  }

  HeadlessBackend* hb_ = nullptr;
};

TEST_F(ReportTest, WholeReportWithoutErrors) {
  bas_OptOptimize = 2;
  bas_OptPrinter = 1;
  hb_->textViewSetText(kPrinter, "Davor\n");
  const bas_CompileResult r = compileText(dataFile("report.bas"));
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_TRUE(r.Report.empty());  // handed to the printer
  EXPECT_EQ(printer(), dataText("report_ok.golden"));
}

TEST_F(ReportTest, WholeReportWithAnError) {
  bas_OptOptimize = 2;
  bas_OptPrinter = 1;
  compileText(dataFile("report_error.bas"));
  EXPECT_EQ(bas_ErrorCount, 1);
  EXPECT_EQ(printer(), dataText("report_error.golden"));
}

TEST_F(ReportTest, SectionsFollowTheirOptions) {
  bas_OptPrinter = 1;
  bas_OptSource = 0;
  bas_OptSymbols = 0;
  bas_OptStatistic = 0;
  compileText(dataFile("report_error.bas"));
  const std::string p = printer();
  EXPECT_EQ(p.find(" Corvanic Source "), std::string::npos);
  EXPECT_EQ(p.find(" Corvanic Symbole "), std::string::npos);
  EXPECT_EQ(p.find(" Corvanic Statistik "), std::string::npos);
  EXPECT_EQ(p.find(" Corvanic Listing "), 60u);
  // Only the source section drops the empty line that closes the last error block.
  EXPECT_EQ(p.substr(p.size() - 4), "^\n\n\n");
}

TEST_F(ReportTest, PrinterClearEmptiesTheWindowBeforeTheReportIsWritten) {
  bas_OptPrinter = 1;
  hb_->textViewSetText(kPrinter, "alter Bericht\n");
  compile({"@PRINTERCLEAR", "BEGIN", "END"});
  const std::string p = printer();
  EXPECT_EQ(p.find("alter Bericht"), std::string::npos);
  EXPECT_EQ(p.find(" Corvanic Source "), 61u);
}

TEST_F(ReportTest, WithoutThePrinterTheReportIsReturned) {
  hb_->textViewSetText(kPrinter, "bleibt");
  const bas_CompileResult r = compile({"BEGIN", "END"});
  EXPECT_EQ(p_GetPrinter(), "bleibt");
  EXPECT_EQ(r.Report.Elements.substr(0, 70), std::string(61, '-') + " Corvanic");
}

// Tables as the declarations will fill them.
void fillTables() {
  bas_GlobalTable = {
      {Text("COUNT"), 2, 16, 2, 0, 0},
      {Text("NAME"), 6, 18, 21, 0, 0},
      {Text("FLAGS"), 5, 1, 1, 10, 2048},
      {Text("BIG"), 4, 1, 4, 1000, 2050},
      {Text("A_VERY_LONG_VARIABLE_NAME_BEYOND_32"), 1, 39, 1, 0, 0},
      {Text("AUXV"), 9, 2, 9, 1, 0},
  };
  auto proc = [](const char* name, std::vector<int64_t> types, int64_t target) {
    bas_Procedure p;
    p.Name = Text(name);
    for (std::size_t k = 0; k < types.size(); ++k) p.ParamTypes[k] = types[k];
    p.ParamCount = static_cast<int64_t>(types.size()) - 1;
    p.CallTarget = target;
    return p;
  };
  bas_ProcTable = {
      proc("PRINTAT", {0, 2, 2}, 0xFFFF),
      proc("CLS", {0}, 0xFFFF),
      proc("BEEP", {0}, 0xFFFE),
      proc("F", {4, 202, 6}, 0xFFFD),
      proc("CHROUT", {0, 1}, 0xFFD2),
      proc("ODD", {2, 0x105, 112, 50}, 0xFFFA),
      proc("X", {0}, 0xFFFF),
  };
  bas_RuntimeProcCount = 3;
  bas_DataLines = {Text("DCB  1,2"), Text("BST  \"A\"")};
}

TEST_F(ReportTest, SymbolSection) {
  bas_Reset();
  fillTables();
  Text report;
  bas_ReportSymbols(report);
  bas_VarMemory = 0x4000;
  bas_ArrayMemory = 0x20000;
  bas_DataMem = 1;
  bas_ReportSymbols(report);
  std::string s = texttostring(report);
  for (char& c : s)
    if (c == '\r') c = '\n';
  EXPECT_EQ(s, dataText("symbols.golden"));
}

TEST_F(ReportTest, ProcedureLines) {
  bas_Reset();
  fillTables();
  const std::vector<std::string> lines = {
      "PROCEDURE PRINTAT(INTEGER; INTEGER)", "PROCEDURE CLS", "PROCEDURE BEEP; EXTERNAL",
      "FUNCTION  F(VAR INTEGER; STRING) : LONGINT; FORWARD", "PROCEDURE CHROUT(BYTE); ROMCALL $FFD2",
      "FUNCTION  ODD(BOOLEAN; PTR ILLEGAL; ILLEGAL) : INTEGER; ILLEGAL", "PROCEDURE X"};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(bas_ProcedureLine(static_cast<int64_t>(i)), Text(lines[i]));
}

TEST_F(ReportTest, StringConstantsAndUnoptimizedText) {
  bas_Reset();
  bas_StringConstants = {Text("Hallo"), Text(std::string(90, 'x'))};
  bas_StringConstantValues = {1, 12};
  bas_StringConstantCount = 2;
  bas_StringCount = 3;
  Text report;
  bas_ReportStringConstants(report);
  bas_ReportUnoptimized(report, Text("A\rB"));
  bas_ReportUnoptimized(report, Text("\rC\r\r"));
  std::string s = texttostring(report);
  for (char& c : s)
    if (c == '\r') c = '\n';
  EXPECT_EQ(s, dataText("strings.golden"));
}

TEST_F(ReportTest, TitleWiderThanTheReportIsNotCut) {
  bas_Reset();
  bas_ReportWidth = 5;
  Text report;
  bas_ReportStatistics(report, Text("X\r"));
  EXPECT_EQ(report, Text(" Corvanic Statistik \r\rX\r\r"));
}

// The printer gets the report section by section and the lines before
// optimization one by one, each converted on its own: the same text as the
// whole report converted at once, behind what the printer held. The program
// has bytes above 127 and an escape in its source, its string constants
// (so in the generated lines) and its DATA.
TEST_F(ReportTest, PrinterHoldsTheReportConvertedAfterWhatItHeld) {
  const std::string special = "\xC4rger \x1B" "20AC\x1D \xDF";
  const Text source = lines({"PROGRAM P", "STRING(40) S", "INTEGER I", "' Kommentar mit " + special, "BEGIN",
                             "  S=\"" + special + "\"", "  PRINT S;\"" + special + "\"", "  FOR I=1 TO 3",
                             "    PRINT I*2+1", "  NEXT", "  DATA STRING \"" + special + "\"", "END"});
  for (const int64_t target : {2, 3}) {
    SCOPED_TRACE(target);
    useTarget(target);
    bas_OptOptimize = 2;
    const bas_CompileResult whole = compileText(source);
    ASSERT_EQ(bas_ErrorCount, 0) << whole.Report.Elements;
    hb_->textViewSetText(kPrinter, "Davor\n");
    bas_OptPrinter = 1;
    const bas_CompileResult printed = compileText(source);
    EXPECT_TRUE(printed.Report.empty());
    const std::string expected = "Davor\n" + textfilestring(whole.Report);
    const std::string got = p_GetPrinter();
    // The durations may differ; everything else is the same.
    const std::regex duration("Corvanic Dauer   = [0-9.]+ ms\\.");
    EXPECT_EQ(std::regex_replace(got, duration, "D"), std::regex_replace(expected, duration, "D"));
    EXPECT_NE(got.find("\u00C4rger \u20AC \u00DF"), std::string::npos);
  }
}

// A string's characters read alike in every section of the printed report:
// the source, the listing, the string constants and the lines before
// optimization show the characters the document shows (⁷ π € … ≠ at codes
// 229 240 164 191 173), never their Latin-1 characters (å ð ¤ ¿ and the
// soft hyphen).
TEST_F(ReportTest, AStringReadsAlikeInEverySection) {
  const std::string shown = "\u2077 \u03C0 \u20AC \u2026 \u2260";
  for (const int64_t target : {2, 3}) {
    SCOPED_TRACE(target);
    p_ResetPrinterState();
    useTarget(target);
    bas_OptOptimize = 2;
    bas_OptPrinter = 1;
    bas_OptUnoptimized = 1;
    compile({"PROGRAM P", "BEGIN", "  PRINT \"\xE5 \xF0 \xA4 \xBF \xAD\"", "END"});
    ASSERT_EQ(bas_ErrorCount, 0);
    const std::string p = printer();
    std::vector<std::string> sections;
    for (const char* title : {" Corvanic Source ", " Corvanic Listing ", "STRING-Konstanten", "Pelzar Quellcode (nicht optimiert)"}) {
      const std::size_t at = p.find(title);
      ASSERT_NE(at, std::string::npos) << title << "\n" << p;
      sections.push_back(p.substr(at));
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const std::string section = sections[i].substr(0, i + 1 < sections.size() ? sections[i].size() - sections[i + 1].size() : std::string::npos);
      EXPECT_NE(section.find(shown), std::string::npos) << section;
    }
    for (const char* latin1 : {"\u00E5", "\u00F0", "\u00A4", "\u00BF", "\u00AD"})
      EXPECT_EQ(p.find(latin1), std::string::npos) << latin1 << "\n" << p;
  }
}

TEST_F(ReportTest, FailedWriteEndsTheReportInThePrinter) {
  // A folder in the file's place cannot be replaced by the file.
  std::filesystem::create_directories(dir_ / "prog.asm");
  bas_OptPrinter = 1;
  const bas_CompileResult r = compile({"PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_TRUE(bas_AssemblySaveFailed);
  EXPECT_TRUE(r.Report.empty());
  const std::string p = p_GetPrinter();
  const std::string last = "*** Pelzar-Datei nicht gesichert: " + path("prog.asm") + "\r";
  ASSERT_GE(p.size(), last.size());
  EXPECT_EQ(p.substr(p.size() - last.size()), last);
  EXPECT_NE(p.find(" Corvanic Statistik "), std::string::npos);
}

}  // namespace
}  // namespace tav
