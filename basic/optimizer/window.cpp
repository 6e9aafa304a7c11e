// Optimizer window and writer: placeholder until the window is written.
#include "basic/optimizer/optimizer.h"

namespace tav {

void bas_OptimizerAddLine() {}
void bas_OptimizerDeleteLine(int64_t) {}
void bas_OptimizerDeleteLines(int64_t, int64_t) {}
void bas_OptimizerWriteLine() {}
void bas_OptimizerOptimizeBlock() {}

}  // namespace tav
