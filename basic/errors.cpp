// Corvanic's error blocks; see errors.h.
#include "basic/errors.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "basic/state.h"
#include "tools/text.h"

namespace tav {

namespace {

// The block of one error, as it stands behind its line: an empty line, the
// message (the code's, unless one is given), the scanned text, the line, the
// caret (unless scanPos is 0), the library file the line comes from (unless
// it is the program's own) and an empty line.
std::vector<Text> errorBlock(int64_t code, const Text& scanText, int64_t scanPos, const Text& normalLine,
                             const std::string& unit, std::string_view given = {}) {
  Text message(given);
  // Codes below 100 and unused slots have an empty message.
  if (given.empty() && code >= 100 && code < 100 + static_cast<int64_t>(bas_ErrorMessages.size()))
    message = bas_ErrorMessages[code - 100];

  std::vector<Text> lines;
  lines.emplace_back();
  lines.emplace_back("*** Fehler " + inttotext(code).Elements + " - " + message.Elements);
  lines.emplace_back("    Ausdr.: " + scanText.Elements);
  lines.emplace_back("    Zeile : " + normalLine.Elements);
  if (scanPos != 0) {
    // The caret stands under character scanPos of the text behind the
    // 12-character prefix.
    Text caret = filltext(' ', scanPos + 11);
    caret.Elements.push_back('^');
    lines.push_back(std::move(caret));
  }
  // The listing shows a library's lines among the program's: the file
  // tells the person where the line is to be mended.
  if (!unit.empty()) lines.emplace_back("    Datei : " + unit);
  lines.emplace_back();
  return lines;
}

}  // namespace

void bas_Error(int64_t code) { bas_ErrorSaying(code, {}); }

void bas_ErrorSaying(int64_t code, std::string_view message) {
  bas_ErrorCount += 1;
  // A trial counts its errors and reports none (trial.h); its first error
  // decides that the reading does not compile, so the rest is given up.
  if (bas_TrialDepth > 0) {
    if (bas_TrialFirstError == 0) {
      bas_TrialFirstError = code;
      if (code == bas_ErrTwoReadings) bas_TrialFirstReadings = bas_ScanText;
    }
    bas_LineErrorCount += 1;
    bas_ExprAbandoned = true;
    return;
  }
  std::vector<Text> block = errorBlock(code, bas_ScanText, bas_ScanPos, bas_NormalLine, bas_LineUnit, message);
  bas_TextList& lines = bas_SourceLines.Done;
  lines.insert(lines.end(), std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
  bas_LineErrorCount += 1;
}

void bas_RefuseTwoReadings(const std::string& readings) {
  const Text text = std::exchange(bas_ScanText, Text(readings));
  const int64_t pos = std::exchange(bas_ScanPos, 0);
  bas_TwoReadingsCount += 1;
  bas_Error(bas_ErrTwoReadings);
  bas_ScanText = text;
  bas_ScanPos = pos;
}

void bas_LateErrors(std::vector<bas_LateError> errors) {
  if (errors.empty()) return;
  bas_TextList& lines = bas_SourceLines.Done;
  for (bas_LateError& e : errors) e.Position = std::min(e.Position, lines.size());
  std::stable_sort(errors.begin(), errors.end(),
                   [](const bas_LateError& a, const bas_LateError& b) { return a.Position < b.Position; });
  std::vector<std::vector<Text>> blocks;
  std::size_t added = 0;
  for (const bas_LateError& e : errors) {
    bas_ErrorCount += 1;
    blocks.push_back(errorBlock(e.Code, e.ScanText, e.ScanPos, e.NormalLine, e.Unit, e.Message));
    added += blocks.back().size();
  }
  // The listing may hold millions of lines: it grows once, and each line
  // moves once, from the last block's place to the first's.
  std::size_t from = lines.size();
  lines.resize(from + added);
  std::size_t to = lines.size();
  for (std::size_t k = errors.size(); k-- > 0;) {
    const std::size_t at = errors[k].Position;
    to -= from - at;
    std::move_backward(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(from),
                       lines.begin() + static_cast<std::ptrdiff_t>(to + (from - at)));
    from = at;
    std::vector<Text>& block = blocks[k];
    to -= block.size();
    std::move(block.begin(), block.end(), lines.begin() + static_cast<std::ptrdiff_t>(to));
  }
}

}  // namespace tav
