// Window 0 as the word processor's 120 x 50 text window on a headless
// desktop, with the editing state reset: the fixture of the tests that call
// the word processor's routines directly on the test's thread.
//
//   TEST_F(EditorTest, X) { setLines({"abc", "def"}, 10); TavoliaTypeChar('x'); EXPECT_EQ(lines(), ...); }
#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "document_lines.h"
#include "platform/headless/headless.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/font.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tests/program_thread.h"
#include "tests/text_window.h"
#include "tools/qztools.h"
#include "tools/text.h"
#include "tools/threads.h"
#include "wordprocessor/display.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"

namespace tav {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hb_ = useHeadlessDesktop(true);
    // Keys the desktop delivers reach the key queue, where a message box
    // waits for them.
    platform_handlers().key = [](int window, const PlatformKeyEvent& event) {
      t_KeyEventHandler(static_cast<uint8_t>(window), event);
    };
    t_ResetEvents();
    // A font without glyph pixels: the cells' codes are what the tests read.
    openTextWindow({.columns = 120, .rows = 50});
    t_DisplayMode(0, 0);
    t_FullArea(0);
    t_CursorReset(0);
    t_Color(0, 0, 15);
    t_WideMode = true;
    TavoliaResetState();
    TavoliaBuildRuler();
    setsoundhooks(SoundHooks{nullptr, nullptr, [this] { ++bells_; }, nullptr});
  }
  void TearDown() override {
    setsoundhooks(SoundHooks{});
    // The window's auto-update task ends with the test, before the next
    // test's backend replaces the one it draws through.
    EXPECT_TRUE(stopbackgroundprocesses());
    hb_->stopMainThread();
    platform_handlers().key = nullptr;
  }

  // Runs body on a thread of its own, as the program thread runs the word
  // processor, and gives its result. A message box or dialog that body
  // opens waits there under the hang guard: a test that runs into one it
  // did not expect fails, and the box is ended as a person would end it
  // (Escape), so the binary goes on with its next test.
  template <typename F>
  auto program(F body, int timeoutMs = HeadlessBackend::kHangGuardMs,
               std::source_location where = std::source_location::current()) -> decltype(body()) {
    testing::ProgramThread<decltype(body())> running(hb_, std::move(body));
    return running.get(timeoutMs, where);
  }

  // A document of these lines at this text width, cursor at line 1, column 1.
  void setLines(const std::vector<std::string>& lines, int64_t width = 120) { setDocumentLines(lines, width); }
  static std::vector<std::string> lines() { return documentLines(); }
  static std::pair<int64_t, int64_t> pos(int64_t line, int64_t column) { return {line, column}; }
  static std::pair<int64_t, int64_t> cursor() { return {TavoliaCursorLine, TavoliaCursorColumn}; }

  // Window row r (1-based) as screen codes, one char per cell.
  static std::string row(int64_t r) {
    std::string s;
    for (int64_t c = 1; c <= 120; ++c) s.push_back(static_cast<char>(t_ScrnAsc(0, c, r)));
    return s;
  }
  static uint8_t colour(int64_t column, int64_t r) {
    t_VideoGuard g(t_VideoLock);
    return t_CellColor(t_WindowTable[0], column, r);
  }

  HeadlessBackend* hb_ = nullptr;
  int bells_ = 0;  // the bell rung by the word processor
};

}  // namespace tav
