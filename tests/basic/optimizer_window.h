// Window fixtures for the optimizer's rule tests: a rule's lines placed into
// the window among numbered filler lines, the window after the rule compared
// as a whole, and what it printed.
//
//   Slots before = place(7, {"PUSHD.WR0", "MOVE.W#5,R0", ...});
//   Slots after = moved(7, {"CMP.W#5,R0", "BCSWHILE.2"}, 2);  // two slots deleted
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "basic/optimizer/optimizer.h"
#include "basic/state.h"
#include "tools/diag.h"

namespace tav {

// Slots 1 to 10; index 0 is slot 1.
using Slots = std::array<std::string, 10>;

// `lines` from slot `first` on; the other slots hold "old<k>" (older lines,
// above the pattern) and "new<k>" (newer lines, below it).
inline Slots place(int first, const std::vector<std::string>& lines) {
  Slots s;
  for (int k = 1; k <= 10; ++k) {
    const int last = first + static_cast<int>(lines.size()) - 1;
    if (k < first) s[k - 1] = "old" + std::to_string(k);
    else if (k > last) s[k - 1] = "new" + std::to_string(k);
    else s[k - 1] = lines[static_cast<std::size_t>(k - first)];
  }
  return s;
}

// The window after a rule that deleted `deleted` lines of a pattern placed at
// `first` and left `lines` at its end: the older lines moved `deleted` slots
// down, empty slots at the top, the newer lines where they were.
inline Slots moved(int first, const std::vector<std::string>& lines, int deleted, int patternLength) {
  Slots s;
  const int last = first + patternLength - 1;  // the pattern's last slot, which does not move
  for (int k = 1; k <= 10; ++k) {
    if (k > last) s[k - 1] = "new" + std::to_string(k);
    else if (k <= deleted) s[k - 1] = "";
    else if (k < first + deleted) s[k - 1] = "old" + std::to_string(k - deleted);
  }
  int slot = last - static_cast<int>(lines.size()) + 1;
  for (const std::string& l : lines) s[static_cast<std::size_t>(slot++ - 1)] = l;
  return s;
}

inline void setWindow(const Slots& s) {
  bas_OptimizerWindow[0] = Text();
  for (int k = 1; k <= 10; ++k) bas_OptimizerWindow[static_cast<std::size_t>(k)] = Text(s[static_cast<std::size_t>(k - 1)]);
}

inline Slots window() {
  Slots s;
  for (int k = 1; k <= 10; ++k) s[static_cast<std::size_t>(k - 1)] = bas_OptimizerWindow[static_cast<std::size_t>(k)].Elements;
  return s;
}

// One rule row: the window before, the window after (equal to before when the
// rule must not fire) and the lines printed on standard output.
struct RuleRow {
  std::string name;
  bool (*group)();
  Slots before;
  Slots after;
  bool fires;
  std::vector<std::string> printed = {};
  int64_t labelsBefore = 0;  // bas_OptimizerLabelCount before and after
  int64_t labelsAfter = 0;
};

inline void PrintTo(const RuleRow& row, std::ostream* os) { *os << row.name; }

// Runs the group once on the row's window.
inline void checkRule(const RuleRow& row) {
  bas_OptimizerReset();
  bas_OutputLines.clear();
  setWindow(row.before);
  bas_OptimizerLabelCount = row.labelsBefore;
  CaptureOutput capture;
  EXPECT_EQ(row.group(), row.fires);
  EXPECT_EQ(window(), row.after);
  EXPECT_EQ(bas_OptimizerLabelCount, row.labelsAfter);
  std::vector<std::string> printed = capture.lines();
  if (!printed.empty() && printed.back().empty()) printed.pop_back();
  EXPECT_EQ(printed, row.printed);
}

}  // namespace tav
