// Runs a given number of instructions of the 65-family page-0 mix (or, with
// "wide", of the 65VU24's 32-bit loop) in one free run (cpu65_RunFor), for
// counting host instructions with callgrind; see the command in
// bench/cpu65_bench.cpp. Prints the instructions run and the cycles.
//
//   cpu65_count 1000000
//   cpu65_count 1000000 wide
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/cpu65_mix.h"
#include "cpu65/run.h"
#include "cpu65/state.h"
#include "tools/diag.h"

int main(int argc, char** argv) {
  using namespace tav;
  const int64_t n = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 1'000'000;
  const bool wide = argc > 2 && std::string_view(argv[2]) == "wide";
  OutputSink previous = setoutputsink([](std::string_view) {});
  cpu65_Init(wide ? 5 : 2, false);
  setoutputsink(previous);
  if (wide)
    cpu65_LoadWideLoop();
  else
    cpu65_LoadPageZeroMix();
  const int64_t ran = cpu65_RunFor(n);
  std::printf("%lld instructions, %lld cycles\n", static_cast<long long>(ran),
              static_cast<long long>(cpu65_Cycles));
  return ran == n ? 0 : 1;
}
