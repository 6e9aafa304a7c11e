// How complete the runtime libraries are: a program with every type in
// every storage class (allconstructs.bas) is compiled per target and
// assembled against the runtime, and the labels its lines name but the
// runtime does not define are collected. The list of those still missing
// may only shrink: a label missing that is not on it fails, and so does a
// label on it that the runtime now defines (take it off the list).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assembler/runstate.h"
#include "run_harness.h"

namespace tav {
namespace {

// The routines and labels that the runtimes do not define yet.
const std::set<std::string> kMissing65 = {
};
const std::set<std::string> kMissing68 = {
};

class RuntimeCompleteness : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {
 protected:
  // Compiles allconstructs.bas for the target and assembles it; the
  // expressions that stayed unresolved. Any other assembler error fails.
  std::set<std::string> undefinedLabels(int64_t target) {
    std::string text = readFile(std::string(TAVOLIA_TEST_DATA) + "/allconstructs.bas");
    for (char& c : text)
      if (c == '\n') c = '\r';
    CaptureOutput out;
    bas_SetStandardOptions(target);
    bas_Target = target;
    asm_SetCPU(target == 3 ? "68QZ64" : "65VU24");
    asm_LibraryPath65x = libraryFolder();
    asm_LibraryPath68x = libraryFolder();
    bas_OptPrinter = 0;
    bas_Compile(Text(text), (dir_ / "prog.bas").string(), 139);
    std::string listing;
    for (const Text& t : bas_SourceLines.Done) listing += t.Elements + "\n";
    EXPECT_EQ(bas_ErrorCount, 0) << listing;
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_Assemble(Text(readFile(dir_ / "prog.asm")), (dir_ / "prog.asm").string(), 139);
    const std::string unresolved = "Symbol could not be resolved: \"";
    std::set<std::string> labels;
    int64_t others = 0;
    std::string otherLines;
    for (const Text& line : asm_ListingLines) {
      const std::string& s = line.Elements;
      const std::size_t at = s.find(unresolved);
      if (at != std::string::npos) {
        std::string name = s.substr(at + unresolved.size());
        if (!name.empty() && name.back() == '"') name.pop_back();
        labels.insert(name);
      } else if (s.rfind("***", 0) == 0) {
        ++others;
        otherLines += s + "\n";
      }
    }
    EXPECT_EQ(others, 0) << otherLines;
    return labels;
  }
};

TEST_P(RuntimeCompleteness, OnlyTheKnownLabelsAreMissing) {
  const int64_t target = GetParam();
  const std::set<std::string>& known = target == 3 ? kMissing68 : kMissing65;
  const std::set<std::string> found = undefinedLabels(target);
  std::string all;
  for (const std::string& l : found) all += "\"" + l + "\", ";
  for (const std::string& l : found) EXPECT_TRUE(known.count(l)) << "newly missing: " << l << "\nall: " << all;
  for (const std::string& l : known) EXPECT_TRUE(found.count(l)) << "now defined, take it off the list: " << l;
}
INSTANTIATE_TEST_SUITE_P(Targets, RuntimeCompleteness, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 3 ? std::string("QZ64") : std::string("VU24"); });

}  // namespace
}  // namespace tav
