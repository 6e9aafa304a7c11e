// Corvanic's report sections; see report.h.
#include "basic/report.h"

#include <string_view>

#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/filetext.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

// The sections end their lines with this one byte, never CR LF, and unoptimizedSection counts on
// that when it looks at just the last two bytes to see how a text ends.
constexpr char kCR = '\r';

void add(Text& r, std::string_view s) { r.Elements.append(s); }
void add(Text& r, const Text& t) { r.Elements.append(t.Elements); }
// One CR ends the current line; with n = 2 a blank line follows as well, which is how the sections
// are set apart.
void cr(Text& r, int n = 1) { r.Elements.append(static_cast<std::size_t>(n), kCR); }

// Source text keeps its bytes, as the generated lines and the string
// constants do: the report's one conversion (appendConverted) reads them
// all as the document's printout reads it.
void addSource(Text& r, std::string_view s) { r.Elements.append(s); }

void title(Text& r, std::string_view text) {
  add(r, padcentertext(Text(text), bas_ReportWidth, '-'));
  cr(r);
}

// Unlike title, this leaves a blank line behind itself, so callers go straight on with their rows.
void subheading(Text& r, const std::string& text) {
  add(r, padcentertext(Text(text), bas_ReportWidth, '.'));
  cr(r, 2);
}

// The text followed by blanks, cut to width bytes.
std::string column(std::string s, std::size_t width) {
  // Both pads and cuts: with width 4, "AB" becomes "AB  " and "ABCDE" becomes "ABCD". A long name
  // can therefore never push the later columns to the right.
  s.resize(width, ' ');
  return s;
}

std::string number(int64_t v, int64_t width) { return formatnumber(v, ' ', width, true); }

std::string typeName(int64_t code) {
  // The range test guards the index into bas_TypeNames; a code outside the table is listed as
  // ILLEGAL instead of being looked up.
  if (code < 0 || code >= bas_TypeCount) return "ILLEGAL";
  return bas_TypeNames[code].Elements;
}

std::string hex10(uint64_t v) { return hex10text(static_cast<int64_t>(v)).Elements; }

// Builds one row without its line end. The widths 32, 11 and 5 and the two blanks match the
// heading line in bas_ReportSymbols, so a change to either needs the same change in the other.
std::string globalRow(const bas_GlobalVariable& g) {
  std::string row = column(g.Name.Elements, 32);
  row += column(typeName(g.Type), 11);
  row += number(g.ElementSize, 5);
  row += voc::Blanks2;
  // Unsigned: sizes and offsets wrap instead of overflowing.
  const uint64_t size = static_cast<uint64_t>(g.ElementSize);
  // An element count of 0 marks a plain variable; any other count, 1 included, marks an array,
  // which is placed and measured differently.
  if (g.ElementCount != 0) {
    const uint64_t count = static_cast<uint64_t>(g.ElementCount);
    // An array's place is a 64 KiB bank number and an offset: Address 1 with ArrayOffset 0x20
    // starts at 0x10020.
    const uint64_t start = static_cast<uint64_t>(g.Address) * 0x10000u + static_cast<uint64_t>(g.ArrayOffset);
    // BOOLEAN arrays are packed eight elements to a unit, rounded up: 10 elements of size 1 take
    // (10 + 7) / 8 = 2 bytes. Other types take size times count.
    const uint64_t total = g.Type == bas_Boolean ? size * ((count + 7) / 8) : size * count;
    // The end is the last byte occupied, not the one after it: 2 bytes from 0x10020 end at
    // 0x10021.
    const uint64_t end = start + total - 1;
    // With -1 there is no fixed base to add, so the row shows the offset behind a symbolic prefix;
    // otherwise it shows the absolute address.
    if (bas_ArrayMemory == -1) {
      row += std::string(voc::ARRAYplusHex) + hex10(start) + std::string(voc::Blanks2);
      row += std::string(voc::ARRAYplusHex) + hex10(end) + std::string(voc::Blanks2);
    } else {
      const uint64_t base = static_cast<uint64_t>(bas_ArrayMemory);
      row += "$" + hex10(start + base) + std::string(voc::Blanks8);
      row += "$" + hex10(end + base) + std::string(voc::Blanks8);
    }
    row += number(static_cast<int64_t>(total), 13);
    row += voc::Blanks2;
    // The index range is written only when there is more than one element: 10 elements give
    // "0...9".
    if (g.ElementCount != 1) row += "0..." + std::to_string(g.ElementCount - 1);
  } else {
    // For a plain variable Address is the offset itself, not a bank number, and it is relative to
    // bas_VarMemory instead of bas_ArrayMemory.
    const uint64_t start = static_cast<uint64_t>(g.Address);
    const uint64_t end = start + size - 1;
    if (bas_VarMemory == -1) {
      row += std::string(voc::VARplusHex) + hex10(start) + std::string(voc::Blanks4);
      row += std::string(voc::VARplusHex) + hex10(end) + std::string(voc::Blanks4);
    } else {
      const uint64_t base = static_cast<uint64_t>(bas_VarMemory);
      row += "$" + hex10(start + base) + std::string(voc::Blanks8);
      row += "$" + hex10(end + base) + std::string(voc::Blanks8);
    }
    row += number(g.ElementSize, 13);
  }
  return row;
}

std::string parameterText(int64_t code) {
  // Only the low byte holds the parameter's code; higher bits are dropped before the ranges are
  // tested.
  const int64_t c = code & 0xFF;
  // The VAR range must be tested before the PTR range, since 202 would also pass the test for 100.
  // So 202 is VAR of type 2, 102 is PTR of type 2, and 2 is a plain value.
  if (c >= 200) return std::string(voc::VARcol) + typeName(c - 200);
  if (c >= 100) return std::string(voc::PTRcol) + typeName(c - 100);
  return typeName(c);
}

}  // namespace

Text bas_ProcedureLine(int64_t index) {
  // The index is not checked here; it must lie within bas_ProcTable.
  const bas_Procedure& p = bas_ProcTable[static_cast<std::size_t>(index)];
  // Slot 0 holds the result type, and 0 there means a PROCEDURE. The parameters themselves begin
  // at slot 1.
  const bool function = p.ParamTypes[0] != 0;
  Text line(function ? voc::FUNCTIONcol : voc::PROCEDUREcol);
  add(line, p.Name);
  if (p.ParamCount != 0) {
    add(line, "(");
    // The cap keeps the loop from reading ParamTypes beyond slot bas_MaxParams, whatever
    // ParamCount says.
    const int64_t n = std::min<int64_t>(p.ParamCount, bas_MaxParams);
    for (int64_t k = 1; k <= n; ++k) {
      if (k > 1) add(line, "; ");
      add(line, parameterText(p.ParamTypes[k]));
    }
    add(line, ")");
  }
  if (function) add(line, " : " + typeName(p.ParamTypes[0]));
  // The three special codes are compared first; only what remains, up to 0xFFF8, is printed as a
  // ROM address. A routine defined in the program gets no suffix.
  const int64_t t = p.CallTarget;
  if (t == bas_CallForward) add(line, "; FORWARD");
  else if (t == bas_CallExternal) add(line, "; EXTERNAL");
  else if (t == bas_CallDefined) {}
  else if (t <= 0xFFF8) add(line, "; ROMCALL $" + hex4text(t).Elements);
  else add(line, "; ILLEGAL");
  return line;
}

void bas_ReportSource(Text& report, const Text& source) {
  title(report, " Corvanic Source ");
  cr(report);
  std::string_view s = source.Elements;
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  addSource(report, s);
  // Because the trailing line ends were removed above, exactly one blank line follows the source
  // however it ended.
  cr(report, 2);
  // The listing ends with its last real line.
  bas_TextList& pending = bas_SourceLines.Pending;
  bas_TextList& done = bas_SourceLines.Done;
  // Pending is held in reverse, so its front is the last line of the source, while the last line
  // of Done is at its back. Empty lines are taken from whichever end is the source's end.
  if (pending.empty())
    while (!done.empty() && done.back().empty()) done.pop_back();
  else
    while (!pending.empty() && pending.front().empty()) pending.erase(pending.begin());
}

void bas_ReportListing(Text& report) {
  title(report, " Corvanic Listing ");
  cr(report);
  bool first = true;
  // The CR goes in front of each line but the first, so the last line stays open until the two CRs
  // after the loops end it and add a blank line.
  auto line = [&](const Text& t) {
    if (!first) cr(report);
    first = false;
    addSource(report, t.Elements);
  };
  for (const Text& t : bas_SourceLines.Done) line(t);
  // Walking Pending backwards restores source order behind the lines already in Done.
  for (auto it = bas_SourceLines.Pending.rbegin(); it != bas_SourceLines.Pending.rend(); ++it) line(*it);
  cr(report, 2);
}

void bas_ReportSymbols(Text& report) {
  title(report, " Corvanic Symbole ");
  cr(report);
  subheading(report, "Variablen (" + std::to_string(bas_GlobalTable.size()) + " von " +
                         std::to_string(bas_MaxGlobals) + ")");
  if (!bas_GlobalTable.empty()) {
    // This heading goes through stringtotext because of its "ä", which the report holds as a
    // single byte; the plain ASCII texts are appended directly.
    add(report, stringtotext("Variable                        Typ        Bytes  Start              Ende"
                             "                       Länge  Array-Elemente", false));
    cr(report);
    add(report, filltext('-', 120));
    cr(report);
    for (const bas_GlobalVariable& g : bas_GlobalTable) {
      add(report, globalRow(g));
      cr(report);
    }
    cr(report);
  }
  const int64_t procs = static_cast<int64_t>(bas_ProcTable.size());
  // The clamp keeps both loops below inside bas_ProcTable even if the runtime count is negative or
  // larger than the table.
  const int64_t runtime = std::clamp<int64_t>(bas_RuntimeProcCount, 0, procs);
  subheading(report, " Runtime PROCEDURE/FUNCTION (" + std::to_string(bas_RuntimeProcCount) + " von " +
                         std::to_string(bas_MaxProcs) + ")");
  if (procs > 0) {
    std::vector<Text> lines;
    for (int64_t i = 0; i < runtime; ++i) lines.push_back(bas_ProcedureLine(i));
    // Runtime routines are sorted by their finished lines, kind word first, so functions and
    // procedures form separate groups. The program's own routines below keep their table order.
    add(report, jointext(sorttext(lines, true), kCR));
    cr(report, 2);
    subheading(report, " Program PROCEDURE/FUNCTION (" + std::to_string(procs - bas_RuntimeProcCount) + " von " +
                           std::to_string(bas_MaxProcs) + ")");
    for (int64_t i = runtime; i < procs; ++i) {
      add(report, bas_ProcedureLine(i));
      cr(report);
    }
    cr(report);
  }
  // With DATAMEM only the heading is written; no DATA lines are listed.
  if (bas_DataMem == 1) {
    subheading(report, " DATA-Zeilen (DATAMEM) ");
  } else {
    subheading(report, " DATA-Zeilen (" + std::to_string(bas_DataLines.size()) + ") ");
    if (!bas_DataLines.empty()) {
      for (const Text& d : bas_DataLines) {
        add(report, d);
        cr(report);
      }
      cr(report);
    }
  }
}

// Reads the error count, duration and sizes as they stand at the call, so it must be called after
// they are final. The block is returned instead of appended, and bas_ReportStatistics puts it into
// the report.
Text bas_StatisticsBlock() {
  Text b;
  auto line = [&b](const Text& t) {
    add(b, t);
    cr(b);
  };
  auto size = [](std::string_view label, int64_t v) {
    return Text(std::string(label) + "$" + hex10text(v).Elements + " = " + number(v, 1) + " Bytes");
  };
  line(concattext(Text("Verzeichnis      = "), filestringtext(bas_SourceFolder, true)));
  line(concattext(Text("Corvanic Datei   = "), filestringtext(bas_SourceFileName, true)));
  line(Text("Corvanic Fehler  = " + std::to_string(bas_ErrorCount)));
  line(Text("Corvanic Dauer   = " + number(bas_StatDuration, 1) + " ms."));
  line(size("Corvanic Header  = ", bas_StatHeader));
  line(size("Corvanic UNITs   = ", bas_StatUnits));
  line(size("Corvanic Daten   = ", bas_StatData));
  return b;
}

void bas_ReportStringConstants(Text& report) {
  subheading(report, " STRING-Konstanten (" + std::to_string(bas_StringConstantCount) + " unterschiedliche, " +
                         std::to_string(bas_StringCount) + " insgesamt) ");
  // Besides skipping an empty table, this return keeps a negative count from becoming a huge
  // unsigned number in the cast below.
  if (bas_StringConstantCount <= 0) return;
  add(report, "Label           STRING-Konstante");
  cr(report);
  add(report, filltext('-', 98));
  cr(report);
  // The smallest of the three bounds is used, as the loop indexes both lists with the same j.
  const std::size_t n = std::min({static_cast<std::size_t>(bas_StringConstantCount), bas_StringConstants.size(),
                                  bas_StringConstantValues.size()});
  for (std::size_t j = 0; j < n; ++j) {
    add(report, column("STR." + std::to_string(bas_StringConstantValues[j]), 16));
    // The quotes count towards the 81 bytes: a constant of 79 bytes just fits, and a longer one is
    // cut and loses its closing quote.
    add(report, column("\"" + bas_StringConstants[j].Elements + "\"", 81));
    cr(report);
  }
  cr(report);
}

void bas_ReportStatistics(Text& report, const Text& block) {
  title(report, " Corvanic Statistik ");
  cr(report);
  add(report, block);
  cr(report);
}

namespace {

// The unoptimized section around a text of `size` bytes that starts with
// `front` and ends with `beforeLast` and `last`, whose bytes `text` appends.
template <typename Append>
void unoptimizedSection(Text& report, std::size_t size, char front, char beforeLast, char last, Append text) {
  title(report, " Pelzar Quellcode (nicht optimiert) ");
  // A text that begins with CR brings its own blank line after the title. The size is tested first
  // because front means nothing for an empty text.
  if (size == 0 || front != kCR) cr(report);
  // The callback runs between title and ending, so it may send its bytes elsewhere, as
  // bas_PrintUnoptimized does; the ending still goes into the report.
  text();
  // The section must end with two CRs, counting those the text has: "A" gets two more, "A" with
  // one CR gets one, and with two CRs none.
  const bool endsTwice = size >= 2 && last == kCR && beforeLast == kCR;
  if (!endsTwice) {
    if (size == 0 || last != kCR) cr(report);
    cr(report);
  }
}

// Byte k from the end (k = 1 is the last) of the lines joined by CR; k is
// at most their joined size.
char joinedByteFromEnd(const bas_LineStore& lines, std::size_t k) {
  // For the lines "AB" and "C", k = 1 gives "C", k = 2 the CR between them, and k = 3 is reduced
  // to 1 on reaching the first line and gives "B".
  for (std::size_t i = lines.size(); i-- > 0;) {
    const std::string_view l = lines.view(i);
    if (k <= l.size()) return l[l.size() - k];
    k -= l.size();
    if (k == 1) return kCR;  // the separator before line i
    k -= 1;
  }
  return 0;
}

}  // namespace

void bas_ReportUnoptimized(Text& report, const Text& unoptimized) {
  const std::string& u = unoptimized.Elements;
  const std::size_t n = u.size();
  unoptimizedSection(report, n, n > 0 ? u.front() : 0, n > 1 ? u[n - 2] : 0, n > 0 ? u.back() : 0,
                     [&] { add(report, unoptimized); });
}

namespace {

// The bytes converted as the document's printout and the .asm file read
// them (each code the character the screen shows at it, an escape its
// character), appended. No escape reaches over a line end, so lines
// convert alone as they would together.
void appendConverted(std::string& to, std::string_view bytes) {
  if (isplainascii(bytes)) to.append(bytes);
  else appendtextfilestring(to, bytes);
}

}  // namespace

void bas_ReportToPrinter(Text& report, std::string& printed) {
  // Conversion is done piece by piece, so the report should be handed over at a line end, where no
  // escape can be split.
  appendConverted(printed, report.Elements);
  report.Elements.clear();
}

void bas_PrintUnoptimized(Text& report, std::string& printed, const bas_LineStore& unoptimized) {
  const std::size_t n = unoptimized.joinedSize();
  char front = 0;
  // If the first line is empty but the joined size is not 0, the joined text begins with the
  // separator, hence CR.
  if (n > 0) front = unoptimized.view(0).empty() ? kCR : unoptimized.view(0).front();
  unoptimizedSection(report, n, front, n > 1 ? joinedByteFromEnd(unoptimized, 2) : 0,
                     n > 0 ? joinedByteFromEnd(unoptimized, 1) : 0, [&] {
                       // The earlier sections and the title must reach printed before the lines
                       // do, or the lines would stand ahead of their own title.
                       bas_ReportToPrinter(report, printed);
                       // Generated lines are nearly always plain: joined at
                       // once, and converted line by line only when not.
                       const std::size_t start = printed.size();
                       unoptimized.appendJoined(printed, kCR);
                       // Leaves only the callback; unoptimizedSection still adds the ending
                       // afterwards.
                       if (isplainascii(std::string_view(printed).substr(start))) return;
                       // Takes back just the lines appended raw; what was in printed before start
                       // stays.
                       printed.resize(start);
                       for (std::size_t i = 0; i < unoptimized.size(); ++i) {
                         if (i != 0) printed.push_back(kCR);
                         appendConverted(printed, unoptimized.view(i));
                       }
                     });
}

void bas_ReportUnoptimized(Text& report, const bas_LineStore& unoptimized) {
  const std::size_t n = unoptimized.joinedSize();
  char front = 0;
  if (n > 0) front = unoptimized.view(0).empty() ? kCR : unoptimized.view(0).front();
  // The edge bytes are taken from the line store, so this gives the same bytes as the Text
  // overload would for the joined lines.
  unoptimizedSection(report, n, front, n > 1 ? joinedByteFromEnd(unoptimized, 2) : 0,
                     n > 0 ? joinedByteFromEnd(unoptimized, 1) : 0,
                     [&] { unoptimized.appendJoined(report.Elements, kCR); });
}

}  // namespace tav
