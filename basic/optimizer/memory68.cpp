// Optimizer rules: placeholder until the group is written; it never fires.
#include "basic/optimizer/optimizer.h"

namespace tav {

bool bas_Optimizer68Memory() { return false; }

}  // namespace tav
