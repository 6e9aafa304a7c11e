// Bringing up the virtual machines at the word processor's start, without
// ROM images (those are loaded only when a program runs): one place for
// every processor, its services and the folders the tools take from it.
//
//   TavoliaStartMachines();  ...  TavoliaStopMachines();
#pragma once

namespace tav {

// The 65-family processor as a 65VU24, then the 68QZ64, each with its BIOS
// services installed and its file-system root taken as the assembler's
// library folder for that processor.
void TavoliaStartMachines();

// Stops the 68QZ64's cores 1-3 and waits until their threads are gone: the
// program thread's last step.
void TavoliaStopMachines();

}  // namespace tav
