// Corvanic's characters beyond Latin-1; see characters.h.
#include "basic/characters.h"

#include "basic/errors.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/programcodes.h"
#include "tools/text.h"

namespace tav {

namespace {

constexpr char kEsc = 27;

// The statements whose text nothing reads.
bool comment(const std::string& s) {
  return s.starts_with(voc::REM) || s.starts_with(';') || s.starts_with("//");
}

// Every escape of s that a key gives a code for replaced by that code.
std::string withCodes(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (const std::size_t n = s[i] == kEsc ? bas_TakeEscape(s, i, true, out) : 0; n != 0) {
      i += n - 1;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace

std::size_t bas_TakeEscape(std::string_view line, std::size_t i, bool inString, std::string& out) {
  std::size_t n = 0;
  char32_t c = 0;
  const int64_t code = programescapecode(line, i, n, c);
  if (n == 0) return 0;
  if (inString && code >= 0) out.push_back(static_cast<char>(code));
  else out.append(line.substr(i, n));
  return n;
}

bool bas_RefuseUncodedCharacter() {
  std::string& s = bas_ScanText.Elements;
  if (s.find(kEsc) == std::string::npos || comment(s)) return false;
  // An unquoted item of a DATA STRING is a string as a quoted one is.
  const std::string dataString = std::string(voc::DATA) + bas_TypeNames[bas_String].Elements;
  if (s.starts_with(dataString)) s = withCodes(s);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = 0;
    if (s[i] != kEsc || textescapeat(s, i, c) == 0) continue;
    // The message holds the escape, which the report shows as the character.
    const std::string message = uncodedcharactermessage(c);
    bas_ScanPos = static_cast<int64_t>(i) + 1;
    bas_ErrorSaying(bas_ErrNoCharacterCode, message);
    return true;
  }
  return false;
}

}  // namespace tav
