// The program runner: the end of the way from a document to a running
// program. run() reads which processor an object file was made for, prepares
// a fresh machine (memory cleared, processor initialised with its ROM, BIOS
// installed), loads the program, lets the ROM call it, runs the processor in
// the calling thread until the program or the menu "Ausführung" stops it,
// restores window 0 and prints the speed line on standard output.
//
// Contract
// - Failures are one line in the default window (t_Print, then t_Cr) and
//   the same line on standard output; the window title is restored on every
//   path that changed it. The caller learns of the refusal from the result,
//   so that it can leave the line readable before it draws over it.
// - run() learns the processor from the file's header alone and stores
//   nothing; a file no machine takes leaves every memory as it was.
// - Only a file that loaded whole and holds at least one byte runs: one that
//   could not be stored whole, holds no data or has invalid data is refused
//   with a line naming the file and the cause, and the memory is left as
//   the run cleared it, without the bytes stored before the refusal.
// - The menu handler becomes the running processor's menu hook; the run loops
//   call it between two instructions, so Stop, Reset and NMI always reach a
//   running program.
// - A 65 program must start inside the first 64 KiB: the ROM calls it with a
//   16-bit JSR, so a start above $FFFF is refused instead of being entered
//   at the wrong address.
// - A 68QZ64 run installs the 68QZ64 BIOS after the machine's start, and
//   every way out of it after that start stops all four cores. The program
//   finds its data stack RD (R13) at the top of main memory ($4000000),
//   growing down; SP is the ROM's.
// - The speed line measures only the run loop, on the monotonic clock; a run
//   shorter than a microsecond counts as one microsecond for the MIPS figure.
//
//   run("/home/a/prog.obj", runExecutionMenuHandler);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

using run_MenuHandler = std::function<void()>;

// True when the program ran; false when it was refused, after its line.
bool run(const std::string& objectName, const run_MenuHandler& menuHandler);
bool run65x(const std::string& objectName, const run_MenuHandler& menuHandler);
bool run68QZ64(const std::string& objectName, const run_MenuHandler& menuHandler);

// The menu "Ausführung" while a program runs: "Stop", "Reset" and "NMI"
// reach both machines; other menus and items are ignored.
void runExecutionMenuHandler();

// The speed line's text after "CPU <name>: " for n instructions in us
// microseconds ("2,5 MIPS, 2.500.000 instructions, 1.000 ms. ").
std::string run_SpeedFigures(int64_t instructions, int64_t microseconds);

}  // namespace tav
