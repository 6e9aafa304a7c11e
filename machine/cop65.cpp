// The 65 COP dispatcher, its installer and the direct-page helpers.
#include "machine/cop65.h"

#include "cpu65/state.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/strings.h"
#include "vm/mmu.h"

namespace tav {

namespace {

// Connects a COP instruction to the routine that serves it, and gives those routines byte access
// to the memory they share with 65 code. Installation has to come first: it sets the hook, the
// names and the clock, then lets each group fill its service rows. After that the dispatcher
// fetches a command byte, checks it against the stopping and idle numbers, and only then looks in
// the service table. The direct-page helpers share one address calculation, so they all wrap
// alike, and nearly every address here is cut to 24 bits by this mask.
constexpr int64_t kAddressMask = 0xFFFFFF;

// Numbers that end the program, each with its line.
bool stopCommand(int64_t command) {
  const char* line = nullptr;
  switch (command) {
    case 0x00: line = "cpu65_COP_00: Open Explorer Window and stop execution"; break;
    case 0x04: line = "cpu65_COP_04: Illegal COP command"; break;
    case 0x7F: line = "cpu65_COP_7F: STOP instruction"; break;
    default: return false;
  }
  printstring(line);
  cpu65_Running = false;
  return true;
}

// Tested before the service table, so a service installed under one of these numbers would not
// run.
bool doesNothing(int64_t command) {
  return (command >= 0x1B && command <= 0x1E) || (command >= 0x24 && command <= 0x27);
}

// The offset is cut to 8 bits before D is added, so the wrap is relative to D: with D = $2000,
// offset $1FF gives $20FF, not $21FF.
int64_t dpAddress(int64_t offset) {
  return static_cast<int64_t>((static_cast<uint64_t>(cpu65_D) + (static_cast<uint64_t>(offset) & 0xFF)) &
                              kAddressMask);
}

int64_t dpByteAt(int64_t offset) {
  const int64_t b = mmu_GetByte(dpAddress(offset), 1);
  return b < 0 ? 0 : b;
}

}  // namespace

const std::array<const char*, 160>& cpu65_COPNameTable() {
  static const std::array<const char*, 160> names = [] {
    std::array<const char*, 160> n{};
    // Filled first so that the gaps between the groups below, such as $28-$2F and $5B-$7E, still
    // hold a printable name.
    n.fill("Illegal");
    const char* first[] = {
        "NOP",       "ClearBuffer", "PrintChar", "KeyAvail",  "KeyStrobe", "InvCursor",
        "KeyPress",  "ReadScrn",    "WriteScrn", "ReadText",  "WriteText", "BorderColor",
        "COLOR",     "PLOT",        "HLIN",      "VLIN",      "GR",        "TEXT",
        "Escape",    "DisAsm",      "UpperCase", "SCRN",      "HexDump",   "Assemble",
        "RegInfo",   "BasicInfo",   "Monitor",   "LoadReg",   "SaveReg",   "LoadBin",
        "SaveBin",   "CAT",         "PR#",       "PutSlot#1", "PutSlot#2", "PutSlot#3",
        "PutSlot#4", "PutSlot#5",   "PutSlot#6", "PutSlot#7"};
    // A name's place in its list is its command number, so inserting one shifts all that follow it
    // in that list.
    for (std::size_t i = 0; i < std::size(first); ++i) n[i] = first[i];
    const char* slots[] = {"IN#",       "GetSlot#1", "GetSlot#2", "GetSlot#3",
                           "GetSlot#4", "GetSlot#5", "GetSlot#6", "GetSlot#7"};
    for (std::size_t i = 0; i < std::size(slots); ++i) n[0x30 + i] = slots[i];
    const char* basic[] = {"LOAD",      "SAVE",       "BasicErr",    "DEL",         "Str2Buf",
                           "RENAME",    "HFill",      "HFill2",      "MilliSeconds", "HPLOT",
                           "HPLOTTO",   "BLOAD",      "BSAVE",       "FuncAdr",     "CPX#Str",
                           "TickCount", "TIME$",      "DATE$",       "PrefixLen",   "PREFIX$",
                           "HEXBYTE$",  "GetTPA",     "Random",      "Suspend",     "PrintHex",
                           "MicroSeconds", "NanoSeconds"};
    for (std::size_t i = 0; i < std::size(basic); ++i) n[0x40 + i] = basic[i];
    n[0x7F] = "STP";
    const char* files[] = {"FSError",     "FSGetPrefix",  "FSSetPrefix",  "FSCatLoad",
                           "FSCatToBuf",  "FSCatInfo",    "FSOpenDialog", "FSSaveDialog",
                           "FSFileDialog", "FSCreate",    "FSOpen",       "FSClose",
                           "FSFlush",     "FSGetInfo",    "FSSetInfo",    "FSFreNextBuf",
                           "FSReadByte",  "FSWriteByte",  "FSInsertBytes", "FSDeleteBytes",
                           "FSReadStr",   "FSWriteStr",   "FSInsertStr",  "FSSearchStr",
                           "FSDelete",    "FSRename",     "FSLock",       "FSBinInfo",
                           "FSBinLoad",   "FSBinSave",    "FSBinRun",     "FSFileInfo"};
    // These 32 names end exactly at $9F, the last element; a longer list would write past the
    // array.
    for (std::size_t i = 0; i < std::size(files); ++i) n[0x80 + i] = files[i];
    return n;
  }();
  return names;
}

void cpu65_COPInstall() {
  cpu65_COPHook = cpu65_Coprocessor;
  const auto& names = cpu65_COPNameTable();
  for (std::size_t i = 0; i < names.size(); ++i) cpu65_COPNames[i] = names[i];
  cpu65_PrefixCounters.fill(0);
  cpu65_Clock = cpu65_HostClock;
  cpu65_InstallScreenCommands();
  cpu65_InstallSlotCommands();
  cpu65_InstallGraphicsCommands();
  cpu65_InstallBasicCommands();
  cpu65_InstallFileCommands();
  cpu65_InstallDevelopmentCommands();
}

void cpu65_Coprocessor() {
  const int64_t read = mmu_GetByte(cpu65_PC & kAddressMask, 1);
  // An unreadable command byte becomes 0, which is a stopping number, so execution ends there.
  const int64_t command = read < 0 ? 0 : read;
  // Stepped before anything runs, so a service finds the PC already behind the command byte;
  // $FFFFFF wraps to 0.
  cpu65_PC = (cpu65_PC + 1) & kAddressMask;
  if (stopCommand(command) || doesNothing(command)) return;
  if (const cpu65_COPService service = cpu65_COPServices[static_cast<std::size_t>(command)]) {
    service();
    return;
  }
  printparts("cpu65_Coprocessor: Unknown command #", hex2(command), ".");
}

void cpu65_SetDPByte(int64_t offset, int64_t value) { mmu_SetByte(dpAddress(offset), value & 0xFF, 1); }

int64_t cpu65_GetDPByte(int64_t offset) { return dpByteAt(offset); }

int64_t cpu65_GetDPLong(int64_t offset) {
  int64_t value = 0;
  // Goes from the highest byte down because the cells are little-endian: $78 $56 $34 $12 gives
  // $12345678. The result is never negative, and offset $FE continues at $FF, $00 and $01.
  for (int64_t k = 3; k >= 0; --k) value = (value << 8) | dpByteAt(offset + k);
  return value;
}

// Writes the low byte first and drops bits 24 and up; the fourth cell keeps its content, unlike
// with cpu65_SetDPLong.
void cpu65_SetDP24(int64_t offset, int64_t value) {
  for (int64_t k = 0; k < 3; ++k) cpu65_SetDPByte(offset + k, value >> (8 * k));
}

void cpu65_SetDPLong(int64_t offset, int64_t value) {
  for (int64_t k = 0; k < 4; ++k) cpu65_SetDPByte(offset + k, value >> (8 * k));
}

std::string cpu65_MemoryText(int64_t address, int64_t count) {
  if (address == 0 || count <= 0) return "";
  // Caps the reservation and the loop at 16777216 bytes, however large the count is.
  const int64_t n = std::min<int64_t>(count, kAddressMask + 1);
  std::string text;
  text.reserve(static_cast<std::size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const int64_t b = mmu_GetByte(static_cast<int64_t>(static_cast<uint64_t>(address) + i), 1);
    // Clearing bit 7 turns high-bit text into plain ASCII: $C1 becomes "A".
    text.push_back(static_cast<char>(b < 0 ? 0 : (b & 0x7F)));
  }
  return text;
}

std::string cpu65_MemoryFileName(int64_t address, int64_t count, const std::string& extension) {
  std::string text = cpu65_MemoryText(address, count);
  if (extension.empty() || text.empty()) return text;
  const std::string e = "." + lowercasestring(extension);
  // Compared without regard to case, so an extension already there is replaced, not doubled: with
  // "bas", both "Prog.BAS" and "Prog" become "Prog.bas".
  if (text.size() >= e.size() && lowercasestring(text.substr(text.size() - e.size())) == e)
    text.resize(text.size() - e.size());
  // A text that was nothing but the extension is empty by now and stays so, instead of naming a
  // file ".bas".
  if (!text.empty()) text += e;
  return text;
}

}  // namespace tav
