// The virtual printer (window 9) and the system console (window 10).
//
// Programs on the emulated machines print byte by byte into p_PrinterBuffer
// (p_PrinterAppend, cheap: one append under a mutex); the printer update task
// shows the whole buffer in text view 9 at most every 100 ms. The word
// processor and the development tools' reports work on the text view's whole
// text instead (p_GetPrinter, p_SetPrinter). p_SetRuler, p_SetPrinter and
// p_GetPrinter run their platform step on the main thread and return only
// after it is done, from whatever thread they are called.
//
// The console shows what the program writes to standard output, from its
// start: p_StartConsoleCopy makes the diagnostics sink hand a copy of every
// byte to t_ConsoleBuffer, which keeps the last p_ConsoleLimit bytes at
// most (whole lines); the same update task shows new bytes in view 10.
//
//   p_InitPrinter();                 // ruler, empty view, update task started once
//   p_PrinterAppend("Hallo\r");      // from any thread; shown within ~100 ms
//   std::string all = p_GetPrinter();
#pragma once

#include <atomic>
#include <cstdint>
#include <latch>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

// --- module state ---
extern std::mutex p_PrinterMutex;  // guards p_PrinterBuffer and t_ConsoleBuffer
// Declared once in this list (tools/modulestate.h): X(type, name, start
// value, mark); p_ResetPrinterState is made from it.
#define P_PRINTER_STATE(X)                                                                                          \
  X(Text, p_PrinterBuffer, (), reset)                    /* bytes printed through the output slots; UTF-8 by convention */ \
  X(std::atomic<bool>, p_PrinterModified, (false), reset) /* the buffer changed since the view last showed it */      \
  X(std::atomic<bool>, p_PrinterRunning, (false), reset)  /* an update task runs (or its start has been decided) */    \
  X(std::atomic<int64_t>, p_PrinterLastUpdate, (0), reset) /* monotonic milliseconds at the end of the last refresh */ \
  X(Text, t_ConsoleBuffer, (), reset)                     /* standard output kept for the console (valid UTF-8); the menu clears it */ \
  X(std::atomic<bool>, p_ConsoleModified, (false), reset) /* the console buffer grew since the view last showed it */ \
  X(uint64_t, p_ConsoleDropped, (0), reset)               /* bytes of standard output dropped or cleared before t_ConsoleBuffer */ \
  X(uint64_t, p_ConsoleShownFrom, (0), reset)             /* the console view holds the output from this byte */ \
  X(uint64_t, p_ConsoleShownTo, (0), reset)               /* up to this one (both counted as p_ConsoleDropped) */
P_PRINTER_STATE(TAV_STATE_DECLARE)

// The most bytes of standard output the console keeps; beyond, the oldest
// lines go (a quarter of it at a time).
inline constexpr std::size_t p_ConsoleLimit = 1 << 20;

// Marks the buffer changed and wakes the update task; every writer of the
// buffer calls it after its change.
void p_PrinterChanged();
// Clears p_PrinterRunning and wakes the update task, which then ends.
void p_StopPrinterUpdate();

// Sets all of the list to its start values (tests; no task may run).
void p_ResetPrinterState();

// Sets the printer window up (ruler, empty view and buffer) and starts the
// update task unless one runs. Program thread.
void p_InitPrinter();

// Starts the update task when none runs; the test and the start are one
// step, so concurrent callers start at most one. True when this call started it.
bool p_StartPrinterUpdate();

// The update task's body: refreshes the view from the buffer while
// p_PrinterRunning holds. Started through p_StartPrinterUpdate, which sets
// the flag; clearing the flag ends the task. `started` is counted down once
// the task's start line is out.
void p_PrinterAutoUpdateProcess(std::latch* started = nullptr);

void p_SetRuler(const std::string& text);    // the ruler line of window 9
void p_SetPrinter(const std::string& text);  // the whole text of the printer's view
void p_SetPrinter(std::string&& text);       // the same, the text taken over
std::string p_GetPrinter();                  // the whole text of the printer's view; "" without one
// p_SetPrinter(p_GetPrinter() + text) as one step on the main thread: a
// report of many megabytes is joined to the view's text there instead of
// travelling to the caller and back. Without a view it says so as those two
// would.
void p_AppendPrinter(std::string&& text);
// Bytes of the printer view's text (p_GetPrinter().size() without the
// copy); 0 without a view, silently.
std::size_t p_PrinterSize();

// Writers of the output slots: append bytes, then mark the buffer modified.
void p_PrinterAppend(std::string_view bytes);
void p_PrinterAppend(const Text& bytes);

// Empties the printer buffer (menu action 112, p_InitPrinter), and the
// console buffer (menu action 114, which empties the view too; the view
// then holds nothing of the output so far).
void p_ClearPrinterBuffer();
void p_ClearConsoleBuffer();

// The console's copy of standard output: from now on every byte printed
// through the diagnostics sink also goes to t_ConsoleBuffer (and so to
// window 10). Once, at the program's start; again does nothing.
void p_StartConsoleCopy();
// Appends bytes to the console buffer (invalid UTF-8 as U+FFFD), bounded,
// and wakes the update task. Prints nothing.
void p_ConsoleAppend(std::string_view bytes);
// Brings view 10 up to the buffer: the new bytes appended, or the whole
// buffer after the front was dropped. Main thread; nothing without a view.
void p_RefreshConsoleView();

// Shows the buffer in the printer's view: the modified mark is cleared and
// the buffer copied under the buffer's mutex, then the view set. Main
// thread (the update task runs it there), so that it and a reader of the
// view and the buffer on that thread never interleave.
void p_RefreshPrinterView();

// A copy of the buffer, taken under its mutex.
Text p_PrinterBufferCopy();

// Brings the printer window to the front with line `line` of its text (from
// 1) as its top line. Any thread.
void p_ShowPrinterLine(int64_t line);
// The line (from 1) of `text` that holds byte `offset`, lines ended as the
// printer's view ends them: CR, LF and CR LF each end one.
int64_t p_PrinterLineAt(const std::string& text, std::size_t offset);

// True when the printer's text view exists.
bool p_PrinterViewExists();
bool p_ConsoleViewExists();

}  // namespace tav
