// The 68QZ64 slot services: slot 1 the virtual printer, 2 the system
// pasteboard, 3 standard output, all with 8-bit codes; on input a key typed
// meanwhile comes first. The slots $24-$27 and $33-$37 are named only.
#include "machine/cop68.h"
#include "machine/slots.h"
#include "screen/events.h"

namespace tav {

namespace {

int64_t argument(int64_t core) { return cpu68_COPRegister(core, 0); }

// R0 := a key typed meanwhile, else the slot's own source; then its flags.
template <typename Source>
void input(int64_t core, Source source) {
  const int64_t c = t_ProgramKeyPending() ? (t_PollProgramKey() & 0xFF) : source();
  cpu68_COPSetRegister(core, 0, c);
  cpu68_COPByteFlags(core, c);
}

}  // namespace

void cpu68_COP_21(int64_t core) { slot_PutPrinter(argument(core), 0xFF); }
void cpu68_COP_22(int64_t core) { slot_PutPasteboard(argument(core), 0xFF); }
void cpu68_COP_23(int64_t core) { slot_PutStandardOutput(argument(core), 0xFF); }
void cpu68_COP_31(int64_t core) {
  input(core, [] { return slot_TakePrinterText(0xFF, true); });
}
void cpu68_COP_32(int64_t core) { input(core, slot_GetPasteboardByte); }

}  // namespace tav
