// The 65 text screen, keyboard and text-buffer services: a text window, a
// cursor and a colour kept in the ROM's direct page, printed to the
// toolkit's default window one character at a time.
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "screen/events.h"
#include "screen/keywait.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

constexpr int64_t kLeft = 0x20, kWidth = 0x21, kTop = 0x22, kBottom = 0x23;
constexpr int64_t kColumn = 0x24, kRow = 0x25, kColour = 0x30, kDisplay = 0x32;

uint8_t defaultWindow() { return t_DefaultWindow.load(); }

// Z and N from A, as the byte services report them.
void flagsFromA() {
  cpu65_FlagZ = cpu65_A == 0;
  cpu65_FlagN = (cpu65_A & 0x80) != 0;
}

// The toolkit cursor onto the 65 cursor's cell; false, and the cursor left
// where it stands, when that cell lies outside the window (the services
// then draw nothing rather than at the toolkit cursor).
bool moveToCursor(uint8_t window) {
  const int64_t column = cpu65_GetDPByte(kLeft) + cpu65_GetDPByte(kColumn) + 1;
  const int64_t row = cpu65_GetDPByte(kRow) + 1;
  int64_t cellColumn = 0, cellRow = 0;
  if (!t_TabCell(window, column, row, cellColumn, cellRow)) return false;
  t_Htab(window, column);
  t_Vtab(window, row);
  return true;
}

// The next key's low byte, or $FF when none waits; never waits.
int64_t takeKey() {
  t_Event key;
  if (t_KeyEventPending.load() && t_TakeProgramKeyEvent(&key)) return key.Value & 0xFF;
  return 0xFF;
}

// A key check of a program: one that found nothing may be a wait loop's,
// which sleeps until input arrives.
void keyCheckAnswered(bool found) {
  if (found) t_KeyPollAnswered();
  else t_KeyPollEmpty();
}

}  // namespace

int64_t cpu65_TakeKey() { return takeKey(); }

void cpu65_COP_02() {
  const int64_t display = cpu65_GetDPByte(kDisplay);
  const int64_t colour = cpu65_GetDPByte(kColour);
  const int64_t left = cpu65_GetDPByte(kLeft), width = cpu65_GetDPByte(kWidth);
  const int64_t top = cpu65_GetDPByte(kTop), bottom = cpu65_GetDPByte(kBottom);
  const uint8_t window = defaultWindow();
  t_Color(0, static_cast<uint8_t>(colour % 16), static_cast<uint8_t>((colour / 16) % 16));
  if (display == 0x3F) t_Inverse(window);
  else t_Normal(window);
  t_Area(window, left + 1, top + 1, width, bottom);
  t_Htab(window, cpu65_GetDPByte(kColumn) + 1);
  t_Vtab(window, cpu65_GetDPByte(kRow) + 1);
  t_Print(window, Text(std::string(1, static_cast<char>(cpu65_A))));
  if (cpu65_A == 0x11) cpu65_SetDPByte(kDisplay, display == 0xFF ? 0x3F : 0xFF);
  if (cpu65_A == 0x0F) cpu65_SetDPByte(kDisplay, 0x3F);
  if (cpu65_A == 0x0E) cpu65_SetDPByte(kDisplay, 0xFF);
  cpu65_SetDPByte(kColumn, t_Hpos(window) - 1);
  cpu65_SetDPByte(kRow, t_Vpos(window) - 1);
  t_FullArea(window);
}

namespace {

void cpu65_COP_06() {
  t_Event key;
  const bool found = t_KeyEventPending.load() && t_TakeProgramKeyEvent(&key);
  cpu65_A = static_cast<uint8_t>(found ? key.Value & 0xFF : 0xFF);
  flagsFromA();
  keyCheckAnswered(found);
}

void cpu65_COP_12() {
  cpu65_FlagZ = false;
  const int64_t k = upperchar(cpu65_A % 128);
  int64_t code = -1;
  bool goesOn = false;
  switch (k) {
    case 8: case 127: case 'J': code = 8; goesOn = true; break;
    case 10: case 'M': code = 10; goesOn = true; break;
    case 11: case 'I': code = 30; goesOn = true; break;
    case 21: case 'K': code = 28; goesOn = true; break;
    case '@': code = 12; break;
    case 'A': code = 28; break;
    case 'B': code = 8; break;
    case 'C': code = 10; break;
    case 'D': code = 30; break;
    case 'E': code = 29; break;
    case 'F': code = 11; break;
    default: break;
  }
  if (code < 0) return;
  cpu65_A = static_cast<uint8_t>(code);
  cpu65_COP_02();
  cpu65_FlagZ = goesOn;
}

void cpu65_COP_58() {
  const uint8_t entry = cpu65_A;
  for (char digit : hex2(entry)) {
    cpu65_A = static_cast<uint8_t>(digit);
    cpu65_COP_02();
  }
  cpu65_A = entry;
}

}  // namespace

void cpu65_InstallScreenCommands() {
  auto& s = cpu65_COPServices;
  s[0x01] = [] { cpu_TextBufferClear(); };
  s[0x02] = cpu65_COP_02;
  s[0x03] = [] {
    cpu65_FlagZ = t_ProgramKeyPending();
    keyCheckAnswered(cpu65_FlagZ);
  };
  s[0x05] = [] {
    const uint8_t window = defaultWindow();
    if (moveToCursor(window)) t_CursorDraw(window);
  };
  s[0x06] = cpu65_COP_06;
  s[0x07] = [] {
    const int64_t v = t_ScrnAsc(defaultWindow(), cpu65_GetDPByte(kLeft) + cpu65_GetDPByte(kColumn) + 1,
                                cpu65_GetDPByte(kRow) + 1);
    cpu65_A = static_cast<uint8_t>(v <= 0 ? 0xFF : v);
    flagsFromA();
  };
  s[0x08] = [] {
    const uint8_t window = defaultWindow();
    if (moveToCursor(window)) t_PrintSymbol(window, cpu65_A);
  };
  s[0x09] = [] {
    const int64_t b = cpu_TextBufferTake();
    if (b < 0) {
      cpu65_A = 0;
      cpu65_FlagZ = true;
      cpu65_FlagV = true;
      cpu65_FlagN = false;
      return;
    }
    cpu65_A = static_cast<uint8_t>(b);
    cpu65_FlagV = false;
    flagsFromA();
  };
  s[0x0A] = [] { cpu_TextBufferAppendByte(cpu65_A); };
  s[0x0B] = [] { t_ColorBorder(0, cpu65_A % 16); };
  s[0x0C] = [] {
    cpu65_SetDPByte(kColour, cpu65_A);
    t_Color(0, cpu65_A % 16, cpu65_A / 16);
  };
  s[0x12] = cpu65_COP_12;
  s[0x44] = [] {
    const int64_t address = cpu65_DBR + cpu65_GetDPByte(0x5F) * 256 + cpu65_GetDPByte(0x5E);
    cpu_TextBufferReplace(cpu65_MemoryText(address, cpu65_A));
  };
  s[0x58] = cpu65_COP_58;
}

}  // namespace tav
