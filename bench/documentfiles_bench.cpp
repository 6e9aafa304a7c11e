// Speed of opening and saving a 10 MB document, as plain text and in the
// compressed Tavo form, and of the LZW step alone (compressing the document
// and decoding its Tavo bytes). The document is German-like prose in
// paragraphs of a few hundred characters, wrapped at 120 columns.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "tools/diag.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/state.h"
#include "wordprocessor_window.h"

namespace {

using namespace tav;

constexpr size_t kDocumentBytes = 10 * 1000 * 1000;

// The folder of the benchmark's files: made on first use, removed at exit.
struct BenchFolder {
  std::string path;
  const std::string& get() {
    if (path.empty()) {
      char name[] = "/tmp/tavolia-bench-XXXXXX";
      if (::mkdtemp(name) != nullptr) path = std::string(name) + "/";
    }
    return path;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
} g_folder;

const std::string& folder() { return g_folder.get(); }

// Paragraphs of words, with umlauts, CR between them.
Text prose() {
  static const char* const words[] = {"der", "Text", "wird", "gesichert", "Gr\xFC\xDF" "e", "aus", "K\xF6ln",
                                      "und", "\xFC" "ber", "die", "Ma\xDF" "e", "hinaus", "Absatz", "Zeile",
                                      "Dokument", "Tavolia", "schreibt", "schnell", "ein", "Wort"};
  std::mt19937 random(10);
  std::string out;
  out.reserve(kDocumentBytes);
  size_t paragraph = 0;
  while (out.size() < kDocumentBytes) {
    out += words[random() % std::size(words)];
    if (++paragraph % 60 == 0) {
      out += '\r';
    } else {
      out += ' ';
    }
  }
  out.resize(kDocumentBytes);
  return Text(std::move(out));
}

// The document loaded and saved as `name` in the folder; false without a window.
bool prepare(benchmark::State& state, const std::string& name) {
  CaptureOutput quiet;
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return false;
  }
  TavoliaNewText();
  TavoliaLoadText(prose(), false);
  TavoliaFolder = folder();
  TavoliaFileName = name;
  return TavoliaSave();
}

void open(benchmark::State& state, const std::string& name) {
  if (!prepare(state, name)) return;
  const std::string path = folder() + name;
  const int64_t bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    CaptureOutput quiet;
    TavoliaOpen(path);
  }
  state.counters["lines"] = static_cast<double>(TavoliaLineCount);
  state.counters["file bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDocumentBytes));
}

void save(benchmark::State& state, const std::string& name) {
  if (!prepare(state, name)) return;
  for (auto _ : state) {
    CaptureOutput quiet;
    TavoliaModified = true;
    if (!TavoliaSave()) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDocumentBytes));
}

void BM_OpenPlain10MB(benchmark::State& state) { open(state, "doc.txt"); }
void BM_SavePlain10MB(benchmark::State& state) { save(state, "doc.txt"); }
void BM_OpenTavo10MB(benchmark::State& state) { open(state, "doc.tavo"); }
void BM_SaveTavo10MB(benchmark::State& state) { save(state, "doc.tavo"); }
BENCHMARK(BM_OpenPlain10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlain10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTavo10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTavo10MB)->Unit(benchmark::kMillisecond);

void BM_TavoCompress10MB(benchmark::State& state) {
  const Text document = prose();
  size_t size = 0;
  for (auto _ : state) {
    CaptureOutput quiet;
    size = TavoliaTavoBytes(document).size();
  }
  state.counters["file bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDocumentBytes));
}
BENCHMARK(BM_TavoCompress10MB)->Unit(benchmark::kMillisecond);

void BM_TavoDecode10MB(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  {
    CaptureOutput quiet;
    bytes = TavoliaTavoBytes(prose());
  }
  for (auto _ : state) {
    Text document;
    if (!TavoliaTavoText(bytes, document)) state.SkipWithError("the Tavo bytes did not decode");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDocumentBytes));
}
BENCHMARK(BM_TavoDecode10MB)->Unit(benchmark::kMillisecond);

}  // namespace
