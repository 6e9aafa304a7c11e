// Pelzar's options and settings; see state.h.
#include "assembler/state.h"

namespace tav {

void asm_ResetDefaults() {
  asm_CPUType = 255;
  asm_CPUName = Text();
  asm_OptSource = asm_OptList = asm_OptSymbols = asm_OptStatistic = asm_OptBinary = 1;
  asm_OptBinarySave = asm_OptPrinter = asm_OptModulesAuto = asm_OptDecimal = 1;
  asm_LinkerBranchSizeHint = -1;
  asm_ListingBytesPerLine = 16;
  asm_ListingMnemonicWidth = 9;
  asm_ListingBytesWidth = 51;
  asm_ListingCommentColumn = 100;
  asm_unresolvedBits = 16;
  asm_ReportWanted = true;
}

}  // namespace tav
