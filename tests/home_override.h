// HOME pointed at a folder of the test's own for as long as the object
// lives, with no XDG_CONFIG_HOME, so the preferences folder follows HOME as
// on a machine that sets none; both come back as they were at the end. Every
// test program already starts with a temporary home (tests/testhome.cpp): a
// test that moves HOME must hand that one back, not leave a removed folder
// behind for the tests after it.
//
//   TempFolder dir("tavolia-prefs");
//   HomeOverride home(dir.path().string());
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tav::testing {

class HomeOverride {
 public:
  explicit HomeOverride(const std::string& home) : home_(saved("HOME")), config_(saved("XDG_CONFIG_HOME")) {
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~HomeOverride() {
    restore("HOME", home_);
    restore("XDG_CONFIG_HOME", config_);
  }
  HomeOverride(const HomeOverride&) = delete;
  HomeOverride& operator=(const HomeOverride&) = delete;

 private:
  static std::optional<std::string> saved(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* variable, const std::optional<std::string>& value) {
    if (value)
      ::setenv(variable, value->c_str(), 1);
    else
      ::unsetenv(variable);
  }

  std::optional<std::string> home_;
  std::optional<std::string> config_;
};

}  // namespace tav::testing
