// Event queues: the take rule, current records, pending flags and hooks.
#include <gtest/gtest.h>

#include <thread>

#include "screen/events.h"

using namespace tav;

namespace {

// Exercises the key, mouse and menu queues by appending events, taking or polling them, and
// checking what each step leaves in the pending flags and current-record copies. The take that
// removes the last event lowers the flag, and the taken event stays readable as the current
// record. Queues and flags are state shared by all tests here, so the fixture resets them before
// and after each one. Further tests cover modifier bits, the mouse hook, use from two threads and
// the event clock.
class EventQueues : public ::testing::Test {
 protected:
  void SetUp() override { t_ResetEvents(); }
  void TearDown() override { t_ResetEvents(); }
};

t_Event key(int64_t value, const std::string& chars) {
  t_Event e;
  e.Kind = 1;
  e.Index = 3;
  e.Value = value;
  e.Description = chars;
  return e;
}

}  // namespace

TEST_F(EventQueues, KeysComeOutInTheOrderTheyWentInAndThePendingFlagFollows) {
  t_AppendKeyEvent(key('A', "A"));
  t_AppendKeyEvent(key('B', "B"));
  t_AppendKeyEvent(key('C', "C"));
  EXPECT_TRUE(t_KeyEventPending);
  EXPECT_EQ(t_PollKey(), 'A');
  EXPECT_EQ(t_PollKey(), 'B');
  // One event is still queued, so the flag must stay up; only the take that empties the queue
  // lowers it.
  EXPECT_TRUE(t_KeyEventPending);
  EXPECT_EQ(t_PollKey(), 'C');
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_EQ(t_KeyEventCurrentCopy().Description, "C");
}

TEST_F(EventQueues, TakingFromAnEmptyQueueKeepsTheEventTakenBefore) {
  t_AppendKeyEvent(key('x', "x"));
  EXPECT_EQ(t_PollKey(), 'x');
  // An empty poll answers -1 but leaves the current record at 'x', so the record alone does not
  // tell whether a take succeeded.
  EXPECT_EQ(t_PollKey(), -1);
  EXPECT_EQ(t_KeyEventCurrentCopy().Value, 'x');

  t_MenuEvent m;
  m.Kind = 3;
  m.MenuTitle = "Ablage";
  m.ItemTitle = "Sichern";
  t_AppendMenuEvent(m);
  EXPECT_EQ(t_GetMenuEvent(), std::make_pair(std::string("Ablage"), std::string("Sichern")));
  EXPECT_EQ(t_GetMenuEvent(), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(t_MenuEventCurrentCopy(), m);
}

TEST_F(EventQueues, APendingFlagWithoutEventsYieldsNothingAndIsCleared) {
  // The flag is raised by hand with nothing queued. The take must go by the queue and still clear
  // the flag, or a caller looping on the flag would never stop.
  t_MenuEventPending = true;
  EXPECT_FALSE(t_TakeMenuEvent());
  EXPECT_FALSE(t_MenuEventPending);
  t_KeyEventPending = true;
  EXPECT_EQ(t_PollKey(), -1);
  EXPECT_FALSE(t_KeyEventPending);
}

TEST_F(EventQueues, TheCurrentRecordHoldsEveryFieldOfTheTakenEvent) {
  t_Event e;
  e.Kind = 2;
  e.Index = 2;
  e.Description = "ä€";
  e.Value = 7;
  e.WindowX = 10;
  e.WindowY = -3;
  e.ClickX = -1;
  e.ClickY = -2;
  e.Mods = 0xFF;
  e.Window = 5;
  e.Time = 123456789;
  e.CloseBox = true;
  e.CapsLockPressed = e.ShiftPressed = e.ControlPressed = e.OptionPressed = true;
  e.CommandPressed = e.NumericPadPressed = e.HelpPressed = e.FnPressed = true;
  e.CursorKeyPressed = e.FunctionKeyPressed = true;
  t_AppendMouseEvent(e);
  t_Event taken;
  ASSERT_TRUE(t_TakeMouseEvent(&taken));
  EXPECT_EQ(taken, e);
  EXPECT_EQ(t_MouseEventCurrentCopy(), e);
  EXPECT_FALSE(t_MouseEventPending);
}

TEST_F(EventQueues, AMenuEventWithoutMenuIsQueuedLikeAnyOther) {
  t_AppendMenuEvent(t_MenuEvent{});
  EXPECT_TRUE(t_MenuEventPending);
  t_MenuEvent taken;
  // A nonzero value beforehand, so the 0 expected below shows that the take overwrote the caller's
  // record.
  taken.Kind = 9;
  ASSERT_TRUE(t_TakeMenuEvent(&taken));
  EXPECT_EQ(taken.Kind, 0);
  EXPECT_EQ(taken.Time, 0);
  EXPECT_TRUE(taken.MenuTitle.empty());
}

TEST_F(EventQueues, ModifierBitsFillModsAndTheEightBools) {
  t_Event e;
  // Bits move down by 16: shift gives 0x02, command 0x10 and function 0x80, together 0x92.
  t_SetEventModifiers(e, kModShift | kModCommand | kModFunction | (1ull << 32) | 0xFFFF);
  EXPECT_EQ(e.Mods, 0x92);  // bits 1, 4, 7; bit 32 is cut off, bits below 16 dropped
  EXPECT_TRUE(e.ShiftPressed);
  EXPECT_TRUE(e.CommandPressed);
  EXPECT_TRUE(e.FnPressed);
  EXPECT_FALSE(e.CapsLockPressed || e.ControlPressed || e.OptionPressed || e.NumericPadPressed ||
               e.HelpPressed);
  t_UpdateModifierFlags(kModCapsLock | kModOption);
  EXPECT_TRUE(t_CapsLockDown);
  EXPECT_TRUE(t_OptionDown);
  EXPECT_FALSE(t_ShiftDown || t_ControlDown || t_CommandDown || t_FunctionDown);
}

TEST_F(EventQueues, HooksCanBeReplacedAndRestored) {
  int calls = 0;
  t_SetMouseEventHook([&] { ++calls; });
  t_CallMouseEventHook();
  t_CallMouseEventHook();
  EXPECT_EQ(calls, 2);
  // The hook holds a reference to the local counter, so it has to be removed before the test
  // returns.
  t_SetMouseEventHook(nullptr);
  t_CallMouseEventHook();
  EXPECT_EQ(calls, 2);
}

TEST_F(EventQueues, AProducerAndAConsumerOnTwoThreadsLoseNoEventAndKeepTheOrder) {
  constexpr int kCount = 5000;
  std::thread producer([] {
    for (int i = 0; i < kCount; ++i) t_AppendKeyEvent(key(i, ""));
  });
  std::vector<int64_t> seen;
  // A lost event would keep the loop from ever reaching kCount; the deadline turns that hang into
  // a failure.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (static_cast<int>(seen.size()) < kCount && std::chrono::steady_clock::now() < deadline) {
    int64_t v = t_PollKey();
    if (v >= 0) seen.push_back(v);
    else std::this_thread::yield();
  }
  // Join before the assertions: a failed ASSERT returns at once, and destroying a thread that is
  // still joinable terminates the program.
  producer.join();
  ASSERT_EQ(static_cast<int>(seen.size()), kCount);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[i], i);
  // A flag raised after its event was already taken would still be up here, so flag and queue have
  // to change together.
  EXPECT_FALSE(t_KeyEventPending);
}

TEST_F(EventQueues, EventTimeCountsMillisecondsOfTheAbsoluteClock) {
  // 2020-01-01 00:00 UTC is 599616000 s after 2001-01-01.
  EXPECT_GT(t_EventTime(), 599616000000LL);
}
