// The 65-family programs shared by the speed benchmark (cpu65_bench.cpp) and
// the instruction counter (count/cpu65_count.cpp), so that both measure the
// same code: the page-0 mix and the 65VU24's 32-bit loop.
//
//   cpu65_Init(2, false);  cpu65_LoadPageZeroMix();  cpu65_RunFor(1'000'000);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu65/state.h"
#include "vm/mmu.h"

namespace tav {

// Loads the mix at $0400 and points PC and SP at it.
// $0400 loop:  LDX #16
// $0402 inner: LDA $10,X / ADC #3 / STA $10,X / CMP #$80 / JSR sub / DEX / BNE inner
// $0410        JMP $0400
// $0414 sub:   LDY $20 / STY $21 / RTS
inline void cpu65_LoadPageZeroMix() {
  const std::vector<uint8_t> code = {0xA2, 0x10, 0xB5, 0x10, 0x69, 0x03, 0x95, 0x10, 0xC9, 0x80,
                                     0x20, 0x14, 0x04, 0xCA, 0xD0, 0xF2, 0x4C, 0x00, 0x04,
                                     0xEA, 0xA4, 0x20, 0x84, 0x21, 0x60};
  for (std::size_t i = 0; i < code.size(); ++i)
    mmu_SetByte(0x0400 + static_cast<int64_t>(i), code[i], 1);
  cpu65_PC = 0x0400;
  cpu65_SP = 0x1FF;
}

// Loads a 32-bit loop for the 65VU24 at $0400 and points PC and SP at it.
// $0400 loop:  LDX #16
// $0402 inner: LDA.L $10 / ADC.L #$01020304 / STA.L $10 / CMP.L $20 / INC.W $30 / DEX / BNE inner
// $0417        JMP $0400
inline void cpu65_LoadWideLoop() {
  const std::vector<uint8_t> code = {0xA2, 0x10,                          // LDX #16
                                     0x42, 0xB5, 0x10,                    // LDA.L $10
                                     0x42, 0x61, 0x04, 0x03, 0x02, 0x01,  // ADC.L #
                                     0x42, 0x95, 0x10,                    // STA.L $10
                                     0x42, 0xD5, 0x20,                    // CMP.L $20
                                     0xCB, 0xE8, 0x30,                    // INC.W $30
                                     0xCA, 0xD0, 0xEB,                    // DEX, BNE
                                     0x4C, 0x00, 0x04};                   // JMP $0400
  for (std::size_t i = 0; i < code.size(); ++i)
    mmu_SetByte(0x0400 + static_cast<int64_t>(i), code[i], 1);
  cpu65_PC = 0x0400;
  cpu65_SP = 0x1FF;
}

}  // namespace tav
