// Corvanic's reserved names; see reserved.h.
#include "basic/reserved.h"

#include "basic/driver.h"
#include "basic/state.h"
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

}  // namespace tav
