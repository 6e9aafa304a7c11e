// The check that a module's reset is complete, walking the module's state
// list (tools/modulestate.h): every global is set away from the value it has
// after a reset, the reset runs, and each `reset` global must be back while
// each `keep` global must still hold what was set. The kept ones get their
// values back at the end.
//
//   TEST(FooState, ResetRestoresEveryGlobal) {
//     TAV_EXPECT_RESET_COMPLETE(FOO_STATE, foo_Reset());
//   }
//
// Types the module declares itself get a `tav_perturb` overload next to the
// test (found by argument-dependent lookup) and an operator==.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "tools/text.h"

namespace tav {

// Changes `v` to some other value of its type.
template <typename T>
  requires std::is_arithmetic_v<T>
void tav_perturb(T& v) {
  if constexpr (std::is_same_v<T, bool>) v = !v;
  else v = static_cast<T>(v + 1);
}
inline void tav_perturb(Text& v) { v.Elements.push_back('\x01'); }
inline void tav_perturb(std::string& v) { v += '\x01'; }
template <typename T, typename A>
void tav_perturb(std::vector<T, A>& v) { v.emplace_back(); }
template <typename T, std::size_t N>
void tav_perturb(std::array<T, N>& v) { tav_perturb(v[N - 1]); }
template <typename K, typename V, typename... Rest>
void tav_perturb(std::unordered_map<K, V, Rest...>& v) {
  K key{};
  while (v.count(key)) tav_perturb(key);
  v.emplace(key, V{});
}

template <typename T>
void tav_perturb(std::atomic<T>& v) {
  T value = v.load();
  tav_perturb(value);
  v.store(value);
}

// What a global held, for comparing with it later: a copy, unless the
// type has a comparable picture of its own (an overload beside the test).
template <typename T>
T tav_snapshot(const T& v) {
  return v;
}
template <typename T>
T tav_snapshot(const std::atomic<T>& v) {
  return v.load();
}

}  // namespace tav

#define TAV_CHECK_SAVE(type, name, start, mark) const auto saved_##name = tav_snapshot(name);
#define TAV_CHECK_PERTURB_ONE(name)  \
  tav_perturb(name);                 \
  EXPECT_FALSE(name == saved_##name) << #name " could not be changed by the test";
#define TAV_CHECK_PERTURB_RESET(type, name, start, mark) TAV_CHECK_PERTURB_RESET_##mark(name)
#define TAV_CHECK_PERTURB_RESET_reset(name) TAV_CHECK_PERTURB_ONE(name)
#define TAV_CHECK_PERTURB_RESET_keep(name)
#define TAV_CHECK_PERTURB_KEEP(type, name, start, mark) TAV_CHECK_PERTURB_KEEP_##mark(name)
#define TAV_CHECK_PERTURB_KEEP_reset(name)
#define TAV_CHECK_PERTURB_KEEP_keep(name) TAV_CHECK_PERTURB_ONE(name)
#define TAV_CHECK_RESET(type, name, start, mark) TAV_CHECK_RESET_##mark(name)
#define TAV_CHECK_RESET_reset(name) EXPECT_TRUE(name == saved_##name) << #name " is not reset";
#define TAV_CHECK_RESET_keep(name)
#define TAV_CHECK_KEPT(type, name, start, mark) TAV_CHECK_KEPT_##mark(name)
#define TAV_CHECK_KEPT_reset(name)
#define TAV_CHECK_KEPT_keep(name)                                                 \
  EXPECT_FALSE(name == saved_##name) << #name " should be kept by the reset"; \
  name = saved_##name;

// Resets and remembers every global; changes every `reset` one, resets and
// compares; then changes every `keep` one (start values may depend on them),
// resets, checks that they stayed, and puts them and the rest back.
#define TAV_EXPECT_RESET_COMPLETE(LIST, ...) \
  do {                                       \
    __VA_ARGS__;                             \
    LIST(TAV_CHECK_SAVE)                     \
    LIST(TAV_CHECK_PERTURB_RESET)            \
    __VA_ARGS__;                             \
    LIST(TAV_CHECK_RESET)                    \
    LIST(TAV_CHECK_PERTURB_KEEP)             \
    __VA_ARGS__;                             \
    LIST(TAV_CHECK_KEPT)                     \
    __VA_ARGS__;                             \
  } while (0)
