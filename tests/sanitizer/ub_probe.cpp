// Overflows a signed integer and then ends normally. Built with the address
// and undefined-behaviour sanitizers, the report must end the process with a
// failure: a sanitizer that only prints would let such faults pass unseen.
#include <climits>
#include <cstdio>

int main() {
  volatile int big = INT_MAX;
  const int wrapped = big + 1;
  std::printf("%d\n", wrapped);
  return 0;
}
