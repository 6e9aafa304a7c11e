// Writes the generated 65816 program of bench/pelzar_source.h for the
// whole-process comparison (bench/pelzar_vs_64tass.sh):
//
//   pelzar_bench_source 200000 /tmp/p.asm /tmp/p.s
//
// The first file is Pelzar's source (CR line ends), the second the peer's.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../pelzar_source.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pelzar_bench_source lines pelzar.asm peer.s\n");
    return 2;
  }
  const long long lines = std::atoll(argv[1]);
  for (int peer = 0; peer < 2; ++peer) {
    std::ofstream out(argv[2 + peer], std::ios::binary | std::ios::trunc);
    out << tav::benchSource65816(lines, peer == 1);
    if (!out) {
      std::fprintf(stderr, "pelzar_bench_source: could not write %s\n", argv[2 + peer]);
      return 1;
    }
  }
  return 0;
}
