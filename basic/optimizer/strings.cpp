// Optimizer rules: placeholder until the group is written; it never fires.
#include "basic/optimizer/optimizer.h"

namespace tav {

bool bas_OptimizerNegPeek() { return false; }
bool bas_OptimizerStrings() { return false; }
bool bas_OptimizerLoadZero() { return false; }

}  // namespace tav
