// Pelzar on one long data or string line: a whole run over a source of a
// single line of 1 MB or 10 MB for each data and string pseudo-operation,
// on both processor families, so the growth between the two sizes shows
// whether a line costs time linear in its length. The elements are chosen
// so that the bytes they store fit the 65 family's memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "assemble_run.h"
#include "assembler/runstate.h"

namespace {

using namespace tav;

struct LongLine {
  const char* mnemonic;
  const char* element;
};

constexpr LongLine kLines[] = {
    {"DCB", "$12"},           {"DCW", "$1234"},          {"DCL", "$12345678"},
    {"DCX", "$1122334455667788"}, {"BCH", "\"ABCDEFGH\""}, {"CHR", "\"ABCDEFGH\""},
    {"STR", "\"ABCDEFGH\""},  {"BST", "\"ABCDEFGH\""},
};

// range(0): the pseudo-operation (index into kLines), range(1): the family
// (5 the 65, 6 the 68QZ64), range(2): the line's length in MB.
void BM_AssembleOneLongLine(benchmark::State& state) {
  const LongLine& l = kLines[state.range(0)];
  const std::size_t length = static_cast<std::size_t>(state.range(2)) * 1000 * 1000;
  std::string line = std::string(l.mnemonic) + " " + l.element;
  line.reserve(length + 32);
  while (line.size() < length) line += std::string(",") + l.element;
  line += "\r";
  benchAssemble(state, Text(line), state.range(1), "/tmp/bench_longline.asm");
  // Bytes of the line rather than the lines benchAssemble counts.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
  state.SetLabel(std::string(l.mnemonic) + " bytes");
}
BENCHMARK(BM_AssembleOneLongLine)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {5, 6}, {1, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One data line of forward references, the symbol defined behind it, so
// the linker pass settles every element: range(0) 0 for `DCB <FW,<FW,...`,
// 1 for `DCL FW,FW,...`; range(1) the family (5 the 65VU24, 6 the 68QZ64);
// range(2) the references. The line is assembled again once, so the growth
// between the counts shows whether it costs time linear in its length.
void BM_AssembleForwardDataLine(benchmark::State& state) {
  const bool longs = state.range(0) != 0;
  const int64_t references = state.range(2);
  const std::string element = longs ? "FW" : "<FW";
  std::string source = "@UNRESOLVED16\rORG $1000\r";
  source += longs ? "DCL " : "DCB ";
  source.reserve(source.size() + static_cast<std::size_t>(references) * (element.size() + 1) + 32);
  for (int64_t i = 0; i < references; ++i) source += (i > 0 ? "," : "") + element;
  source += "\rEQU FW,$41\r";
  benchAssemble(state, Text(source), state.range(1), "/tmp/bench_forwardline.asm");
  state.SetItemsProcessed(state.iterations() * references);
  // What the last run did: no errors, and the line assembled again once.
  state.counters["errors"] = static_cast<double>(asm_ErrorCount);
  state.counters["relinked"] = static_cast<double>(asm_LinkerAssemblies);
  state.SetLabel(longs ? "DCL references" : "DCB references");
}
BENCHMARK(BM_AssembleForwardDataLine)
    ->ArgsProduct({{0, 1}, {5, 6}, {2000, 16000}})
    ->Unit(benchmark::kMillisecond);

// range(0): includes of a one-line file, each on its own line, so the growth
// between the counts shows whether an include costs only its own lines;
// range(1): 1 with the report (listing, symbols, report text), 0 without.
void BM_AssembleManyIncludes(benchmark::State& state) {
  static const std::string part = [] {
    const std::string path = "/tmp/bench_include_part.asm";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
      std::fputs("DCB 1\r", f);
      std::fclose(f);
    }
    return path;
  }();
  std::string source;
  for (int64_t i = 0; i < state.range(0); ++i) source += "INS " + part + "\r";
  benchAssemble(state, Text(source), 5, "/tmp/bench_includes.asm", state.range(1) != 0);
  state.SetLabel(state.range(1) != 0 ? "includes, report" : "includes, no report");
}
BENCHMARK(BM_AssembleManyIncludes)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
