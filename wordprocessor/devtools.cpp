// The development-tool keys. The tools are not wired to the document yet:
// each key says so on one line and changes nothing.
#include "wordprocessor/devtools.h"

#include "screen/dialogs.h"

namespace tav {

namespace {
void notThereYet(const char* tool) {
  t_DialogMessage(0, tool, "Dieses Werkzeug ist noch nicht eingebaut.", "", "Bitte irgendeine Taste drücken", "!");
  t_GetKey(0);
}
}  // namespace

void TavoliaConvert4D() { notThereYet("4D Konverter"); }
void TavoliaAssemble() { notThereYet("Assembler"); }
void TavoliaCompile() { notThereYet("Basic Compiler"); }

}  // namespace tav
