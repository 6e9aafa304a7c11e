// Corvanic's reserved names; see reserved.h.
#include "basic/reserved.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "assembler/expr.h"
#include "basic/driver.h"
#include "basic/labels.h"
#include "basic/linecompiler.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"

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

// The names of one runtime source and the bytes they were taken from. The
// file's size and times cannot tell whether it changed: with timestamps of
// one second (or of a clock tick) a rewrite within that time, a rename over
// it or a delete and create (the inode number comes back) keeps them all.
// So the names are used only for the very bytes they came from.
struct RuntimeSource {
  std::shared_ptr<const std::string> Bytes;
  std::shared_ptr<const std::vector<std::string>> Names;  // as the assembler keeps them, each once
};

// Splitting the 65VU24 runtime into its names took most of a small
// program's compile; comparing its bytes in pieces takes a small part of
// that. So each source is split once and kept while its bytes stay the
// same. Compiles may run on the program thread and elsewhere: the list is
// shared under its mutex, the names and bytes are never changed once kept.
std::mutex g_runtimeSourcesMutex;
std::vector<RuntimeSource> g_runtimeSources;     // the most recently read last
constexpr std::size_t kRuntimeSourcesKept = 8;  // a runtime's two sources for each of a few targets

// The names the runtime source at the path defines; nullptr when it is
// missing (silently) or is no regular file, is too large or cannot be read
// (with a line). Read through the descriptor its kind and size were taken
// from: a pipe is never opened and a device never read.
std::shared_ptr<const std::vector<std::string>> runtimeSourceNames(const std::string& path) {
  const HeldRegularFile held(path, kSourceFileLimit);
  if (held.Status == HeldRegularFile::kMissing) return nullptr;
  if (held.Status == HeldRegularFile::kNotAFile) {
    printstring("bas_ReadRuntimeNames: '" + path + "' is not a regular file.");
    return nullptr;
  }
  if (held.Status == HeldRegularFile::kTooLarge) {
    printstring("bas_ReadRuntimeNames: '" + path + "' is too large (over 64 MiB).");
    return nullptr;
  }
  // Compared in pieces, outside the lock: the whole file is taken in only
  // when it holds bytes not seen before.
  std::vector<RuntimeSource> kept;
  {
    std::lock_guard<std::mutex> lock(g_runtimeSourcesMutex);
    kept = g_runtimeSources;
  }
  for (const RuntimeSource& r : kept)
    if (r.Bytes->size() == held.Size && heldfileholds(held, *r.Bytes)) return r.Names;
  Text text;
  if (const int err = gettextfromheldfile(held, text); err != 0) {
    printstring("bas_ReadRuntimeNames: '" + path + "' could not be read (" + std::strerror(err) + ").");
    return nullptr;
  }
  auto read = std::make_shared<const std::string>(std::move(text.Elements));
  // Lines as views of the text (CR or LF ends one): thousands of lines,
  // few of which define a name.
  const std::string_view bytes = *read;
  std::unordered_set<std::string> seen;
  auto names = std::make_shared<std::vector<std::string>>();
  // Its names are all ASCII, so only a UTF-8 mark in front could hide one:
  // the first line's, which the assembler reads behind the mark.
  const std::size_t first = bytes.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
  for (std::size_t start = first; start < bytes.size();) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    const std::string_view name = definedName(bytes.substr(start, end - start));
    start = end + 1;
    if (name.empty()) continue;
    std::string n = bas_AssemblerName(name);
    if (seen.insert(n).second) names->push_back(std::move(n));
  }
  RuntimeSource source{std::move(read), std::move(names)};
  std::lock_guard<std::mutex> lock(g_runtimeSourcesMutex);
  if (g_runtimeSources.size() >= kRuntimeSourcesKept) g_runtimeSources.erase(g_runtimeSources.begin());
  g_runtimeSources.push_back(source);
  return source.Names;
}

}  // namespace

const std::array<bas_StatementWord, 17> bas_WordsAfterCalls = {{
    {voc::INLINE, true},        {voc::PRINT, true},        {voc::GOSUB, true, true},  {voc::GOTO, true, true},
    {voc::NEXT, false},         {voc::RETURN, false},      {voc::EXITFUNCTION, false}, {voc::EXITPROCEDURE, false},
    {voc::EXITPROGRAM, false},  {voc::EXITCOMMAND, false}, {voc::EXITCASE, false},    {voc::EXITIF, false},
    {voc::EXITFOR, false},      {voc::EXITWHILE, false},   {voc::EXITREPEAT, false},  {voc::POP, false},
    {voc::REM, true},
}};

bool bas_StatementWordAlone(std::string_view word) {
  for (const bas_StatementWord& w : bas_WordsAfterCalls)
    if (w.Word == word) return !w.NeedsOperand;
  return false;
}

std::string_view bas_LeadingWordOf(std::string_view statement) {
  for (const bas_StatementWord& w : bas_WordsAfterCalls)
    if (w.Leading && statement.starts_with(w.Word)) return w.Word;
  return {};
}

std::string bas_AssemblerName(std::string_view name) {
  std::string n = bas_WrittenName(name);
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return n;
}

void bas_ReadRuntimeNames(const std::string& headerPath) {
  if (!headerPath.ends_with(kHeaderSuffix)) return;
  const std::string base = headerPath.substr(0, headerPath.size() - kHeaderSuffix.size());
  for (const std::string& path : {base + ".asm", base + ".sym.asm"})
    if (const auto names = runtimeSourceNames(path)) {
      bas_RuntimeNames.reserve(bas_RuntimeNames.size() + names->size());
      bas_RuntimeNames.insert(names->begin(), names->end());
    }
}

std::string bas_ReservedReason(std::string_view name) {
  const std::string n = bas_AssemblerName(name);
  if (bas_RuntimeNames.contains(n)) return "Name is a routine or label of the runtime";
  for (const std::string_view g : bas_GeneratedNames())
    if (n == g) return "Name is a label of the generated program";
  if (bas_GeneratedLabelShape(name)) return "Name is spelt as the labels the compiler numbers (FOR.3, LINE.10)";
  return {};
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
  for (const bas_LabelFamily& f : lbl::All)
    if (bas_IsLabel(n, f)) return true;
  return false;
}

std::string bas_TakeOverReason(std::string_view name) {
  if (name.empty()) return {};
  std::string begun;
  for (const bas_StatementWord& w : bas_WordsAfterCalls)
    if (w.Word.starts_with(name)) begun.append(begun.empty() ? "" : ", ").append(w.Word);
  if (!begun.empty()) return "Name begins like the statement " + begun + ", which would be read as its call";
  if (const std::string_view word = bas_LeadingWordOf(name); !word.empty())
    return "Name begins with the statement " + std::string(word) + ": its calls would be read as " + std::string(word);
  if (const std::string_view word = bas_KeywordStatement(name); word == name)
    return "Name is the statement " + std::string(word) + ": its calls would be read as it";
  return {};
}

bool bas_TakesOverStatement(std::string_view name) { return !bas_TakeOverReason(name).empty(); }

int64_t bas_UnreadableNameAt(std::string_view name) {
  if (name.empty() || asm_IsSymbolName(name)) return 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!asm_IsSymbolByte(static_cast<uint8_t>(name[i]))) return static_cast<int64_t>(i) + 1;
  return 1;  // its first byte begins a number
}

std::string bas_WrittenName(std::string_view name) { return std::string(name.substr(0, bas_AssemblerNameLength)); }

}  // namespace tav
