// I/O slots: the key port of slot 0, the logging slots 1-3, the random
// slots, and their reach through privileged byte reads of I/O pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/events.h"
#include "tools/diag.h"
#include "vm/ioslots.h"
#include "vm/mmu.h"

using namespace tav;

namespace {

constexpr int64_t kIO = 0x20000000;  // where the fixture maps the eight slots

class IOSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_ResetMap();
    mmu_ResetSlots();
    t_ResetEvents();
    CaptureOutput quiet;
    ASSERT_TRUE(mmu_Init(6, 16));
    ASSERT_TRUE(mmu_AllocateHardware(5, 0x80000, kIO));
  }
  static int64_t slot(int64_t n, int64_t reg) { return mmu_GetByte(kIO + n * 0x10000 + reg, 1); }
  static void pressKey(int64_t value, int64_t mods, bool function = false) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    e.Mods = mods;
    e.FunctionKeyPressed = function;
    t_AppendKeyEvent(e);
  }
};

}  // namespace

TEST_F(IOSlotTest, KeyPortTakesKeysInOrderAndRemembersTheLast) {
  CaptureOutput cap;
  EXPECT_EQ(slot(0, 0), 0);
  EXPECT_EQ(slot(0, 1), 255);  // nothing to take
  pressKey(0x141, 0x12, true);  // only the low byte of the code is given
  pressKey('B', 0);
  EXPECT_EQ(slot(0, 0), 255);
  EXPECT_EQ(slot(0, 0), 255);  // asking never takes
  EXPECT_EQ(t_KeyQueueLength(), 2);
  EXPECT_EQ(cap.text(), "");   // registers 0 and 1 are silent

  EXPECT_EQ(slot(0, 1), 0x41);
  EXPECT_EQ(slot(0, 2), 0x41);
  EXPECT_EQ(slot(0, 3), 0x12);
  EXPECT_EQ(slot(0, 1), 'B');
  EXPECT_FALSE(t_KeyEventPending.load());
  EXPECT_EQ(slot(0, 0), 0);
  EXPECT_EQ(slot(0, 1), 255);
  EXPECT_EQ(slot(0, 2), 'B');  // an empty take leaves the last key in place
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"Slot #0: Get $2 = 65", "Slot #0: Get $3 = 18",
                                                   "Slot #0: Get $2 = 66"}));
}

// A key whose character has no code of its own (its Unicode value above
// 255, typed for the word processor) never reaches a program: the port
// neither reports nor gives it, and the last key stays the one before.
TEST_F(IOSlotTest, KeyPortNeverSeesAKeyWithoutACode) {
  CaptureOutput cap;
  pressKey('A', 0);
  EXPECT_EQ(slot(0, 1), 'A');
  pressKey(0x201E, 0);
  EXPECT_EQ(slot(0, 0), 0);
  EXPECT_EQ(t_KeyQueueLength(), 0);
  pressKey(0x2013, 0);
  pressKey('B', 0);
  EXPECT_EQ(slot(0, 0), 255);
  EXPECT_EQ(slot(0, 1), 'B');
  pressKey(0x142, 0);
  EXPECT_EQ(slot(0, 1), 255);
  EXPECT_EQ(slot(0, 2), 'B');
}

TEST_F(IOSlotTest, KeyPortClearsAPendingFlagWithoutKeys) {
  t_KeyEventPending = true;
  EXPECT_EQ(slot(0, 1), 255);
  EXPECT_FALSE(t_KeyEventPending.load());
}

TEST_F(IOSlotTest, HigherRegistersAnswerZeroOrRandomAndLog) {
  CaptureOutput cap;
  EXPECT_EQ(slot(0, 4), 0);
  EXPECT_EQ(slot(0, 0xFF), 0);
  EXPECT_EQ(slot(2, 0x10), 0);
  EXPECT_EQ(slot(3, 0xFF), 0);
  const int64_t r0 = slot(0, 0x100);
  const int64_t r1 = slot(1, 0xFFFF);
  for (int64_t r : {r0, r1}) {
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 255);
  }
  EXPECT_EQ(cap.lines(),
            (std::vector<std::string>{"Slot #0: Get $4 = 0", "Slot #0: Get $FF = 0",
                                      "Slot #2: Get $10 = 0", "Slot #3: Get $FF = 0",
                                      "Slot #0: Get $100 = " + std::to_string(r0),
                                      "Slot #1: Get $FFFF = " + std::to_string(r1)}));
}

TEST_F(IOSlotTest, SlotsFourToSevenAnswerRandomBytesSilently) {
  CaptureOutput cap;
  for (int64_t n = 4; n < 8; ++n) {
    const int64_t v = slot(n, 7);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
  mmu_ResetSlots();  // before installation slot 1 is random and silent too
  const int64_t v = slot(1, 7);
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 255);
  EXPECT_EQ(cap.text(), "");
}

TEST_F(IOSlotTest, UserModeReadIsRefusedBeforeAnyHandlerRuns) {
  CaptureOutput cap;
  pressKey('A', 0);
  EXPECT_EQ(mmu_GetByte(kIO + 1, 0), -2);
  EXPECT_EQ(mmu_GetByte(kIO + 0x10010, 0), -2);
  EXPECT_EQ(t_KeyQueueLength(), 1);
  EXPECT_EQ(cap.text(), "");
}

TEST_F(IOSlotTest, WriteHandlersLogAndChangeNothing) {
  CaptureOutput cap;
  mmu_SlotRegister = 0x22;
  mmu_SlotValue = 7;
  mmu_SlotSetHandlers[0]();
  mmu_SlotSetHandlers[2]();
  EXPECT_EQ(mmu_SlotValue, 7);
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"Slot #0: Set $22 to 7", "Slot #2: Set $22 to 7"}));
  // No accessor reaches them: writers answer -1 for I/O pages.
  EXPECT_EQ(mmu_SetByte(kIO + 0x10000, 1, 1), -1);
  EXPECT_EQ(cap.lines().size(), 2u);
}
