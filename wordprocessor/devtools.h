// The Ablage keys that hand the document to the development tools: "4"
// converts it as 4D code and appends the Swift text, "A" assembles it, "B"
// compiles it; after a clean assembly the object may be run.
#pragma once

namespace tav {

void TavoliaConvert4D();
void TavoliaAssemble();
void TavoliaCompile();

}  // namespace tav
