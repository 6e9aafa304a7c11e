// The 65 slot services: slot 1 the virtual printer, 2 the system
// pasteboard, 3 standard output; keys typed meanwhile come first on input.
// PR# and IN# point the ROM's vectors at its slot entry points.
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine/slots.h"
#include "screen/events.h"

namespace tav {

namespace {

void flagsFromA() {
  cpu65_FlagZ = cpu65_A == 0;
  cpu65_FlagN = (cpu65_A & 0x80) != 0;
}

// A key typed meanwhile, else the slot's own source.
template <typename Source>
int64_t keyOr(Source source) {
  if (t_ProgramKeyPending()) return cpu65_TakeKey();
  return source();
}

}  // namespace

void cpu65_InstallSlotCommands() {
  auto& s = cpu65_COPServices;
  s[0x20] = [] {
    const int64_t n = cpu65_A % 8;
    cpu65_SetDPByte(0x36, n > 0 ? 3 * n + 0x70 : 0xF0);
    cpu65_SetDPByte(0x37, n > 0 ? 0xF9 : 0xFD);
  };
  s[0x21] = [] { slot_PutPrinter(cpu65_A); };
  s[0x22] = [] { slot_PutPasteboard(cpu65_A); };
  s[0x23] = [] { slot_PutStandardOutput(cpu65_A); };
  s[0x30] = [] {
    const int64_t n = cpu65_A % 8;
    cpu65_SetDPByte(0x38, n > 0 ? 3 * n + 0xA0 : 0x1B);
    cpu65_SetDPByte(0x39, n > 0 ? 0xF9 : 0xFD);
  };
  s[0x31] = [] {
    cpu65_A = static_cast<uint8_t>(keyOr([] { return slot_TakePrinterText(0, false); }) | 0x80);
    cpu65_FlagZ = false;
    cpu65_FlagN = true;
  };
  s[0x32] = [] {
    cpu65_A = static_cast<uint8_t>(keyOr(slot_GetPasteboard));
    flagsFromA();
  };
  for (int n = 0x33; n <= 0x37; ++n) {
    s[static_cast<std::size_t>(n)] = [] {
      cpu65_A = static_cast<uint8_t>(keyOr([] { return int64_t{cpu65_A}; }) | 0x80);
      cpu65_FlagZ = false;
      cpu65_FlagN = true;
    };
  }
}

}  // namespace tav
