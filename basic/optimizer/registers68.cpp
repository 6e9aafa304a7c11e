// Optimizer rules: placeholder until the group is written; it never fires.
#include "basic/optimizer/optimizer.h"

namespace tav {

bool bas_Optimizer68Pairs() { return false; }
bool bas_Optimizer68Edges() { return false; }

}  // namespace tav
