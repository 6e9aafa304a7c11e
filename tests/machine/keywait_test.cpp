// Waits for a key on both machines: a program that checks the keys in a
// loop of a few instructions sleeps until a key, a click or a menu choice
// arrives (and lets its live screens rest meanwhile); the key it waited
// for is taken as before; checks inside a computation never sleep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "screen/events.h"
#include "screen/keywait.h"
#include "tests/machine/product_rom_fixture.h"
#include "tests/assembled_object.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

class KeyWait : public ProductRomTest {
 protected:
  KeyWait() : ProductRomTest("tavolia-keywait") {}
  void SetUp() override {
    ProductRomTest::SetUp();
    t_KeyWaitSleeps = true;
  }

  std::string assemble(const std::string& name, const std::vector<std::string>& lines) {
    const asm_AssembleResult r = assembleObject(dir_, name, lines);
    EXPECT_EQ(asm_ErrorCount, 0) << r.Report.Elements;
    return r.ObjectPath;
  }

  static void choose(const std::string& item) {
    t_MenuEvent e;
    e.Kind = 3;
    e.MenuTitle = "Ausführung";
    e.ItemTitle = item;
    t_AppendMenuEvent(e);
  }

  // Waits until the run has gone to sleep a few times since `before`.
  bool asleep(int64_t before) {
    return waitFor([before] { return t_KeyWaitSleepCount.load() >= before + 3; }, 60000);
  }
};

// Each wait loop sleeps while nobody types, with the run's screens at rest;
// the key typed then is the one the program gets (printed raw to standard
// output, at the start of a line), and the screens are live again only
// for as long as the run goes on.
TEST_F(KeyWait, AWaitLoopSleepsUntilTheKeyComes) {
  struct Row {
    const char* what;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"65 KeyAvail, then KeyPress",
       {"CPU 65VU24", "ORG $0300", "LBL WAIT", "COP #$03", "BNE WAIT", "COP #$06", "COP #$23", "RTS"}},
      {"65 KeyPress until a key",
       {"CPU 65VU24", "ORG $0300", "LBL WAIT", "COP #$06", "CMP #$FF", "BEQ WAIT", "COP #$23", "RTS"}},
      {"65 the ROM's KEYIN", {"CPU 65VU24", "ORG $0300", "JSR $FD1B", "COP #$23", "RTS"}},
      {"68QZ64 the ROM's input vector", {"CPU 68QZ64", "ORG $1000", "JSR ($48)", "COP PutSlot#3", "RTS"}},
  };
  for (const Row& row : rows) {
    const std::string obj = assemble("wait", row.lines);
    CaptureOutput out;
    const int64_t before = t_KeyWaitSleepCount.load();
    auto running = start([&] { run(obj, runExecutionMenuHandler); });
    ASSERT_TRUE(asleep(before)) << row.what;
    EXPECT_EQ(t_VideoLive.load(), 0) << row.what;
    type("Q");
    finish(running);
    EXPECT_NE(out.text().find("\nQ"), std::string::npos) << row.what << "\n" << out.text();
    EXPECT_EQ(t_VideoLive.load(), 0) << row.what;
    EXPECT_FALSE(t_KeyEventPending.load()) << row.what;
  }
}

// Stop, Reset and NMI reach a program asleep in its wait.
TEST_F(KeyWait, MenuChoicesWakeASleepingWait) {
  const std::string obj = assemble("wait", {"CPU 65VU24", "ORG $0300", "LBL WAIT", "COP #$03", "BNE WAIT", "RTS"});
  CaptureOutput out;
  const int64_t before = t_KeyWaitSleepCount.load();
  auto running = start([&] { run(obj, runExecutionMenuHandler); });
  ASSERT_TRUE(asleep(before));
  choose("NMI");
  ASSERT_TRUE(waitFor([&] { return out.text().find("CPU NMI. PC = ") != std::string::npos; }));
  choose("Stop");
  finish(running);
  EXPECT_NE(out.text().find("CPU 65VU24: "), std::string::npos);
}

// A computation that checks the keys on every pass of its loop (a count in
// X and in memory between two checks) never sleeps, nor does one whose
// checks lie far apart; nor does a wait loop while sleeping is switched off.
TEST_F(KeyWait, ChecksInsideAComputationNeverSleep) {
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    bool sleeps;
  };
  // 3,072 passes: X counts down, $80/$81 count the passes.
  const auto passes = [](std::vector<std::string> body) {
    std::vector<std::string> lines = {"CPU 65VU24", "ORG $0300", "LDA #12", "STA $81", "STZ $80", "LBL PASS"};
    lines.insert(lines.end(), body.begin(), body.end());
    for (const char* l : {"DEC $80", "BNE PASS", "DEC $81", "BNE PASS", "LDA #$2E", "COP #$23", "RTS"})
      lines.push_back(l);
    return lines;
  };
  const std::vector<Row> rows = {
      {"a check on every pass", passes({"INX", "COP #$06"}), false},
      {"a check after a long stretch", passes({"LDY #60", "LBL STRETCH", "DEY", "BNE STRETCH", "COP #$03"}), false},
  };
  for (const Row& row : rows) {
    const std::string obj = assemble("busy", row.lines);
    CaptureOutput out;
    const int64_t before = t_KeyWaitSleepCount.load();
    program([&] { run(obj, runExecutionMenuHandler); });
    EXPECT_NE(out.text().find("\n."), std::string::npos) << row.what << "\n" << out.text();
    EXPECT_EQ(t_KeyWaitSleepCount.load(), before) << row.what;
  }

  // A wait loop with sleeping switched off spins until the key comes, as
  // every wait did before: it counts its checks and says "!" after 65,536.
  t_KeyWaitSleeps = false;
  const std::string obj = assemble("spin", {"CPU 65VU24", "ORG $0300", "LBL WAIT", "INC $80", "BNE CHECK", "INC $81",
                                            "BNE CHECK", "LDA #$21", "COP #$23", "LBL CHECK", "COP #$03", "BNE WAIT",
                                            "RTS"});
  CaptureOutput out;
  const int64_t before = t_KeyWaitSleepCount.load();
  auto running = start([&] { run(obj, runExecutionMenuHandler); });
  ASSERT_TRUE(waitFor([&] { return out.text().find('!') != std::string::npos; }, 60000));
  type("Q");
  finish(running);
  EXPECT_EQ(t_KeyWaitSleepCount.load(), before);
  t_KeyWaitSleeps = true;
}

}  // namespace
}  // namespace tav
