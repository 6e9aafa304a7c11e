// Corvanic's compilation report: the source, the listing with the error
// lines, the symbol tables, the DATA lines, the string constants, the
// statistics and the generated text before optimization, as one Text with CR
// line ends (bytes 0-255; "ä" is 228).
//
// Contract
// - Each section appends to the report it is given and starts with its
//   title centred in bas_ReportWidth with "-" (sub-headings with "."). The
//   driver decides which sections are built and in which order.
// - bas_ReportSource also drops the empty lines at the end of the compiler's
//   copy of the source, so the listing ends with its last real line.
//
//   Text report;
//   bas_ReportListing(report);
//   bas_ReportStatistics(report, bas_StatisticsBlock());
#pragma once

#include <string>

#include "basic/linestore.h"
#include "tools/text.h"

namespace tav {

void bas_ReportSource(Text& report, const Text& source);
void bas_ReportListing(Text& report);
void bas_ReportSymbols(Text& report);
void bas_ReportStringConstants(Text& report);
void bas_ReportStatistics(Text& report, const Text& block);
void bas_ReportUnoptimized(Text& report, const Text& unoptimized);
// The same section for the lines joined by CR, without joining them first.
void bas_ReportUnoptimized(Text& report, const bas_LineStore& unoptimized);

// For the printer, whose text is UTF-8: the report so far converted
// (texttostring) and appended to `printed`, the report left empty. Sections
// go over one at a time, so that the report is never held twice.
void bas_ReportToPrinter(Text& report, std::string& printed);
// The section of the lines before optimization straight into `printed`,
// line by line converted, behind the report so far; what the section adds
// after its lines stays in the report.
void bas_PrintUnoptimized(Text& report, std::string& printed, const bas_LineStore& unoptimized);

// The statistics lines: folder, file, errors, duration and the three sizes.
Text bas_StatisticsBlock();

// One procedure as the symbol section lists it:
// "FUNCTION  F(VAR INTEGER; STRING) : LONGINT; FORWARD".
Text bas_ProcedureLine(int64_t index);

}  // namespace tav
