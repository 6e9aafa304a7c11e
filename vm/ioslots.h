// I/O slots: memory kind 5 has no storage; its 512 KiB are eight slots of
// 64 KiB whose bytes are answered by handlers. Slot 0 is a key port on the
// toolkit's key queue, slots 1-3 answer 0 (random from register $100 up) and
// log each access, the others answer random bytes.
//
// Contract: mmu_GetByte of an I/O page (privileged) calls mmu_SlotRead,
// which sets mmu_SlotRegister, runs the slot's read handler and gives
// mmu_SlotValue. One lock serialises slot accesses of all cores. No accessor
// reaches the write handlers; they exist for the handler table's sake.
//
//   mmu_AllocateHardware(5, 0x80000, 0x100000);   // installs the handlers
//   mmu_GetByte(0x100001, 1);                      // slot 0: take a key
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace tav {

using mmu_SlotHandler = std::function<void()>;

// --- module state -------------------------------------------------------------
inline int64_t mmu_SlotRegister = 0;  // register of the access in progress, 0..$FFFF
inline int64_t mmu_SlotValue = 0;     // the value a handler answers with (or was given)
// Read and write handlers of slots 0-7; mmu_SlotDefault everywhere until
// mmu_InstallSlotHandlers.
extern std::array<mmu_SlotHandler, 8> mmu_SlotGetHandlers;
extern std::array<mmu_SlotHandler, 8> mmu_SlotSetHandlers;

// A random byte 0-255, silently.
void mmu_SlotDefault();
// The key port of slot 0 (registers 0-3 the key queue, 4-$FF 0, above random).
void mmu_Slot0Get();
// Slots 1-3: 0 below register $100, else random; logs "<text> Get $r = v".
void mmu_SlotGet(const char* text);
// Logs "<text> Set $r to v" and changes nothing.
void mmu_SlotSet(const char* text);

// Read handlers 0-3 and write handlers 0-2 as the system's I/O area wants them.
void mmu_InstallSlotHandlers();
// Reads register `reg` (0..$FFFF) of slot 0..7 through its handler.
int64_t mmu_SlotRead(int64_t slot, int64_t reg);
// For tests: default handlers everywhere, register and value 0.
void mmu_ResetSlots();

}  // namespace tav
