// The first and the last line a capture holds, for a test that compares
// one of them: "" and a failure of the test where it holds none, so the
// test goes on to report instead of reading past the end of an empty list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/diag.h"

namespace tav {

inline std::string firstLine(const CaptureOutput& out) {
  const std::vector<std::string> lines = out.lines();
  if (lines.empty()) {
    ADD_FAILURE() << "no line was printed";
    return "";
  }
  return lines.front();
}

inline std::string lastLine(const CaptureOutput& out) {
  const std::vector<std::string> lines = out.lines();
  if (lines.empty()) {
    ADD_FAILURE() << "no line was printed";
    return "";
  }
  return lines.back();
}

}  // namespace tav
