// Text output into the emulated windows 0-7: glyphs, cursor and scrolling,
// attributes and areas, printing with control codes and display modes,
// lo-res block graphics, and the end of the program thread.
//
// Every routine checks its window first (number below 8, toolkit memory set
// up, window initialised, and a text block where cells are touched) and
// otherwise prints one line "<name>: Window is not a graphic window." or
// "<name>: Window #<n> not initialized." and returns its failure value.
// Cells are addressed by column and row counted from 1 over the whole
// window; the cursor is absolute; the text area bounds moves and scrolling.
// Callers run on the program thread; each routine takes the video lock of
// the window table itself, so the main thread never sees half a glyph.
//
//   t_Color(0, 0, 15); t_Print(0, std::string("Hallo\r"));
//   t_CursorOn(0); ...; t_CursorOff(0);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "screen/window.h"
#include "tools/text.h"

namespace tav {

// --- glyph output ----------------------------------------------------------
// Core form: the symbol with the colour byte into cell (column, row).
void t_PrintSymbol(uint8_t window, uint8_t symbol, uint8_t colour, int64_t column, int64_t row);
// At the cursor cell with TextColor; the cursor does not move.
void t_PrintSymbol(uint8_t window, uint8_t symbol);
// At the given cell with TextColor.
void t_PrintSymbol(uint8_t window, uint8_t symbol, int64_t column, int64_t row);
// The core form for `count` codes into cells (column + i, row), i from 0,
// taking the video lock once: the same pixels, planes and lines as a call
// per cell. Columns beyond the 64-bit range are left out.
void t_PrintSymbols(uint8_t window, const uint8_t* codes, int64_t count, uint8_t colour, int64_t column,
                    int64_t row);
// The same symbol into cells from..to of one row (nothing when to < from).
void t_FillRow(uint8_t window, uint8_t symbol, uint8_t colour, int64_t row, int64_t from, int64_t to);

// --- cursor, scrolling and clearing ----------------------------------------
void t_CursorHome(uint8_t window);
void t_CursorEnd(uint8_t window);
void t_CursorDown(uint8_t window);
void t_CursorUp(uint8_t window);
void t_CursorRight(uint8_t window);
void t_CursorLeft(uint8_t window);
void t_Cr(uint8_t window);
void t_ScrollUp(uint8_t window);
void t_ScrollDown(uint8_t window);
void t_ClearEndOfLine(uint8_t window);
void t_ClearEndOfWindow(uint8_t window);
void t_ClearRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom);
void t_InvertRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom);
void t_CursorDraw(uint8_t window);
void t_CursorOn(uint8_t window);
void t_CursorOff(uint8_t window);
void t_CursorReset(uint8_t window);

// --- attributes, colours, areas and positions ----------------------------------
void t_Color(uint8_t window, uint8_t foreground, uint8_t background);
// One argument: `t_Color` replaces the foreground nibble only;
// `t_ColorByte` sets the whole colour byte (the third overload, which C++
// cannot tell apart from the second by its argument type).
void t_Color(uint8_t window, uint8_t foreground);
void t_ColorByte(uint8_t window, uint8_t colour);
uint8_t t_GetColor(uint8_t window);
void t_Inverse(uint8_t window);
void t_Normal(uint8_t window);
void t_Reverse(uint8_t window);
void t_DisplayMode(uint8_t window, int64_t mode);
void t_Area(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom);
void t_FullArea(uint8_t window);
void t_MixedArea(uint8_t window);
void t_Htab(uint8_t window, int64_t column);
void t_Vtab(uint8_t window, int64_t row);
// The cell that t_Htab(column) and t_Vtab(row) together move the cursor to,
// in absolute columns and rows; false, and nothing set, when either of them
// would refuse its value (the cell lies outside the window). A drawing at a
// cell given by a program asks this first, so that a place outside draws
// nothing instead of drawing where the cursor happened to stand.
bool t_TabCell(uint8_t window, int64_t column, int64_t row, int64_t& cellColumn, int64_t& cellRow);
int64_t t_Hpos(uint8_t window);
int64_t t_Vpos(uint8_t window);
int64_t t_ScrnAsc(uint8_t window, int64_t column, int64_t row);

// --- printing, control codes, display modes and screen text ----------------------
// Codes as they stand (a document's text, a program's bytes, screen text).
void t_Print(uint8_t window, const Text& text);
// A text (UTF-8): the codes t_ScreenText gives, each character its code or
// the mark of a character without one.
void t_Print(uint8_t window, const std::string& text);
void t_PrintChar(uint8_t window, uint8_t code);
void t_PrintSpc(uint8_t window, int64_t count);
void t_PrintTab(uint8_t window, int64_t column, uint8_t fill);
void t_PrintControl(uint8_t window, uint8_t code);
// The attribute pair that t_ApplyDisplayMode hands back for after drawing.
struct t_Attributes {
  bool Inverse = false;
  uint8_t Color = 0xF0;
};
// The code to draw (-1 nothing, -2 window refused) and the attributes to restore.
std::pair<int64_t, t_Attributes> t_ApplyDisplayMode(uint8_t window, int64_t code);
void t_PrintPauseCheck(int64_t keyCode);
void t_RedirectOutput(uint8_t window, int64_t mode);
std::string t_GetScreen(uint8_t window, const std::string& separator);
void t_SetScreen(uint8_t window, const std::string& text);

// --- lo-res block graphics --------------------------------------------------------
void t_Graphic(uint8_t window, bool full);
void t_Plot(uint8_t window, int64_t x, int64_t y);
int64_t t_Scrn(uint8_t window, int64_t x, int64_t y);
void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool set);

// --- cell access shared by the output routines ----------------------------------
// The caller holds t_VideoLock and has checked the window (text block present).
// Offset of cell (column, row) in each plane of the text block; -1 when the
// cell lies outside the window's cells or the block.
int64_t t_CellOffset(const t_Window& w, int64_t column, int64_t row);
// Index in t_memory of the character plane's and the colour plane's first byte.
int64_t t_CharPlane(const t_Window& w);
int64_t t_ColorPlane(const t_Window& w);
// Code and colour byte stored in a cell (0 for a cell outside).
uint8_t t_CellCode(const t_Window& w, int64_t column, int64_t row);
uint8_t t_CellColor(const t_Window& w, int64_t column, int64_t row);
// How many of `count` repetitions of one output step give the same final
// screen and cursor as all of them. A step that moves the cursor on (and so
// wraps and scrolls) settles, after at most `transient` steps, into a cycle
// of `period` steps: what lies beyond counts only by its remainder. Counts
// from programs are cut this way, so that no count keeps the program busy
// for hours.
int64_t t_RepeatsThatMatter(int64_t count, int64_t transient, int64_t period);

// --- end of the program thread ------------------------------------------------------
// Prints "(Programm Ende)" in the window's last row and ends the calling
// thread; it does not return. The thread must run its closure through
// t_ProgramThreadClosure, which catches the ending and returns normally.
[[noreturn]] void t_QuitProgram(uint8_t window);
// Wraps a program closure so that t_QuitProgram inside it ends the thread
// cleanly: every destructor runs, every lock is released.
std::function<void()> t_ProgramThreadClosure(std::function<void()> body);

}  // namespace tav
