// Text files from other programs on the compile road, on both processors:
// a program whose file begins with the UTF-8 byte-order mark, read as
// opening it reads it, and a USES unit in UTF-8, in Latin-1 and in UTF-8
// behind its mark, each read as a text as the program is, so its umlauts
// are one character each.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_harness.h"
#include "tools/hostfiles.h"

namespace tav {
namespace {

class TextFileRuns : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {
 protected:
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
};

TEST_P(TextFileRuns, AProgramBehindAByteOrderMarkCompilesAndRuns) {
  write("marked.bas", "\xEF\xBB\xBFPROGRAM P\rBEGIN\rPRINT \"OK\"\rEND\r");
  const BasicRun r = compileAndRunText(getstringfromfile((dir_ / "marked.bas").string()), GetParam());
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran) << rows(r.Screen);
  EXPECT_EQ(r.Lines, std::vector<std::string>{"OK"});
}

TEST_P(TextFileRuns, AUnitsUmlautsPrintAsTheProgramsOwnDo) {
  struct Row {
    const char* name;
    std::string unit;
  };
  const std::string body = "UNIT\rPROCEDURE ZEIGE\rBEGIN\rPRINT \"Gr";
  const std::vector<Row> rows = {
      {"UTF-8", body + "\xC3\xBC\xC3\x9F" "e\"\rEND\r"},
      {"Latin-1", body + "\xFC\xDF" "e\"\rEND\r"},
      {"UTF-8 behind its mark", "\xEF\xBB\xBF" + body + "\xC3\xBC\xC3\x9F" "e\"\rEND\r"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    write("EINHEIT.bas", row.unit);
    const BasicRun r = compileAndRun({"PROGRAM P", "USES EINHEIT", "BEGIN", "ZEIGE", "END"}, GetParam());
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << tav::rows(r.Screen);
    EXPECT_EQ(r.Lines, std::vector<std::string>{"Gr\u00fc\u00dfe"});
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, TextFileRuns, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 3 ? std::string("QZ64") : std::string("VU24"); });

}  // namespace
}  // namespace tav
