// Pelzar's driver; see driver.h.
#include "assembler/driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/expr.h"
#include "assembler/hooks.h"
#include "assembler/listing.h"
#include "assembler/metacommands.h"
#include "assembler/object.h"
#include "assembler/pseudoops.h"
#include "assembler/report.h"
#include "assembler/runstate.h"
#include "assembler/scanner.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "cpu65/state.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"

namespace tav {

namespace {

int64_t nowms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whether an upper-cased name is the keyword: the size first, then bytes of a
// known count, which the compiler compares without a call.
template <std::size_t N>
bool is(const std::string& name, const char (&keyword)[N]) {
  return name.size() == N - 1 && std::memcmp(name.data(), keyword, N - 1) == 0;
}

int64_t addwrap(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// "<mnemonic>" padded to the mnemonic field behind an empty byte field, then the operand.
Text directivefields(const Text& mnemonic, const Text& operand) {
  return asm_ListingFields(Text(), mnemonic, operand);
}

// Defines a symbol of EQU or LBL; true when it is new.
bool definesymbol(const Text& name, int64_t value, const char* duplicate) {
  const asm_SymbolLookup found = asm_FindSymbol(name.Elements);
  if (found.Index < 0) {
    asm_AddSymbol(name, value);
    return true;
  }
  if (found.Value != value) asm_ErrorMessage = duplicate;
  return false;
}

// EQU name,value or EQU name=value
void equ(const Text& operand, Text& listing) {
  auto [name, value] = splitunquoted(operand, Text(","));
  if (name.empty()) std::tie(name, value) = splitunquoted(operand, Text("="));
  name = lefttext(uppertext(trimtext(name)), 31);
  const asm_Value v = asm_Evaluate(trimtext(value), false);
  if (definesymbol(name, v.Value, "*** Error: Duplicate symbol (with different value)") && asm_ReportWanted)
    listing.Elements += directivefields(Text("EQU"), Text(name.Elements + "," + hextext(v.Value).Elements)).Elements;
}

// ORG value: sets both counters before any code, else fills the gap with zeros.
void org(const Text& operand, Text& listing) {
  const int64_t v = asm_Evaluate(operand, false).Value;
  if (asm_LocationCounter == asm_StartAddress) {
    asm_LocationCounter = asm_StartAddress = v;
    listing.Elements += directivefields(Text("ORG"), hextext(v)).Elements;
    if (asm_LocationCounter > 0xFFFFFF && asm_CPUType == 6)
      mmu_AllocateHardware(3, 0x1000000, asm_LocationCounter);
    return;
  }
  if (v < asm_LocationCounter) {
    asm_ErrorMessage = "*** Error: ORG must be >= current address ($" +
                       hextext(asm_LocationCounter).Elements + ")";
    return;
  }
  const uint64_t gap = static_cast<uint64_t>(v) - static_cast<uint64_t>(asm_LocationCounter);
  const int64_t count = static_cast<int64_t>(gap);
  if (gap > static_cast<uint64_t>(asm_MaxBlockBytes)) {
    asm_ErrorMessage = "*** Error: ORG gap of $" + hextext(static_cast<int64_t>(gap)).Elements +
                       " bytes exceeds the memory ($4000000 bytes)";
    return;
  }
  if (gap > 0 && !asm_InsideAddressSpace(asm_LocationCounter, count)) {
    asm_ErrorMessage = asm_OutsideAddressSpaceMessage("ORG gap");
    return;
  }
  // Plain memory is cleared a page's run at a time; any other byte goes
  // through the accessor, which reports what it refuses.
  for (int64_t a = asm_LocationCounter; a < v;) {
    const mmu_Run run = mmu_DirectRun<true>(a, 1);
    const uint64_t n = std::min<uint64_t>(run.Count, static_cast<uint64_t>(v - a));
    if (n == 0) {
      mmu_SetByte(a++, 0, 1);
      continue;
    }
    for (uint64_t k = 0; k < n; ++k) mmu_detail::StoreByte(run.Bytes + k, 0);
    a += static_cast<int64_t>(n);
  }
  Text bytes;
  if (count <= 8) {
    for (int64_t i = 0; i < count; ++i) bytes.Elements += "00 ";
  } else {
    bytes = Text("00 (" + std::to_string(count) + " Bytes)");
  }
  listing.Elements += asm_ListingFields(bytes, Text("DSD.B"), Text("00," + hextext(count).Elements)).Elements;
  asm_LocationCounter = v;
}

// Whether the file is already on the include chain of the line's file.
bool onchain(const std::string& path, int32_t file) {
  for (int32_t f = file; f >= 0; f = asm_SourceFiles[static_cast<std::size_t>(f)].Parent)
    if (asm_SourceFiles[static_cast<std::size_t>(f)].Path == path) return true;
  return false;
}

// A file name as ASM, INS and OBJ take it: between double quotes when it
// begins with one (the closing quote at its end may be missing), so that it
// may hold blanks; else as written.
Text filename(const Text& operand) {
  if (textbyte(operand, 1) != '"') return operand;
  const int64_t n = operand.size();
  return n >= 2 && textbyte(operand, n) == '"' ? midtext(operand, 2, n - 2) : midtextfrom(operand, 2);
}

}  // namespace

std::vector<std::string> asm_IncludeCandidates(const std::string& holderFolder, const std::string& file) {
  std::vector<std::string> candidates;
  if (!holderFolder.empty() && !file.empty() && file.front() != '/') candidates.push_back(holderFolder + file);
  candidates.push_back(file);
  // Programs keep their own include files in the file system's root, the
  // person's data folder, apart from the installed libraries.
  if (!FSRootFolder.empty() && !file.empty() && file.front() != '/') candidates.push_back(FSRootFolder + file);
  for (const std::string& c : {asm_LibraryPath65x + file,
                               asm_LibraryPath65x + "CorvanicLibrary/" + file,
                               asm_LibraryPath68x + file,
                               asm_LibraryPath68x + "CorvanicLibrary/" + file})
    candidates.push_back(c);
  return candidates;
}

namespace {

// ASM/INS name: the file's lines are read next, behind line index.
void include(const Text& operand, std::size_t index) {
  const Text name = filename(operand);
  const std::string file = textfilestring(name);
  const int32_t parent = asm_SourceLineFile(index);
  const int32_t depth = asm_SourceFiles[static_cast<std::size_t>(parent)].Depth + 1;
  // The folder of the file that holds the line comes first: the working
  // directory of a desktop program says nothing about where a source is.
  const std::string& holder = asm_SourceFiles[static_cast<std::size_t>(parent)].Path;
  const std::vector<std::string> candidates =
      asm_IncludeCandidates(holder.empty() ? std::string() : pathtofolderpath(holder), file);
  // Only a regular file is an include: a pipe or device would be read
  // without end, so it counts as not found and the search goes on. The
  // file is read through the descriptor its kind and size were taken from.
  // A file too large to be a source is found, and refused before any of it
  // is read: the desktop runs the assembler in its own process.
  // The first place where something stands that cannot be held (a link to
  // nothing, a folder on the way that may not be searched) is the cause
  // named when nothing is found.
  const std::string* found = nullptr;
  const std::string* unreachable = nullptr;
  int cause = 0;
  HeldRegularFile held;
  for (const std::string& c : candidates) {
    held = HeldRegularFile(c, kSourceFileLimit);
    if (held.Status == HeldRegularFile::kRegular || held.Status == HeldRegularFile::kTooLarge) {
      found = &c;
      break;
    }
    struct stat st;
    if (held.Status == HeldRegularFile::kMissing && !unreachable &&
        (held.Error == EACCES || held.Error == ELOOP || (held.Error == ENOENT && ::lstat(c.c_str(), &st) == 0))) {
      unreachable = &c;
      cause = held.Error;
    }
  }
  const std::string refused = "*** Error: Library could not be loaded: " + name.Elements;
  if (!found && unreachable) {
    printparts("INS-Path could not be reached: ", hosterrordescription(cause, *unreachable));
    asm_ErrorMessage =
        refused + " (" + (cause == ENOENT ? std::string("link to a missing file") : std::strerror(cause)) + ")";
    return;
  }
  if (!found) {
    printstring("INS-Path not found: '" + candidates.back() + "'");
    asm_ErrorMessage = refused;
    return;
  }
  // The listing is what the person reads: it says why, and the path in
  // full goes to standard output.
  if (held.Status == HeldRegularFile::kTooLarge) {
    printstring("INS-Path is too large (over 64 MiB): '" + *found + "'");
    asm_ErrorMessage = refused + " (over 64 MiB)";
    return;
  }
  std::error_code ec;
  std::string canonical = std::filesystem::weakly_canonical(*found, ec).string();
  if (ec) canonical = *found;
  // A file on its own include chain would include itself without end.
  if (depth > asm_MaxIncludeDepth || onchain(canonical, parent)) {
    asm_ErrorMessage = refused;
    return;
  }
  // A file found that cannot be read whole (one that may not be read, or
  // that grew past the bound since its size was taken) is an error, never
  // an empty include; the reader's line names it in full.
  std::string read;
  if (const int err = getstringfromheldfile(held, read); err != 0) {
    asm_ErrorMessage = refused + " (" + std::strerror(err) + ")";
    return;
  }
  // Each character the code the screen shows it at, as a document's file
  // is read; one without a code is 127.
  Text contents = filestringtext(read, false);
  asm_SourceByteCount = addwrap(asm_SourceByteCount, contents.size());
  const int32_t id = static_cast<int32_t>(asm_SourceFiles.size());
  asm_SourceFiles.push_back(
      {canonical, parent, depth, std::make_shared<const std::string>(std::move(contents.Elements))});
  // Appended and read next, as though inserted behind the include line.
  const std::size_t first = asm_SourceLines.size();
  asm_AddSourceLines(id);
  asm_Reading.push_back({first, asm_SourceLines.size()});
}

// A module's name as its MDL line gives it.
Text modulename(const Text& operand) { return lefttext(uppertext(operand), 31); }

// MDL name: assembled when modules are not automatic, or when the name is
// referenced and still undefined; otherwise skipped up to its MDE.
void module(const Text& operand, std::size_t index, const Text& listing) {
  const Text name = modulename(operand);
  const bool wanted = !asm_OptModulesAuto ||
                      (asm_IsReferenced(name.Elements) && asm_FindSymbol(name.Elements).Index < 0);
  if (!wanted) {
    asm_ModuleSkip = true;
    asm_ModuleSkipLine = index;
    return;
  }
  asm_AddSymbol(name, asm_LocationCounter);
  std::string line = listing.Elements + "// " + std::string(47, '-') + " MDL " + name.Elements + " ";
  const int64_t dashes = asm_ListingWidth - 3 - asm_ListingBytesWidth - 10;
  if (dashes > 0) line.append(static_cast<std::size_t>(dashes), '-');
  asm_ListingLines.push_back(line);
}

// The statement of one cleaned line: a directive or asm_AssembleLine.
// The listing text L is passed in with its address; false when nothing
// is to be listed in the ordinary way.
bool statement(const asm_Statement& s, std::size_t index, Text& listing) {
  Text raised;
  const Text& m = isuppertext(s.Mnemonic) ? s.Mnemonic : (raised = uppertext(s.Mnemonic));
  const std::string& name = m.Elements;
  if (is(name, "ASM") || is(name, "INS")) {
    include(s.Operand, index);
    return true;
  }
  if (is(name, "BAS")) return true;
  if (is(name, "CPU") && textbyte(s.Operand, 1) == '6') {
    const Text cpu = uppertext(s.Operand);
    asm_ErrorMessage = asm_SetCPU(texttostring(cpu));
    listing.Elements += directivefields(m, cpu).Elements;
    return true;
  }
  if (is(name, "EQU")) {
    equ(s.Operand, listing);
    return true;
  }
  if (is(name, "LBL")) {
    const Text label = lefttext(uppertext(s.Operand), 31);
    if (definesymbol(label, asm_LocationCounter, "*** Error: Duplicate label (with different value)") &&
        asm_ReportWanted)
      listing.Elements += directivefields(m, label).Elements;
    return true;
  }
  if (is(name, "MDE")) {
    listing.Elements += directivefields(m, Text()).Elements;
    return true;
  }
  if (is(name, "MDL")) {
    module(s.Operand, index, listing);
    return false;
  }
  if (is(name, "OBJ")) {
    if (s.Operand.empty()) asm_ErrorMessage = "*** Error: OBJ filename empty";
    else {
      asm_ObjectName = textfilestring(filename(s.Operand));
      asm_ObjectNamedByStatement = true;
    }
    return true;
  }
  if (is(name, "ORG")) {
    org(s.Operand, listing);
    return true;
  }
  const int64_t address = asm_LocationCounter;
  const asm_LineResult r = asm_AssembleLine(address, s.Mnemonic, s.Operand);
  // A 65-family processor wraps at its 24th address bit: a byte beyond
  // would stand in the object where the processor never reads it.
  if (asm_Family65 && r.Count > 0 && asm_ErrorMessage.empty() && !asm_InsideAddressSpace(address, r.Count))
    asm_ErrorMessage = asm_OutsideAddressSpaceMessage("Statement");
  asm_LocationCounter = addwrap(asm_LocationCounter, r.Count);
  if (!r.Listing.empty()) {
    if (!r.MultiLine) {
      listing.Elements += r.Listing.Elements;
      return true;
    }
    asm_ListingLines.push_back(r.Listing);
    return false;
  }
  if (r.Count > 0) {
    // Bytes taken after an error: shown as FF in the error block only, the
    // byte field cut to its width however many there were.
    const std::size_t width = static_cast<std::size_t>(std::max<int64_t>(asm_ListingBytesWidth, 0));
    std::string bytes;
    for (int64_t i = 0; i < r.Count && bytes.size() < width; ++i) bytes += "FF ";
    bytes.resize(width, ' ');
    listing.Elements += bytes;
    listing.Elements += "???";
  }
  return false;
}

// The error block of a line: the line as the listing text L leaves it, the
// message and the cleaned line k; counted.
void errorblock(const Text& listing, const Text& k, const std::string& message) {
  asm_ListingLines.push_back(asm_ListingLayout(listing, k, Text()));
  asm_ListingLines.push_back();
  asm_ListingLines.push_back(message + ": " + k.Elements);
  asm_ListingLines.push_back();
  asm_ErrorCount += 1;
}

// The cleaned text of a source line, trimmed. Blanks outside quotes are
// gone already: only an unclosed quote can leave one at the end, so the
// line is trimmed where it lies.
Text cleanedline(std::size_t index) {
  Text k = asm_CleanLine(asm_SourceLineText(index), true);
  std::string& kb = k.Elements;
  while (!kb.empty() && kb.back() == ' ') kb.pop_back();
  if (const std::size_t lead = kb.find_first_not_of(' '); lead != 0) kb.erase(0, lead);
  return k;
}

// Whether the cleaned line's mnemonic is the directive (three upper-case
// letters), in any case.
bool mnemonicis(const Text& k, const char (&directive)[4]) {
  const std::string_view m = asm_StatementMnemonic(k.Elements);
  if (m.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(m[i])) != directive[i]) return false;
  return true;
}

// A line of a skipped module: its MDE ends the skip, whatever follows the
// mnemonic; an MDL there is an error, since modules do not nest.
void skippedline(const Text& k) {
  if (mnemonicis(k, "MDE")) {
    asm_ModuleSkip = false;
    return;
  }
  if (!mnemonicis(k, "MDL")) return;
  const Text outer = modulename(asm_SplitStatement(cleanedline(asm_ModuleSkipLine)).Operand);
  errorblock(asm_ListingAddress(asm_LocationCounter), k,
             "*** Error: MDL " + modulename(asm_SplitStatement(k).Operand).Elements + " inside module " +
                 outer.Elements + ", which has no MDE before it (modules do not nest)");
}

// The end of a file with a module still skipped: the rest of the program
// would vanish with it. The error stands at the module's MDL line, and the
// skip ends with the file that began it (an include cannot begin while a
// module is skipped).
void unendedmodule() {
  const Text k = cleanedline(asm_ModuleSkipLine);
  asm_ModuleSkip = false;
  errorblock(asm_ListingAddress(asm_LocationCounter), k,
             "*** Error: Module " + modulename(asm_SplitStatement(k).Operand).Elements +
                 " has no MDE before the end of its file");
}

// One source line: steps from cleaning to the error block.
void assembleline(std::size_t index) {
  const Text k = cleanedline(index);
  const std::string& kb = k.Elements;
  if (k.empty()) return;
  if (asm_ModuleSkip) {
    skippedline(k);
    return;
  }
  asm_ErrorMessage.clear();
  // Unread, a statement's listing elements are kept only when it recorded a
  // 68QZ64 forward reference: the linker pass reads those again, and the
  // references count only such elements.
  const std::size_t elements = asm_ListingLines.size();
  const std::size_t references = asm_UnresolvedTable.size();
  Text listing;
  if (k.at0(0) == '@') {
    asm_MetaCommand(uppertext(trimtext(midtextfrom(k, 2))));
  } else {
    const asm_Statement s = asm_SplitStatement(k);
    asm_StatementAddress = asm_LocationCounter;
    asm_StatementLine = index;
    asm_WarningMessage.clear();
    // Unread, a 65-family statement's listing element is dropped below
    // whatever it holds, so its address is not even written.
    if (asm_ReportWanted || !asm_Family65) listing = asm_ListingAddress(asm_LocationCounter);
    // Room for the whole line, the statement's source behind the comment
    // column included, so that it is made in one piece.
    if (asm_ReportWanted)
      listing.Elements.reserve(static_cast<std::size_t>(std::max<int64_t>(asm_ListingCommentColumn, 64)) + kb.size() + 8);
    // The listing text is taken over unless the error block below shows it again.
    if (statement(s, index, listing) &&
        (asm_ReportWanted || (!asm_Family65 && asm_UnresolvedTable.size() != references)))
      asm_ListingLines.push_back(asm_ErrorMessage.empty() ? asm_ListingLayout(std::move(listing), s.Mnemonic, s.Operand)
                                                          : asm_ListingLayout(listing, s.Mnemonic, s.Operand));
    // Only a run whose report is read has warnings: they stand behind the
    // statement's line and count as no error.
    if (!asm_WarningMessage.empty()) asm_ListingLines.push_back(asm_WarningMessage);
  }
  if (!asm_ErrorMessage.empty()) errorblock(listing, k, asm_ErrorMessage);
  // The 65 family's linker pass finds the statement through its references.
  if (!asm_ReportWanted && (asm_Family65 || asm_UnresolvedTable.size() == references))
    asm_ListingLines.resize(elements);
}

// Without a linker pass no forward reference can be settled.
void unlinked() {
  const std::size_t entries = asm_UnresolvedTable.size();
  for (std::size_t i = 0; i < entries; ++i) {
    const asm_Unresolved& u = asm_UnresolvedTable[i];
    asm_InsertLinkerError("*** Linker Error: Symbol could not be linked", u.Expression,
                          u.ListingLine + asm_LinkerLineShift);
  }
}

// A run over the shared source, which the report reads too.
asm_AssembleResult assemble(std::shared_ptr<const std::string> shared, const std::string& path, int64_t width) {
  const int64_t start = nowms();
  cpu65_SizedMnemonics = true;
  asm_ResetRun(std::move(shared), path, width);
  asm_ObjectName = pathtofilename(path);
  while (!asm_Reading.empty()) {
    asm_SourceStretch& stretch = asm_Reading.back();
    if (stretch.Next == stretch.End) {
      if (asm_ModuleSkip) unendedmodule();
      asm_Reading.pop_back();
      continue;
    }
    assembleline(stretch.Next++);  // an include pushes its stretch on top
  }

  if (!asm_UnresolvedTable.empty()) {
    if (asm_LinkerPass) asm_LinkerPass();
    else unlinked();
  }
  if (asm_ReportWanted) {
    asm_ReportListing();
    asm_ReportSymbols();
  }
  asm_AssembleResult result;
  asm_ObjectFile object = asm_WriteObjectFile(path);
  result.ObjectPath = object.Path;
  result.Statistics = asm_ReportStatistics(path, nowms() - start);
  // The run has looked up its last symbol.
  asm_ReleaseSymbolIndexes();
  if (!asm_ReportWanted) {
    result.ObjectText = asm_ErrorCount == 0 ? std::move(object.Contents) : Text();
    return result;
  }
  // The source as it was passed in: the bytes the run's lines view.
  const std::string_view source = *asm_SourceFiles.front().Contents;
  if (asm_OptPrinter) {
    // Made in the printer's form straight away: the report's bytes are
    // never held beside it.
    std::string text = asm_ReportString(source, object.Contents);
    text += '\r';
    p_AppendPrinter(std::move(text));
    result.ObjectText = asm_ErrorCount == 0 ? std::move(object.Contents) : Text();
    result.Report = asm_OptBinarySave ? Text(source) : result.ObjectText;
  } else {
    result.Report = asm_ReportText(source, object.Contents);
    result.ObjectText = asm_ErrorCount == 0 ? std::move(object.Contents) : Text();
  }
  return result;
}

}  // namespace

asm_AssembleResult asm_Assemble(const Text& source, const std::string& path, int64_t width) {
  return assemble(std::make_shared<const std::string>(source.Elements), path, width);
}

asm_AssembleResult asm_Assemble(Text&& source, const std::string& path, int64_t width) {
  return assemble(std::make_shared<const std::string>(std::move(source.Elements)), path, width);
}

asm_AssembleResult asm_Assemble(std::shared_ptr<const std::string> source, const std::string& path,
                                int64_t width) {
  return assemble(std::move(source), path, width);
}

}  // namespace tav
