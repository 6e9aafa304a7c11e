// Compile → assemble → run for tests, on the headless backend: a BASIC text
// (UTF-8, as the test is written) becomes the document that opening it
// gives and takes the word processor's road (bas_CompileAndAssemble: the
// document's Latin-1 bytes compiled, the generated .asm read back as the
// word processor reads it and assembled) against the runtime library of the
// source tree (resources/CorvanicLibrary); the object runs through the
// program runner on the committed product ROM, and window 0 is read back. A watchdog stops a program that does not end (the menu's
// "Stop" does the same) and fails the test: a hang never blocks ctest.
//
//   class MyRuns : public BasicRunTest {};
//   TEST_F(MyRuns, Sum) {
//     const BasicRun r = compileAndRun({"PROGRAM P", "BEGIN", "PRINT 1+2", "END"}, 2);
//     EXPECT_EQ(r.Lines, std::vector<std::string>{"3"});
//   }
//
// Contract
// - target: 2 the 65VU24, 3 the 68QZ64 (bas_Target). The word processor's
//   options for the target (bas_SetStandardOptions), without printer; the
//   source's own "@" lines (@OPTIMIZEOFF, @OPTIMIZEREDUNDANT) choose the
//   optimization, else bas_SetStandardOptions' choice holds.
// - The steps stop at the first that fails: Compiled, Assembled, Ran tell
//   how far it got; the listing and the assembler's report say why.
// - Before the run one key (Return) is queued: the runtime's program end
//   asks for a key and waits for it, and takes this one.
// - Screen: window 0's rows from the top, trailing blanks and cleared cells cut, trailing
//   empty rows dropped. Lines: the same without the runtime's closing
//   prompt row (kRunEndPrompt) — the program's own output.
// - Instructions: the count of the runner's speed line (-1 when missing).
// - The machine state, window 0 and the files in the test's folder stay as
//   the run left them until the test ends.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "assembler/driver.h"
#include "assembler/hooks.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "basic/build.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "screen/events.h"
#include "screen/keywait.h"
#include "tests/screen/textwindow_fixture.h"
#include "tests/temp_folder.h"
#include "tools/diag.h"
#include "tools/text.h"
#include "wordprocessor/documentfiles.h"

namespace tav {

// The first characters of the row with which both runtimes end a program
// before they wait for a key.
inline constexpr const char* kRunEndPrompt = "*** Programmende";

// Lines as one text, each ended by LF: for comparing and showing rows.
inline std::string rows(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

struct BasicRun {
  bool Compiled = false;   // no compile error and the .asm was written
  bool Assembled = false;  // no assembler error and the object was written
  bool Ran = false;        // the run ended on its own (no watchdog stop)
  int64_t CompileErrors = 0;
  int64_t AssemblyErrors = 0;
  std::string Listing;         // the compiler's listing, error lines included
  std::string Assembly;        // the generated .asm text, CR as LF
  std::string AssemblyReport;  // the assembler's report
  std::string Output;          // standard output of the whole road
  int64_t Instructions = -1;
  std::vector<std::string> Screen;
  std::vector<std::string> Lines;
};

class BasicRunTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
  }

  // The runtime library folder of the source tree (the build copies it
  // beside the executable; the tests use the original).
  static std::string libraryFolder() { return std::string(TAVOLIA_SOURCE_DIR) + "/resources/CorvanicLibrary/"; }

  // Compiles a file of the test data for the target (its USES found in
  // headerFolder) and assembles the .asm with the line `extra` after the
  // runtime's include; the assembler's error count, with the listing or the
  // report as a failure where something went wrong.
  int64_t compileAndAssembleFile(int64_t target, const std::string& file, const std::string& headerFolder,
                                 const std::string& extra) {
    std::string text = readFile(std::string(TAVOLIA_TEST_DATA) + "/" + file);
    for (char& c : text)
      if (c == '\n') c = '\r';
    CaptureOutput out;
    bas_SetStandardOptions(target);
    bas_Target = target;
    asm_SetCPU(target == 3 ? "68QZ64" : "65VU24");
    asm_LibraryPath65x = libraryFolder();  // the assembler's includes
    asm_LibraryPath68x = headerFolder;
    bas_OptPrinter = 0;
    bas_Compile(Text(text), (dir_ / "prog.bas").string(), 139);
    std::string listing;
    for (const Text& t : bas_SourceLines.Done) listing += t.Elements + "\n";
    EXPECT_EQ(bas_ErrorCount, 0) << listing;
    std::string assembly = readFile(dir_ / "prog.asm");
    // The include's line; the optimizer's writer may leave it without blanks.
    const std::string include = target == 3 ? "Runtime68QZ64.asm" : "Runtime65VU24.asm";
    const std::size_t at = assembly.rfind(include);
    EXPECT_NE(at, std::string::npos);
    if (!extra.empty() && at != std::string::npos)
      assembly.insert(at + include.size(), "\r" + std::string(9, ' ') + extra);
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    const asm_AssembleResult r = asm_Assemble(Text(assembly), (dir_ / "prog.asm").string(), 139);
    std::string report = r.Report.Elements;
    for (char& c : report)
      if (c == '\r') c = '\n';
    if (asm_ErrorCount != 0) ADD_FAILURE() << report;
    return asm_ErrorCount;
  }

  // Assembles a whole runtime library with all its modules switched on, in
  // the frame that `head` gives it before the library's include and `tail`
  // after it, as a compiled program would; the report, CR as LF, and the
  // errors in asm_ErrorCount.
  std::string assembleWholeRuntime(const std::string& head, const std::string& library, const std::string& tail) {
    CaptureOutput out;
    asm_ResetDefaults();
    asm_LibraryPath65x = libraryFolder();
    asm_LibraryPath68x = libraryFolder();
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    const std::string source = head + "LBL DATA\rLBL ENDOFDATA\r@MODULESON\rINS " + library + "\r" + tail;
    const asm_AssembleResult r = asm_Assemble(Text(source), (dir_ / "all.asm").string(), 139);
    std::string report = r.Report.Elements;
    for (char& c : report)
      if (c == '\r') c = '\n';
    return report;
  }

  BasicRun compileAndRun(std::initializer_list<std::string> source, int64_t target, int timeoutMs = 60000) {
    std::string joined;
    for (const std::string& l : source) joined += l + "\r";
    return compileAndRunText(joined, target, timeoutMs);
  }

  // A table row's program, its lines behind an optimizer line such as
  // "@OPTIMIZEOFF", compiled and (where it compiles) run on a target.
  BasicRun compileAndRunRow(const char* optimize, const std::vector<std::string>& lines, int64_t target) {
    std::string source = std::string(optimize) + "\r";
    for (const std::string& l : lines) source += l + "\r";
    return compileAndRunText(source, target);
  }

  // A table row's program that compiles, assembles, runs to the end prompt
  // and prints exactly `expected`.
  void expectRunShows(const char* optimize, const std::vector<std::string>& lines, int64_t target,
                      const std::vector<std::string>& expected) {
    const BasicRun r = compileAndRunRow(optimize, lines, target);
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen) << r.Output;
    EXPECT_EQ(rows(r.Lines), rows(expected)) << r.Output << r.Assembly;
    ASSERT_FALSE(r.Screen.empty());
    EXPECT_EQ(r.Screen.back().rfind(kRunEndPrompt, 0), 0u) << rows(r.Screen);
  }

  // source: lines separated by CR (LF is taken as CR too).
  BasicRun compileAndRunText(std::string source, int64_t target, int timeoutMs = 60000) {
    for (char& c : source)
      if (c == '\n') c = '\r';
    BasicRun r;
    CaptureOutput out;
    // As the word processor prepares a compilation.
    // bas_SetStandardOptions resets the assembler's defaults too, its
    // processor choice among them.
    bas_SetStandardOptions(target);
    bas_Target = target;
    asm_SetCPU(target == 3 ? "68QZ64" : "65VU24");
    asm_LibraryPath65x = libraryFolder();
    asm_LibraryPath68x = libraryFolder();
    bas_OptPrinter = 0;
    const std::string basPath = (dir_ / "prog.bas").string();
    // The word processor's own road, from the document that opening the
    // test's UTF-8 text gives (an umlaut is one Latin-1 byte).
    const bas_Build build = bas_CompileAndAssemble(TavoliaFileText(source), basPath, 139, [](bool, bool) {
      asm_OptPrinter = 0;
      asm_OptBinarySave = 1;
      return true;
    });
    for (const Text& t : bas_SourceLines.Done) r.Listing += t.Elements + "\n";
    r.CompileErrors = bas_ErrorCount;
    r.Compiled = build.Compiled && std::filesystem::exists(dir_ / "prog.asm");
    if (!r.Compiled) {
      r.Output = out.text();
      return r;
    }
    r.Assembly = readFile(dir_ / "prog.asm");
    for (char& c : r.Assembly)
      if (c == '\r') c = '\n';
    const asm_AssembleResult& a = build.Assembly;
    r.AssemblyReport = a.Report.Elements;
    r.AssemblyErrors = asm_ErrorCount;
    r.Assembled = build.Assembled && asm_ErrorCount == 0 && std::filesystem::exists(dir_ / "prog.obj");
    if (!r.Assembled) {
      r.Output = out.text();
      return r;
    }
    cpu65_ROMFolder = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
    cpu68_ROMFolder = cpu65_ROMFolder;
    ret();  // the key that the program's end waits for
    settle();
    const std::string object = (dir_ / "prog.obj").string();
    // The step counters start from nought for the bound; no run is going on.
    cpu65_Cycles = 0;
    __atomic_store_n(&cpu68_Fetched[0], 0, __ATOMIC_RELAXED);
    stepBoundPassed_ = false;
    // Under a bound a wait for a key spins instead of sleeping, so a wrong
    // program that waits for a key it was never meant to (the monitor's
    // prompt after a jump astray) counts steps too and meets the bound.
    const bool keyWaitsSleep = t_KeyWaitSleeps.load();
    if (stepBound_ > 0) t_KeyWaitSleeps.store(false);
    r.Ran = runWatched(
        [this, object, target] {
          run(object, [this, target] {
            boundSteps(target);
            runExecutionMenuHandler();
          });
        },
        timeoutMs);
    t_KeyWaitSleeps.store(keyWaitsSleep);
    r.Output = out.text();
    r.Instructions = instructionCount(r.Output);
    for (int64_t row = 1; row <= kRows; ++row) r.Screen.push_back(shownRow(row));
    while (!r.Screen.empty() && r.Screen.back().empty()) r.Screen.pop_back();
    r.Lines = r.Screen;
    if (!r.Lines.empty() && r.Lines.back().rfind(kRunEndPrompt, 0) == 0) r.Lines.pop_back();
    return r;
  }

  // The menu title of the probe that runWatched posts while a step bound is
  // set: the run loop takes it between two instructions and hands it to the
  // menu handler on the program thread, where the step counters are read.
  static constexpr const char* kStepProbe = "Schrittzahl";

  // On the program thread, for every menu event the run takes: a run past
  // stepBound_ is stopped as the menu's "Stop" stops it.
  void boundSteps(int64_t target) {
    if (t_MenuEventCurrentCopy().MenuTitle == kStepProbe) stepProbeTaken_.store(true);
    if (stepBound_ <= 0) return;
    const int64_t steps = target == 3 ? __atomic_load_n(&cpu68_Fetched[0], __ATOMIC_RELAXED) : cpu65_Cycles;
    if (steps <= stepBound_) return;
    stepBoundPassed_ = true;
    cpu65_Running = false;
    cpu68_StopAllCores();
  }

  // Runs body as the program thread; false when it was stopped: by the step
  // bound (the test fails at once), or after timeoutMs by the menu's "Stop"
  // (a real hang).
  template <typename F>
  bool runWatched(F body, int timeoutMs) {
    auto future = std::async(std::launch::async, body);
    bool ended = false;
    if (stepBound_ > 0) {
      // A probe at a time: the next is posted once the run took the last,
      // so a run that takes no menu events gathers none.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      stepProbeTaken_.store(true);
      while (!ended && std::chrono::steady_clock::now() < deadline) {
        if (stepProbeTaken_.exchange(false)) {
          t_MenuEvent probe;
          probe.Kind = 3;
          probe.MenuTitle = kStepProbe;
          probe.ItemTitle = kStepProbe;
          t_AppendMenuEvent(probe);
        }
        ended = future.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready;
      }
    } else {
      ended = future.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    }
    if (ended) {
      future.get();
      if (!stepBoundPassed_) return true;
      ADD_FAILURE() << "the program ran past " << stepBound_ << " steps: stopped";
      return false;
    }
    ADD_FAILURE() << "the program did not end within " << timeoutMs << " ms: stopped";
    // The menu's choice, which the run loop takes between two instructions
    // on the program thread: the watchdog writes no processor state itself.
    t_MenuEvent stop;
    stop.Kind = 3;
    stop.MenuTitle = "Ausf\xC3\xBChrung";
    stop.ItemTitle = "Stop";
    t_AppendMenuEvent(stop);
    if (future.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
      testing::endTheBinary("the stopped program thread hangs");
    future.get();
    return false;
  }

  // A row's text without the blanks and the cleared (0) cells behind it:
  // the run clears the window's memory, the ROM's text window is narrower.
  std::string shownRow(int64_t row) {
    std::string s = cells(row, 1, kColumns);
    s.erase(s.find_last_not_of(std::string(" \0", 2)) + 1);
    return s;
  }

  // The instruction count of the runner's speed line ("CPU 65VU24: 1,2 MIPS,
  // 1.234 instructions, ..."); -1 when there is none.
  static int64_t instructionCount(const std::string& output) {
    for (const char* cpu : {"CPU 65VU24: ", "CPU 68QZ64: "}) {
      const std::size_t at = output.rfind(cpu);
      if (at == std::string::npos) continue;
      const std::size_t comma = output.find("MIPS, ", at);
      if (comma == std::string::npos) continue;
      int64_t n = 0;
      bool any = false;
      for (std::size_t i = comma + 6; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '.') continue;
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        any = true;
      }
      if (any) return n;
    }
    return -1;
  }

  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // A bound on a run's steps for a test whose programs are short: a run past
  // it (65VU24: cycles, 68QZ64: the instructions core 0 fetched) is stopped
  // and fails the test at once with what it printed, where a wrong program
  // that loops would otherwise wait for the watchdog. 0: no bound.
  int64_t stepBound_ = 0;
  // Written on the program thread while it runs, read after it ended.
  bool stepBoundPassed_ = false;
  // The run took the last probe (set by the program thread).
  std::atomic<bool> stepProbeTaken_{false};

  // Made for this test alone and removed with the fixture.
  testing::TempFolder folder_{"tavolia-run"};
  std::filesystem::path dir_ = folder_.path();
};

// A table of programs run on both targets with the optimizer off and on:
// the parameter is the row's index, the optimizer line and the target.
//
//   class MyRows : public BasicRunTest, public ::testing::WithParamInterface<BasicRowRun> {};
//   INSTANTIATE_TEST_SUITE_P(Rows, MyRows, basicRowRuns(rows().size()), [](const auto& info) {
//     return basicRowRunName(rows()[std::get<0>(info.param)].Name, info.param);
//   });
using BasicRowRun = std::tuple<std::size_t, const char*, int64_t>;

inline auto basicRowRuns(std::size_t rows) {
  return ::testing::Combine(::testing::Range<std::size_t>(0, rows), ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON"),
                            ::testing::Values(int64_t{2}, int64_t{3}));
}

// "<row>_Off_VU24", "<row>_On_QZ64" and so on.
inline std::string basicRowRunName(const std::string& row, const BasicRowRun& run) {
  return row + (std::string(std::get<1>(run)) == "@OPTIMIZEOFF" ? "_Off" : "_On") +
         (std::get<2>(run) == 3 ? "_QZ64" : "_VU24");
}

}  // namespace tav
