// The vector instruction sets of the processor the program runs on, asked
// once each. Loops with a wider form compile it with a target attribute
// and choose it at run time, so one build runs on every x86-64.
#pragma once

namespace tav {

#if defined(__x86_64__)
inline bool cpuhasavx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
inline bool cpuhasavx512bw() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}
inline bool cpuhasavx512vbmi() {
  static const bool has = cpuhasavx512bw() && __builtin_cpu_supports("avx512vbmi");
  return has;
}
#else
inline bool cpuhasavx2() { return false; }
inline bool cpuhasavx512bw() { return false; }
inline bool cpuhasavx512vbmi() { return false; }
#endif

}  // namespace tav
