// Helpers for the optimizer's window tests: a window filled from its newest
// end, with marker lines above that show how far the older lines moved, and
// a stream of compact lines through bas_OptimizerAddLine to the written text.
//
//   fillWindow({"JSRPUSH.BYTE", "JSRBYTE2INTEGER"});  // slots 9 and 10
//   expectWindow(2, {"LDY#0", "JSRPUSH.INTEGER"});    // markers unmoved
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic/optimizer/optimizer.h"
#include "basic/state.h"
#include "tools/diag.h"
#include "tools/text.h"

namespace tav {

class OptimizerCoreTest : public ::testing::Test {
 protected:
  void SetUp() override { useTarget(bas_Target65VU24); }

 public:

  static void useTarget(int64_t target) {
    bas_Reset();  // the compiler's state the rules read (a POP compiled before)
    bas_Target = target;
    bas_OptBasLines = 1;
    bas_OptVariables64 = 0;
    bas_LabelColumn = Text(std::string(9, ' '));
    bas_OutputLines.clear();
    bas_OptimizerReset();
  }

  // The marker standing in slot k before a rule runs.
  static std::string marker(std::size_t k) { return "NOP" + std::to_string(k); }

  // Puts the lines into the newest slots, markers into the older ones.
  static void fillWindow(const std::vector<std::string>& newest) {
    const std::size_t first = 11 - newest.size();
    for (std::size_t k = 1; k <= 10; ++k)
      bas_OptimizerWindow[k] = Text(k < first ? marker(k) : newest[k - first]);
  }

  // The window as lines, slot 1 first.
  static std::vector<std::string> window() {
    std::vector<std::string> v;
    for (std::size_t k = 1; k <= 10; ++k) v.push_back(bas_OptimizerWindow[k].Elements);
    return v;
  }

  // What the window must hold after a rule turned `before` newest lines
  // into `after`: the markers moved down by the lines the rule removed.
  static std::vector<std::string> expectedWindow(std::size_t before, const std::vector<std::string>& after) {
    std::vector<std::string> v;
    const std::size_t removed = before - after.size();
    for (std::size_t k = 0; k < removed; ++k) v.push_back("");
    for (std::size_t k = 1; k <= 10 - before; ++k) v.push_back(marker(k));
    v.insert(v.end(), after.begin(), after.end());
    return v;
  }

  // Feeds compact lines (each with its listing line, when given) and
  // flushes; the written lines.
  static std::vector<std::string> stream(const std::vector<std::pair<std::string, std::string>>& lines) {
    for (const auto& [code, listing] : lines) {
      bas_OptimizerInputLine = Text(code);
      bas_OptimizerInputListing = Text(listing);
      bas_OptimizerAddLine();
    }
    for (int i = 0; i < 10; ++i) {
      bas_OptimizerInputLine = Text();
      bas_OptimizerAddLine();
    }
    std::vector<std::string> v;
    for (const Text& t : bas_OutputLines) v.push_back(t.Elements);
    return v;
  }
  static std::vector<std::string> streamCode(const std::vector<std::string>& code) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const std::string& c : code) lines.emplace_back(c, "");
    return stream(lines);
  }
};

}  // namespace tav
