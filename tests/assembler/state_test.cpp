// Pelzar's resets, checked over their state lists: the word processor
// assembles many times in one process, so a global a reset missed would
// carry one run's value into the next.
#include <gtest/gtest.h>

#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "tests/modulestate_check.h"

namespace tav {

// Equality operators and tav_perturb overloads give the assembler's record types a way to be
// compared and altered, and the tests then pass state lists to TAV_EXPECT_RESET_COMPLETE, each
// with the reset that has to restore it. The last test works on asm_OptList by hand: the option
// must survive asm_ResetRun and return to 1 with asm_ResetDefaults.
bool operator==(const asm_SourceLine& a, const asm_SourceLine& b) { return a.Start == b.Start; }
bool operator==(const asm_SourceStretch& a, const asm_SourceStretch& b) { return a.Next == b.Next && a.End == b.End; }
bool operator==(const asm_SourceFile& a, const asm_SourceFile& b) {
  return a.Path == b.Path && a.Parent == b.Parent && a.Depth == b.Depth;
}
bool operator==(const asm_Symbol& a, const asm_Symbol& b) { return a.Name == b.Name && a.Value == b.Value; }
bool operator==(const asm_Unresolved& a, const asm_Unresolved& b) {
  return a.Expression == b.Expression && a.ListingLine == b.ListingLine && a.ReservedSize == b.ReservedSize &&
         a.PCRelative == b.PCRelative && a.OperandAddress == b.OperandAddress && a.ImmediateSize == b.ImmediateSize &&
         a.Kind == b.Kind;
}
// Sizes are compared first, so the loop can index both slot tables with one i. Position counts:
// the same entries in different slots are unequal.
bool operator==(const asm_NameIndex& a, const asm_NameIndex& b) {
  if (a.Count != b.Count || a.Entries != b.Entries || a.Slots.size() != b.Slots.size()) return false;
  for (std::size_t i = 0; i < a.Slots.size(); ++i)
    if (a.Slots[i].Hash != b.Slots[i].Hash || a.Slots[i].Entry != b.Slots[i].Entry) return false;
  return true;
}
void tav_perturb(asm_ListingStore& listing) { listing.push_back("x"); }
// Changes the slot table and the count, both of which the comparison above looks at.
void tav_perturb(asm_NameIndex& index) {
  index.Slots.push_back({1, 0});
  index.Count += 1;
}

namespace {

TEST(AsmStateTest, ResetDefaultsRestoresEveryOptionAndKeepsTheIncludeFolders) {
  TAV_EXPECT_RESET_COMPLETE(ASM_STATE, asm_ResetDefaults());
}

TEST(AsmStateTest, ResetRunRestoresEveryGlobalOfARun) {
  TAV_EXPECT_RESET_COMPLETE(ASM_RUN_STATE, asm_ResetRun(Text("ORG $1000\r NOP\r"), "", 80));
  // The symbol list is checked under both calls, since each must clear it alone.
  TAV_EXPECT_RESET_COMPLETE(ASM_SYMBOL_STATE, asm_ResetRun(Text("ORG $1000\r"), "", 80));
  TAV_EXPECT_RESET_COMPLETE(ASM_SYMBOL_STATE, asm_ClearSymbols());
}

TEST(AsmStateTest, ResetRunLeavesTheOptionsOfTheRunBefore) {
  asm_ResetDefaults();
  // Zero is not the default, so a run reset that restored options would show here.
  asm_OptList = 0;
  asm_ResetRun(Text("NOP\r"), "", 80);
  EXPECT_EQ(asm_OptList, 0);
  EXPECT_EQ(asm_ListingWidth, 80);
  asm_ResetDefaults();
  EXPECT_EQ(asm_OptList, 1);
}

}  // namespace
}  // namespace tav
