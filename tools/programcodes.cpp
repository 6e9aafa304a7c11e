// The codes of a program's string characters; see programcodes.h.
#include "tools/programcodes.h"

#include "tools/codetable.h"
#include "tools/filetext.h"
#include "tools/numbers.h"
#include "tools/text.h"

namespace tav {

int64_t programescapecode(std::string_view s, std::size_t i, std::size_t& length, char32_t& c) {
  c = 0;
  length = textescapeat(s, i, c);
  if (length == 0) return -1;
  // Only a code at which the screen shows this very character stands for
  // it (≠ 173, € 164, the long dash 154), never a key's code drawn as
  // another one (‚ 168 ™, Ω 128 a star): what a program prints is what
  // its source shows.
  return programcharactercode(c);
}

std::string uncodedcharactermessage(char32_t c) {
  std::string named;
  utf8append(named, c);
  Text message = filestringtext(named, true);
  message.Elements += " (U+" + (c > 0xFFFF ? hex(c) : hex4(c)) + "): the screen has no code for this character";
  return std::move(message.Elements);
}

}  // namespace tav
