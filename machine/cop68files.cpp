// The 68QZ64 file-system commands $80-$9E: arguments from the block at VM
// address $0000 (64-bit words at $00, $08, $10; single bytes; FSDelete
// alone takes its name's address as the 32-bit word at $00), the file
// system's operation, and the flags from its result: a flag result sets Z
// alone (N cleared, V kept), a word result Z from bit 0 and V (end of file)
// from bit 8. Results land at $0000, $0001 and the area at $0200.
#include "machine/cop68.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"

namespace tav {

namespace {

constexpr int64_t kResultArea = 0x0200;
constexpr int64_t kCPUType = 6;

int64_t W(int64_t address) { return cpu68_COPWord(address); }
int64_t B(int64_t address) { return cpu68_COPByte(address); }
// A 32-bit word, unsigned; a word that cannot be read gives the accessor's
// failure value, which reaches no memory either.
int64_t L(int64_t address) { return mmu_GetLong(address, 1); }

using FlagCommand = bool (*)();
using WordCommand = uint16_t (*)();

// The commands whose result is a flag, by number - $80.
FlagCommand flagCommand(int64_t n) {
  switch (n) {
    case 0x80: return [] { return FSErrorCommand(); };
    case 0x82: return [] { return FSSetPrefix(W(0x00)); };
    case 0x83: return [] { return FSCatLoad(W(0x00)); };
    case 0x84: return [] { return FSCatToBuf(); };
    case 0x85: return [] { return FSCatInfo(W(0x00), B(0x08), kResultArea); };
    case 0x86: return [] { return FSOpenDialog(W(0x00), W(0x08), kResultArea, B(0x10), B(0x11)); };
    case 0x87: return [] { return FSSaveDialog(W(0x00), W(0x08), W(0x10), kResultArea, B(0x18), B(0x19)); };
    case 0x88: return [] { return FSFileDialog(W(0x00), W(0x08), kResultArea, B(0x10)); };
    case 0x89: return [] { return FSCreate(W(0x00)); };
    case 0x8A: return [] { return FSOpen(B(0x08), B(0x09), W(0x00)); };
    case 0x8B: return [] { return FSClose(B(0x00)); };
    case 0x8C: return [] { return FSFlush(B(0x00)); };
    case 0x8F: return [] { return FSFreNextBuf(); };
    // The one command whose name address is a 32-bit word, as programs
    // written for this machine's file services pass it.
    case 0x98: return [] { return FSDelete(L(0x00)); };
    case 0x99: return [] { return FSRename(W(0x00), W(0x08)); };
    case 0x9A: return [] { return FSLock(W(0x00), B(0x08)); };
    case 0x9B: return [] { return FSBinInfo(W(0x00), B(0x08), kResultArea); };
    case 0x9C: return [] { return FSBinLoad(W(0x00), W(0x08), kCPUType); };
    case 0x9D: return [] { return FSBinSave(W(0x00), W(0x08), W(0x10), kCPUType); };
    default: return nullptr;
  }
}

// The commands whose result is a word (bit 0 done, bit 8 end of file).
WordCommand wordCommand(int64_t n) {
  switch (n) {
    case 0x8D: return [] { return FSGetInfo(B(0x00), B(0x01), kResultArea); };
    case 0x8E: return [] { return FSSetInfo(B(0x00), B(0x01), kResultArea); };
    case 0x90: return [] { return FSReadByte(B(0x00)); };
    case 0x91: return [] { return FSWriteByte(B(0x00), B(0x01)); };
    case 0x92: return [] { return FSInsertBytes(B(0x00), B(0x01), B(0x02)); };
    case 0x93: return [] { return FSDeleteBytes(B(0x00), B(0x01)); };
    case 0x94: return [] { return FSReadStr(B(0x08), B(0x09), W(0x00)); };
    case 0x95: return [] { return FSWriteStr(B(0x08), W(0x00)); };
    case 0x96: return [] { return FSInsertStr(B(0x08), W(0x00)); };
    case 0x97: return [] { return FSSearchStr(B(0x08), W(0x00)); };
    default: return nullptr;
  }
}

}  // namespace

void cpu68_COP_81(int64_t core) { cpu68_COPDoneFlag(core, FSGetPrefix(W(0x00))); }

void cpu68_COP_9E(int64_t core) {
  const int64_t start = W(0x08);
  const bool done = FSBinRun(W(0x00), start, "68QZ64", kCPUType);
  cpu68_COPDoneFlag(core, done);
  if (done) cpu68_COPSetRegister(core, 15, start);
}

bool cpu68_COPFileCommand(int64_t core, int64_t command) {
  if (command == 0x81) {
    cpu68_COP_81(core);
  } else if (command == 0x9E) {
    cpu68_COP_9E(core);
  } else if (const FlagCommand f = flagCommand(command)) {
    cpu68_COPDoneFlag(core, f());
  } else if (const WordCommand w = wordCommand(command)) {
    const uint16_t r = w();
    cpu68_COPSetFlags(core, (r & 1) != 0, (r & 0x100) != 0);
  } else {
    return false;
  }
  return true;
}

}  // namespace tav
