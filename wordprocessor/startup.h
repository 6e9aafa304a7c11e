// Bringing up the virtual machines at the word processor's start, without
// ROM images (those are loaded only when a program runs): one place for
// every processor, its services and the folders the tools take from it.
//
//   TavoliaStartMachines();
#pragma once

namespace tav {

// The 65-family processor as a 65VU24, then the 68QZ64, each with its BIOS
// services installed and its file-system root taken as the assembler's
// library folder for that processor.
void TavoliaStartMachines();

}  // namespace tav
