// Menu choices: every item of the main menu reaches t_MenuEventHandler on the
// main thread. Items whose tag has a row in the menu-action table are handled
// by the toolkit itself (show and hide windows, copy a window's picture or
// text, clear the printer or the console, beep, open and save panels); every
// choice is queued as a t_MenuEvent all the same, and a choice the table does
// not know starts a background task that calls the program's menu hook. A
// choice of the menu "Ausführung" is queued only while a program runs
// (events.h); otherwise it is dropped and does nothing.
//
// On Linux an item is named by its path of titles from the top menu (the
// last two are the menu's and the item's title); its key equivalent is read
// from the main-menu model.
//
//   platform_handlers().menu = t_MenuEventHandler;   // the application shell
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// One menu choice: titlePath from the top menu to the item, tag the item's tag.
// Main thread.
void t_MenuEventHandler(const std::vector<std::string>& titlePath, int64_t tag);

// The background task of a choice the toolkit does not handle: names its
// thread "t_EventMenu" (threads above 2) and calls the menu hook.
void t_EventMenuProcess();

}  // namespace tav
