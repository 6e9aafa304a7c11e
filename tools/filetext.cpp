// A document's text in its plain files' form; see filetext.h.
#include "tools/filetext.h"

#include <string_view>

namespace tav {

std::string textfilestring(const Text& t) {
  constexpr char kEuroCode = '\xA4';
  const std::string_view bytes = t.Elements;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  // Escapes (ESC hhhh GS) are ASCII, so a run between two euro signs never
  // splits one.
  std::size_t run = 0;
  for (std::size_t i = bytes.find(kEuroCode); i != std::string_view::npos; i = bytes.find(kEuroCode, run)) {
    appendtexttostring(out, bytes.substr(run, i - run));
    out += "\u20ac";
    run = i + 1;
  }
  appendtexttostring(out, bytes.substr(run));
  return out;
}

}  // namespace tav
