// Corvanic's error blocks; see errors.h.
#include "basic/errors.h"

#include "basic/state.h"
#include "tools/text.h"

namespace tav {

void bas_Error(int64_t code) {
  bas_ErrorCount += 1;
  Text message;
  // Codes below 100 and unused slots have an empty message.
  if (code >= 100 && code < 100 + static_cast<int64_t>(bas_ErrorMessages.size()))
    message = bas_ErrorMessages[code - 100];

  bas_TextList& lines = bas_SourceLines.Done;
  lines.emplace_back();
  lines.emplace_back("*** Fehler " + inttotext(code).Elements + " - " + message.Elements);
  lines.emplace_back("    Ausdr.: " + bas_ScanText.Elements);
  lines.emplace_back("    Zeile : " + bas_NormalLine.Elements);
  if (bas_ScanPos != 0) {
    // The caret stands under character bas_ScanPos of the text behind the
    // 12-character prefix.
    Text caret = filltext(' ', bas_ScanPos + 11);
    caret.Elements.push_back('^');
    lines.push_back(std::move(caret));
  }
  lines.emplace_back();
  bas_LineErrorCount += 1;
}

}  // namespace tav
