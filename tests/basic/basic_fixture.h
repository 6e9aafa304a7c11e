// A compiler test: a fresh folder of its own with empty runtime headers on the
// library path, the word processor's options for the chosen target, no
// printer and no optimizer (tests that want them switch them on), and
// standard output captured.
//
//   TEST_F(BasicTest, X) { compile({"PROGRAM P", "BEGIN", "END"}); ... }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "basic/scanner.h"
#include "basic/linecompiler.h"
#include "tools/diag.h"
#include "tests/temp_folder.h"
#include "text_printer.h"
#include "tools/text.h"

namespace tav {

class BasicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.path();
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
    std::filesystem::create_directories(dir_ / "lib");
    for (const char* header : {"Runtime68QZ64.hdr.bas", "Runtime65VU24.hdr.bas", "Runtime65c02.hdr.bas"})
      writeFile("lib/" + std::string(header), "");
    // Options and the report width outlive a reset on purpose; a test that
    // set one must not hand it to the next test of the same process.
    BAS_OPTION_STATE(TAV_STATE_START)
    BAS_LINE_STATE(TAV_STATE_START)
    useTarget(2);
  }

  // The word processor's settings for a target, then the test's defaults.
  void useTarget(int64_t target) {
    bas_SetStandardOptions(target);
    bas_Target = target;  // also 1, the 65C02 form, which the word processor never sets
    asm_LibraryPath68x = folder() + "lib/";
    asm_LibraryPath65x = folder() + "lib/";
    bas_OptOptimize = 0;
    bas_OptPrinter = 0;
  }

  // One source line through the line compiler; the statement's lines.
  static std::vector<std::string> line(const std::string& source) {
    bas_SourceLine = Text(source);
    bas_NormalLine = bas_NormalizeLine(bas_SourceLine);
    bas_SourceLines.Done.push_back(bas_SourceLine);
    bas_LineErrorCount = 0;
    bas_CompileLine(bas_NormalLine);
    std::vector<std::string> v;
    for (int64_t i = 0; i < bas_StatementLineCount; ++i) v.push_back(bas_StatementLines[i].Elements);
    return v;
  }
  // A fresh compiler for the target, as the driver starts a compilation.
  void freshTarget(int64_t target) {
    useTarget(target);
    bas_Reset();
    bas_NextRegister = target == 3 ? 3 : 0;
  }

  std::string folder() const { return dir_.string() + "/"; }
  std::string path(const std::string& name) const { return folder() + name; }

  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream f(dir_ / name, std::ios::binary);
    f << bytes;
  }
  std::string readFile(const std::string& name) const {
    std::ifstream f(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  static Text lines(std::initializer_list<std::string> source) {
    std::string joined;
    for (const std::string& l : source) joined += l + "\r";
    return Text(joined);
  }

  bas_CompileResult compile(std::initializer_list<std::string> source, const std::string& name = "prog.bas") {
    return bas_Compile(lines(source), path(name), 139);
  }
  bas_CompileResult compileText(const Text& source, const std::string& name = "prog.bas") {
    return bas_Compile(source, path(name), 139);
  }

  // A .bas file of tests/basic/data, as the word processor passes a document.
  static Text dataFile(const std::string& name) {
    std::ifstream f(std::string(TAVOLIA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string text = s.str();
    for (char& c : text)
      if (c == '\n') c = '\r';
    return Text(text);
  }
  static std::string dataText(const std::string& name) {
    std::ifstream f(std::string(TAVOLIA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // The codes of the errors reported so far, in order.
  static std::vector<int64_t> errors() {
    std::vector<int64_t> codes;
    for (const Text& t : bas_SourceLines.Done)
      if (t.Elements.rfind("*** Fehler ", 0) == 0) codes.push_back(std::stoll(t.Elements.substr(11)));
    return codes;
  }

  static std::vector<std::string> output() {
    std::vector<std::string> v;
    for (const Text& t : bas_OutputLines) v.push_back(t.Elements);
    return v;
  }
  static std::vector<std::string> listing() {
    std::vector<std::string> v;
    for (const Text& t : bas_SourceLines.Done) v.push_back(t.Elements);
    return v;
  }
  // The generated lines between the header and the program's final jump in
  // the tail.
  static std::vector<std::string> body() {
    const std::vector<std::string> all = output();
    const std::string col(9, ' ');
    std::size_t end = 0;
    while (end < all.size() && all[end] != "\r" + col + "LBL  DATA" && all[end] != col + "LBL  ENDOFDATA\r") ++end;
    const std::size_t header = bas_Target == 1 ? 4 : 3;
    if (end <= header) return {};
    return std::vector<std::string>(all.begin() + header, all.begin() + (end - 1));
  }

  // Made for this test alone and removed with the fixture.
  testing::TempFolder folder_{"tavolia-basic"};
  std::filesystem::path dir_;
  CaptureOutput out_;
};

}  // namespace tav
