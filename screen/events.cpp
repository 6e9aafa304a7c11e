// Event queues: the module state of events.h and the take rule shared by
// every consumer. Locks are held only for the queue work itself, never while
// a hook or anything on another thread runs.
#include "screen/events.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/platform.h"
#include "screen/charconv.h"
#include "screen/menuitems.h"
#include "tools/codetable.h"
#include "tools/qztools.h"

namespace tav {

// The state below comes in groups: a mutex, the queue and current record it guards, and a pending
// flag that readers test before they pay for the lock. The mouse and menu flags are absent here
// because the header defines them inside t_RunLoopEvents. A group's flag is written while its
// mutex is held, so it cannot settle on a value that disagrees with the queue.
std::mutex t_KeyEventLock;
std::deque<t_Event> t_KeyEventQueue;
std::atomic<bool> t_KeyEventPending{false};
t_Event t_KeyEventCurrent;

std::mutex t_MouseEventLock;
std::deque<t_Event> t_MouseEventQueue;
t_Event t_MouseEventCurrent;

std::mutex t_MenuEventLock;
std::deque<t_MenuEvent> t_MenuEventQueue;
t_MenuEvent t_MenuEventCurrent;
// A count rather than a flag, because runs may nest: the menu stays open until the outermost run
// has closed it.
int t_ExecutionRuns = 0;

std::mutex t_EventFileLock;
std::deque<t_Event> t_EventFileQueue;
std::atomic<bool> t_EventFilePending{false};
t_Event t_EventFileCurrent;

// Has neither queue nor lock: requests posted before one is taken merge into a single request.
std::atomic<bool> t_QuitRequestPending{false};

namespace {
std::mutex hookLock;  // guards the four hooks

// Wakes the program thread's input wait. Made once and never destroyed: a
// program thread may still wait on it while the process exits.
struct InputSignal {
  std::mutex lock;
  std::condition_variable arrived;
  uint64_t posts = 0;  // signals so far: a processor's key wait ends at the next one
};
InputSignal& inputSignal() {
  static InputSignal* signal = new InputSignal;
  return *signal;
}
// Call this after the queue lock is released. Some waits look at the menu queue from their
// predicate, which takes t_MenuEventLock while the signal lock is held; signalling with that queue
// lock held would take the two in the opposite order and could deadlock.
void signalInput() {
  InputSignal& s = inputSignal();
  {
    // The flags are atomic, yet the lock is still needed: without it a post could fall between a
    // waiter's look at the flags and its going to sleep, and the notification would be lost.
    std::lock_guard lock(s.lock);
    ++s.posts;
  }
  s.arrived.notify_all();
}
// Menu choices are left out on purpose of this test: a menu append wakes t_WaitForInput, which
// finds nothing here and sleeps on for the rest of its time.
bool inputPending() {
  return t_KeyEventPending || t_MouseEventPending || t_EventFilePending || t_QuitRequestPending;
}
void defaultBeep() { sysbeep(); }
void doNothing() {}
}  // namespace

t_Hook t_BeepHook = defaultBeep;
t_Hook t_MouseEventHook = doNothing;
t_Hook t_MenuEventHook = doNothing;
t_Hook t_EventFileHook = doNothing;

std::atomic<bool> t_KeyDown{false};
std::atomic<bool> t_MouseLeftDown{false};
std::atomic<bool> t_MouseRightDown{false};
std::atomic<bool> t_CapsLockDown{false};
std::atomic<bool> t_ShiftDown{false};
std::atomic<bool> t_ControlDown{false};
std::atomic<bool> t_OptionDown{false};
std::atomic<bool> t_CommandDown{false};
std::atomic<bool> t_FunctionDown{false};

// The groups are reset one after another under their own locks, not as one step, so an event
// appended meanwhile can survive in a group already emptied. Sleeping waits are not woken.
void t_ResetEvents() {
  {
    std::lock_guard lock(t_KeyEventLock);
    t_KeyEventQueue.clear();
    t_KeyEventCurrent = {};
    t_KeyEventPending = false;
  }
  {
    std::lock_guard lock(t_MouseEventLock);
    t_MouseEventQueue.clear();
    t_MouseEventCurrent = {};
    t_MouseEventPending = false;
  }
  {
    std::lock_guard lock(t_MenuEventLock);
    t_MenuEventQueue.clear();
    t_MenuEventCurrent = {};
    t_MenuEventPending = false;
    t_ExecutionRuns = 0;
  }
  {
    std::lock_guard lock(t_EventFileLock);
    t_EventFileQueue.clear();
    t_EventFileCurrent = {};
    t_EventFilePending = false;
  }
  t_QuitRequestPending = false;
  {
    std::lock_guard lock(hookLock);
    t_BeepHook = defaultBeep;
    t_MouseEventHook = doNothing;
    t_MenuEventHook = doNothing;
    t_EventFileHook = doNothing;
  }
  for (auto* flag : {&t_KeyDown, &t_MouseLeftDown, &t_MouseRightDown, &t_CapsLockDown,
                     &t_ShiftDown, &t_ControlDown, &t_OptionDown, &t_CommandDown,
                     &t_FunctionDown})
    *flag = false;
}

// --- producers ---------------------------------------------------------------

void t_AppendKeyEvent(t_Event event) {
  {
    std::lock_guard lock(t_KeyEventLock);
    t_KeyEventQueue.push_back(std::move(event));
    // Set before signalInput, so that a waiter woken by the signal finds the flag already true.
    t_KeyEventPending = true;
  }
  signalInput();
}

void t_AppendMouseEvent(t_Event event) {
  {
    std::lock_guard lock(t_MouseEventLock);
    t_MouseEventQueue.push_back(std::move(event));
    t_MouseEventPending = true;
  }
  signalInput();
}

void t_AppendMenuEvent(t_MenuEvent event) {
  {
    std::lock_guard lock(t_MenuEventLock);
    t_MenuEventQueue.push_back(std::move(event));
    t_MenuEventPending = true;
  }
  signalInput();  // Stop, Reset and NMI reach a processor asleep in a key wait
}

void t_ExecutionMenuOpen() {
  std::lock_guard lock(t_MenuEventLock);
  ++t_ExecutionRuns;
}

void t_ExecutionMenuClose() {
  std::lock_guard lock(t_MenuEventLock);
  // A close without a matching open leaves the count at 0 instead of making it negative, which
  // would let t_AppendExecutionEvent queue choices with no run under way.
  if (t_ExecutionRuns > 0) --t_ExecutionRuns;
  if (t_ExecutionRuns > 0) return;
  // Reached when the last run ends. Choices of other menus stay queued in their order, which is
  // why the flag is then worked out from the queue instead of being cleared.
  std::erase_if(t_MenuEventQueue, [](const t_MenuEvent& e) { return e.MenuTitle == t_ExecutionMenuTitle; });
  t_MenuEventPending = !t_MenuEventQueue.empty();
}

bool t_AppendExecutionEvent(t_MenuEvent event) {
  {
    std::lock_guard lock(t_MenuEventLock);
    // The test and the push share one lock with t_ExecutionMenuClose, so a choice is either
    // refused or queued early enough for the closing to remove it; none can slip in behind the
    // last close.
    if (t_ExecutionRuns == 0) return false;
    t_MenuEventQueue.push_back(std::move(event));
    t_MenuEventPending = true;
  }
  signalInput();
  return true;
}

// Looks through the whole queue, since a choice of another menu may stand in front, and takes
// nothing. The flag test first keeps the usual case, an empty queue, free of the lock.
bool t_ExecutionChoiceWaiting() {
  if (!t_MenuEventPending.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(t_MenuEventLock);
  return std::any_of(t_MenuEventQueue.begin(), t_MenuEventQueue.end(),
                     [](const t_MenuEvent& e) { return e.MenuTitle == t_ExecutionMenuTitle; });
}

// Narrower than t_ExecutionChoiceWaiting: an NMI alone gives false, so it does not end a dialog
// that the run has opened.
bool t_RunInterruptWaiting() {
  if (!t_MenuEventPending.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(t_MenuEventLock);
  return std::any_of(t_MenuEventQueue.begin(), t_MenuEventQueue.end(), [](const t_MenuEvent& e) {
    return e.MenuTitle == t_ExecutionMenuTitle && (e.ItemTitle == "Stop" || e.ItemTitle == "Reset");
  });
}

bool t_DialogInterruptWaiting() { return t_QuitRequestPending.load() || t_RunInterruptWaiting(); }

void t_AppendEventFile(t_Event event) {
  {
    std::lock_guard lock(t_EventFileLock);
    t_EventFileQueue.push_back(std::move(event));
    t_EventFilePending = true;
  }
  signalInput();
}

void t_WakeInputWait() { signalInput(); }

void t_PostQuitRequest() {
  t_QuitRequestPending = true;
  signalInput();
}

// The exchange reads and clears in one step, so of two callers racing for one request just one
// gets true.
bool t_TakeQuitRequest() { return t_QuitRequestPending.exchange(false); }

// Returns the state of the flags when the wait ends, so an event arriving right at the timeout
// still counts. A negative timeout is treated as 0: one look without sleeping.
bool t_WaitForEvents(int64_t timeoutMs) {
  InputSignal& s = inputSignal();
  std::unique_lock lock(s.lock);
  return s.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                            [] { return t_KeyEventPending || t_MouseEventPending || t_EventFilePending; });
}

void t_DialogPause() {
  // With an event already pending the wait below would return at once, and a dialog that leaves
  // that event in place would loop at full speed. The fixed 10 ms sleep prevents this; a new post
  // does not shorten it.
  if (t_KeyEventPending || t_MouseEventPending || t_EventFilePending) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return;
  }
  // Every key, click, document and menu choice wakes it.
  InputSignal& s = inputSignal();
  std::unique_lock lock(s.lock);
  // Returns nothing, so the caller has to look at its input again; after 30 seconds without an
  // event it returns as well.
  s.arrived.wait_for(lock, std::chrono::milliseconds(30000), [] {
    return t_KeyEventPending || t_MouseEventPending || t_EventFilePending || t_DialogInterruptWaiting();
  });
}

bool t_WaitForKey(int64_t timeoutMs) { return t_WaitForKeyOr(timeoutMs, nullptr); }

// `also` runs with the signal lock held, on entry and after wakeups, so it must not post an event
// or call t_WakeInputWait, which would lock the same mutex again. It may be null. A change that
// makes it true has to be followed by a signal, or it goes unnoticed until the next wakeup or the
// timeout.
bool t_WaitForKeyOr(int64_t timeoutMs, bool (*also)()) {
  InputSignal& s = inputSignal();
  std::unique_lock lock(s.lock);
  return s.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                            [also] { return t_KeyEventPending.load() || (also && also()); });
}

bool t_WaitForInput(int64_t timeoutMs) {
  InputSignal& s = inputSignal();
  std::unique_lock lock(s.lock);
  return s.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), inputPending);
}

bool t_WaitForMachineInput(int64_t timeoutMs) {
  InputSignal& s = inputSignal();
  std::unique_lock lock(s.lock);
  // Counting from here lets a signal without a flag of its own end the wait, while a document left
  // pending from earlier does not end the next one too.
  const uint64_t seen = s.posts;
  // The flags of what the run loops take are set before the signal, so a
  // key, click or choice made before the lock was taken is seen here; what
  // they leave pending (a document, a quit request) ends the wait once.
  return s.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), [&s, seen] {
    return s.posts != seen || t_KeyEventPending || t_MouseEventPending || t_MenuEventPending;
  });
}

// --- the take rule -------------------------------------------------------------

namespace {
// Steps 1-5 of taking the oldest event; the caller holds nothing.
template <typename E>
bool takeOldest(std::mutex& lock, std::deque<E>& queue, std::atomic<bool>& pending,
                E& current, E* taken) {
  if (!pending.load(std::memory_order_acquire)) return false;
  std::lock_guard guard(lock);
  // Corrects a flag that was left true over an empty queue, so that the next call returns without
  // locking.
  pending = !queue.empty();
  if (queue.empty()) return false;
  current = std::move(queue.front());
  queue.pop_front();
  pending = !queue.empty();
  // Copied while the lock is held, so the caller gets the event it took even if another take
  // replaces the current record right after.
  if (taken) *taken = current;
  return true;
}
}  // namespace

bool t_TakeKeyEvent(t_Event* taken) {
  return takeOldest(t_KeyEventLock, t_KeyEventQueue, t_KeyEventPending, t_KeyEventCurrent, taken);
}

bool t_TakeMouseEvent(t_Event* taken) {
  return takeOldest(t_MouseEventLock, t_MouseEventQueue, t_MouseEventPending,
                    t_MouseEventCurrent, taken);
}

bool t_TakeMenuEvent(t_MenuEvent* taken) {
  return takeOldest(t_MenuEventLock, t_MenuEventQueue, t_MenuEventPending, t_MenuEventCurrent,
                    taken);
}

int64_t t_PollKey() {
  t_Event ev;
  return t_TakeKeyEvent(&ev) ? ev.Value : -1;
}

std::pair<std::string, std::string> t_GetMenuEvent() {
  t_MenuEvent ev;
  if (!t_TakeMenuEvent(&ev)) return {};
  return {ev.MenuTitle, ev.ItemTitle};
}

// Function keys pass whatever their Value. For the rest, Value must fit a byte and must not merely
// repeat an uncoded character's own number: Å arrives as 197 with U+00C5, also 197, and is
// refused, while € with Value 164 passes because U+20AC differs from 164.
bool t_IsProgramKey(const t_Event& event) {
  if (event.FunctionKeyPressed) return true;
  if (event.Value < 0 || event.Value > 255) return false;
  // A Latin-1 character the screen has no code for (Å ½ ×) comes with its
  // own number, which is the code of another character (≤ † ⁵): a program
  // must not read it as that one. The key map's codes (° then a: 176) stay.
  const std::u32string typed = t_Utf8Scalars(event.Description);
  return !(typed.size() == 1 && typed[0] == static_cast<char32_t>(event.Value) && charactercode(typed[0]) < 0);
}

namespace {
// Drops the keys at the queue's head that programs cannot read; the caller
// holds the key lock.
void dropUnreadableKeys() {
  while (!t_KeyEventQueue.empty() && !t_IsProgramKey(t_KeyEventQueue.front())) t_KeyEventQueue.pop_front();
  t_KeyEventPending = !t_KeyEventQueue.empty();
}
}  // namespace

bool t_TakeProgramKeyEvent(t_Event* taken) {
  if (!t_KeyEventPending.load(std::memory_order_acquire)) return false;
  {
    // The inner block ends before t_TakeKeyEvent is called, since that locks the same
    // non-recursive mutex.
    std::lock_guard guard(t_KeyEventLock);
    dropUnreadableKeys();
  }
  return t_TakeKeyEvent(taken);
}

// Not a pure query: unreadable keys at the head are removed for good, so an editor that wants them
// must not call this first.
bool t_ProgramKeyPending() {
  if (!t_KeyEventPending.load(std::memory_order_acquire)) return false;
  std::lock_guard guard(t_KeyEventLock);
  dropUnreadableKeys();
  return t_KeyEventPending.load();
}

int64_t t_PollProgramKey() {
  t_Event ev;
  return t_TakeProgramKeyEvent(&ev) ? ev.Value : -1;
}

// Prefers the character typed over the code given to programs: € typed with Value 164 gives 8364
// (U+20AC). A Description that is empty or holds several characters says nothing certain, so Value
// decides.
int64_t t_KeyTypedCode(const t_Event& event) {
  const auto ofCode = [&] {
    // Values outside 0-255 are no codes of the set and pass through unchanged, as codecharacter is
    // asked for byte codes alone.
    return event.Value >= 0 && event.Value <= 255 ? static_cast<int64_t>(codecharacter(event.Value)) : event.Value;
  };
  const std::u32string typed = t_Utf8Scalars(event.Description);
  if (event.FunctionKeyPressed) return event.Value;
  if (typed.size() != 1) return ofCode();
  const char32_t c = typed[0];
  constexpr char32_t kFirstLatin1Printable = 0xA0, kFirstPrivate = 0xE000, kLastPrivate = 0xF8FF;
  if (c < kFirstLatin1Printable || (c >= kFirstPrivate && c <= kLastPrivate)) return ofCode();
  return static_cast<int64_t>(c);
}

t_Event t_KeyEventCurrentCopy() {
  std::lock_guard lock(t_KeyEventLock);
  return t_KeyEventCurrent;
}

t_Event t_MouseEventCurrentCopy() {
  std::lock_guard lock(t_MouseEventLock);
  return t_MouseEventCurrent;
}

t_MenuEvent t_MenuEventCurrentCopy() {
  std::lock_guard lock(t_MenuEventLock);
  return t_MenuEventCurrent;
}

t_Event t_EventFileCurrentCopy() {
  std::lock_guard lock(t_EventFileLock);
  return t_EventFileCurrent;
}

// Counts keys that programs cannot read too, so a length above 0 does not mean that
// t_PollProgramKey will find one.
int64_t t_KeyQueueLength() {
  std::lock_guard lock(t_KeyEventLock);
  return static_cast<int64_t>(t_KeyEventQueue.size());
}

int64_t t_MouseQueueLength() {
  std::lock_guard lock(t_MouseEventLock);
  return static_cast<int64_t>(t_MouseEventQueue.size());
}

int64_t t_MenuQueueLength() {
  std::lock_guard lock(t_MenuEventLock);
  return static_cast<int64_t>(t_MenuEventQueue.size());
}

int64_t t_EventFileQueueLength() {
  std::lock_guard lock(t_EventFileLock);
  return static_cast<int64_t>(t_EventFileQueue.size());
}

// For code that has changed the queue directly. Call it without holding the key lock, which it
// takes itself; it wakes no waiter, which is what t_WakeInputWait is for.
void t_RefreshKeyPending() {
  std::lock_guard lock(t_KeyEventLock);
  t_KeyEventPending = !t_KeyEventQueue.empty();
}

void t_RefreshMousePending() {
  std::lock_guard lock(t_MouseEventLock);
  t_MouseEventPending = !t_MouseEventQueue.empty();
}

// --- hooks -----------------------------------------------------------------------

namespace {
void setHook(t_Hook& hook, t_Hook replacement, void (*fallback)()) {
  std::lock_guard lock(hookLock);
  // An empty replacement selects the fallback, so the stored hook stays callable.
  hook = replacement ? std::move(replacement) : t_Hook(fallback);
}
// Runs a copy outside the lock, so a hook may take long or install another hook without deadlock.
// A call already under way therefore finishes with the old hook after a setter has returned.
void callHook(const t_Hook& hook) {
  t_Hook copy;
  {
    std::lock_guard lock(hookLock);
    copy = hook;
  }
  if (copy) copy();
}
}  // namespace

void t_SetBeepHook(t_Hook hook) { setHook(t_BeepHook, std::move(hook), defaultBeep); }
void t_SetMouseEventHook(t_Hook hook) { setHook(t_MouseEventHook, std::move(hook), doNothing); }
void t_SetMenuEventHook(t_Hook hook) { setHook(t_MenuEventHook, std::move(hook), doNothing); }
void t_SetEventFileHook(t_Hook hook) { setHook(t_EventFileHook, std::move(hook), doNothing); }
void t_CallBeepHook() { callHook(t_BeepHook); }
void t_CallMouseEventHook() { callHook(t_MouseEventHook); }
void t_CallMenuEventHook() { callHook(t_MenuEventHook); }
void t_CallEventFileHook() { callHook(t_EventFileHook); }

// --- modifiers and time ------------------------------------------------------------

void t_UpdateModifierFlags(uint64_t m) {
  t_CapsLockDown = (m & kModCapsLock) != 0;
  t_ShiftDown = (m & kModShift) != 0;
  t_ControlDown = (m & kModControl) != 0;
  t_OptionDown = (m & kModOption) != 0;
  t_CommandDown = (m & kModCommand) != 0;
  t_FunctionDown = (m & kModFunction) != 0;
}

void t_SetEventModifiers(t_Event& e, uint64_t m) {
  // Shift and Command together set bits 17 and 20, 0x120000, which gives Mods 0x12 = 18. Bits
  // below 16 are lost here.
  e.Mods = static_cast<int64_t>((m >> 16) & 0xFFFF);
  e.CapsLockPressed = (m & kModCapsLock) != 0;
  e.ShiftPressed = (m & kModShift) != 0;
  e.ControlPressed = (m & kModControl) != 0;
  e.OptionPressed = (m & kModOption) != 0;
  e.CommandPressed = (m & kModCommand) != 0;
  e.NumericPadPressed = (m & kModNumericPad) != 0;
  e.HelpPressed = (m & kModHelp) != 0;
  e.FnPressed = (m & kModFunction) != 0;
}

int64_t t_EventTime() {
  // The absolute clock counts from 2001-01-01 00:00 UTC, 978307200 s after the Unix epoch.
  using namespace std::chrono;
  // Read from the system clock, so stamps can jump when the clock is set; they suit display and
  // rough intervals, not strict ordering. One second into 2001 gives 978307201000 - 978307200000 =
  // 1000.
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<int64_t>(ms) - 978307200000LL;
}

}  // namespace tav
