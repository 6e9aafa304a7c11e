// Corvanic's reserved names; see reserved.h.
#include "basic/reserved.h"

#include "basic/driver.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

constexpr std::string_view kHeaderSuffix = ".hdr.bas";

// The name a runtime source line defines ("LBL name", "MDL name",
// "EQU name,value"), or "".
std::string_view definedName(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.size() < 4) return {};
  const std::string_view op = line.substr(0, 3);
  if (op != "LBL" && op != "MDL" && op != "EQU") return {};
  if (line[3] != ' ' && line[3] != '\t') return {};
  line.remove_prefix(4);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  const std::size_t end = line.find_first_of(" \t,=;");
  return line.substr(0, end);
}

// The labels the code generator and the optimizer number for themselves:
// the word before the numbers, and how many numbers follow, "." between
// them (CASE.TRUE.1.2 has two). WHILE.DO writes its number straight on.
struct GeneratedFamily {
  std::string_view Head;
  int Numbers;
};
constexpr GeneratedFamily kGeneratedFamilies[] = {
    {"LINE.", 1},  {"FOR.", 1},      {"FOR.STAY.", 1},   {"NEXT.", 1},     {"WHILE.", 1}, {"WHILE.DO", 1},
    {"ENDWHILE.", 1}, {"REPEAT.", 1}, {"UNTIL.", 1},    {"THEN.", 1},     {"ELSE.", 1},  {"ENDIF.", 1},
    {"CASE.", 2},  {"CASE.TRUE.", 2}, {"ENDCASE.", 1},  {"STR.", 1},      {"STR.END.", 1}, {"OPT.", 1},
};

// The text is `numbers` runs of digits with "." between them.
bool numbered(std::string_view s, int numbers) {
  for (int k = 0; k < numbers; ++k) {
    if (k > 0) {
      if (s.empty() || s.front() != '.') return false;
      s.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    if (digits == 0) return false;
    s.remove_prefix(digits);
  }
  return s.empty();
}

// The words the simple statements test after the calls: a procedure whose
// name begins one of them takes the statement over.
constexpr std::string_view kWordsAfterCalls[] = {
    voc::INLINE,      voc::PRINT,       voc::GOSUB,    voc::GOTO,   voc::NEXT,    voc::RETURN,
    voc::EXITFUNCTION, voc::EXITPROCEDURE, voc::EXITPROGRAM, voc::EXITCOMMAND, voc::EXITCASE, voc::EXITIF,
    voc::EXITFOR,     voc::EXITWHILE,   voc::EXITREPEAT, voc::POP,  voc::REM,
};

}  // namespace

std::string bas_AssemblerName(std::string_view name) {
  std::string n(name.substr(0, 31));
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return n;
}

void bas_ReadRuntimeNames(const std::string& headerPath) {
  if (!headerPath.ends_with(kHeaderSuffix)) return;
  const std::string base = headerPath.substr(0, headerPath.size() - kHeaderSuffix.size());
  for (const std::string& path : {base + ".asm", base + ".sym.asm"}) {
    if (testpath(path) != 1) continue;
    for (const Text& line : splitlines(gettextfromfile(path))) {
      const std::string_view name = definedName(line.Elements);
      if (!name.empty()) bas_RuntimeNames.insert(bas_AssemblerName(name));
    }
  }
}

bool bas_NameReserved(std::string_view name) {
  const std::string n = bas_AssemblerName(name);
  if (bas_RuntimeNames.contains(n)) return true;
  for (const std::string_view g : bas_GeneratedNames())
    if (n == g) return true;
  return false;
}

bool bas_GeneratedLabelShape(std::string_view name) {
  const std::string n = bas_AssemblerName(name);
  for (const GeneratedFamily& f : kGeneratedFamilies)
    if (n.starts_with(f.Head) && numbered(std::string_view(n).substr(f.Head.size()), f.Numbers)) return true;
  return false;
}

bool bas_TakesOverStatement(std::string_view name) {
  if (name.empty()) return false;
  for (const std::string_view word : kWordsAfterCalls)
    if (word.starts_with(name)) return true;
  return false;
}

std::string bas_WrittenName(std::string_view name) { return std::string(name.substr(0, 31)); }

}  // namespace tav
