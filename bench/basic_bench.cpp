// Corvanic speed, without the optimizer, the printer or the .asm file:
// source lines per second compiling a generated program of 10,000 lines
// with 500 procedures and 2,000 global variables; and a whole generated
// program of 10,000 lines that uses procedures and functions with value,
// VAR and PTR parameters, their calls, PRINT, the structured statements,
// FOR loops and jumps, for each target (goal: below 500 ms each). The same
// program compiled at optimization level 0 and at level 2, the word
// processor's setting, for each target (goal: level 2 at most twice level 0).
// A statement with a leading name of up to a megabyte (goal: linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "tools/diag.h"

namespace {

const tav::Text& linesProgram() {
  static const tav::Text text = [] {
    std::string s = "PROGRAM BENCH\r";
    int lines = 1;
    for (int g = 0; g < 2000; ++g, ++lines) s += "INTEGER G" + std::to_string(g) + "\r";
    for (int p = 0; p < 500; ++p) {
      s += "PROCEDURE P" + std::to_string(p) + "\rBEGIN\r";
      for (int k = 0; k < 10; ++k) s += "  G" + std::to_string((p * 10 + k) % 2000) + " = G" + std::to_string(k) + " + 1\r";
      s += "END\r";
      lines += 13;
    }
    s += "BEGIN\r";
    for (int n = 0; lines < 9999; ++n, ++lines) s += std::to_string(n * 10) + " LOOP" + std::to_string(n) + ":\r";
    s += "END\r";
    return tav::Text(s);
  }();
  return text;
}

// A compiler set up for the target with empty runtime headers in a folder
// of its own; the folder, removed by the caller.
std::filesystem::path quietCompiler(int64_t target, const char* folder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Runtime65VU24.hdr.bas").flush();
  std::ofstream(dir / "Runtime68QZ64.hdr.bas").flush();
  tav::bas_SetStandardOptions(target);
  tav::asm_LibraryPath68x = dir.string() + "/";
  tav::bas_OptOptimize = 0;
  tav::bas_OptPrinter = 0;
  tav::bas_OptAssemblySave = 0;
  return dir;
}

void BM_CompileLines(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(2, "tavolia_basic_bench");
  tav::CaptureOutput quiet;
  const tav::Text& source = linesProgram();
  for (auto _ : state) benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileLines)->Unit(benchmark::kMillisecond);

constexpr int kLines = 10000;

// Names of a fixed width, so that no procedure's name begins another's.
std::string numbered(char letter, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%04d", letter, n);
  return name;
}

const tav::Text& wholeProgram() {
  static const tav::Text text = [] {
    std::string s;
    int lines = 0;
    auto add = [&](const std::string& line) {
      s += line + "\r";
      ++lines;
    };
    add("PROGRAM BENCH");
    add("INTEGER I,N,K");
    add("BYTE CH");
    add("STRING(40) TXT");
    add("ARRAY INTEGER T(99)");
    for (int g = 0; g < 200; ++g) add("INTEGER " + numbered('G', g));
    const int blockLines = 26;  // a procedure, a function and one call of each
    const int blocks = (kLines - lines - 3) / blockLines;
    for (int b = 0; b < blocks; ++b) {
      const std::string p = numbered('P', b), f = numbered('F', b);
      const std::string g1 = numbered('G', b % 200), g2 = numbered('G', (b + 1) % 200);
      add("PROCEDURE " + p + "(A,B:INTEGER; VAR R:INTEGER; S:STRING(20))");
      add("PRIVATE INTEGER C");
      add("BEGIN");
      add("  C=A+B*2");
      add("  IF C>10");
      add("    PRINT S;C");
      add("  ELSE");
      add("    PRINT \"SMALL\",");
      add("  ENDIF");
      add("  WHILE C>0");
      add("    C=C-1");
      add("    IF C=5 THEN EXITWHILE");
      add("  ENDWHILE");
      add("  FOR I=0 TO 9");
      add("    T(I)=I*C");
      add("  NEXT");
      add("  RETURN");
      add("END");
      add("FUNCTION " + f + "(VAR X:INTEGER; PTR Y:BYTE):INTEGER");
      add("BEGIN");
      add("  RESULT K+1");
      add("END");
      add(p + " " + g1 + "," + g2 + ",K,\"TEXT\"");
      add(g1 + "=" + f + "(" + g2 + ",CH)");
      add("GOSUB " + std::to_string(b));
      add(std::to_string(b) + " RETURN");
    }
    add("BEGIN");
    while (lines < kLines - 1) add("  N=N+1");
    add("END");
    return tav::Text(s);
  }();
  return text;
}

void BM_CompileProgram(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(state.range(0), "tavolia_basic_program_bench");
  tav::CaptureOutput quiet;
  const tav::Text& source = wholeProgram();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
    quiet.clear();  // the diagnostic lines of reference arguments and returns
  }
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  state.counters["outputLines"] = static_cast<double>(tav::bas_OutputLines.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileProgram)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Arguments: the target and the optimization level.
void BM_CompileProgramOptimized(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(state.range(0), "tavolia_basic_optimizer_bench");
  tav::CaptureOutput quiet;
  const tav::Text& source = wholeProgram();
  for (auto _ : state) {
    tav::bas_OptOptimize = state.range(1);
    benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
    quiet.clear();
  }
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  state.counters["outputLines"] = static_cast<double>(tav::bas_OutputLines.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileProgramOptimized)->Args({2, 0})->Args({2, 2})->Args({3, 0})->Args({3, 2})->Unit(benchmark::kMillisecond);

// 1,000 statements of loops, blocks and assignments, each followed by an
// INLINE line that reads a register the statement may not have set: with
// the optimizer on, the compiler finds the lines that compute each one
// through the runtime's source (argument: the target).
const tav::Text& inlineProgram(int64_t target) {
  static const tav::Text texts[2] = {[] {
    std::string s = "PROGRAM INLINES\rINTEGER I,J,K\rBYTE B\rBEGIN\r";
    for (int n = 0; n < 100; ++n) {
      s += "FOR I=1 TO 3\rJ=J+I\rINLINE STX VAR+6\rIF J>K\rK=J*2\rINLINE STY VAR+6\rENDIF\r";
      s += "INLINE STA VAR+6\rNEXT\rINLINE STX VAR+6\rB=B+1\rINLINE PHP\rINLINE PLA\rK=K-J\rINLINE STA VAR+6\r";
    }
    return tav::Text(s + "END\r");
  }(), [] {
    std::string s = "PROGRAM INLINES\rINTEGER I,J,K\rBYTE B\rBEGIN\r";
    for (int n = 0; n < 100; ++n) {
      s += "FOR I=1 TO 3\rJ=J+I\rINLINE MOVE.W R1,VAR+6\rIF J>K\rK=J*2\rINLINE MOVE.B SR,VAR+6\rENDIF\r";
      s += "INLINE MOVE.W R0,VAR+6\rNEXT\rINLINE MOVE.L R1,VAR+6\rB=B+1\rINLINE MOVE.B SR,VAR+6\rK=K-J\r";
      s += "INLINE MOVE.W R0,VAR+6\r";
    }
    return tav::Text(s + "END\r");
  }()};
  return texts[target == 3 ? 1 : 0];
}

void BM_CompileInlineReads(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(state.range(0), "tavolia_basic_inline_bench");
  tav::asm_LibraryPath65x = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
  tav::asm_LibraryPath68x = tav::asm_LibraryPath65x;
  tav::CaptureOutput quiet;
  const tav::Text& source = inlineProgram(state.range(0));
  for (auto _ : state) {
    tav::bas_OptOptimize = 2;
    benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
    quiet.clear();
  }
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileInlineReads)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// 600 declared names that hold operator words: N0001OR beside N0001 (a
// function of two arguments, which N0001 OR (3,4) cannot be), B0001AND
// beside B0001 (an array, assigned) and W0001ORT0001 without its pieces.
// Each call of the function is read by trying both readings (goal: compile
// cost within a few percent of the compiler without trials).
const tav::Text& wordNamesProgram() {
  static const tav::Text text = [] {
    std::string s = "PROGRAM WORDS\rINTEGER R\r";
    constexpr int kEach = 200;  // five globals each, below the 2,047 a program may have
    for (int k = 0; k < kEach; ++k) {
      const std::string n = numbered('N', k), m = numbered('M', k), b = numbered('B', k), w = numbered('W', k);
      s += "INTEGER " + n + "," + m + "," + b + "," + w + "OR" + numbered('T', k) + "\r";
      s += "ARRAY INTEGER " + b + "AND(3)\r";
      s += "FUNCTION " + n + "OR(A:INTEGER;C:INTEGER):INTEGER\rBEGIN\rRESULT A+C\rEND\r";
    }
    s += "BEGIN\r";
    for (int k = 0; k < kEach; ++k) {
      const std::string n = numbered('N', k), b = numbered('B', k), w = numbered('W', k);
      s += "R=" + n + "OR(3,4)+" + w + "OR" + numbered('T', k) + "\r";
      s += b + "AND(1)=R\r";
    }
    s += "END\r";
    return tav::Text(s);
  }();
  return text;
}

void BM_CompileWordNames(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(state.range(0), "tavolia_basic_wordnames_bench");
  tav::CaptureOutput quiet;
  const tav::Text& source = wordNamesProgram();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
    quiet.clear();
  }
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  state.counters["outputLines"] = static_cast<double>(tav::bas_OutputLines.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileWordNames)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A statement that begins with a name of range(0) bytes (refused, error 111),
// in a program of 500 procedures: the time grows with the name's length,
// not with its square (goal: a megabyte well below a second).
void BM_CompileLongLeadingName(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(2, "tavolia_basic_longname_bench");
  tav::CaptureOutput quiet;
  std::string s = "PROGRAM LONG\r";
  for (int p = 0; p < 500; ++p) s += "PROCEDURE P" + std::to_string(p) + "\rBEGIN\rEND\r";
  s += "BEGIN\r" + std::string(static_cast<std::size_t>(state.range(0)), 'A') + "=1\rEND\r";
  const tav::Text source(s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
    quiet.clear();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileLongLeadingName)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
