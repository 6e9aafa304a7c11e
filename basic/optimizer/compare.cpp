// Optimizer rules: placeholder until the group is written; it never fires.
#include "basic/optimizer/optimizer.h"

namespace tav {

bool bas_OptimizerCompareInteger() { return false; }
bool bas_Optimizer68Compare() { return false; }

}  // namespace tav
