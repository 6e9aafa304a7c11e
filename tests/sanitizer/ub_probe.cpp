// Overflows a signed integer (or, given the argument "float", converts a
// double to an integer it does not fit) and then ends normally. Built with
// the address and undefined-behaviour sanitizers, the report must end the
// process with a failure: a sanitizer that only prints would let such faults
// pass unseen, and the compiler's "undefined" group may leave a check out.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "float") == 0) {
    volatile double huge = 1.8e19;
    const auto converted = static_cast<int64_t>(huge);
    std::printf("%lld\n", static_cast<long long>(converted));
    return 0;
  }
  volatile int big = INT_MAX;
  const int wrapped = big + 1;
  std::printf("%d\n", wrapped);
  return 0;
}
