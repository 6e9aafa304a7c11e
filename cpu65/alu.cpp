// The slow memory path of the 65 family and its table of directly reached
// pages (addressing.h).
#include "cpu65/alu.h"

namespace tav {

namespace {

// Enters the page of address in the direct pages when it has the standard
// entry; gives the byte's place then, else null.
uint8_t* enterDirectPage(int64_t address) {
  uint8_t* base = cpu65_DirectMemory;
  if (base == nullptr || address < 0 || address > 0xFFFFFF) return nullptr;
  const int64_t page = address >> 8;
  if (mmu_GetEntry(page) != ((static_cast<uint32_t>(page) << 8) | mmu_EntryTerminal))
    return nullptr;
  cpu65_DirectPageSet& set = cpu65_DirectPages;
  if (!set.Direct[page]) {
    set.Direct[page] = true;
    set.Entered[set.Count++] = static_cast<uint16_t>(page);
  }
  return base + address;
}

// True when an access of `bytes` bytes at address touches an I/O or
// page-table page, whose slot handlers or entries may change the map.
bool mayRemap(int64_t address, int bytes) {
  if (cpu65_DirectPages.Count == 0 || mmu_PageBits != 8) return false;
  for (const int64_t at : {address, address + bytes - 1}) {
    if (at < 0 || at > 0xFFFFFF) continue;
    const uint32_t kind = mmu_GetEntry(at >> 8) & 7;
    if (kind == mmu_KindIO || kind == mmu_KindPageTable) return true;
  }
  return false;
}

// Runs an access of several bytes through the accessor: enters the pages of
// its ends first, and forgets the direct pages after it when it may have
// remapped memory.
template <typename Access>
auto throughAccessor(int64_t address, int bytes, Access access) {
  enterDirectPage(address);
  enterDirectPage(address + bytes - 1);
  const bool remaps = mayRemap(address, bytes);
  const auto result = access();
  if (remaps) cpu65_ForgetDirectPages();
  return result;
}

}  // namespace

uint8_t cpu65_ReadByteSlow(int64_t address) {
  if (const uint8_t* p = enterDirectPage(address)) return mmu_detail::LoadByte(p);
  const bool remaps = mayRemap(address, 1);
  const int64_t v = mmu_GetByte(address, 1);
  if (remaps) cpu65_ForgetDirectPages();
  return v < 0 ? 0 : static_cast<uint8_t>(v);
}

void cpu65_WriteByteSlow(int64_t address, uint8_t value) {
  if (uint8_t* p = enterDirectPage(address)) {
    mmu_detail::StoreByte(p, value);
    return;
  }
  const bool remaps = mayRemap(address, 1);
  mmu_SetByte(address, value, 1);
  if (remaps) cpu65_ForgetDirectPages();
}

int64_t cpu65_ReadWordSlow(int64_t address) {
  return throughAccessor(address, 2, [&] { return mmu_GetWordLittleEndin(address, 1); });
}

int64_t cpu65_ReadLongSlow(int64_t address) {
  return throughAccessor(address, 4, [&] { return mmu_GetLongLittleEndian(address, 1); });
}

void cpu65_WriteLongSlow(int64_t address, int64_t value) {
  throughAccessor(address, 4, [&] { return mmu_SetLongLittleEndian(address, value, 1); });
}

}  // namespace tav
