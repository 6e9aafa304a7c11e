// Pelzar's run state; see runstate.h.
#include "assembler/runstate.h"

#include <algorithm>
#include <filesystem>

#include "assembler/state.h"
#include "assembler/symbols.h"
#include "tools/hostmemory.h"

namespace tav {

void asm_ResetRun(const Text& source, const std::string& path, int64_t width) {
  asm_ResetRun(std::make_shared<const std::string>(source.Elements), path, width);
}

void asm_ResetRun(std::shared_ptr<const std::string> source, const std::string& path, int64_t width) {
  ASM_RUN_STATE(TAV_STATE_RESET)
  asm_ClearSymbols();
  asm_ListingWidth = width;
  std::error_code ec;
  std::string canonical = path.empty() ? path : std::filesystem::weakly_canonical(path, ec).string();
  const int64_t bytes = static_cast<int64_t>(source->size());
  asm_SourceFiles = {{ec ? path : canonical, -1, 0, std::move(source)}};
  asm_AddSourceLines(0);
  asm_Reading = {{0, asm_SourceLines.size()}};
  // About one element a line, and the symbol lines the report adds (up to
  // three symbols a line); unread, only the lines with forward references stay.
  const std::size_t lines = asm_SourceLines.size();
  asm_ListingLines.reserve((asm_ReportWanted ? lines + lines / 4 : lines / 4) + 64);
  // Room for a symbol in every other line and a forward reference in every
  // fourth, so the tables need not move nor their indexes rehash as they grow.
  asm_ReserveSymbols(asm_SourceLines.size() / 2 + 16, asm_SourceLines.size() / 4 + 16);
  asm_SourceByteCount = bytes;
}

void asm_AddSourceLines(int32_t file) {
  asm_SourceFiles[static_cast<std::size_t>(file)].FirstLine = asm_SourceLines.size();
  const std::string_view b = *asm_SourceFiles[static_cast<std::size_t>(file)].Contents;
  // The next CR and the next LF at or behind a position, each found with
  // one scan ahead, so mixed line ends cost no more than one kind.
  auto next = [&](char c, std::size_t from) {
    const std::size_t at = b.find(c, from);
    return at == std::string_view::npos ? b.size() : at;
  };
  std::size_t count = 0;
  for (const char c : {'\r', '\n'})
    for (std::size_t at = next(c, 0); at < b.size(); at = next(c, at + 1)) ++count;
  // Includes add their lines one file after another: the table grows at
  // least by half each time it moves, so including costs no more than in
  // proportion to the lines, and each new buffer gets the large-page hint
  // once, when it is made.
  const std::size_t wanted = asm_SourceLines.size() + count + 1;
  if (wanted > asm_SourceLines.capacity()) {
    asm_SourceLines.reserve(std::max(wanted, asm_SourceLines.capacity() + asm_SourceLines.capacity() / 2));
    preferlargepages(asm_SourceLines.data(), asm_SourceLines.capacity() * sizeof(asm_SourceLine));
  }
  std::size_t cr = next('\r', 0), lf = next('\n', 0);
  std::size_t i = 0;
  while (i < b.size()) {
    if (cr < i) cr = next('\r', i);
    if (lf < i) lf = next('\n', i);
    const std::size_t e = std::min(cr, lf);
    asm_SourceLines.push_back({i});
    i = e + 1;  // past the end when no line end was found, or at the end
  }
}

int32_t asm_SourceLineFile(std::size_t i) {
  // Few files, each a stretch of lines: the last one starting at or before i.
  const auto after = std::upper_bound(asm_SourceFiles.begin(), asm_SourceFiles.end(), i,
                                      [](std::size_t line, const asm_SourceFile& f) { return line < f.FirstLine; });
  return after == asm_SourceFiles.begin() ? 0 : static_cast<int32_t>(after - asm_SourceFiles.begin() - 1);
}

std::string_view asm_SourceLineText(std::size_t i) {
  if (i >= asm_SourceLines.size()) return {};
  const std::size_t file = static_cast<std::size_t>(asm_SourceLineFile(i));
  const std::string_view b = *asm_SourceFiles[file].Contents;
  const std::size_t start = static_cast<std::size_t>(asm_SourceLines[i].Start);
  const std::size_t next = file + 1 < asm_SourceFiles.size() ? asm_SourceFiles[file + 1].FirstLine : asm_SourceLines.size();
  std::size_t end = b.size();
  if (i + 1 < next) end = static_cast<std::size_t>(asm_SourceLines[i + 1].Start) - 1;
  else if (end > start && (b.back() == '\r' || b.back() == '\n')) end -= 1;  // the file's last line end
  return b.substr(start, end - start);
}

}  // namespace tav
