// Start values of the word processor's state.
#include "wordprocessor/state.h"

namespace tav {

// Made from the list in state.h.
void TavoliaResetState() { TAVOLIA_STATE(TAV_STATE_RESET) }

int64_t TavoliaLineLength(int64_t line) {
  if (line < 0 || line >= static_cast<int64_t>(TavoliaLines.size())) return 0;
  return TavoliaLines[static_cast<size_t>(line)].size();
}

int64_t TavoliaTextRows() { return TavoliaScreenRows - TavoliaHeaderRows; }

}  // namespace tav
