// Key waits of the virtual processors. The BIOS's key check never waits (the
// 65's KeyAvail and KeyPress, the 68QZ64's key port answer at once), so a
// program that waits for a person asks again and again in a loop of a few
// instructions. The services that answer such a check report each answer
// here; when the empty answers come back to back, only a few instructions
// apart and with the processor's registers as they were at the one before,
// many times over, the processor's thread sleeps until a key, a click or a
// menu choice (Stop, Reset, NMI) arrives, instead of spinning a core. A
// check inside a computation comes many instructions after the one before,
// or finds the registers moved on (a count, an address), and never sleeps.
//
// Contract
// - Only a thread inside a t_KeyPollClock scope sleeps: the run loop opens
//   one around its instructions, naming its count of instructions or cycles
//   (read at every empty answer), how far apart two checks of one wait loop
//   lie at most, and a fingerprint of its registers. Other threads' answers
//   change nothing.
// - While the thread waits, the run holds back its live screens (the
//   auto-update task redraws only counted changes), if it may: between two
//   checks of a wait loop the processor writes no video memory worth a
//   redraw. A wake-up by an event, a check that comes late or finds a key,
//   and the scope's end give them back.
// - A sleep ends at the latest after t_KeyWaitLongestSleepMs, so a program
//   that looks at the clock between its checks still sees it move, and a run
//   that another thread stops without an event still ends.
//
//   t_KeyPollClock clock(&cpu65_Cycles, 64, registers, mayPause);   // in the run loop
//   if (key < 0) t_KeyPollEmpty(); else t_KeyPollAnswered();   // in a service
#pragma once

#include <atomic>
#include <cstdint>

namespace tav {

// --- module state ---------------------------------------------------------
// Whether the waits sleep at all (benchmarks compare both; on by default).
inline std::atomic<bool> t_KeyWaitSleeps{true};
// Empty answers in a row, each close to the one before, after which the
// thread sleeps.
inline constexpr int64_t t_KeyWaitTightPolls = 2000;
// The longest single sleep: the safety net for a stop that posts no event.
inline constexpr int64_t t_KeyWaitLongestSleepMs = 50;

// The thread's running processor for the time of its run loop (nested
// scopes restore the outer one).
class t_KeyPollClock {
 public:
  // counter: the processor's instructions or cycles so far, read on this
  // thread; tightGap: the most a wait loop's two checks lie apart in its
  // units; registers: a fingerprint of the processor's registers;
  // pausesScreens: the run's live screens may be held back while it sleeps
  // (no other thread writes video memory meanwhile).
  t_KeyPollClock(const int64_t* counter, int64_t tightGap, uint64_t (*registers)(),
                 bool (*pausesScreens)());
  ~t_KeyPollClock();
  t_KeyPollClock(const t_KeyPollClock&) = delete;
  t_KeyPollClock& operator=(const t_KeyPollClock&) = delete;

 private:
  const int64_t* counter_;
  int64_t tightGap_;
  uint64_t (*registers_)();
  bool (*pausesScreens_)();
  t_KeyPollClock* outer_;
  int64_t last_ = 0;        // the counter at the last empty answer
  uint64_t lastRegisters_ = 0;  // the fingerprint then
  int64_t tightRun_ = 0;    // empty answers in a row, each close to the one before
  bool screensHeld_ = false;
  friend void t_KeyPollEmpty();
  friend void t_KeyPollAnswered();
  void giveScreensBack();
};

// A key check found no key (the caller holds no lock).
void t_KeyPollEmpty();
// A key check found a key: the wait is over.
void t_KeyPollAnswered();

// Sleeps taken so far, on any thread (tests watch a run fall asleep).
inline std::atomic<int64_t> t_KeyWaitSleepCount{0};

}  // namespace tav
