// Pelzar's report: listing, symbols and statistics as further elements of
// asm_ListingLines, then the whole text — source, listing, symbols,
// statistics, object data — each section under a title centred in a line of
// "-" as wide as the report, as the option bytes ask for them.
//
// Contract
// - Listing elements wider than the report are cut to its width; an element
//   of several lines keeps its further lines and gets "..." on a cut first line.
// - Symbols stand as many to a line as 45 columns fit in the width (at least
//   one), values in 6 hex digits on the 65 family, 10 otherwise.
// - The statistics lines also come back apart, each ended by CR.
// - Making the report, for the printer or as text, leaves asm_ListingLines
//   as it is.
//
//   asm_ReportListing();  asm_ReportSymbols();
//   Text stats = asm_ReportStatistics(path, startms);
//   Text report = asm_ReportText(source, objectText);
//   p_AppendPrinter(asm_ReportString(source, objectText));   // the same, for the printer
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/text.h"

namespace tav {

// The title line: title centred in asm_ListingWidth dashes.
Text asm_TitleLine(const Text& title);
// Puts the listing's title in front and cuts wide elements, or empties the
// listing when asm_OptList is clear.
void asm_ReportListing();
// Appends the symbol section when asked for and there are symbols.
void asm_ReportSymbols();
// Appends the statistics section when asked for; its lines, each with a CR.
Text asm_ReportStatistics(const std::string& sourcePath, int64_t durationMs);
// Source section (when asked for), the listing elements, the object data
// (when asked for and the run had no errors).
Text asm_ReportText(std::string_view source, const Text& objectText);
// textfilestring(asm_ReportText(...)), the printer's form, put together in
// that form without the report's bytes first, the listing's elements
// expanded straight into it.
std::string asm_ReportString(std::string_view source, const Text& objectText);

}  // namespace tav
