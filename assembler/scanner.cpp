// Pelzar's scanner; see scanner.h.
#include "assembler/scanner.h"

#include <array>

#include "tools/textcase.h"

namespace tav {

namespace {

std::string_view trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The bytes the cleaner looks at twice: quote, comment starts and blank.
constexpr std::array<bool, 256> special = [] {
  std::array<bool, 256> t{};
  for (const char c : {'"', ';', '\'', '/', ' '}) t[static_cast<uint8_t>(c)] = true;
  return t;
}();

}  // namespace

Text asm_CleanLine(std::string_view in, bool removeBlanks) {
  // Written through a pointer into room for the whole line: every line of a
  // source passes here, and the kept bytes never outnumber the read ones.
  Text out;
  out.Elements.resize(in.size());
  char* const first = out.Elements.data();
  char* o = first;
  bool quoted = false;
  const char* const end = in.data() + in.size();
  for (const char* p = in.data(); p != end; ++p) {
    const char c = *p;
    if (!special[static_cast<uint8_t>(c)]) {
      *o++ = c;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == ';' || c == '\'') break;
      if (c == '/' && p + 1 != end && p[1] == '/') break;
      if (c == ' ' && removeBlanks) continue;
    }
    *o++ = c;
  }
  out.Elements.resize(static_cast<std::size_t>(o - first));
  return out;
}

std::string_view asm_StatementMnemonic(std::string_view k) {
  // A file name may begin with "." or "..": no mnemonic of five characters
  // begins with the directives that name files.
  auto namesfile = [&] {
    const char a = static_cast<char>(k[0] & ~0x20), b = static_cast<char>(k[1] & ~0x20),
               c = static_cast<char>(k[2] & ~0x20);
    return (a == 'I' && b == 'N' && c == 'S') || (a == 'A' && b == 'S' && c == 'M') ||
           (a == 'O' && b == 'B' && c == 'J');
  };
  if (k.size() >= 4 && (k[3] != '.' || namesfile())) return k.substr(0, 3);
  if (k.size() >= 5) return k.substr(0, 5);
  return k;
}

asm_Statement asm_SplitStatement(const Text& cleaned) {
  const std::string_view k = cleaned.Elements;
  const std::string_view mnemonic = asm_StatementMnemonic(k);
  return {Text(mnemonic), Text(trimmed(k.substr(mnemonic.size())))};
}

}  // namespace tav
