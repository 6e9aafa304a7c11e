// The 65 file-system commands $80-$9E: arguments from the direct page,
// the file system's operation, and Z (done) and V (end of file) set from
// its result. Results land at the fixed VM addresses $0000, $0001, $0200.
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"

namespace tav {

namespace {

// Passed on as it stands, without the data bank added. The info and dialog commands share this one
// area, so a program should take a result out before it calls the next of them.
constexpr int64_t kResultArea = 0x0200;

// Cuts the long to 24 bits, so the program need not clear the cell above the bank byte: $FF012000
// becomes $012000.
int64_t address24(int64_t offset) { return cpu65_GetDPLong(offset) & 0xFFFFFF; }
int64_t byteCell(int64_t offset) { return cpu65_GetDPByte(offset); }

// V is left as it was, so after a command that ends here only Z tells the outcome.
void flag(bool done) { cpu65_FlagZ = done; }
// Bit 0 goes to Z and bit 8 to V, independently: $0001 sets Z alone, $0100 V alone, $0101 both.
// The other bits are dropped.
void word(uint16_t result) {
  cpu65_FlagZ = (result & 1) != 0;
  cpu65_FlagV = (result & 0x100) != 0;
}

}  // namespace

// The entries capture nothing: each reads its direct-page cells when the command runs, not when it
// is installed.
void cpu65_InstallFileCommands() {
  auto& s = cpu65_COPServices;
  s[0x80] = [] { flag(FSErrorCommand()); };
  s[0x81] = [] { flag(FSGetPrefix(address24(0x00))); };
  s[0x82] = [] { flag(FSSetPrefix(address24(0x00))); };
  s[0x83] = [] { flag(FSCatLoad(address24(0x00))); };
  s[0x84] = [] { flag(FSCatToBuf()); };
  // The long goes through uncut, so its top byte counts here, unlike in an address24 argument.
  s[0x85] = [] { flag(FSCatInfo(cpu65_GetDPLong(0x00), byteCell(0x04), kResultArea)); };
  s[0x86] = [] {
    flag(FSOpenDialog(cpu65_GetDPLong(0x00), cpu65_GetDPLong(0x04), kResultArea, byteCell(0x08),
                      byteCell(0x09)));
  };
  s[0x87] = [] {
    flag(FSSaveDialog(address24(0x00), address24(0x04), address24(0x08), kResultArea, byteCell(0x0C),
                      byteCell(0x0D)));
  };
  s[0x88] = [] { flag(FSFileDialog(address24(0x00), address24(0x04), kResultArea, byteCell(0x08))); };
  s[0x89] = [] { flag(FSCreate(address24(0x00))); };
  // The address fills the cells from $00, so the byte arguments follow at $04 although the call
  // takes them first.
  s[0x8A] = [] { flag(FSOpen(byteCell(0x04), byteCell(0x05), address24(0x00))); };
  s[0x8B] = [] { flag(FSClose(byteCell(0x00))); };
  s[0x8C] = [] { flag(FSFlush(byteCell(0x00))); };
  s[0x8D] = [] { word(FSGetInfo(byteCell(0x00), byteCell(0x01), kResultArea)); };
  s[0x8E] = [] { word(FSSetInfo(byteCell(0x00), byteCell(0x01), kResultArea)); };
  s[0x8F] = [] { flag(FSFreNextBuf()); };
  s[0x90] = [] { word(FSReadByte(byteCell(0x00))); };
  s[0x91] = [] { word(FSWriteByte(byteCell(0x00), byteCell(0x01))); };
  s[0x92] = [] { word(FSInsertBytes(byteCell(0x00), byteCell(0x01), byteCell(0x02))); };
  s[0x93] = [] { word(FSDeleteBytes(byteCell(0x00), byteCell(0x01))); };
  s[0x94] = [] { word(FSReadStr(byteCell(0x04), byteCell(0x05), address24(0x00))); };
  s[0x95] = [] { word(FSWriteStr(byteCell(0x04), address24(0x00))); };
  s[0x96] = [] { word(FSInsertStr(byteCell(0x04), address24(0x00))); };
  s[0x97] = [] { word(FSSearchStr(byteCell(0x04), address24(0x00))); };
  s[0x98] = [] { flag(FSDelete(address24(0x00))); };
  s[0x99] = [] { flag(FSRename(address24(0x00), address24(0x04))); };
  s[0x9A] = [] { flag(FSLock(address24(0x00), byteCell(0x04))); };
  s[0x9B] = [] { flag(FSBinInfo(address24(0x00), byteCell(0x04), kResultArea)); };
  s[0x9C] = [] { flag(FSBinLoad(address24(0x00), address24(0x04), 5)); };
  s[0x9D] = [] { flag(FSBinSave(address24(0x00), address24(0x04), address24(0x08), 5)); };
  s[0x9E] = [] {
    // Read once before the call, so that the address given to FSBinRun and the one put into PC are
    // the same even if the direct page changes meanwhile.
    const int64_t start = address24(0x04);
    const bool done = FSBinRun(address24(0x00), start, "65x", 5);
    flag(done);
    // On failure PC stays untouched, and the calling program goes on with Z clear.
    if (done) cpu65_PC = start;
  };
}

}  // namespace tav
