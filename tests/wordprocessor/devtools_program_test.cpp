// Assemble and run from the document as a person does it, in the whole
// program: open a source file, type the program, save it with Ctrl-Q S,
// assemble it with Ctrl-Q A, answer the run question and watch it run; for
// the 65VU24 and the 68QZ64.
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "program_fixture.h"
#include "tools/diag.h"
#include "wordprocessor/state.h"

namespace tav {
namespace {

const std::string kRunQuestion = "Assembliertes Programm starten   <J/N>";

// Prints HELLO through the 65 ROM's PrintChar, then waits for a key.
const std::vector<std::string> kHello65 = {
    "CPU 65VU24", "ORG $1000", "LBL START", "LDX #0",   "LBL LOOP", "LDA MSG,X", "BEQ WAIT", "COP #$02", "INX",
    "BNE LOOP",   "LBL WAIT",  "COP #$06",  "CMP #$FF", "BEQ WAIT", "RTS",       "LBL MSG",  "BCH \"HELLO\"", "DCB 0"};

// Writes HELLO68 through slot 3 (standard output) and ends.
const std::vector<std::string> kHello68 = {
    "CPU 68QZ64",     "ORG $1000",      "LBL START",  "LEA MSG,R1", "LBL LOOP", "MOVE.B (R1)+,R0",
    "BEQ DONE",       "COP PutSlot#3",  "BRA LOOP",   "LBL DONE",   "RTS",      "LBL MSG",
    "BCH \"HELLO68\"", "DCB 0"};

class AssembleFromTheDocument : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    dir_ = home_ + "/src/";
    std::filesystem::create_directories(dir_);
  }

  // Opens the empty file x.asm as the desktop hands it over, types the lines
  // and saves them with Ctrl-Q S.
  void typeAndSave(const std::vector<std::string>& lines) {
    writeFile(dir_ + "x.asm", "");
    hb_->injectOpenFile(dir_ + "x.asm");
    hb_->runOnMainSync([] {});
    ASSERT_TRUE(hb_->waitUntil([] { return !t_EventFilePending && caughtUp(); }, 20000));
    Keys script;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) script.push_back(ret());
      const Keys typed = text(lines[i]);
      script.insert(script.end(), typed.begin(), typed.end());
    }
    script.push_back(ctrl('q'));
    script.push_back(key("s"));
    ASSERT_TRUE(keys(script));
    std::string saved;
    for (size_t i = 0; i < lines.size(); ++i) saved += (i > 0 ? "\r" : "") + lines[i];
    ASSERT_EQ(readFile(dir_ + "x.asm"), saved);
    ASSERT_FALSE(TavoliaModified);
  }

  // Ctrl-Q A up to the run question.
  void assemble() {
    ASSERT_TRUE(hb_->runKeyScript(0, {ctrl('q'), key("a")},
                                  [] { return screenRows(1, 50).find(kRunQuestion) != std::string::npos; }, 30000))
        << screenRows(1, 50);
    EXPECT_NE(screenRows(1, 50).find("Pelzar Fehler    = 0"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "x.obj"));
  }

  std::string dir_;
};

TEST_F(AssembleFromTheDocument, A65VU24ProgramRunsOnJAndTheDocumentComesBack) {
  start();
  typeAndSave(kHello65);
  assemble();
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")},
                                [] { return screenRows(1, 1).substr(0, 5) == "HELLO"; }, 30000))
      << screenRows(1, 50);
  ASSERT_TRUE(keys({key("x")}));
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
  EXPECT_EQ(t_WindowTitle(0), "x.asm");
  EXPECT_FALSE(TavoliaModified);
}

TEST_F(AssembleFromTheDocument, NReturnsToTheDocumentWithoutARun) {
  start();
  typeAndSave(kHello65);
  assemble();
  ASSERT_TRUE(keys({key("n")}));
  EXPECT_EQ(screenRows(1, 50).find(kRunQuestion), std::string::npos);
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
}

TEST_F(AssembleFromTheDocument, A68QZ64ProgramRunsOnJ) {
  start();
  CaptureOutput out;
  typeAndSave(kHello68);
  assemble();
  ASSERT_TRUE(keys({key("j")}, 30000)) << screenRows(1, 50);
  EXPECT_NE(out.text().find("CPU 68QZ64: "), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("HELLO68"), std::string::npos);
  EXPECT_LT(out.text().find("HELLO68"), out.text().find("CPU 68QZ64: "));
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 68QZ64");
}

// Ctrl-Q 4: the typed 4D code under its heading, the Swift text appended.
TEST_F(AssembleFromTheDocument, FourConvertsTheTyped4DCode) {
  start();
  ASSERT_TRUE(keys("$i:=1"));
  ASSERT_TRUE(keys({ctrl('q'), key("4")}));
  ASSERT_GE(TavoliaLineCount, 6);
  const std::string heading4D = TavoliaLines[1].Elements;
  EXPECT_EQ(heading4D.size(), 119u);
  EXPECT_NE(heading4D.find(" 4D Source "), std::string::npos);
  EXPECT_EQ(TavoliaLines[3].Elements, "$i:=1");
  EXPECT_NE(TavoliaLines[5].Elements.find(" Swift Source "), std::string::npos);
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(TavoliaCursorLine, 1);
  EXPECT_EQ(screenRows(10, 10).substr(0, 5), "-----");
}

}  // namespace
}  // namespace tav
