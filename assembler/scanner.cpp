// Pelzar's scanner; see scanner.h.
#include "assembler/scanner.h"

#include "tools/textcase.h"

namespace tav {

Text asm_CleanLine(std::string_view in, bool removeBlanks) {
  Text out;
  out.Elements.reserve(in.size());
  bool quoted = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == ';' || c == '\'') break;
      if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') break;
      if (c == ' ' && removeBlanks) continue;
    }
    out.Elements.push_back(c);
  }
  return out;
}

asm_Statement asm_SplitStatement(const Text& cleaned) {
  const std::string& k = cleaned.Elements;
  std::size_t length = 0;  // of the mnemonic
  if (k.size() >= 4 && k[3] != '.') length = 3;
  else if (k.size() >= 5 && k[3] == '.') length = 5;
  else length = k.size();
  return {Text(k.substr(0, length)), trimtext(Text(k.substr(length)))};
}

}  // namespace tav
