// Shows a Text as its bytes in test failures.
#pragma once

#include <ostream>

#include "tools/text.h"

namespace tav {
inline void PrintTo(const Text& t, std::ostream* os) { *os << '"' << t.Elements << '"'; }
}  // namespace tav
