// The main program of the program thread: window 0 (the word processor's
// 120-column text window) and window 1 (the print preview), the word
// processor, and the end of the thread.
#include "wordprocessor/mainprogram.h"

#include "screen/dialogs.h"
#include "screen/font.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/numbers.h"

namespace tav {

namespace {
constexpr const char* kFontFile = "MenloRegular 8x16.font";

// Screens up to 1400 pixels high get 50 rows; taller ones 80.
int64_t screenrows() { return t_WindowPos(0, 16) <= 1400 ? 50 : 80; }

// "Tavolia 4.85": the name and the version with a point.
std::string nameandversion() {
  std::string version = formatreal(' ', 1, 2, false, static_cast<double>(t_ProgramVersion) / 100.0);
  for (char& c : version)
    if (c == ',') c = '.';
  return t_ProgramName + " " + version;
}
}  // namespace

void TavoliaMain(const std::string&) {
  // The word processor's start-up and key loop take this place.
}

void TavoliaAbout() {
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_TitleScreen(0);
}

void mainprogram() {
  t_WideMode = true;
  t_InitWindow(0, 24, 120, screenrows(), 8, kFontFile);
  t_Color(0, 0, 15);
  t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_WindowCenter(0);
  t_WindowFront(0);
  TavoliaMain("");
  t_WindowTitle(0, nameandversion());
  TavoliaAbout();
  t_QuitProgram(0);
}

}  // namespace tav
