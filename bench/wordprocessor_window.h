// Window 0 as the word processor's text window on a headless desktop, for
// the benchmarks that draw: a font of 8 x 16 cells with every glyph pixel
// set, 24 bit, the editing state at its start values.
//
//   if (!wordProcessorWindow()) state.SkipWithError("...");
#pragma once

#include <memory>

#include "platform/headless/headless.h"
#include "screen/dialogs.h"
#include "screen/font.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tests/text_window.h"
#include "tools/diag.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"

namespace tav {

// Window 0 as the word processor's 120 x 80 text window with an 8 x 16 font.
inline bool wordProcessorWindow() {
  CaptureOutput quiet;
  static bool backend = (useHeadlessDesktop(false), true);
  (void)backend;
  t_AutoUpdateRunning = true;  // no redisplay task competing for the lock
  openTextWindow({.columns = 120, .rows = 80, .depth = 24, .border = 8, .glyphBits = 0x80});
  t_Color(0, 0, 15);
  t_WideMode = true;
  TavoliaResetState();
  TavoliaScreenRows = 80;
  TavoliaBuildRuler();
  return t_WindowReady(0);
}

}  // namespace tav
