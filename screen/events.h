// Event records and their four queues: keys, mouse clicks, menu choices and
// open-file requests. Producers (the views and the menu action on the main
// thread, the line editor on the program thread) append; consumers (the
// program thread, the processors' run loops, the BIOS services) take the
// oldest event, which becomes the queue's current record.
//
// Each queue has its own mutex guarding the queue and its current record;
// the pending flag is an atomic written after every change and read without
// the lock, so the run loops can test it on every emulated instruction for
// the price of one load. A reader that sees the flag set may still find the
// queue empty; the take functions cover that.
//
//   t_AppendKeyEvent(ev);                 // main thread
//   if (t_KeyEventPending) v = t_PollKey();   // program thread, -1 when none
//   t_Event cur = t_KeyEventCurrentCopy();
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace tav {

// One key (Kind 1), mouse (Kind 2) or open-file (Kind 4) event.
struct t_Event {
  int64_t Kind = 0;
  int64_t Index = 0;         // key code / mouse buttons mask / poster's index
  std::string Description;   // key characters / "" / file path
  int64_t Value = 0;         // character code / 0 / kind of the path
  int64_t WindowX = 0;       // click in the platform window, truncated points
  int64_t WindowY = 0;
  int64_t ClickX = 0;        // pixel in the drawing area; -1 before, -2 after it
  int64_t ClickY = 0;
  int64_t Mods = 0;          // modifier flags >> 16, cut to 16 bits
  uint8_t Window = 0;
  int64_t Time = 0;          // milliseconds of the absolute clock
  bool CloseBox = false;
  bool CapsLockPressed = false;   // modifier bit 16
  bool ShiftPressed = false;      // 17
  bool ControlPressed = false;    // 18
  bool OptionPressed = false;     // 19
  bool CommandPressed = false;    // 20
  bool NumericPadPressed = false; // 21
  bool HelpPressed = false;       // 22
  bool FnPressed = false;         // 23
  bool CursorKeyPressed = false;
  bool FunctionKeyPressed = false;

  bool operator==(const t_Event&) const = default;
};

// One menu choice (Kind 3; 0 when the item belongs to no menu).
struct t_MenuEvent {
  int64_t Kind = 0;
  std::string MenuTitle;
  std::string ItemTitle;
  std::string ItemKeyChar;
  uint64_t ItemKeyMods = 0;
  int64_t ItemKeyAsc = 0;
  int64_t ItemAction = 0;
  int64_t Time = 0;

  bool operator==(const t_MenuEvent&) const = default;
};

using t_Hook = std::function<void()>;

// --- module state ---------------------------------------------------------
// The two pending flags that the processors' run loops serve after every
// instruction, side by side in one aligned word whose other bytes stay 0, so
// that a loop tests both with one load (t_RunLoopEventWord).
struct alignas(4) t_RunLoopEventFlags {
  std::atomic<bool> Mouse{false};
  std::atomic<bool> Menu{false};
  std::atomic<bool> Clear[2] = {};
};
static_assert(sizeof(t_RunLoopEventFlags) == 4 && sizeof(std::atomic<bool>) == 1);
inline t_RunLoopEventFlags t_RunLoopEvents;
// Both flags as one word: 0 while neither queue has anything. Read as a
// word that may alias the flags, so that the compiler keeps it in order
// with their stores.
typedef uint32_t __attribute__((may_alias)) t_RunLoopEventWordAlias;
[[gnu::always_inline]] inline uint32_t t_RunLoopEventWord() {
  return __atomic_load_n(reinterpret_cast<const t_RunLoopEventWordAlias*>(&t_RunLoopEvents),
                         __ATOMIC_RELAXED);
}

// Queues and current records: touch them only while holding their lock.
extern std::mutex t_KeyEventLock;              // guards the key queue and its current record
extern std::deque<t_Event> t_KeyEventQueue;    // key events, oldest first
extern std::atomic<bool> t_KeyEventPending;    // the key queue is not empty
extern t_Event t_KeyEventCurrent;              // the key event taken last

extern std::mutex t_MouseEventLock;            // guards the mouse queue and its current record
extern std::deque<t_Event> t_MouseEventQueue;  // mouse events, oldest first
// the mouse queue is not empty (a member of t_RunLoopEvents)
inline std::atomic<bool>& t_MouseEventPending = t_RunLoopEvents.Mouse;
extern t_Event t_MouseEventCurrent;            // the mouse event taken last

extern std::mutex t_MenuEventLock;                 // guards the menu queue and its current record
extern std::deque<t_MenuEvent> t_MenuEventQueue;   // menu choices, oldest first
// the menu queue is not empty (a member of t_RunLoopEvents)
inline std::atomic<bool>& t_MenuEventPending = t_RunLoopEvents.Menu;
extern t_MenuEvent t_MenuEventCurrent;             // the menu event taken last

extern std::mutex t_EventFileLock;             // guards the open-file queue and its current record
extern std::deque<t_Event> t_EventFileQueue;   // open-file events, oldest first
extern std::atomic<bool> t_EventFilePending;   // the open-file queue is not empty
extern t_Event t_EventFileCurrent;             // the open-file event taken last

// Program hooks; replace them through the setters, call them through the callers.
extern t_Hook t_BeepHook;        // the beep of the menu's beep item; plays the system beep
extern t_Hook t_MouseEventHook;  // after every mouse click; does nothing
extern t_Hook t_MenuEventHook;   // after a menu choice the toolkit does not handle; does nothing
extern t_Hook t_EventFileHook;   // after an open-file event; does nothing

// Input state kept for programs; the system itself reads none of it.
extern std::atomic<bool> t_KeyDown;         // a view has a key down
extern std::atomic<bool> t_MouseLeftDown;   // left button down in a view
extern std::atomic<bool> t_MouseRightDown;  // right button down in a view
extern std::atomic<bool> t_CapsLockDown;    // modifier bit 16
extern std::atomic<bool> t_ShiftDown;       // modifier bit 17
extern std::atomic<bool> t_ControlDown;     // modifier bit 18
extern std::atomic<bool> t_OptionDown;      // modifier bit 19
extern std::atomic<bool> t_CommandDown;     // modifier bit 20
extern std::atomic<bool> t_FunctionDown;    // modifier bit 23

// Empties every queue, blanks the current records, clears every flag and
// puts the hooks back to their defaults.
void t_ResetEvents();

// --- producers --------------------------------------------------------------
void t_AppendKeyEvent(t_Event event);
void t_AppendMouseEvent(t_Event event);
void t_AppendMenuEvent(t_MenuEvent event);
void t_AppendEventFile(t_Event event);
// Waits at most timeoutMs until a key, mouse or open-file event or a quit
// request is pending (every append above wakes it); true when one is.
bool t_WaitForInput(int64_t timeoutMs);
// The same wait for a key, mouse or open-file event alone (a dialog's wait,
// which leaves quit requests to the key loop).
bool t_WaitForEvents(int64_t timeoutMs);
// A dialog's pause between two looks at its input: asleep until a key, click
// or document arrives or the dialog is to end (t_DialogInterruptWaiting); an
// event the dialog leaves pending (a click in another window) gives a short
// pause instead, so the dialog does not spin.
void t_DialogPause();
// The same wait for a key alone: clicks and documents that nobody takes
// while it waits keep it asleep.
bool t_WaitForKey(int64_t timeoutMs);
// The same, ended too once `also` holds; it is looked at under the wait's
// lock, so a post that makes it true is never slept through.
bool t_WaitForKeyOr(int64_t timeoutMs, bool (*also)());

// A processor's key wait (screen/keywait.h): asleep until a key, click or
// menu choice is pending, until anything else is posted or woken (a
// document, a quit request, t_WakeInputWait), or until timeoutMs pass; true
// unless the time ran out.
bool t_WaitForMachineInput(int64_t timeoutMs);

// Wakes the waits above after keys were queued by other means than the
// appends (a text posted as keys).
void t_WakeInputWait();

// --- quit requests -----------------------------------------------------------
// The desktop asked the program to end (its quit command, the tray, the end
// of the session); the program takes the request where it can ask about
// unsaved work.
extern std::atomic<bool> t_QuitRequestPending;
// Sets the request and wakes the input wait.
void t_PostQuitRequest();
// True once per request: clears it.
bool t_TakeQuitRequest();

// --- the menu "Ausführung" -------------------------------------------------
// Its choices (Stop, Reset, NMI) are for a program running on a virtual
// processor. The runner opens the menu for the time of a run; a choice made
// while it is closed is dropped, and closing it drops the choices the run
// left untaken, so none reaches a later run or a monitor.
extern int t_ExecutionRuns;  // runs under way (guarded by t_MenuEventLock); 0: the menu is closed
void t_ExecutionMenuOpen();
void t_ExecutionMenuClose();
// Queues a choice of the menu while a run is under way; false (and nothing
// queued) when none is.
bool t_AppendExecutionEvent(t_MenuEvent event);
// True while a choice of the menu waits to be taken: a wait inside one
// instruction (a core's restart) ends for it, so that it is taken at once.
bool t_ExecutionChoiceWaiting();
// True while the menu's Stop or Reset waits to be taken (the desktop's quit
// stops a run with Stop too). A dialog that a running program opened ends
// for it as for Esc, so that the run loop takes it right after the service.
bool t_RunInterruptWaiting();
// True while a waiting dialog is to end as Esc ends it, nothing it was about
// done: a run's Stop or Reset waits, or the desktop asks to quit, which the
// program's key loop then takes and asks about unsaved work in front of
// everything else.
bool t_DialogInterruptWaiting();

// --- consumers (the take rule: oldest event into the current record) -------
// True when an event was taken; `taken` receives a copy when given.
bool t_TakeKeyEvent(t_Event* taken = nullptr);
bool t_TakeMouseEvent(t_Event* taken = nullptr);
bool t_TakeMenuEvent(t_MenuEvent* taken = nullptr);

// Oldest key's Value, or -1 when no key waits.
int64_t t_PollKey();

// A key whose character has no code in the program's set (Value above 255
// without FunctionKeyPressed: the character's Unicode value; or a Latin-1
// character without a code, charactercode -1, carrying its own number as
// Value) is for the word processor and the line input editor, which type it
// as its escape. Running programs never see one: their takes drop such keys
// unread, so they neither become the current record nor count as a key that
// waits.
bool t_IsProgramKey(const t_Event& event);
// The oldest key a program can read, dropping the others in front of it.
bool t_TakeProgramKeyEvent(t_Event* taken = nullptr);
// Whether a key a program can read waits (the others in front are dropped).
bool t_ProgramKeyPending();
// t_PollKey for programs: the oldest readable key's Value, or -1.
int64_t t_PollProgramKey();
// The character a key types into a text, as its Unicode value: the one
// character the key produced when it is a printable one from U+00A0 up
// (the key map's å ¿ – … π give codes of their own, which running programs
// read but which stand for other characters in a text), else the
// character its Value stands for (codecharacter: AltGr+keypad 7's 229 is
// ⁷, a control code itself); a function key its Value, and the platform's
// private-use characters of the function keys are no text. A text takes
// it as its code (charactercode) or, without one (å, ∂), as its escape.
int64_t t_KeyTypedCode(const t_Event& event);
// Oldest menu choice's menu and item titles; two empty strings when none.
std::pair<std::string, std::string> t_GetMenuEvent();

// Copies of the current records, read under their locks.
t_Event t_KeyEventCurrentCopy();
t_Event t_MouseEventCurrentCopy();
t_MenuEvent t_MenuEventCurrentCopy();
t_Event t_EventFileCurrentCopy();

// Queue lengths, read under the locks (the print pause watches them).
int64_t t_KeyQueueLength();
int64_t t_MouseQueueLength();
int64_t t_MenuQueueLength();
int64_t t_EventFileQueueLength();

// Sets the pending flag from the queue (a producer that made no event still
// refreshes it).
void t_RefreshKeyPending();
void t_RefreshMousePending();

// Hooks: replace (an empty function restores the default) and call.
void t_SetBeepHook(t_Hook hook);
void t_SetMouseEventHook(t_Hook hook);
void t_SetMenuEventHook(t_Hook hook);
void t_SetEventFileHook(t_Hook hook);
void t_CallBeepHook();
void t_CallMouseEventHook();
void t_CallMenuEventHook();
void t_CallEventFileHook();

// The six modifier flags from platform modifier bits 16-20 and 23.
void t_UpdateModifierFlags(uint64_t modifierFlags);
// The eight modifier Bools and Mods of an event from platform modifier flags.
void t_SetEventModifiers(t_Event& event, uint64_t modifierFlags);

// The code that a key gives a running program for a character above U+00FF
// (the key table's: € 164 on any key, – 154, … 191, “ 163, ‘ 180, ...), -1
// for a character that no key gives a program.
int64_t t_KeyTableCode(char32_t c);

// --- makers of events (main thread) --------------------------------------------
// Keyboard: one key-down of the view of window 0-7 becomes one key event (or
// switches output redirection for Control with keypad 7, 8, 9).
void t_KeyEventHandler(uint8_t window, const PlatformKeyEvent& event);

// Mouse: one mouse-down in the view of a window; x, y in the window, y upward.
void t_MouseEventHandler(uint8_t window, const PlatformMouseEvent& event, double x, double y);
// The text cell (column, line) of the oldest click in the window; (-1, -1) when none.
std::pair<int64_t, int64_t> t_GetMouseText(uint8_t window);
// Body of the task started after every click: names its thread, calls the hook.
void t_EventMouseProcess();
// The close box hides the window (0-12) instead of closing it.
void t_MouseEventPostCloseBoxClick(uint8_t window);
// The platform's close-box request: hides the window and answers false (never close).
bool t_WindowShouldClose(int window);

// Open-file events: a path becomes an event (Kind 4) and the hook task starts.
void t_PostEventFile(const std::string& path, int64_t index);
// The oldest open-file event's path; "" when none.
std::string t_GetEventFile();
// Body of the hook task of open-file events.
void t_StartEventFileProcess();
// Documents handed over by the desktop (on Linux the files named when the
// application starts and the files dropped on a view, through the platform's
// openFile handler): posts the path and clears the recent-documents list.
// Empty paths are refused (false).
bool t_OpenDocument(const std::string& path);

// Time stamp of events: milliseconds of the absolute clock (seconds since
// 1 January 2001, 00:00 UTC, times 1000, truncated).
int64_t t_EventTime();

}  // namespace tav
