// The labels Corvanic numbers for itself; see labels.h.
#include "basic/labels.h"

namespace tav {

namespace {

// The length of the run of decimal digits at the start of s.
std::size_t digitsAt(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  return n;
}

}  // namespace

std::string bas_Label(const bas_LabelFamily& family, int64_t n) {
  return std::string(family.Head) + std::to_string(n);
}

std::string bas_Label(const bas_LabelFamily& family, int64_t n, int64_t i) {
  return bas_Label(family, n) + "." + std::to_string(i);
}

bool bas_IsLabel(std::string_view text, const bas_LabelFamily& family) {
  if (!text.starts_with(family.Head)) return false;
  text.remove_prefix(family.Head.size());
  for (int k = 0; k < family.Numbers; ++k) {
    if (k > 0) {
      if (!text.starts_with('.')) return false;
      text.remove_prefix(1);
    }
    const std::size_t digits = digitsAt(text);
    if (digits == 0) return false;
    text.remove_prefix(digits);
  }
  return text.empty();
}

int64_t bas_LabelNumber(std::string_view text, const bas_LabelFamily& family) {
  if (!bas_IsLabel(text, family)) return -1;
  text.remove_prefix(family.Head.size());
  const std::size_t digits = digitsAt(text);
  // More digits than a number of the system holds are no label the
  // generator writes.
  if (digits > 18) return -1;
  int64_t n = 0;
  for (std::size_t k = 0; k < digits; ++k) n = n * 10 + (text[k] - '0');
  return n;
}

}  // namespace tav
