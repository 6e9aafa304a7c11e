// A module's globals declared once, in a list from which its reset is made.
//
// A module writes its state as one X-macro list of entries
//   X(type, name, start, mark)
// where `start` is the initialiser in parentheses or braces (`(0)`, `()`,
// `(2)` for a vector of two, `({"a", "b"})`) and `mark` is `reset` (the
// module's reset gives the global its start value again) or `keep` (a reset
// leaves it alone: options and settings that outlive a run). The declarations
// and the reset both come from the list, so a global cannot be declared
// without being reset, and a test can walk the same list to prove it.
//
//   #define FOO_STATE(X) X(int64_t, foo_Count, (0), reset) X(Text, foo_Name, (), keep)
//   FOO_STATE(TAV_STATE_DECLARE)          // in the header: inline globals
//   void foo_Reset() { FOO_STATE(TAV_STATE_RESET) }
//
// A type with a comma in it (std::array<T, N>, a map) needs an alias first.
// An atomic global (a flag other threads read) takes its start value as a
// store: `X(std::atomic<bool>, foo_Running, (false), reset)`.
#pragma once

#include <atomic>
#include <utility>

namespace tav {

template <typename T>
void tav_state_set(T& global, T&& start) {
  global = std::move(start);
}
template <typename T>
void tav_state_set(std::atomic<T>& global, std::atomic<T>&& start) {
  global.store(start.load());
}

}  // namespace tav

#define TAV_STATE_DECLARE(type, name, start, mark) inline type name = type start;

#define TAV_STATE_RESET(type, name, start, mark) TAV_STATE_RESET_##mark(type, name, start)
#define TAV_STATE_RESET_reset(type, name, start) ::tav::tav_state_set(name, type start);
#define TAV_STATE_RESET_keep(type, name, start)

// Every global back to its start value, the kept ones too: the state of a
// fresh process, for a test that must not see an option an earlier test set.
#define TAV_STATE_START(type, name, start, mark) ::tav::tav_state_set(name, type start);
