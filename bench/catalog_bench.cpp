// Catalog and bitmap graphics speed: catalog entries per second for a
// folder of 10,000 files (directory listing, stat, sort and one line each),
// and the microseconds an oval of radius 500 takes, outline and filled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "screen/catalog.h"
#include "screen/graphics.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace {

// A folder of `n` small files, made once per process and removed at exit.
const std::string& bigFolder(int n) {
  static std::string folder;
  static struct Remover {
    ~Remover() {
      std::error_code ec;
      if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
  } remover;
  if (folder.empty()) {
    char tmpl[] = "/tmp/tavolia-catbench.XXXXXX";
    folder = std::string(::mkdtemp(tmpl)) + "/";
    for (int i = 0; i < n; ++i) std::ofstream(folder + "Datei " + std::to_string(i * 7919 % n) + ".txt") << i;
  }
  return folder;
}

void catalogEntries(benchmark::State& state) {
  const int n = 10000;
  const std::string& folder = bigFolder(n);
  std::size_t bytes = 0;
  for (auto _ : state) {
    tav::f_CatReset();
    tav::f_CatLoad(folder, false, false, false, "");
    for (const tav::f_CatItem& item : tav::f_CatItems) bytes += tav::f_CatStr(item, 80, false).size();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(catalogEntries)->Name("f_CatLoad+f_CatStr/entries_of_10000_files")->Unit(benchmark::kMillisecond);

// Window 0 as a 24-bit graphic window of 1024 x 1024 pixels.
void graphicWindow() {
  tav::CaptureOutput quiet;
  tav::t_AutoUpdateRunning = true;
  tav::t_InitWindow(0, 24, false, 1024, 1024, 0, 0, tav::t_EmptyFont(), true);
}

void ovalOutline(benchmark::State& state) {
  graphicWindow();
  for (auto _ : state) tav::g_DrawOval(0, 10, 10, 1010, 1010);
}
BENCHMARK(ovalOutline)->Name("g_DrawOval/radius_500")->Unit(benchmark::kMicrosecond);

void ovalFilled(benchmark::State& state) {
  graphicWindow();
  for (auto _ : state) tav::g_FillOval(0, 10, 10, 1010, 1010);
}
BENCHMARK(ovalFilled)->Name("g_FillOval/radius_500")->Unit(benchmark::kMicrosecond);

}  // namespace
