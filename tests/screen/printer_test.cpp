// The virtual printer: buffer, update task, ruler and text view 9.
#include "screen/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/screen/screen_reset.h"
#include "tools/diag.h"
#include "tools/textcase.h"

namespace tav {
namespace {

// Drives the virtual printer on a headless desktop and compares what a program puts in with what
// text view 9 holds. Bytes given to p_PrinterAppend go into a buffer, and a background update task
// brings them to the view, so those tests wait for the text to appear. p_SetPrinter,
// p_AppendPrinter and p_GetPrinter work on the view's text and are checked right after the call.
// Each test gets its own backend, main thread and printer state, and the update task has to end
// before that main thread stops.
constexpr int kPrinter = 9;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScreen();
    hb_ = new HeadlessBackend;
    // Ownership moves to the platform here; hb_ stays behind as a plain pointer for the tests and
    // must not be deleted.
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->startMainThread();
    p_ResetPrinterState();
  }
  void TearDown() override {
    // Let a running update task end before the desktop goes away.
    if (p_PrinterRunning.load()) {
      p_StopPrinterUpdate();
      // The stop is only a request, so the task's last line is awaited. Exactly one is expected,
      // as out_ belongs to this test alone and one task at most may have run.
      EXPECT_TRUE(hb_->waitUntil([&] { return count("p_PrinterAutoUpdateProcess: End.") == 1; }));
    }
    endScreenTasks();
    hb_->stopMainThread();
  }
  int count(const std::string& line) {
    auto lines = out_.lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Matches by prefix, because the line goes on with a thread number that count(), which compares
  // whole lines, could not know.
  int startLines() {
    int n = 0;
    for (const std::string& l : out_.lines())
      if (l.rfind("p_PrinterAutoUpdateProcess: Start as thread #", 0) == 0) ++n;
    return n;
  }
  bool shows(const std::string& text) {
    return hb_->waitUntil([&] { return hb_->textViewText(kPrinter) == text; });
  }

  CaptureOutput out_;
  HeadlessBackend* hb_ = nullptr;
};

TEST_F(PrinterTest, InitClearsViewAndBufferAndSetsTheRuler) {
  // Old text in both the view and the buffer makes the two emptiness checks below meaningful.
  hb_->textViewSetText(kPrinter, "alt");
  p_PrinterAppend(std::string_view("alt"));
  p_InitPrinter();
  EXPECT_EQ(hb_->textViewText(kPrinter), "");
  EXPECT_TRUE(p_PrinterBufferCopy().empty());
  std::string ruler = hb_->rulerText(kPrinter);
  EXPECT_EQ(ruler, rulerstring(160, false, true));
  EXPECT_EQ(ruler.size(), 160u);
  EXPECT_EQ(ruler.front(), 'L');
  EXPECT_EQ(ruler.back(), 'R');
}

TEST_F(PrinterTest, BytesAppendedFromAnotherThreadAppear) {
  p_InitPrinter();
  std::thread writer([] {
    // One byte per call splits ü (C3 BC) and ß (C3 9F) across appends, yet whole characters must
    // appear. The literal is broken before the e, which would otherwise be read as another digit
    // of \x9F.
    for (char c : std::string("Gr\xC3\xBC\xC3\x9F" "e\n")) p_PrinterAppend(std::string_view(&c, 1));
  });
  writer.join();
  EXPECT_TRUE(shows("Grüße\n"));
  p_PrinterAppend(std::string_view("Zeile 2"));
  EXPECT_TRUE(shows("Grüße\nZeile 2"));
}

TEST_F(PrinterTest, InvalidUtf8ShowsEveryByteAsOneCharacter) {
  p_InitPrinter();
  p_PrinterAppend(std::string_view("\xE4 \xC3\xBC"));  // a lone 228, then a valid ü
  // One bad byte changes the reading of the whole text: E4 20 C3 BC becomes four characters, so
  // the valid ü shows as two.
  EXPECT_TRUE(shows("\u00E4 \u00C3\u00BC"));
}

TEST_F(PrinterTest, SecondInitStartsNoSecondTask) {
  p_InitPrinter();
  ASSERT_TRUE(hb_->waitUntil([&] { return startLines() == 1; }));
  p_InitPrinter();
  EXPECT_FALSE(p_StartPrinterUpdate());
  p_PrinterAppend(std::string_view("x"));
  EXPECT_TRUE(shows("x"));
  EXPECT_EQ(startLines(), 1);
}

TEST_F(PrinterTest, ConcurrentStartsStartOneTask) {
  std::vector<std::thread> starters;
  std::atomic<int> started{0};
  // Eight threads race, and only the call that really starts the task may return true, so the sum
  // must be 1.
  for (int i = 0; i < 8; ++i)
    starters.emplace_back([&] { started += p_StartPrinterUpdate() ? 1 : 0; });
  for (auto& t : starters) t.join();
  EXPECT_EQ(started.load(), 1);
  ASSERT_TRUE(hb_->waitUntil([&] { return startLines() == 1; }));
}

TEST_F(PrinterTest, SetThenGetReturnsTheText) {
  p_SetPrinter("Bericht\nZeile");
  EXPECT_EQ(p_GetPrinter(), "Bericht\nZeile");
  std::string fromMain;
  // On the main thread itself the same calls must finish without waiting for a main-thread step,
  // which could not run meanwhile.
  hb_->runOnMainSync([&] {
    p_SetPrinter("auf dem Hauptfaden");
    fromMain = p_GetPrinter();
  });
  EXPECT_EQ(fromMain, "auf dem Hauptfaden");
  p_SetRuler("L..R");
  EXPECT_EQ(hb_->rulerText(kPrinter), "L..R");
}

// A report joins the view's text behind what stood there, from the
// program thread or the main thread, on an empty view too.
TEST_F(PrinterTest, AppendJoinsTheViewsText) {
  p_SetPrinter("alt\r");
  std::thread program([] { p_AppendPrinter("Bericht \u00E4\r"); });
  program.join();
  EXPECT_EQ(p_GetPrinter(), "alt\rBericht \u00E4\r");
  hb_->runOnMainSync([] { p_AppendPrinter("noch einer"); });
  EXPECT_EQ(p_GetPrinter(), "alt\rBericht \u00E4\rnoch einer");
  // The size counts bytes, not characters: the text here has 24 characters but 25 bytes, as ä
  // takes two.
  EXPECT_EQ(p_PrinterSize(), p_GetPrinter().size());
  p_SetPrinter("");
  EXPECT_EQ(p_PrinterSize(), 0u);
  p_AppendPrinter("allein");
  EXPECT_EQ(p_GetPrinter(), "allein");
}

TEST_F(PrinterTest, ManyPiecesAppendInOrder) {
  p_InitPrinter();
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string piece = std::to_string(i) + ",";
    expected += piece;
    p_PrinterAppend(std::string_view(piece));
  }
  // The buffer keeps the full text, 108890 bytes, although the task has been reading it during the
  // appends.
  EXPECT_EQ(p_PrinterBufferCopy().Elements, expected);
  EXPECT_TRUE(shows(expected));
}

TEST_F(PrinterTest, MissingTextViewIsReportedAndChangesNothing) {
  p_PrinterAppend(std::string_view("bleibt"));
  hb_->setTextViewPresent(kPrinter, false);
  p_InitPrinter();
  p_SetRuler("L..R");
  p_SetPrinter("neu");
  EXPECT_EQ(p_GetPrinter(), "");
  // An append says what the reading and the setting it stands for would.
  p_AppendPrinter("dazu");
  EXPECT_EQ(p_PrinterSize(), 0u);  // silently
  // The first four lines come from one call each, the last two both from the single
  // p_AppendPrinter.
  EXPECT_EQ(out_.lines(), (std::vector<std::string>{
                              "p_InitPrinter: Virtual printer window is nil, resource undefined.",
                              "p_SetRuler: Virtual printer window is nil, resource undefined.",
                              "p_SetPrinter: Virtual printer window is nil, resource undefined.",
                              "p_GetPrinter: Virtual printer window is nil, resource undefined.",
                              "p_GetPrinter: Virtual printer window is nil, resource undefined.",
                              "p_SetPrinter: Virtual printer window is nil, resource undefined."}));
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "bleibt");
  EXPECT_FALSE(p_PrinterRunning.load());
}

}  // namespace
}  // namespace tav
