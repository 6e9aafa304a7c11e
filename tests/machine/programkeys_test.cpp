// The keys a running program reads, typed as the desktop delivers them with
// the German layout: a character the screen has a code for arrives as that
// code, a Latin-1 character without one arrives as nothing (its own number
// is another character's code), on both machines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "screen/events.h"
#include "tests/assembled_object.h"
#include "tests/machine/product_rom_fixture.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

class ProgramKeys : public ProductRomTest {
 protected:
  ProgramKeys() : ProductRomTest("tavolia-programkeys") {}

  static void stop() {
    t_MenuEvent e;
    e.Kind = 3;
    e.MenuTitle = "Ausführung";
    e.ItemTitle = "Stop";
    t_AppendMenuEvent(e);
  }

};

// Each program echoes every key it reads to standard output until it is
// stopped; "#" typed first and "Q" typed last bracket what it read.
TEST_F(ProgramKeys, ACharacterWithoutACodeIsNoKey) {
  struct Key {
    const char* what;
    std::string characters;
    uint16_t keyCode;  // 127: the keyboard's general rule, the character decides
    uint64_t mods;
  };
  const std::vector<Key> keys = {
      {"#", "#", 127, 0},
      {"A with ring", "\u00C5", 127, kModShift | kModOption},
      {"one half", "\u00BD", 127, kModOption},
      {"multiplication sign", "\u00D7", 127, kModShift | kModOption},
      {"eth", "\u00F0", 127, kModOption},
      {"feminine ordinal", "\u00AA", 3, kModShift | kModOption},
      {"u with diaeresis", "\u00FC", 127, 0},
      {"euro sign", "\u20AC", 14, kModOption},
      {"ellipsis", "\u2026", 47, kModOption},
      {"o with stroke", "\u00F8", 127, kModOption},
      {"AltGr with keypad 7", "7", 89, kModOption},
      {"ring then a", "\u00E5", 0, 0},
      {"Backspace", "\x7F", 51, 0},
      {"Q", "Q", 127, 0},
  };
  // The codes read, in the order typed: 252 ü, 164 €, 191 …, 248 ø, 229
  // ⁷, 176 (the key map's code for ° then a, which types å), 127.
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    std::string first, last;  // how the echo of "#" and of "Q" looks
    std::string echo;         // from the line start before the "#" to the "Q"
  };
  const std::vector<Row> rows = {
      // Two hex digits a key: the 65's standard output keeps 7 bits.
      {"65 KeyPress",
       {"CPU 65VU24", "ORG $0300", "LBL WAIT", "COP #$06", "CMP #$FF", "BEQ WAIT", "PHA", "LSR", "LSR", "LSR",
        "LSR", "JSR DIGIT", "PLA", "AND #$0F", "JSR DIGIT", "BRA WAIT", "LBL DIGIT", "CMP #10", "BCC NUM",
        "ADC #6", "LBL NUM", "ADC #$30", "COP #$23", "RTS"},
       "\n23", "51", "\n23FCA4BFF8E5B07F51"},
      // The character of each code, as the 68QZ64's standard output writes it.
      {"68QZ64 the ROM's input vector",
       {"CPU 68QZ64", "ORG $1000", "LBL NEXT", "JSR ($48)", "COP PutSlot#3", "BRA NEXT"},
       "\n#", "Q", "\n#\u00FC\u20AC\u2026\u00F8\u2077\u00B0\x7FQ"},
  };
  for (const Row& row : rows) {
    const asm_AssembleResult assembled = assembleObject(dir_, "echo", row.lines);
    ASSERT_EQ(asm_ErrorCount, 0) << row.what << "\n" << assembled.Report.Elements;
    CaptureOutput out;
    auto running = start([&] { run(assembled.ObjectPath, runExecutionMenuHandler); });
    for (const Key& k : keys) key(k.characters, k.keyCode, k.mods);
    // The echo from its first key to its last.
    const auto echoed = [&out, &row] {
      const std::string text = out.text();
      const std::size_t from = text.find(row.first);
      if (from == std::string::npos) return std::string();
      const std::size_t to = text.find(row.last, from + row.first.size());
      return to == std::string::npos ? std::string() : text.substr(from, to + row.last.size() - from);
    };
    const bool complete = waitFor([&] { return !echoed().empty(); });
    stop();
    finish(running);
    ASSERT_TRUE(complete) << row.what << "\n" << out.text();
    EXPECT_EQ(echoed(), row.echo) << row.what;
    EXPECT_FALSE(t_KeyEventPending.load()) << row.what;
  }
}

}  // namespace
}  // namespace tav
