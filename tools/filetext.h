// A document's text in the form its plain files and its printout give it:
// the one rule that both the word processor's files and printing and the
// development tools' reports of a document read its bytes by.
//
//   std::string s = textfilestring(Text("5 \xA4"));   // "5 €"
#pragma once

#include <string>

#include "tools/text.h"

namespace tav {

// As texttostring (each code 0-255 the character U+0000-U+00FF, each
// escape the character it stands for), but code 164 is the euro sign, as
// the screen's font draws it.
std::string textfilestring(const Text& t);

}  // namespace tav
