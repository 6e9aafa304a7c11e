// The eight emulated windows: their records (`t_Window`, `t_WindowTable`),
// their video memory (`t_memory`), the 16-colour palette and the window
// operations of the toolkit (show, hide, title, frame, border colour, image,
// initialisation, auto-update, memory set-up and the memory report).
//
// Windows 0-7 are emulated windows with a record and blocks in `t_memory`;
// 8 pasteboard, 9 virtual printer, 10 system console, 11 preferences and
// 12 main window are plain platform windows. Every platform step runs on the
// main thread (plat_runOnMainSync); callers may be on any thread.
//
// Sharing: the window table, `t_param_highmemory` and `t_memory` are guarded
// by `t_VideoLock`. Hold it while reading or writing a record or a window's
// blocks; never call plat_runOnMainSync (or anything that may) while holding
// it, since the main thread takes it to build images.
//
//   t_InitWindow(0, 24, 120, 50, 8, "MenloRegular 8x16.font");
//   { t_VideoGuard g(t_VideoLock); t_memory[t_WindowTable[0].MemoryStart] = 0xFF; }
//   t_WindowUpdate(0, false);
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "screen/font.h"
#include "tools/modulestate.h"

namespace tav {

// --- constants --------------------------------------------------------------
constexpr int t_GraphicWindowCount = 8;             // emulated windows 0-7
constexpr int64_t t_param_topMemory = 0xFFFFFF;     // highest index a window block uses
constexpr int64_t t_MemorySize = 0x100000F;         // bytes of t_memory (16 MiB + 15)
constexpr int64_t t_VideoMemoryFloor = 0x10000;     // no block is placed below this index
constexpr uint32_t t_BlockAlignMask = 0xFFFFF400;   // rounding of a block's start (clears bits 0-9 and 11)
constexpr int64_t t_DefaultRefreshRate = 30;        // redisplays per second at most
constexpr uint8_t t_NoWindow = 0xFF;                // "no window" of t_DefaultWindow and the lookups

// A colour of four bytes. As one 32-bit value Alpha is the lowest byte and
// Blue the highest, so its little-endian bytes are the record's bytes.
struct t_RGBColor {
  uint8_t Alpha = 255;
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  bool operator==(const t_RGBColor&) const = default;
};

// Alpha + Red*2^8 + Green*2^16 + Blue*2^24.
constexpr uint32_t t_RGBColorValue(t_RGBColor c) {
  return uint32_t(c.Alpha) | uint32_t(c.Red) << 8 | uint32_t(c.Green) << 16 | uint32_t(c.Blue) << 24;
}
// The platform's 0xAARRGGBB.
constexpr uint32_t t_RGBColorARGB(t_RGBColor c) {
  return uint32_t(c.Alpha) << 24 | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | uint32_t(c.Blue);
}

// The 16-colour palette; entry i is (Red[i], Green[i], Blue[i]).
struct t_PaletteTable {
  std::array<uint8_t, 16> Red;
  std::array<uint8_t, 16> Green;
  std::array<uint8_t, 16> Blue;
};
inline constexpr t_PaletteTable t_Palette{
    //  blk   red   dblu  mag   dgrn  grey  blue  lblu  brwn  orng  lgry  pink  grn   yel   cyan  wht
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x54, 0x00, 0x00, 0x80, 0xFF, 0xA8, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x80, 0x54, 0x00, 0x80, 0x40, 0x80, 0xA8, 0x80, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x00, 0x00, 0x80, 0xFF, 0x00, 0x54, 0xFF, 0xFF, 0x00, 0x00, 0xA8, 0x80, 0x00, 0x00, 0xFF, 0xFF},
};

// Alpha 255 and palette entry `index`; black for an index outside 0-15.
t_RGBColor t_PaletteColor(int64_t index);

// A rectangle kept with the record (origin x, origin y, width, height).
struct t_DrawingRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const t_DrawingRect&) const = default;
};

// The record of one emulated window. Initial values are those after
// t_InitMemory; t_InitWindow fills the rest.
struct t_Window {
  bool Initialized = false;    // record filled, blocks taken, view present
  bool Visible = false;        // the platform window is shown
  bool IgnoreEvents = false;   // the view passes no key or mouse events on
  bool AutoUpdate = false;     // the auto-update task redisplays the window
  bool QuickUpdate = false;    // the view draws through its layer
  bool ScrollLock = false;     // text output does not scroll
  bool VerticalBlank = true;   // false while the main thread builds the image
  int64_t UpdateStarted = 0;   // last redisplay request, monotonic milliseconds
  int64_t UpdateFinished = 0;  // last image finished, absolute-clock milliseconds
  int64_t UpdateDuration = 0;  // microseconds the last image took
  int64_t RefreshRate = t_DefaultRefreshRate;  // redisplays per second at most
  uint8_t Window = t_NoWindow;  // the platform window's number, t_NoWindow for none
  uint8_t View = t_NoWindow;    // the view's window number, t_NoWindow for none
  t_DrawingRect DrawingRect;    // kept, never used
  int64_t TitleHeight = 0;      // title bar height in points, 0 when hidden
  int64_t BorderWidth = 0;      // left and right border, points
  int64_t BorderHeight = 0;     // top and bottom border, points
  t_RGBColor RGBColorBorder;    // border colour (the platform window's background)
  int64_t BitDepth = 0;         // 1, 4, 8, 16, 24 or 32
  int64_t Width = 0;            // pixels per row of the graphic block
  int64_t Height = 0;           // rows of the graphic block
  t_RGBColor RGBColor;          // drawing colour of pixel graphics
  int64_t DrawingMode = 0;      // how pixel graphics combine
  int64_t PositionX = 0;        // graphics pen
  int64_t PositionY = 0;
  int64_t MemoryStart = -1;     // first byte of the graphic block in t_memory
  int64_t MemoryEnd = -1;       // last byte of the graphic block
  t_Font Font = t_EmptyFont();  // the window's font; empty Data = no font
  int64_t TextWidth = 0;        // text columns
  int64_t TextHeight = 0;       // text lines
  int64_t TextFirstColumn = 0;  // text area, counted from 1
  int64_t TextLastColumn = 0;
  int64_t TextFirstLine = 0;
  int64_t TextLastLine = 0;
  int64_t TextHpos = 0;         // cursor column
  int64_t TextVpos = 0;         // cursor line
  uint8_t TextColor = 0;        // foreground index high nibble, background low nibble
  bool TextInverse = false;     // foreground and background exchanged
  int64_t TextDisplayMode = 0;  // 0-4 or 99
  int64_t TextCursorLevel = 0;  // cursor visibility level
  int64_t TextRedirectOutput = 1;  // 1 window, 2 standard output, 0 nowhere
  std::string InputString;      // the line being edited (UTF-8)
  bool InputFinished = false;
  int64_t InputMode = 0;
  int64_t InputHpos = 0;
  int64_t InputVpos = 0;
  int64_t InputCursorPos = 0;
  int64_t InputMaxCharacters = 0;
  std::string InputWhole;       // the value the field's preset stands for until the field is edited
  std::string InputPreset;      // the field's text as it was preset
  bool InputPresetCut = false;  // the preset is a piece of InputWhole (the field is shorter)
  bool InputName = false;       // the field holds a file name: a pasted ¤ stays ¤
  int64_t LoResOffsetX = 0;
  int64_t LoResOffsetY = 0;
  int64_t LoResMode = 0;
  int64_t TextMemoryStart = -1;  // first byte of the text block, -1 without one
  int64_t TextMemoryEnd = -1;    // last byte of the text block, -1 without one
};

// --- module state -------------------------------------------------------------
// The lock, the table and t_memory live for the whole process (never
// destroyed), so background tasks still running at exit find them intact.
extern std::recursive_mutex& t_VideoLock;         // guards the table, t_param_highmemory and t_memory
extern std::array<t_Window, t_GraphicWindowCount>& t_WindowTable;  // the eight records
extern std::vector<uint8_t>& t_memory;            // t_MemorySize bytes once set up; never resized
// The rest, declared once in this list (tools/modulestate.h): X(type, name,
// start value, mark); t_ResetMemoryState is made from it, and the state
// test walks it.
#define T_WINDOW_STATE(X)                                                                                         \
  X(std::atomic<int64_t>, t_param_highmemory, (t_param_topMemory), reset) /* highest index of free user memory */ \
  X(std::atomic<bool>, t_MemoryInitStarted, (false), reset)   /* t_InitMemory has begun */                       \
  X(std::atomic<bool>, t_MemoryInitialized, (false), reset)   /* the table and t_memory exist */                 \
  X(std::atomic<bool>, t_AutoUpdateRunning, (false), reset)   /* the auto-update task runs (or has been claimed) */ \
  X(std::atomic<uint8_t>, t_DefaultWindow, (t_NoWindow), reset) /* first window initialised; t_NoWindow before */ \
  X(bool, t_YesNoEcho, (true), reset)                         /* echo flag of the word processor's yes/no question */ \
  X(std::atomic<uint64_t>, t_VideoChanges, (0), reset)        /* changes of the screens so far (below) */        \
  X(std::atomic<int64_t>, t_VideoLive, (0), reset)            /* runs of virtual processors writing t_memory */
T_WINDOW_STATE(TAV_STATE_DECLARE)

// Every change of the table or of t_memory happens under a t_VideoGuard; its
// release counts as a change, which the auto-update task waits for, so an
// unchanged screen is never redrawn. Code that only reads takes a
// t_VideoReadGuard, which counts nothing.
class t_VideoGuard {
 public:
  explicit t_VideoGuard(std::recursive_mutex& lock) : lock_(lock) { lock_.lock(); }
  ~t_VideoGuard();
  t_VideoGuard(const t_VideoGuard&) = delete;
  t_VideoGuard& operator=(const t_VideoGuard&) = delete;

 private:
  std::recursive_mutex& lock_;
};
using t_VideoReadGuard = std::lock_guard<std::recursive_mutex>;

// Changes of the screens so far: counted by every t_VideoGuard and by
// t_VideoChanged. A run of a virtual processor, which writes t_memory
// directly, holds t_VideoLive above 0: the screens count as changing all the
// time (both in the state list above).
// Counts a change and wakes the auto-update task.
void t_VideoChanged();
// Waits at most timeoutMs for a change after `seen` (t_VideoChanges as it was
// read); true when there was one. Only counted changes end the wait: the
// writes of a live screen's processor are not counted, and the start and
// end of a run are.
bool t_WaitForVideoChange(uint64_t seen, int64_t timeoutMs);

// Checks a window routine's argument the toolkit's way: below 8 (else
// "<routine>: Window is not a graphic window."), memory set up and window
// initialised, and with a text block when `needsText` (else "<routine>:
// Window #<n> not initialized."). True when the routine may go on.
bool t_CheckWindow(std::string_view routine, int64_t window, bool needsText);

// The same test without a line: memory set up, window 0-7 initialised.
bool t_WindowReady(int64_t window);

// Copies count bytes of t_memory from source to destination; overlapping
// ranges come out right. Nothing for count < 1 or a range outside t_memory.
void t_MoveMemoryBlock(int64_t source, int64_t destination, int64_t count);

// --- memory set-up and report (memory.cpp) ---------------------------------
void t_InitMemory();        // once; a later call returns at once and prints nothing
void t_EnsureInitMemory();  // t_InitMemory, or wait until another thread's call has finished
// Forgets the set-up: no window, no memory, no menu actions, every global of
// the state list at its start value, so that the next t_InitMemory runs
// again as at start-up. Module reset, for tests; no other thread may be
// using the windows.
void t_ResetMemoryState();
// How t_memory is divided among the windows: lines joined by CR, highest address first.
std::string t_MemoryMap(const std::string& prefix);

// --- platform lookups and main-thread execution (lookups.cpp) --------------
// The platform window behind a number (0-12), or nothing.
std::optional<uint8_t> t_WindowForNumber(int64_t window);
bool t_ViewForNumber(int64_t window);      // windows 0-7 with their view
bool t_TextViewForNumber(int64_t window);  // windows 8-10 with their text view
// The number of a platform window (as the backend names it), 255 for none.
uint8_t t_NumberForWindow(int platformWindow);
uint8_t t_MainWindowNumber();              // the key window's number, 255 for none

// --- window operations (windowops.cpp) -------------------------------------
void t_WindowVisible(int64_t window, bool visible);
void t_WindowTitleVisible(int64_t window, bool visible);
void t_WindowTitle(int64_t window, const std::string& title);  // asynchronous, FIFO
std::string t_WindowTitle(int64_t window);
void t_WindowFront(int64_t window);
void t_WindowCenter(int64_t window);
void t_WindowUpdate(int64_t window, bool deferred);  // windows 0-7: redraw now or mark
void t_WindowUpdate(int64_t window);                 // windows 8-10: refresh the text view
void t_PasteboardReload();                           // window 8 shows the clipboard text

// --- geometry and border colour (geometry.cpp) -----------------------------
void t_WindowSize(int64_t window, int64_t x, int64_t y, int64_t width, int64_t height);
int64_t t_WindowPos(int64_t window, int64_t selector);
void t_ColorBorder(int64_t window, int64_t colour);
// The resize layout of windows 8-10 (the delegate's windowDidResize).
void t_WindowDidResize();

// --- window image (image.cpp) ------------------------------------------------
// The drawing area of window n as 0xAARRGGBB pixels, top row first; nothing
// before the memory is set up, for a hidden or uninitialised window.
std::optional<PlatformImage> t_WindowImage(int64_t window);
// The same for the pasteboard: nothing when the window has no view or is above 7.
std::optional<PlatformImage> t_WindowNSImage(int64_t window);

// --- window initialisation (windowinit.cpp) --------------------------------
// Text form: columns x lines of the named font's cells, border on all sides.
void t_InitWindow(int64_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  const std::string& fontFileName);
// Pixel form; a font with empty Data means no text block.
void t_InitWindow(int64_t window, int64_t bitDepth, bool autoUpdate, int64_t width, int64_t height,
                  int64_t borderWidth, int64_t borderHeight, const t_Font& font, bool titleVisible);
// Clears the graphic block (0, or opaque black at 32 bit) and the text cells (32 in TextColor).
void t_ClearGraphicBlock(int64_t window);
// The application's name as window titles show it.
std::string t_ApplicationName();

// --- auto-update (autoupdate.cpp) ------------------------------------------
// Starts the task unless one runs; true when this call started it.
bool t_StartWindowAutoUpdate();
// The task's body; `started` is counted down once its start line is out.
void t_WindowAutoUpdateProcess(std::latch* started = nullptr);
// Milliseconds of a clock that never steps back (intervals of the timing fields).
int64_t t_MonotonicMs();

}  // namespace tav
