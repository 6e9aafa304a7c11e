// Pelzar's report; see report.h.
#include "assembler/report.h"

#include <algorithm>
#include <string_view>

#include "tools/filetext.h"
#include "tools/text.h"

#include "assembler/listing.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "tools/hostmemory.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

constexpr char CR = '\r';
constexpr int64_t kSymbolColumn = 45;

std::string decimal(int64_t v) { return formatnumber(v, ' ', 0, true); }
std::string hex10(int64_t v) { return hex10text(v).Elements; }
int64_t sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// A data line of the object text whose sixteen bytes are all 00:
// "AAAAAAAA: 00 00 ... 00".
bool isZeroDataLine(std::string_view line) {
  static constexpr std::string_view kZeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  return line.size() == 10 + kZeros.size() && line.substr(8, 2) == ": " && line.substr(10) == kZeros;
}

// The object text for the report: a run of three or more all-zero data lines
// (an ORG gap, a DSB area) becomes one line "AAAAAAAA-LLLLLLLL: 00" naming its
// first and last address, so a mistyped ORG cannot fill the printer with
// megabytes of zeros. The object file itself keeps every byte.
template <typename Append>
void appendObjectData(std::string& report, const std::string& object, Append append) {
  std::size_t from = 0;
  while (from < object.size()) {
    std::size_t end = object.find(CR, from);
    if (end == std::string::npos) end = object.size();
    std::string_view line(object.data() + from, end - from);
    if (!isZeroDataLine(line)) {
      append(report, line);
      if (end < object.size()) report += CR;
      from = end + 1;
      continue;
    }
    // Count the run of zero lines that starts here.
    std::size_t runEnd = end, lines = 1, lastStart = from;
    while (runEnd < object.size()) {
      const std::size_t next = runEnd + 1;
      std::size_t nextEnd = object.find(CR, next);
      if (nextEnd == std::string::npos) nextEnd = object.size();
      if (!isZeroDataLine(std::string_view(object.data() + next, nextEnd - next))) break;
      lastStart = next;
      runEnd = nextEnd;
      ++lines;
    }
    if (lines < 3) {
      append(report, line);
      if (end < object.size()) report += CR;
      from = end + 1;
      continue;
    }
    const int64_t last = dectext(Text(object.substr(lastStart, 8))) + 15;
    report.append(object, from, 8);
    report += '-';
    report += hex8text(last).Elements;
    report += ": 00";
    if (runEnd < object.size()) report += CR;
    from = runEnd + 1;
  }
}

// The report's pieces in order, each handed to append(report, bytes), which
// puts it in the form wanted; `extra` gives the bytes a piece may grow by
// in that form, so the report is made in one allocation. A listing element
// is expanded straight behind the report's bytes; convert(report, from)
// then puts what lies from `from` on in the wanted form.
template <typename Append, typename Extra, typename Convert>
std::string composeReport(std::string_view source, const Text& objectText, Append append, Extra extra,
                          Convert convert) {
  const std::string sourceTitle = asm_TitleLine(Text(" Pelzar Quellcode ")).Elements;
  const std::string binaryTitle = asm_TitleLine(Text(" Pelzar Bin\xE4rdaten ")).Elements;
  const std::string_view s = source;
  std::size_t total = sourceTitle.size() + s.size() + extra(sourceTitle) + extra(s) + 4;
  // Kept squeezed, an element holds all its bytes above 127: enough room for what they grow by.
  for (std::size_t i = 0; i < asm_ListingLines.size(); ++i)
    total += asm_ListingLines.length(i) + 1 + extra(asm_ListingLines.squeezed(i));
  total += binaryTitle.size() + extra(binaryTitle) + 3 + objectText.Elements.size() + extra(objectText.Elements);
  total += 8;  // the printer's closing CR, without moving the report
  std::string report;
  report.reserve(total);
  // Written once from front to back: large pages spare the faults of small ones.
  preferlargepages(report.data(), report.capacity());
  if (asm_OptSource) {
    append(report, sourceTitle);
    report += CR;
    if (s.empty() || s.front() != CR) report += CR;
    append(report, s);
    const bool endsWithCR = !s.empty() && s.back() == CR;
    const bool endsWithTwo = s.size() >= 2 && s[s.size() - 1] == CR && s[s.size() - 2] == CR;
    if (!endsWithTwo) report += endsWithCR ? "\r" : "\r\r";
  }
  std::string scratch;
  for (std::size_t i = 0; i < asm_ListingLines.size(); ++i) {
    if (i > 0) report += CR;
    const std::size_t from = report.size();
    asm_ListingLines.appendto(i, report);
    convert(report, from, scratch);
  }
  if (asm_OptBinary && asm_ErrorCount == 0) {
    if (!report.empty()) report += CR;
    append(report, binaryTitle);
    report += "\r\r";
    appendObjectData(report, objectText.Elements, append);
  }
  return report;
}

}  // namespace

Text asm_TitleLine(const Text& title) { return padcentertext(title, asm_ListingWidth, '-'); }

void asm_ReportListing() {
  if (!asm_OptList) {
    asm_ListingLines.clear();
    return;
  }
  asm_ListingLines.insert(0, "");
  asm_ListingLines.insert(0, asm_TitleLine(Text(" Pelzar Listing ")).Elements);
  const int64_t width = asm_ListingWidth;
  const std::size_t cut = static_cast<std::size_t>(std::max<int64_t>(width, 0));
  for (std::size_t i = 0; i < asm_ListingLines.size(); ++i) {
    if (asm_ListingLines.length(i) <= cut) continue;
    const std::string element = asm_ListingLines[i];
    const std::size_t cr = element.find(CR);
    if (cr == std::string_view::npos) {
      std::string shortened(element.substr(0, cut));
      asm_DropCutEscape(shortened);
      asm_ListingLines.set(i, shortened);
    } else if (static_cast<int64_t>(cr) > width) {
      std::string shortened(element.substr(0, static_cast<std::size_t>(std::max<int64_t>(width - 3, 0))));
      asm_DropCutEscape(shortened);
      shortened += "...";
      shortened += element.substr(cr);
      asm_ListingLines.set(i, shortened);
    }
  }
}

void asm_ReportSymbols() {
  if (!asm_OptSymbols || asm_SymbolTable.empty()) return;
  asm_ListingBlankLine();
  asm_ListingLines.push_back(asm_TitleLine(Text(" Pelzar Symbole ")));
  asm_ListingLines.push_back();
  const std::size_t perline = static_cast<std::size_t>(std::max<int64_t>(asm_ListingWidth / kSymbolColumn, 1));
  std::string line;
  for (std::size_t i = 0; i < asm_SymbolTable.size(); ++i) {
    const asm_Symbol& s = asm_SymbolTable[i];
    if (i % perline != 0) line.resize(static_cast<std::size_t>(kSymbolColumn) * (i % perline), ' ');
    line += (asm_Family65 ? hex6text(s.Value) : hex10text(s.Value)).Elements + " = " + s.Name.Elements;
    if ((i + 1) % perline == 0 || i + 1 == asm_SymbolTable.size()) {
      asm_ListingLines.push_back(line);
      line.clear();
    }
  }
}

Text asm_ReportStatistics(const std::string& sourcePath, int64_t durationMs) {
  Text statistics;
  if (!asm_OptStatistic) return statistics;
  asm_ListingBlankLine();
  asm_ListingLines.push_back(asm_TitleLine(Text(" Pelzar Statistik ")));
  asm_ListingLines.push_back();
  auto add = [&](const std::string& line) {
    // A name's characters as the report's printout reads them back.
    Text t = filestringtext(line, true);
    asm_ListingLines.push_back(t);
    statistics.Elements += t.Elements;
    statistics.Elements += CR;
  };
  auto symbol = [](const char* name) { return asm_FindSymbol(name).Value; };
  const int64_t lc = asm_LocationCounter;
  const int64_t start = asm_StartAddress;
  const int64_t runtime = symbol("STARTRUNTIME");
  const int64_t dataStart = symbol("DATA"), dataEnd = symbol("ENDOFDATA");
  const int64_t varStart = symbol("VAR"), varEnd = symbol("ENDOFVAR");
  const int64_t arrayStart = symbol("ARRAY"), arrayEnd = symbol("ENDOFARRAY");

  add("Verzeichnis      = " + pathtofolderpath(sourcePath));
  add("Pelzar Datei     = " + pathtofilename(sourcePath));
  add("Pelzar Fehler    = " + std::to_string(asm_ErrorCount));
  add("Pelzar Dauer     = " + decimal(durationMs) + " ms.");
  add("Pelzar CPU       = " + texttostring(asm_CPUName));
  add("Pelzar Daten     = $" + hex10(asm_SourceByteCount) + " = " + decimal(asm_SourceByteCount) +
      " Bytes");
  add("Objektdatei      = " + asm_ObjectName);
  add("Objektdaten      = $" + hex10(sub(lc, start)) + " = " + decimal(sub(lc, start)) + " Bytes");
  add("Programm Start   = $" + hex10(start) + " = " + decimal(sub(runtime >= 0 ? runtime : lc, start)) +
      " Bytes Programm Daten");
  if (dataStart >= 0) {
    add("DATA Start       = $" + hex10(dataStart) + " = " + decimal(sub(dataEnd, dataStart)) +
        " Bytes DATA Daten");
    if (dataStart < dataEnd) add("DATA Ende        = $" + hex10(sub(dataEnd, 1)));
  }
  if (runtime >= 0) {
    add("Runtime Start    = $" + hex10(runtime) + " = " + decimal(sub(lc, runtime)) +
        " Bytes Runtime Daten");
    if (runtime < lc) add("Runtime Ende     = $" + hex10(sub(lc, 1)));
  }
  if (lc != 0) add("Programm Ende    = $" + hex10(sub(lc, 1)));
  if (varStart >= 0) {
    add("Variablen Start  = $" + hex10(varStart) + " = " + decimal(sub(varEnd, varStart)) +
        " Bytes Variablen");
    if (varEnd >= varStart) add("Variablen Ende   = $" + hex10(sub(varEnd, 1)));
  }
  if (arrayStart >= 0) {
    add("Arrays Start     = $" + hex10(arrayStart) + " = " + decimal(sub(arrayEnd, arrayStart)) +
        " Bytes Arrays");
    if (arrayEnd >= arrayStart) add("Arrays Ende      = $" + hex10(sub(arrayEnd, 1)));
  }
  asm_ListingLines.push_back();
  return statistics;
}

Text asm_ReportText(std::string_view source, const Text& objectText) {
  return Text(composeReport(
      source, objectText, [](std::string& out, std::string_view bytes) { out.append(bytes); },
      [](std::string_view) { return std::size_t{0}; }, [](std::string&, std::size_t, std::string&) {}));
}

std::string asm_ReportString(std::string_view source, const Text& objectText) {
  return composeReport(
      source, objectText, [](std::string& out, std::string_view bytes) { appendtextfilestring(out, bytes); },
      [](std::string_view bytes) { return texthighbytes(bytes); },
      [](std::string& out, std::size_t from, std::string& scratch) {
        // Most elements are plain ASCII, the same in the printer's form.
        const std::string_view element = std::string_view(out).substr(from);
        if (isplainascii(element)) return;
        scratch.assign(element);
        out.resize(from);
        appendtextfilestring(out, scratch);
      });
}

}  // namespace tav
