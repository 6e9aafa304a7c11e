// Corvanic's driver; see driver.h.
#include "basic/driver.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "basic/emit.h"
#include "basic/linecompiler.h"
#include "basic/optimizer/optimizer.h"
#include "basic/report.h"
#include "basic/results.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/vocabulary.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/hostmemory.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

constexpr char kCR = '\r';

// The names the program's own lines define around the runtime.
constexpr std::string_view kEndOfData = "ENDOFDATA";
constexpr std::string_view kStartRuntime = "STARTRUNTIME";
constexpr std::string_view kEndOfVar = "ENDOFVAR";
constexpr std::string_view kEndOfArray = "ENDOFARRAY";
constexpr std::string_view kProdosBuffer = "IOBUFPRODOS";

std::string label(std::string_view name) { return std::string("LBL  ").append(name); }
std::string equate(std::string_view name, std::string_view value) {
  return std::string("EQU  ").append(name).append(",").append(value);
}

struct TargetTexts {
  std::string_view org;
  bool prodosBuffer;  // the 65C02's file buffer is named in the header
  std::string_view symbols;
  std::string_view runtimeHeader;
  std::string_view runtime;
  // The lowest address a program header's ORG takes: the 68QZ64's symbol
  // file ends with the runtime's first instruction (JSR RT.START at $10000,
  // six bytes), which an ORG cannot go back over. The 65 targets' symbol
  // files hold no code, so their first ORG moves the start itself: -1.
  int64_t lowestStart;
};

TargetTexts targetTexts() {
  if (bas_Target == bas_Target68QZ64)
    return {"ORG  $10000", false, "INS  Runtime68QZ64.sym.asm", "USESRuntime68QZ64.hdr.bas", "INS  Runtime68QZ64.asm",
            0x10006};
  if (bas_Target == bas_Target65VU24)
    return {"ORG  $1000", false, "INS  Runtime65VU24.sym.asm", "USESRuntime65VU24.hdr.bas", "INS  Runtime65VU24.asm",
            -1};
  return {"ORG  $1000", true, "INS  Runtime65c02.sym.asm", "USESRuntime65c02.hdr.bas", "INS  Runtime65c02.asm", -1};
}

void out(std::string_view a, std::string_view b = {}, std::string_view c = {}) { bas_OutputLines.append(a, b, c); }

void writeHeader(const TargetTexts& t, const std::string& outputName) {
  const std::string& col = bas_LabelColumn.Elements;
  out(";        ", outputName, "\r");
  out(col, t.org);
  if (t.prodosBuffer) out(col, equate(kProdosBuffer, "$BF00"));
  out(col, t.symbols, "\r");
}

void writeTail(const TargetTexts& t) {
  const std::string& col = bas_LabelColumn.Elements;
  // Procedures that came first were jumped over to a main program that has
  // no code of its own: it is the end.
  if (bas_LeadingJump == 1) out(col, label(voc::PROGRAM));
  if (bas_ProgramKind == 1 && bas_Target == bas_Target65VU24) out(col, voc::JSREXITTOSHELL);  // see the COMMAND's END
  out(col, bas_ProgramKind == 1 ? voc::JMPhex1000 : voc::JMPEXITTOSHELL);
  if (bas_DataMem != 1) {
    out("\r", col, label(voc::DATA));
    for (const Text& d : bas_DataLines) out(col, d.Elements);
  }
  out(col, label(kEndOfData), "\r");
  out(col, label(kStartRuntime));
  out(col, t.runtime);
  out("");
  if (bas_VarMemory == -1) out(col, label(voc::VAR));
  out(col, equate(kEndOfVar, std::string(voc::VARplusHex).append(hextext(bas_VarOffset).Elements)));
  if (bas_Target == bas_Target68QZ64) {
    if (bas_ArrayMemory == -1) out(col, equate(voc::ARRAY, kEndOfVar));
    out(col, equate(kEndOfArray, std::string(voc::ARRAY).append("+").append(std::to_string(bas_ArrayOffset))));
  }
}

// Free heap memory, whole pages of it, goes back to the system.
void giveBackFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The source's lines as splitlines gives them (CR or LF ends a line; one at
// the very end adds none), last first, in a list of the exact size.
bas_TextList linesLastFirst(const Text& source) {
  const std::string& b = source.Elements;
  const auto ends = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t count = 0;
  for (const char c : b) count += ends(c) ? 1 : 0;
  if (!b.empty() && !ends(b.back())) ++count;
  bas_TextList lines(count);
  std::size_t start = 0;
  for (std::size_t k = count; k-- > 0;) {
    std::size_t end = start;
    while (end < b.size() && !ends(b[end])) ++end;
    lines[k].Elements.assign(b, start, end - start);
    start = end + 1;
  }
  return lines;
}

// One source line of the loop: normalised, compiled, passed on when it had
// no error, and taken out of the listing when it is empty or listed off.
void compileSourceLine() {
  bas_TextList& done = bas_SourceLines.Done;
  bas_TextList& pending = bas_SourceLines.Pending;
  done.push_back(std::move(pending.back()));
  pending.pop_back();
  const std::size_t owner = bas_UsesChain.size();
  if (owner == 0) bas_LineUnit.clear();
  else if (bas_LineUnit != bas_UsesChain[owner - 1].Path) bas_LineUnit = bas_UsesChain[owner - 1].Path;

  bas_SourceLine = trimtext(done.back());
  bas_NormalLine = bas_NormalizeLine(bas_SourceLine);
  done.back() = bas_SourceLine;
  if (bas_NormalLine.empty()) {
    done.pop_back();
  } else {
    bas_LineErrorCount = 0;
    bas_ArgDepth = 0;
    const int64_t listLevel = bas_ListLevel;
    bas_CompileLine(bas_NormalLine);
    if (bas_LineErrorCount == 0) bas_EndStatement();
    bas_SettleResults();
    if (listLevel < 128 || bas_ListLevel < 128) done.pop_back();
  }
  // The line belonged to the innermost library open when it was taken.
  if (owner > 0) bas_UsesChain[owner - 1].Remaining -= 1;
  while (!bas_UsesChain.empty() && bas_UsesChain.back().Remaining <= 0) bas_UsesChain.pop_back();
}

// Which compact lines the feed hands to the window as lines of their own:
// the listing lines of BEGIN and the routines' headers, and every code
// line but empty ones and comments.
bool fedListing(const std::string& line) {
  return line == "BASBEGIN" || line.starts_with("BASPROCEDURE") || line.starts_with("BASFUNCTION");
}
bool emptyOrComment(const std::string& line) { return line.empty() || line.front() == '\'' || line.front() == ';'; }
bool fedToWindow(const std::string& line) {
  return line.starts_with(voc::BAS) ? fedListing(line) : !emptyOrComment(line);
}

// The first of the lines before the INLINE line at `inlineAt` whose
// registers it may read, the line at `from` or a later one: of the last
// ten that are fed (the window it meets, optimizer.h), those after the
// last jump or return, which no register value crosses, unless a label
// between may be reached past it (a routine's entry is reached by calls).
std::size_t windowBefore(const bas_LineStore& lines, uint64_t inlineAt, std::size_t from) {
  std::string line;
  std::size_t at = static_cast<std::size_t>(inlineAt);
  bool reached = false;
  for (int fed = 0; fed < 10 && at > from;) {
    bas_CompactLaidOut(line, lines.view(at - 1));
    if (!reached && (line.starts_with(voc::JMP) || line.starts_with("BRA") || line == voc::RTS)) break;
    if (line.starts_with(voc::LBL)) {
      std::string name = line.substr(voc::LBL.size());
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      reached = reached || !bas_ProcIndexByAssemblerName.contains(name);
    }
    --at;
    if (fedToWindow(line)) ++fed;
  }
  return at;
}

// The optimizer feed: every generated line back to its compact form. The
// lines as they were come back for the report.
bas_LineStore optimizerPass() {
  bas_LineStore lines = std::move(bas_OutputLines);
  lines.releaseLookup();
  bas_OptimizerReset();
  std::string line;
  // The person's own assembler goes out as written (optimizer.h). Most
  // programs have no INLINE line: one comparison a line finds the next.
  const std::vector<uint64_t>& inlineLines = bas_InlineLines;
  std::size_t inlineCount = 0;
  uint64_t nextInline = inlineLines.empty() ? UINT64_MAX : inlineLines[0];
  std::size_t holdFrom = inlineLines.empty() ? SIZE_MAX : windowBefore(lines, nextInline, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == holdFrom) {
      // The lines before the held ones are optimized as a program of
      // their own: no rule joins them to a line the INLINE line may read.
      bas_OptimizerFlush();
      bas_OptimizerHeld = true;
    }
    if (i == nextInline) {
      inlineCount += 1;
      nextInline = inlineCount < inlineLines.size() ? inlineLines[inlineCount] : UINT64_MAX;
      bas_OptimizerAddInlineLine(lines.view(i));
      holdFrom = nextInline == UINT64_MAX ? SIZE_MAX : windowBefore(lines, nextInline, i + 1);
      continue;
    }
    bas_CompactLaidOut(line, lines.view(i));
    if (line.starts_with(voc::BAS)) {
      if (fedListing(line)) {
        bas_OptimizerInputListing = bas_ListingLine();
        bas_OptimizerInputLine.Elements = line;
        bas_OptimizerAddLine();
      } else if (line == bas_OptimizerInputListing.text().Elements) {
        // The same line again is another statement: listed again.
        line.push_back(' ');
        bas_OptimizerInputListing = Text(line);
      } else {
        bas_OptimizerInputListing = Text(line);
      }
      bas_OptimizerInputLine.Elements.clear();
      continue;
    }
    if (emptyOrComment(line)) continue;
    bas_OptimizerInputLine.Elements = line;
    bas_OptimizerAddLine();
  }
  bas_OptimizerHeld = false;
  bas_OptimizerFlush();
  // The optimized lines are all out: their lookup goes before the report
  // and the joined text are built. The INLINE lines' places were those of
  // the lines before.
  bas_OutputLines.releaseLookup();
  std::vector<uint64_t>().swap(bas_InlineLines);
  return lines;
}

}  // namespace

int64_t bas_LowestProgramStart() { return targetTexts().lowestStart; }

std::vector<std::string_view> bas_GeneratedNames() {
  std::vector<std::string_view> names = {voc::PROGRAM, voc::DATA, kEndOfData, kStartRuntime, voc::VAR, kEndOfVar};
  if (bas_Target == bas_Target68QZ64) names.insert(names.end(), {voc::ARRAY, kEndOfArray});
  if (bas_Target != bas_Target68QZ64 && bas_Target != bas_Target65VU24) names.push_back(kProdosBuffer);
  return names;
}

std::string bas_OutputFileName(const std::string& name) {
  const std::size_t n = name.size();
  const std::string last = n <= 4 ? name : name.substr(n - 4);
  if (uppertext(Text(last)) == Text(".BAS")) return name.substr(0, n - last.size()) + ".asm";
  return name + ".asm";
}

bas_CompileResult bas_Compile(const Text& source, const std::string& path, int64_t width) {
  bas_Reset();
  bas_ReportWidth = width;
  bas_SourceFileName = pathtofilename(path);
  bas_SourceFolder = pathtofolderpath(path);
  const std::string outputName = bas_OutputFileName(bas_SourceFileName);
  Text report;
  bas_StartTime = absolutemilliseconds();
  bas_FrameKind = 0;
  bas_LocalTable.clear();
  bas_LocalSize = 0;
  bas_NextRegister = bas_Target == bas_Target68QZ64 ? 3 : 0;
  bas_StatData = source.size();
  bas_SourceLines.Pending = linesLastFirst(source);
  bas_PrescanLabels(bas_SourceLines.Pending);
  // Every line is taken in turn; the list of taken ones, grown by doubling,
  // would leave its earlier copies behind as free heap beside the output.
  bas_SourceLines.Done.reserve(bas_SourceLines.Pending.size() + 1);

  const TargetTexts texts = targetTexts();
  writeHeader(texts, outputName);
  // The 65VU24's stacks leave the ROM's page 1 before anything else runs,
  // the checks on or off: there a return address pushed first would be
  // overwritten by the 129th.
  bas_StartPending = bas_Target == bas_Target65VU24 ? 1 : 0;

  // The runtime header, compiled before the document's first line; its
  // listing line is "BAS  " alone.
  if (bas_Target != 0) {
    bas_ArgDepth = 0;
    bas_SourceLine = Text();
    bas_NormalLine = Text(texts.runtimeHeader);
    bas_CompileLine(bas_NormalLine);
  }
  while (!bas_SourceLines.Pending.empty()) compileSourceLine();
  bas_CompileSourceEnd();
  // Every line is taken: the room of the list of lines to come goes before
  // the output is joined.
  bas_TextList().swap(bas_SourceLines.Pending);
  // The listing's own lines (a procedure's locals) may have grown the list
  // of taken lines past its room, doubling it, and empty lines leave room
  // unused: the huge pages at its end would stay mostly empty beside the
  // report, so the list is cut to its size.
  bas_TextList& done = bas_SourceLines.Done;
  if ((done.capacity() - done.size()) * sizeof(Text) >= bas_LargeBytes) done.shrink_to_fit();

  writeTail(texts);
  bas_StatDuration = absolutemilliseconds() - bas_StartTime;

  // With the printer on, the report goes over section by section, converted
  // to the printer's text; the printer is read only at the end, so that
  // nothing written to it meanwhile is lost.
  const bool toPrinter = bas_OptPrinter == 1;
  std::string printed;
  const auto section = [&] {
    if (toPrinter) bas_ReportToPrinter(report, printed);
  };
  {
    // The source, the listing and the symbols are the report: room for
    // them at once, so that it does not grow by copies of itself. Room not
    // written to costs nothing.
    std::size_t room = 65536;
    if (bas_OptSource == 1) room += source.size();
    if (bas_OptList == 1)
      for (const Text& line : bas_SourceLines.Done) room += line.size() + 1;
    if (bas_OptSymbols == 1) {
      room += 256 * (bas_GlobalTable.size() + bas_ProcTable.size());
      for (const Text& line : bas_DataLines) room += line.size() + 1;
    }
    if (bas_OptOptimize == 2 && bas_ErrorCount == 0) {
      // The pooled string constants, a row each at most, and the lines as
      // they were before the optimizer.
      if (bas_OptSymbols != 0) room += 128 * static_cast<std::size_t>(std::max<int64_t>(bas_StringCount, 0));
      if (bas_OptUnoptimized != 0) room += bas_OutputLines.joinedSize() + 2;
    }
    std::string& whole = toPrinter ? printed : report.Elements;
    whole.reserve(room);
    preferlargepages(whole.data(), room);
  }
  if (bas_OptSource == 1) {
    bas_ReportSource(report, source);
    section();
  }
  if (bas_OptList == 1) {
    bas_ReportListing(report);
    section();
  }
  if (bas_OptSymbols == 1) {
    bas_ReportSymbols(report);
    section();
  }
  bas_CompileResult result;
  result.Statistics = bas_StatisticsBlock();
  if (bas_OptOptimize == 2 && bas_ErrorCount == 0) {
    const bas_LineStore unoptimized = optimizerPass();
    if (bas_OptSymbols != 0) bas_ReportStringConstants(report);
    if (bas_OptStatistic == 1) bas_ReportStatistics(report, result.Statistics);
    if (bas_OptUnoptimized != 0) {
      if (toPrinter) bas_PrintUnoptimized(report, printed, unoptimized);
      else bas_ReportUnoptimized(report, unoptimized);
    }
  } else if (bas_OptStatistic == 1) {
    bas_ReportStatistics(report, result.Statistics);
  }

  // No more lines come: the room of the lookup and whatever else the
  // compilation freed goes back to the system before the largest blocks,
  // the printer's text and the joined one, are taken; left in the heap it
  // would stay resident beside them.
  bas_OutputLines.releaseLookup();
  giveBackFreeMemory();
  // The report reaches the printer before the joined text is made, so
  // that the two are never held together with the printer's copy.
  if (toPrinter) {
    section();
    std::string().swap(report.Elements);  // its room goes back now
    p_AppendPrinter(std::move(printed));
    std::string().swap(printed);
  }
  if (bas_ErrorCount == 0) {
    giveBackFreeMemory();
    result.Assembly = bas_OutputLines.joined(kCR);
    if (bas_OptAssemblySave == 1) {
      const std::string target = bas_SourceFolder + outputName;
      // Plain text is written as it stands, without a copy of it.
      const int64_t written = isplainasciitext(result.Assembly)
                                  ? setstringtofile(target, result.Assembly.Elements)
                                  : setstringtofile(target, textfilestring(result.Assembly));
      if (written != 0) {
        // An older file of that name must not pass for this compilation's.
        bas_AssemblySaveFailed = true;
        printstring("bas_Compile: Pelzar file not written: " + target);
        Text notSaved("*** Pelzar-Datei nicht gesichert: ");
        notSaved.Elements.append(filestringtext(target, true).Elements);
        notSaved.Elements.push_back(kCR);
        if (toPrinter) p_AppendPrinter(textfilestring(notSaved));
        else report.Elements.append(notSaved.Elements);
      }
    }
  }
  result.Report = std::move(report);
  return result;
}

}  // namespace tav
