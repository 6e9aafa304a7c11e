// The 65 text screen, keyboard, text-buffer and slot services on a
// headless window 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine_testing.h"
#include "screen/events.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tests/screen/textwindow_fixture.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

// Sends characters, keys, buffer bytes and slot commands through the COP hook and checks the
// screen, registers, flags and direct page. The screen commands take the text window from $20 to
// $23, the cursor from $24 and $25 and the display flag from $32, so SetUp fills these cells
// before any command runs. The cursor cells count from 0, cells() and cell() from 1. The text and
// printer buffers outlive a test and are emptied first.
class Cop65Screen : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    cop65TestMachine();
    for (int64_t o = 0; o < 256; ++o) cpu65_SetDPByte(o, 0);
    // A text window of columns 3-40 and rows 2-10, cursor at its start.
    cpu65_SetDPByte(0x20, 2);
    cpu65_SetDPByte(0x21, 40);
    cpu65_SetDPByte(0x22, 1);
    cpu65_SetDPByte(0x23, 10);
    cpu65_SetDPByte(0x24, 0);
    cpu65_SetDPByte(0x25, 1);
    cpu65_SetDPByte(0x30, 0x0F);
    cpu65_SetDPByte(0x32, 0xFF);
    cpu_TextBufferClear();
    p_ClearPrinterBuffer();
  }
  static void cop(int command) {
    mmu_SetByte(0x1001, command, 1);
    cpu65_PC = 0x1001;
    cpu65_COPHook();
  }
  static void print(const std::string& s) {
    for (char c : s) {
      cpu65_A = static_cast<uint8_t>(c);
      cop(0x02);
    }
  }
};

TEST_F(Cop65Screen, PrintCharFollowsTheWindowInTheDirectPage) {
  print("AB");
  EXPECT_EQ(cells(2, 3, 4), "AB");
  EXPECT_EQ(cpu65_GetDPByte(0x24), 2);
  EXPECT_EQ(cpu65_GetDPByte(0x25), 1);
  // The area is the whole window again after each character.
  {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    EXPECT_EQ(t_WindowTable[0].TextFirstColumn, 1);
  }
  print("\r");
  EXPECT_EQ(cpu65_GetDPByte(0x24), 0);
  EXPECT_EQ(cpu65_GetDPByte(0x25), 2);
  // Inverse and the toggle keep the display flag.
  print("\x0F");
  EXPECT_EQ(cpu65_GetDPByte(0x32), 0x3F);
  print("\x11");
  EXPECT_EQ(cpu65_GetDPByte(0x32), 0xFF);
  cpu65_SetDPByte(0x32, 0x7F);
  print("\x11");
  EXPECT_EQ(cpu65_GetDPByte(0x32), 0xFF);
  cpu65_A = 0x0F;
  cop(0x58);  // PrintHex
  EXPECT_EQ(cpu65_A, 0x0F);
  EXPECT_EQ(cells(3, 3, 4), "0F");
}

TEST_F(Cop65Screen, ReadAndWriteTheCursorCell) {
  print("Q");
  // Printing moved the cursor to column 1; back at 0 it stands on the Q. Command $08 leaves it
  // there, unlike $02.
  cpu65_SetDPByte(0x24, 0);
  cop(0x07);
  EXPECT_EQ(cpu65_A, 'Q');
  cpu65_A = 'Z';
  cop(0x08);
  EXPECT_EQ(cells(2, 3, 3), "Z");
  EXPECT_EQ(cpu65_GetDPByte(0x24), 0);
  cpu65_SetDPByte(0x25, 200);  // below the window
  cop(0x07);
  EXPECT_EQ(cpu65_A, 0xFF);
}

// Window 0's picture and its text block, byte for byte.
std::vector<uint8_t> windowBytes() {
  // The lock covers both copies, so picture and text belong to the same moment. The end addresses
  // are inclusive, hence the + 1.
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  const t_Window& w = t_WindowTable[0];
  std::vector<uint8_t> bytes(t_memory.begin() + w.MemoryStart, t_memory.begin() + w.MemoryEnd + 1);
  bytes.insert(bytes.end(), t_memory.begin() + w.TextMemoryStart, t_memory.begin() + w.TextMemoryEnd + 1);
  return bytes;
}

// WriteScrn and InvCursor at a cursor cell outside the window change no
// cell or pixel and leave the toolkit's cursor; at the window's last column
// and row they act.
TEST_F(Cop65Screen, CursorCellOutsideTheWindowDrawsNothing) {
  struct Row {
    int left, column, row;
    bool inside;
  };
  // The window is 120 columns wide and 50 rows high.
  const Row rows[] = {{2, 117, 1, true},  {2, 118, 1, false}, {0, 200, 3, false},
                      {2, 0, 49, true},   {2, 0, 50, false},  {255, 255, 255, false}};
  // The text column is left + column + 1: 2 + 117 + 1 = 120 is the last one inside, 2 + 118 + 1 =
  // 121 lies outside. Likewise row 49 is the 50th and last.
  for (const Row& r : rows) {
    t_Print(0, std::string("\x0C"));
    // A known cursor position away from the cells under test, so that a command that does nothing
    // shows by 7 and 5 still standing.
    t_Htab(0, 7);
    t_Vtab(0, 5);
    cpu65_SetDPByte(0x20, r.left);
    cpu65_SetDPByte(0x24, r.column);
    cpu65_SetDPByte(0x25, r.row);
    const std::string what = std::to_string(r.left) + "+" + std::to_string(r.column) + "," + std::to_string(r.row);
    const std::vector<uint8_t> before = windowBytes();
    cpu65_A = 'Z';
    cop(0x08);  // WriteScrn
    const std::vector<uint8_t> written = windowBytes();
    cop(0x05);  // InvCursor
    if (!r.inside) {
      EXPECT_TRUE(written == before) << "WriteScrn " << what;
      EXPECT_TRUE(windowBytes() == before) << "InvCursor " << what;
    }
    if (r.inside) {
      EXPECT_EQ(cell(r.left + r.column + 1, r.row + 1), 'Z') << what;
      EXPECT_EQ(t_Vpos(0), r.row + 1) << what;
    } else {
      EXPECT_EQ(t_Hpos(0), 7) << what;
      EXPECT_EQ(t_Vpos(0), 5) << what;
    }
  }
}

TEST_F(Cop65Screen, KeysNeverWait) {
  cop(0x06);
  EXPECT_EQ(cpu65_A, 0xFF);
  EXPECT_TRUE(cpu65_FlagN);
  EXPECT_FALSE(cpu65_FlagZ);
  cop(0x03);
  EXPECT_FALSE(cpu65_FlagZ);
  type("x");
  settle();
  // The key arrives asynchronously; without this wait $06 could still find none and give $FF. $03
  // only looks, so the key is left for $06.
  ASSERT_TRUE(waitFor([] { return t_KeyEventPending.load(); }));
  cop(0x03);
  EXPECT_TRUE(cpu65_FlagZ);
  cop(0x06);
  EXPECT_EQ(cpu65_A, 'x');
}

TEST_F(Cop65Screen, TextBuffer) {
  cop(0x09);
  EXPECT_EQ(cpu65_A, 0);
  // V tells an empty buffer from a stored 0: both give A = 0 and set Z, but only the empty buffer
  // sets V.
  EXPECT_TRUE(cpu65_FlagZ && cpu65_FlagV);
  cpu65_A = 0;
  cop(0x0A);
  cop(0x09);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_FALSE(cpu65_FlagV);
  EXPECT_EQ(cpu_TextBufferLength(), 0);
  // Bit 7 does not survive the trip through the buffer: $C8 comes back as $48. $5E and $5F point
  // to $2000, low byte first, and A is the length.
  mmu_SetByte(0x2000, 'H' | 0x80, 1);
  mmu_SetByte(0x2001, 'i', 1);
  cpu65_DBR = 0;
  cpu65_SetDPByte(0x5E, 0x00);
  cpu65_SetDPByte(0x5F, 0x20);
  cpu65_A = 2;
  cop(0x44);  // Str2Buf
  cop(0x09);
  EXPECT_EQ(cpu65_A, 'H');
  cop(0x01);  // ClearBuffer
  EXPECT_EQ(cpu_TextBufferLength(), 0);
}

// The command swaps the key in A for the code to print, and Z says whether the steps go on. G has
// no step, so it comes back unchanged and ends them.
TEST_F(Cop65Screen, EscapeSteps) {
  struct Row {
    uint8_t key;
    uint8_t printed;
    bool goesOn;
  };
  for (const Row& r : {Row{'k', 28, true}, Row{'J', 8, true}, Row{127, 8, true}, Row{'I', 30, true},
                       Row{'@', 12, false}, Row{'E', 29, false}, Row{'G', 'G', false}}) {
    SCOPED_TRACE(r.key);
    cpu65_A = r.key;
    cop(0x12);
    EXPECT_EQ(cpu65_A, r.printed);
    EXPECT_EQ(cpu65_FlagZ, r.goesOn);
  }
}

TEST_F(Cop65Screen, SlotVectorsAndPrinter) {
  struct Row {
    int command;
    uint8_t a;
    int64_t low, high;
    int64_t cell;
  };
  // The address is stored low byte first: slot 3 puts $79 and $F9 into $36 and $37, that is $F979.
  for (const Row& r : {Row{0x20, 3, 0x79, 0xF9, 0x36}, Row{0x20, 8, 0xF0, 0xFD, 0x36},
                       Row{0x30, 1, 0xA3, 0xF9, 0x38}, Row{0x30, 0, 0x1B, 0xFD, 0x38}}) {
    cpu65_A = r.a;
    cop(r.command);
    EXPECT_EQ(cpu65_GetDPByte(r.cell), r.low);
    EXPECT_EQ(cpu65_GetDPByte(r.cell + 1), r.high);
  }
  const int64_t lastUpdate = p_PrinterLastUpdate.load();
  // $8D loses bit 7 and becomes a carriage return; 7 leaves nothing. The first 12 finds a line
  // start and adds only the rule; the second follows that rule and so puts a return before its
  // own.
  for (uint8_t a : {uint8_t{'A'}, uint8_t{0x8D}, uint8_t{7}, uint8_t{12}, uint8_t{12}}) {
    cpu65_A = a;
    cop(0x21);
  }
  const std::string rule = std::string(31, '_') + " (Seitenumbruch) " + std::string(31, '_');
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "A\r" + rule + "\r" + rule);
  EXPECT_TRUE(printerSawChange(lastUpdate));
  cop(0x31);  // the printer's first character, bit 7 set
  EXPECT_EQ(cpu65_A, 'A' | 0x80);
  // Taken from the view as from the buffer: both hold the rest.
  EXPECT_EQ(p_GetPrinter(), "\r" + rule + "\r" + rule);
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "\r" + rule + "\r" + rule);
  p_ClearPrinterBuffer();
  p_SetPrinter("");
  // Nothing is left to read: 0 with bit 7 set gives $80, hence N set and Z clear.
  cop(0x31);
  EXPECT_EQ(cpu65_A, 0x80);
  EXPECT_TRUE(cpu65_FlagN);
  EXPECT_FALSE(cpu65_FlagZ);
  cpu65_A = 0x41;
  cop(0x35);
  EXPECT_EQ(cpu65_A, 0xC1);
}

TEST_F(Cop65Screen, StandardOutputAndPasteboard) {
  CaptureOutput out;
  // The second code loses bit 7 and prints as I, 13 becomes a newline, 1 is shown as ^A, and 12
  // ends that open line before its rule.
  for (uint8_t a : {uint8_t{'H'}, uint8_t{'I' | 0x80}, uint8_t{13}, uint8_t{1}, uint8_t{12}}) {
    cpu65_A = a;
    cop(0x23);
  }
  EXPECT_EQ(out.text(), "HI\n^A\n" + std::string(31, '-') + " (Seitenumbruch) " + std::string(31, '-') + "\n");

  hb_->runOnMainSync([] { platform_backend()->clipboardSetText(""); });
  cop(0x32);
  EXPECT_EQ(cpu65_A, 0xFF);
  // A line feed goes in and is read back as 13; each read takes one character away until $FF says
  // empty.
  for (uint8_t a : {uint8_t{'\n'}, uint8_t{'b'}}) {
    cpu65_A = a;
    cop(0x22);
  }
  cop(0x32);
  EXPECT_EQ(cpu65_A, 13);
  cop(0x32);
  EXPECT_EQ(cpu65_A, 'b');
  cop(0x32);
  EXPECT_EQ(cpu65_A, 0xFF);
}

}  // namespace
}  // namespace tav
