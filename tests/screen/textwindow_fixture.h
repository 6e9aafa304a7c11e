// A headless desktop with window 0 as a 120 x 50 text window, keys typed
// through the headless driver, and a program thread with a watchdog: the
// fixture of the dialog, line editor and menu tests.
//
//   TEST_F(TextWindowTest, X) { type("j"); auto a = program([] { return t_DialogYesNoCancel(0, ...); }); }
//   auto dialog = start([] { return t_DialogYesNoCancel(0, ...); });  ...  EXPECT_EQ(finish(dialog), 2);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <source_location>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tests/program_thread.h"
#include "tests/screen/screen_reset.h"
#include "tests/text_window.h"
#include "tools/diag.h"

namespace tav {

class TextWindowTest : public ::testing::Test {
 protected:
  static constexpr int kColumns = 120;
  static constexpr int kRows = 50;

  void SetUp() override {
    freshScreen();
    hb_ = useHeadlessDesktop(true);
    platform_handlers().key = [](int window, const PlatformKeyEvent& event) {
      t_KeyEventHandler(static_cast<uint8_t>(window), event);
    };
    t_ResetEvents();
    {
      CaptureOutput starting;
      openTextWindow({.columns = kColumns, .rows = kRows});
      EXPECT_TRUE(heardLine(starting, "t_WindowAutoUpdateProcess: Start."));
    }
    // A window initialised before keeps its modes: start from plain output.
    t_DisplayMode(0, 0);
    t_Normal(0);
    t_FullArea(0);
    t_CursorReset(0);
    t_CursorHome(0);
    {
      std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
      ASSERT_TRUE(t_WindowTable[0].Initialized);
      ASSERT_EQ(t_WindowTable[0].TextWidth, kColumns);
      ASSERT_EQ(t_WindowTable[0].TextHeight, kRows);
    }
  }

  void TearDown() override {
    endScreenTasks();
    hb_->stopMainThread();
    platform_handlers().key = nullptr;
  }

  // One key as the desktop delivers it; code 127 and above takes the
  // keyboard's general rule (the character decides).
  void key(const std::string& characters, uint16_t keyCode = 127, uint64_t mods = 0) {
    PlatformKeyEvent event;
    event.keyCode = keyCode;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    event.modifierFlags = mods;
    hb_->injectKey(0, event);
  }
  // One key per byte of an ASCII string.
  void type(const std::string& ascii) {
    for (char c : ascii) key(std::string(1, c));
  }
  void ret() { key("\r", 36); }
  void esc() { key("\x1b", 53); }
  void ctrl(char letter) { key(std::string(1, static_cast<char>(letter & 0x1F)), 127, kModControl); }

  // Waits until every injected key has reached the key queue.
  void settle() {
    hb_->runOnMainSync([] {});
  }

  // Runs body as the program thread and waits for its result; a hang
  // fails the test, and the thread is ended as a person would end it
  // (Escape, the menu's Stop, "N") instead of blocking the binary.
  // The keys typed before are all queued first, as keys typed ahead are:
  // printing stops at a Ctrl-S that is the last key waiting (the pause key),
  // so a program starting while only part of them had arrived could take
  // them otherwise.
  template <typename F>
  auto program(F body, int timeoutMs = HeadlessBackend::kHangGuardMs,
               std::source_location where = std::source_location::current()) -> decltype(body()) {
    auto running = start(std::move(body));
    return running.get(timeoutMs, where);
  }

  // Runs body as the program thread in the background (a dialog that
  // waits), the keys typed before queued first. A test that fails or
  // leaves while it runs ends it as a person would, and the next test runs.
  template <typename F>
  auto start(F body) {
    settle();
    return testing::ProgramThread<decltype(body())>(hb_, std::move(body));
  }
  // Its result; a hang fails the test (see program).
  template <typename T>
  T finish(testing::ProgramThread<T>& running, int timeoutMs = HeadlessBackend::kHangGuardMs,
           std::source_location where = std::source_location::current()) {
    return running.get(timeoutMs, where);
  }

  bool waitFor(const std::function<bool()>& pred, int timeoutMs = HeadlessBackend::kHangGuardMs) {
    return hb_->waitUntil(pred, timeoutMs);
  }

  // Whether the printer's view learnt of new bytes since `lastUpdate` (the
  // update time read before printing). The running update task may take the
  // mark before the test looks, so a refresh after that time counts too.
  bool printerSawChange(int64_t lastUpdate) {
    return waitFor([lastUpdate] { return p_PrinterModified.load() || p_PrinterLastUpdate.load() != lastUpdate; });
  }

  // The window's cursor level (the key wait shows the cursor while it waits).
  int64_t cursorLevel() {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    return t_WindowTable[0].TextCursorLevel;
  }
  t_Window record() {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    return t_WindowTable[0];
  }

  int64_t cell(int64_t column, int64_t row) { return t_ScrnAsc(0, column, row); }
  // Codes of columns first..last of a row, as characters U+0000-U+00FF in UTF-8.
  std::string cells(int64_t row, int64_t first, int64_t last) {
    std::string s;
    for (int64_t c = first; c <= last; ++c) {
      int64_t code = cell(c, row);
      if (code < 0x80) {
        s += static_cast<char>(code);
      } else {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
      }
    }
    return s;
  }
  // Row r's text without trailing blanks.
  std::string rowText(int64_t row) {
    std::string s = cells(row, 1, kColumns);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  // A window that is not initialised (other tests of the same process may
  // have initialised some); -1 when every one is.
  static int64_t uninitialisedWindow() {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    for (int64_t w = 1; w < t_GraphicWindowCount; ++w)
      if (!t_WindowTable[w].Initialized) return w;
    return -1;
  }

  // The captured lines without those of the window auto-update task, which
  // starts with the window and writes whenever it gets round to it.
  static std::vector<std::string> ownLines(const CaptureOutput& out) {
    std::vector<std::string> lines;
    for (const std::string& l : out.lines())
      if (l.rfind("t_WindowAutoUpdateProcess", 0) != 0) lines.push_back(l);
    return lines;
  }

  HeadlessBackend* hb_ = nullptr;
};

}  // namespace tav
