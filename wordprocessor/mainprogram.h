// The program thread's body: sets up the word processor's two windows, runs
// the word processor, then leaves the about screen and "(Programm Ende)" in
// window 0 and ends its thread. The application keeps running.
//
//   t_SetProgram(mainprogram);          // before t_ApplicationMain
//   return t_ApplicationMain(argc, argv);
#pragma once

#include <string>

namespace tav {

// Runs on the program thread, never on the main thread; ends that thread
// through t_QuitProgram and never returns to its caller.
void mainprogram();

// The word processor itself: starts up, opens `document` ("" for none) and
// runs its key loop until the user quits.
void TavoliaMain(const std::string& document);

// Writes the program identity, clears window 0 and draws the title screen.
void TavoliaAbout();

// The word processor's identity for the title screen and window 0's title.
void TavoliaSetIdentity();
// Window 0's title: the program name, a blank and the copyright line.
void TavoliaSetWindowTitle();

}  // namespace tav
