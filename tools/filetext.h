// A document's text in the form its plain files, its printout and its
// copies give it, and back: the one rule by which the word processor's
// files, printing and pasteboard, the fields and the development tools'
// reports turn a text's bytes into characters (tools/codetable.h).
//
//   std::string s = textfilestring(Text("5 \xA4 \xE5"));   // "5 € ⁷"
//   Text t = filestringtext("Håkan ⁷", true);              // "H" ESC 00E5 GS "kan \xE5"
#pragma once

#include <string>
#include <string_view>

#include "tools/text.h"

namespace tav {

// Each code the character it stands for (codecharacter: the font's
// character, Latin-1's at 0-160 and at the look-alike codes), each escape
// the character it stands for.
std::string textfilestring(const Text& t);
// Appends what textfilestring gives for these bytes (none ending inside an
// escape), so a large text is converted as it is put together.
void appendtextfilestring(std::string& out, std::string_view bytes);

// Each character its code (charactercode); a character without one as its
// escape (`escape`, a character above U+FFFF as the surrogate pair) or as
// the byte 127.
Text filestringtext(std::string_view s, bool escape);

}  // namespace tav
