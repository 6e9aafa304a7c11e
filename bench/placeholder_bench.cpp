#include <benchmark/benchmark.h>

#include "tools/diag.h"
