// A text window with its font on a headless desktop, for the tests and the
// benchmarks that need a screen to write to: 80 x 25 cells of 8 x 16 pixels
// at 8 bit by default, any other size, depth or border on request.
//
//   HeadlessBackend* hb = useHeadlessDesktop(true);   // its main thread runs
//   openTextWindow();                                 // window 0, 80 x 25
//   openTextWindow({.columns = 120, .rows = 50});
#pragma once

#include <cstdint>
#include <memory>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/font.h"
#include "screen/window.h"

namespace tav {

struct TextWindow {
  int64_t columns = 80;
  int64_t rows = 25;
  int64_t depth = 8;
  int64_t border = 0;     // pixels on every side
  uint8_t glyphBits = 0;  // every byte of every glyph: 0 draws no ink, so a cell's code is what a test reads
  bool autoUpdate = false;  // the auto-update task redisplays it, as the word processor's window
};

// The windows' font: codes 0-255 in cells of 8 x 16 pixels, one byte a row.
inline t_Font cellFont(uint8_t glyphBits = 0) {
  t_Font font = t_EmptyFont();
  font.Identifier = t_FontIdentifier();
  font.Format = 2;
  font.Start = 0;
  font.End = 255;
  font.Width = 8;
  font.Height = 16;
  font.Data.assign(256 * 8 * 16, glyphBits);
  return font;
}

// A new headless desktop as the platform (the one before goes); with
// `mainThread` its main-thread queue runs on a thread of its own.
inline HeadlessBackend* useHeadlessDesktop(bool mainThread) {
  auto* hb = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
  if (mainThread) hb->startMainThread();
  return hb;
}

// Window `window` as a text window of this shape in the cell font; true
// when it is ready.
inline bool openTextWindow(const TextWindow& shape = {}, int64_t window = 0) {
  t_InitWindow(window, shape.depth, shape.autoUpdate, shape.columns * 8, shape.rows * 16, shape.border, shape.border,
               cellFont(shape.glyphBits), true);
  return t_WindowReady(window);
}

}  // namespace tav
