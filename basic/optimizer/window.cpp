// The optimizer's window of ten compact lines and its writer.
//
// Lines enter at slot 10 and leave through slot 1, laid out into
// bas_OutputLines; the listing twin carries, slot by slot, the source line a
// code line came from, so that each source line is listed once, just before
// its first surviving code line. Deleting a slot pulls the older lines
// towards the newest end, so the rules can count on the slots below a
// deleted one keeping their numbers.
//
//   bas_OptimizerInputLine = Text("JSRPUSH.INTEGER");
//   bas_OptimizerAddLine();   // runs the block pass until nothing fires
#include <utility>

#include "basic/emit.h"
#include "basic/optimizer/optimizer.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"

namespace tav {

namespace {

// Passes the block pass may make for one added line. Every rule shortens or
// settles the window, so real code needs a handful; the cap only keeps a
// pair of rules that undo each other from holding the compiler forever.
constexpr int kMaxPassesPerLine = 1000;

bool validSlot(int64_t n) { return n >= 1 && n <= 10; }

}  // namespace

void bas_OptimizerAddLine() {
  bas_OptimizerWriteLine();
  // The line written out leaves its room to the arriving one, which is
  // copied into it: most lines fit the room of an earlier one.
  Text room = std::move(bas_OptimizerWindow[1]);
  for (std::size_t k = 1; k <= 9; ++k) {
    bas_OptimizerWindow[k] = std::move(bas_OptimizerWindow[k + 1]);
    bas_OptimizerListingWindow[k] = std::move(bas_OptimizerListingWindow[k + 1]);
  }
  bas_OptimizerWindow[10] = std::move(room);
  bas_OptimizerWindow[10].Elements.assign(bas_OptimizerInputLine.Elements);
  bas_OptimizerListingWindow[10] = bas_OptBasLines == 1 ? bas_OptimizerInputListing : bas_ListingLine();

  bas_OptimizerChanged = 0;
  int passes = 0;
  do {
    if (passes == kMaxPassesPerLine) {
      printparts("Optimierung: 136 Internal Optimizer Error bei ", bas_OptimizerWindow[10].Elements);
      bas_OptimizerChanged = 0;
      break;
    }
    if (bas_OptimizerHeld) bas_OptimizerOptimizeHeldBlock();
    else bas_OptimizerOptimizeBlock();
    passes += 1;
  } while (bas_OptimizerChanged == 1);
}

void bas_OptimizerFlush() {
  for (int i = 0; i < 10; ++i) {
    bas_OptimizerInputLine.Elements.clear();
    bas_OptimizerAddLine();
  }
}

void bas_OptimizerAddInlineLine(std::string_view laidOut) {
  // The rules take the compiler's habits for granted (nobody reads A, Y or
  // R0 after its store or compare); the person's assembler need not keep
  // them. So it never enters the window, the window before it goes out
  // with only the rewrites that keep every register and flag (the driver
  // held the lines that meet it), and the lines after it start an empty one.
  bas_OptimizerHeld = true;
  bas_OptimizerFlush();
  bas_OptimizerHeld = false;
  // Its listing line, when due: slot 1 now holds an empty line with it.
  bas_OptimizerWriteLine();
  bas_OutputLines.append(laidOut);
}

void bas_OptimizerDeleteLine(int64_t n) {
  if (!validSlot(n)) return;
  // Each slot's line moves one up; slot 0, which the rules leave empty,
  // is copied into slot 1 and stays as it was.
  for (auto k = static_cast<std::size_t>(n); k >= 2; --k) {
    bas_OptimizerWindow[k] = std::move(bas_OptimizerWindow[k - 1]);
    if (bas_OptBasLines == 1) bas_OptimizerListingWindow[k] = std::move(bas_OptimizerListingWindow[k - 1]);
  }
  bas_OptimizerWindow[1] = bas_OptimizerWindow[0];
  if (bas_OptBasLines == 1) bas_OptimizerListingWindow[1] = bas_OptimizerListingWindow[0];
}

void bas_OptimizerDeleteLines(int64_t first, int64_t last) {
  if (!validSlot(first) || !validSlot(last) || first > last) return;
  // As many single deletions from `first` to `last`, in one move: the older
  // lines go down by the count, and the count of slots at the top become
  // what slot 0 holds.
  const auto count = static_cast<std::size_t>(last - first + 1);
  const bool listing = bas_OptBasLines == 1;
  for (auto k = static_cast<std::size_t>(last); k > count; --k) {
    bas_OptimizerWindow[k] = std::move(bas_OptimizerWindow[k - count]);
    if (listing) bas_OptimizerListingWindow[k] = std::move(bas_OptimizerListingWindow[k - count]);
  }
  for (std::size_t k = 1; k <= count; ++k) {
    bas_OptimizerWindow[k] = bas_OptimizerWindow[0];
    if (listing) bas_OptimizerListingWindow[k] = bas_OptimizerListingWindow[0];
  }
}

void bas_OptimizerWriteLine() {
  if (bas_OptBasLines == 1) {
    const bas_ListingLine& listing = bas_OptimizerListingWindow[1];
    if (!listing.empty() && !(listing == bas_OptimizerLastBasLine)) {
      bas_OptimizerLastBasLine = listing;
      bas_OutputLines.push_back(bas_LayoutListingLine(listing.text()));
    }
  }
  const Text& line = bas_OptimizerWindow[1];
  if (line.empty()) return;
  if (line.Elements.starts_with(voc::BAS))
    bas_OutputLines.push_back(bas_LayoutListingLine(line));
  else
    bas_AppendLaidOut(bas_OutputLines, line.Elements);
}

}  // namespace tav
