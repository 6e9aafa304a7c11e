// Pelzar's run state; see runstate.h.
#include "assembler/runstate.h"

#include <filesystem>

#include "assembler/state.h"
#include "assembler/symbols.h"
#include "tools/textsearch.h"

namespace tav {

void asm_ResetRun(const Text& source, const std::string& path, int64_t width) {
  ASM_RUN_STATE(TAV_STATE_RESET)
  asm_ClearSymbols();
  asm_ListingWidth = width;
  std::vector<Text> lines = splitlines(source);
  asm_SourceLines.reserve(lines.size());
  for (Text& line : lines) asm_SourceLines.push_back({std::move(line), 0});
  asm_Reading = {{0, asm_SourceLines.size()}};
  std::error_code ec;
  std::string canonical = path.empty() ? path : std::filesystem::weakly_canonical(path, ec).string();
  asm_SourceFiles = {{ec ? path : canonical, -1, 0}};
  // About one element a line, and the few the report adds.
  asm_ListingLines.reserve(asm_SourceLines.size() + 16);
  asm_SourceByteCount = source.size();
}

}  // namespace tav
