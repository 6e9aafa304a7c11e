// Window initialisation: a window 0-7 receives its graphic block and, with a
// font, its text block in t_memory, taken downward from t_param_highmemory;
// its record is filled, it is tied to its view and platform window, sized,
// titled and given its border colour, and its memory is cleared.
// Initialising a window again gives its old blocks back first and closes the
// gap by moving the blocks below them up.
//
//   t_InitWindow(0, 24, 120, 50, 8, "MenloRegular 8x16.font");   // text form
//   t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);  // pixel form
#include <algorithm>

#include "screen/appdelegate.h"
#include "screen/font.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

std::string kilobytes2(int64_t bytes) {
  return formatreal(' ', 1, 2, true, static_cast<double>(bytes) / 1024.0);
}

// The start of an n-byte block that ends at `high`.
int64_t blockstart(int64_t high, int64_t n) {
  return static_cast<int64_t>(static_cast<uint32_t>(high - n + 1) & t_BlockAlignMask);
}

void printmove(const std::string& p, const char* what, int j, int64_t start, int64_t end, int64_t d) {
  printparts(p, " moving ", what, " block for win #", j, "$", hex8(start), "...", hex8(end), " to",
             hex8(start + d), "...", hex8(end + d));
}

// Gives the window's blocks back and closes the gap. Caller holds the video lock.
void giveback(const std::string& p, int window) {
  t_Window& w = t_WindowTable[window];
  w.Initialized = false;
  if (w.MemoryStart < 0) return;
  int64_t s = w.MemoryStart, e = w.MemoryEnd;
  printparts(p, " high memory = $", hex8(e), ", graphic block size to delete = $", hex8(e - s + 1), ".");
  int64_t d = e - s + 1;
  if (w.TextMemoryStart >= 0) {
    int64_t extent = w.TextMemoryEnd - w.TextMemoryStart + 1;
    printparts(p, " high memory = $", hex8(e), ", text block size to delete = $", hex8(extent), ".");
    d += extent;
  }
  // Highest blocks first: a lower block moved up first would overwrite the
  // bytes of a higher one that has not moved yet.
  std::vector<int> below;
  for (int j = 0; j < t_GraphicWindowCount; ++j)
    if (j != window && t_WindowTable[j].Initialized && t_WindowTable[j].MemoryStart < e) below.push_back(j);
  std::sort(below.begin(), below.end(),
            [](int a, int b) { return t_WindowTable[a].MemoryStart > t_WindowTable[b].MemoryStart; });
  for (int j : below) {
    t_Window& o = t_WindowTable[j];
    printmove(p, "graphic", j, o.MemoryStart, o.MemoryEnd, d);
    t_MoveMemoryBlock(o.MemoryStart, o.MemoryStart + d, o.MemoryEnd - o.MemoryStart + 1);
    if (o.TextMemoryStart >= 0) {
      printmove(p, "text", j, o.TextMemoryStart, o.TextMemoryEnd, d);
      t_MoveMemoryBlock(o.TextMemoryStart, o.TextMemoryStart + d, o.TextMemoryEnd - o.TextMemoryStart + 1);
      o.TextMemoryStart += d;
      o.TextMemoryEnd += d;
    }
    o.MemoryStart += d;
    o.MemoryEnd += d;
  }
  t_param_highmemory += d;
  w.MemoryStart = w.MemoryEnd = -1;
  w.TextMemoryStart = w.TextMemoryEnd = -1;
}

}  // namespace

std::string t_ApplicationName() { return "Tavolia"; }

void t_InitWindow(int64_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  const std::string& fontFileName) {
  t_EnsureInitMemory();
  t_Font font = t_LoadFontResource(fontFileName);
  if (font.Data.empty()) {
    printparts("t_InitWindow: Font '", fontFileName, "' not found.");
    return;
  }
  // Wrapping products: absurd sizes become some size the pixel form corrects.
  auto cells = [](int64_t count, int64_t cell) {
    return static_cast<int64_t>(static_cast<uint64_t>(count) * static_cast<uint64_t>(cell));
  };
  t_InitWindow(window, bitDepth, true, cells(columns, font.Width), cells(lines, font.Height), border, border, font,
               true);
}

void t_InitWindow(int64_t window, int64_t bitDepth, bool autoUpdate, int64_t width, int64_t height,
                  int64_t borderWidth, int64_t borderHeight, const t_Font& font, bool titleVisible) {
  if (window < 0 || window >= t_GraphicWindowCount) {
    printstring("t_InitWindow: Window is not a graphic window.");
    return;
  }
  const int n = static_cast<int>(window);
  const std::string p = "t_InitWindow: GraphicWindow #" + std::to_string(n);
  printparts(p, " Start.");
  t_EnsureInitMemory();
  uint8_t none = t_NoWindow;
  t_DefaultWindow.compare_exchange_strong(none, static_cast<uint8_t>(n));
  t_StartWindowAutoUpdate();

  {
    t_VideoGuard g(t_VideoLock);
    // A window that was refused for want of a view has given its blocks back
    // already; any that still holds blocks gives them back here.
    if (t_WindowTable[n].Initialized || t_WindowTable[n].MemoryStart >= 0) giveback(p, n);
  }

  if (width < 32 || width > 8192) {
    printparts(p, " cannot display ", width, " horizontal pixel.");
    width = 1280;
  }
  if (height < 32 || height > 8192) {
    printparts(p, " cannot display ", height, " vertical pixel.");
    height = 800;
  }
  int64_t size = 0;
  switch (bitDepth) {
    case 8: case 16: case 24: case 32:
      size = height * bitDepth * width / 8;
      break;
    case 4:
      if (width % 4 != 0) {
        printparts(p, " width with 4 bit depth must be a multiple of 4.");
        width = ((width + 1) / 4) * 4;
      }
      size = height * width / 2;
      break;
    case 1:
      if (width % 8 != 0) {
        printparts(p, " width with 1 bit depth must be a multiple of 8.");
        width = ((width + 7) / 8) * 8;
      }
      size = height * width / 8;
      break;
    default:
      printparts(p, " unsupported ", bitDepth, " bit depth.");
      return;
  }

  const bool hasfont = !font.Data.empty();
  if (hasfont && (font.Width < 1 || font.Height < 1)) {
    // Glyph cells without a size give no columns or lines.
    printparts(p, " font has no cell size.");
    return;
  }

  int64_t textcolumns = -1, textlines = -1, textsize = 0;
  if (hasfont) {
    textcolumns = width / font.Width;
    textlines = height / font.Height;
    textsize = textcolumns * textlines * 2;
  }
  // The graphic block and the text block below it are measured together,
  // with the rounding of their starts, so neither reaches below $10000.
  // 0 when both fit below `high`, 1 when the graphic block does not, 2 when
  // the text block does not.
  auto shortage = [&](int64_t high) {
    const int64_t available = high - t_VideoMemoryFloor;
    const int64_t gstart = size <= available ? blockstart(high, size) : -1;
    if (gstart < t_VideoMemoryFloor) return 1;
    if (hasfont && (textsize > gstart - 1 - t_VideoMemoryFloor ||
                    blockstart(gstart - 1, textsize) < t_VideoMemoryFloor))
      return 2;
    return 0;
  };
  auto reportshortage = [&](int kind, int64_t high) {
    if (kind == 1) {
      printparts(p, " has not enough graphic-video-memory (", (high - t_VideoMemoryFloor) / 1024, "K available).");
      printparts("t_InitWindow: Displaying ", width, " x ", height, " pixel x ", bitDepth, " bit needs ",
                 kilobytes2(size), "K video-memory.");
    } else {
      const int64_t left = blockstart(high, size) - 1 - t_VideoMemoryFloor;
      printparts(p, " has not enough text-video-memory (", std::max<int64_t>(left, 0) / 1024, "K available).");
      printparts("t_InitWindow: Displaying ", textcolumns, " x ", textlines, " characters needs ",
                 kilobytes2(textsize), "K text-video-memory.");
    }
  };
  {
    int64_t high;
    int kind;
    {
      t_VideoGuard g(t_VideoLock);
      high = t_param_highmemory;
      kind = shortage(high);
    }
    if (kind != 0) {
      reportshortage(kind, high);
      return;
    }
  }

  if (!titleVisible) {
    t_WindowTitleVisible(n, false);
    printparts(p, " title will be invisible.");
  }
  if (borderWidth < 0) borderWidth = t_WindowPos(n, 15) - width;
  if (borderHeight < 0) borderHeight = t_WindowPos(n, 16) - height;

  const bool hasview = t_ViewForNumber(n);
  const int64_t titleheight = titleVisible ? t_TitleBarHeight.load() : 0;
  int64_t memorystart = 0;
  // Fills the record and takes the blocks downward from t_param_highmemory.
  // Caller holds the video lock.
  auto takeblocks = [&] {
    t_Window& w = t_WindowTable[n];
    w.UpdateStarted = 0;
    w.UpdateFinished = 0;
    w.VerticalBlank = true;
    w.IgnoreEvents = false;
    w.RefreshRate = t_DefaultRefreshRate;
    w.AutoUpdate = autoUpdate;
    w.QuickUpdate = true;
    w.ScrollLock = false;
    w.BitDepth = bitDepth;
    w.Width = width;
    w.Height = height;
    w.BorderWidth = borderWidth;
    w.BorderHeight = borderHeight;
    w.TitleHeight = titleheight;
    w.RGBColor = t_PaletteColor(0);
    w.RGBColorBorder = t_PaletteColor(5);
    w.DrawingMode = 0;
    w.PositionX = 0;
    w.PositionY = 0;
    w.LoResOffsetX = 0;
    w.LoResOffsetY = 0;
    w.LoResMode = 0;
    // Graphic block first, so the text block lies directly below it.
    w.MemoryEnd = t_param_highmemory;
    w.MemoryStart = blockstart(w.MemoryEnd, size);
    t_param_highmemory = w.MemoryStart - 1;
    memorystart = w.MemoryStart;
    w.TextWidth = textcolumns;
    w.TextHeight = textlines;
    w.TextFirstColumn = 1;
    w.TextFirstLine = 1;
    w.TextLastColumn = textcolumns;
    w.TextLastLine = textlines;
    w.TextHpos = 1;
    w.TextVpos = 1;
    w.TextColor = 0xC0;
    if (textsize > 0) {
      w.TextMemoryEnd = t_param_highmemory;
      w.TextMemoryStart = blockstart(w.TextMemoryEnd, textsize);
      t_param_highmemory = w.TextMemoryStart - 1;
    } else {
      w.TextMemoryStart = w.TextMemoryEnd = -1;
    }
  };
  int lateshortage = 0;
  int64_t latehigh = 0;
  {
    t_VideoGuard g(t_VideoLock);
    // Another window may have taken memory since the check above (the steps
    // in between wait on the main thread): check again under the same hold
    // of the lock that takes the blocks.
    latehigh = t_param_highmemory;
    lateshortage = shortage(latehigh);
    if (lateshortage == 0) takeblocks();
  }
  if (lateshortage != 0) {
    reportshortage(lateshortage, latehigh);
    return;
  }
  printparts(p, " = ", width, " x ", height, " pixel x ", bitDepth, " bit = ", kilobytes2(size),
             "K video-memory = $", hex8(memorystart), ".");

  if (!hasview) {
    {
      t_VideoGuard g(t_VideoLock);
      t_WindowTable[n].Font = t_EmptyFont();
      // Nothing can show the blocks; keeping them would lose them for good.
      giveback(p, n);
    }
    printparts(p, " could not be initialized, resource undefined.");
    printparts(p, " End.");
    return;
  }

  bool textblock = false;
  {
    t_VideoGuard g(t_VideoLock);
    t_Window& w = t_WindowTable[n];
    w.Initialized = true;
    w.View = static_cast<uint8_t>(n);
    w.Window = static_cast<uint8_t>(n);
    w.Font = font;
    textblock = w.TextMemoryStart >= 0;
  }
  t_ClearGraphicBlock(n);
  t_WindowTitle(n, t_ApplicationName() + (textblock ? "" : "-Grafik"));
  t_WindowSize(n, -1, -1, width, height);
  t_ColorBorder(n, 5);
  printparts(p, " End.");
}

void t_ClearGraphicBlock(int64_t window) {
  if (window < 0 || window >= t_GraphicWindowCount || !t_MemoryInitialized) return;
  t_VideoGuard g(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  if (w.MemoryStart < 0) return;
  uint8_t* m = t_memory.data();
  const int64_t pixels = w.Width * w.Height;
  switch (w.BitDepth) {
    case 1: case 4: case 8: case 16: case 24:
      std::fill(m + w.MemoryStart, m + w.MemoryStart + pixels * w.BitDepth / 8, uint8_t{0});
      break;
    case 32:
      for (int64_t p = 0; p < pixels; ++p) {
        uint8_t* px = m + w.MemoryStart + 4 * p;
        px[0] = 0xFF;
        px[1] = px[2] = px[3] = 0;
      }
      break;
    default:
      break;
  }
  if (w.TextMemoryStart >= 0) {
    const int64_t plane = (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2;
    const int64_t cells = w.TextWidth * w.TextHeight;
    std::fill(m + w.TextMemoryStart, m + w.TextMemoryStart + cells, uint8_t{32});
    std::fill(m + w.TextMemoryStart + plane, m + w.TextMemoryStart + plane + cells, w.TextColor);
  }
}

}  // namespace tav
