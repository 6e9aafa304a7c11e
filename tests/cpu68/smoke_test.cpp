#include <gtest/gtest.h>
#include "cpu68/machine.h"
namespace tav { namespace { TEST(Cpu68Smoke, Builds) { SUCCEED(); } } }
