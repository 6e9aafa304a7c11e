// Key waits of the virtual processors; see keywait.h.
#include "screen/keywait.h"

#include "screen/events.h"
#include "screen/window.h"

namespace tav {

namespace {
// The innermost clock of this thread; null outside every run loop.
thread_local t_KeyPollClock* currentClock = nullptr;
}  // namespace

t_KeyPollClock::t_KeyPollClock(const int64_t* counter, int64_t tightGap, uint64_t (*registers)(),
                               bool (*pausesScreens)())
    : counter_(counter),
      tightGap_(tightGap),
      registers_(registers),
      pausesScreens_(pausesScreens),
      outer_(currentClock) {
  currentClock = this;
}

t_KeyPollClock::~t_KeyPollClock() {
  giveScreensBack();
  currentClock = outer_;
}

void t_KeyPollClock::giveScreensBack() {
  if (!screensHeld_) return;
  screensHeld_ = false;
  t_VideoLive.fetch_add(1);
  t_VideoChanged();  // the auto-update task looks again
}

void t_KeyPollEmpty() {
  t_KeyPollClock* c = currentClock;
  if (!c || !t_KeyWaitSleeps.load(std::memory_order_relaxed)) return;
  const int64_t now = *c->counter_;
  // Unsigned: a counter that a reset set back counts as far apart.
  const bool close = static_cast<uint64_t>(now) - static_cast<uint64_t>(c->last_) <=
                     static_cast<uint64_t>(c->tightGap_);
  c->last_ = now;
  if (!close) {
    c->tightRun_ = 0;
    c->giveScreensBack();
    return;
  }
  // The registers are compared at the run's start, every 64th check and
  // before each sleep: often enough to see a computation move on, seldom
  // enough to cost a computation that checks the keys nothing worth noting.
  if (c->tightRun_ == 0) {
    c->lastRegisters_ = c->registers_();
  } else if ((c->tightRun_ & 63) == 0 || c->tightRun_ >= t_KeyWaitTightPolls) {
    const uint64_t registers = c->registers_();
    if (registers != c->lastRegisters_) {
      c->lastRegisters_ = registers;
      c->tightRun_ = 1;
      c->giveScreensBack();
      return;
    }
  }
  if (c->tightRun_ < t_KeyWaitTightPolls) {
    ++c->tightRun_;
    return;
  }
  // Waiting for a person: the processor writes nothing while it sleeps, so
  // its screens need no redrawing until it runs again.
  if (!c->screensHeld_ && c->pausesScreens_ && c->pausesScreens_() && t_VideoLive.load() > 0) {
    t_VideoLive.fetch_sub(1);
    c->screensHeld_ = true;
  }
  t_KeyWaitSleepCount.fetch_add(1, std::memory_order_relaxed);
  // Whatever woke it (a key, a click, a menu choice, a document) may make
  // the program draw before it checks the keys again; after a quiet sleep
  // it only checks again, and its screens stay as they are until a check
  // comes late or finds a key.
  if (t_WaitForMachineInput(t_KeyWaitLongestSleepMs)) c->giveScreensBack();
  c->last_ = *c->counter_;
}

void t_KeyPollAnswered() {
  t_KeyPollClock* c = currentClock;
  if (!c) return;
  c->tightRun_ = 0;
  c->giveScreensBack();
}

}  // namespace tav
