// The labels Corvanic numbers for itself: each family's word and how many
// numbers follow it, written once here for the code generator that makes
// them, for the label check that keeps a program's own labels out of them,
// and for the optimizer rules that recognise them.
//
// Contract
// - A family's label is its head followed by its numbers, "." between two
//   numbers (CASE.TRUE.1.2); the head ends in "." except WHILE.DO, which
//   writes its number straight on (WHILE.DO3).
// - bas_Label writes one; bas_IsLabel tells whether a text is exactly one
//   of a family, numbers in decimal digits and nothing behind them, so a
//   label the program wrote (STR.X, STR.END, STR.ENDX) is none: a program
//   may not define a label of a family's shape (bas_GeneratedLabelShape).
// - bas_LabelNumber is the first number of such a label, -1 for another
//   text.
//
//   bas_Label(lbl::StrEnd, 4);                  // "STR.END.4"
//   bas_IsLabel("STR.END.4", lbl::StrEnd);      // true; "STR.ENDX" false
//   bas_LabelNumber("CASE.TRUE.1.2", lbl::CaseTrue);   // 1
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

struct bas_LabelFamily {
  std::string_view Head;
  int Numbers;  // how many numbers follow the head
};

namespace lbl {
inline constexpr bas_LabelFamily Line{"LINE.", 1};  // a line's number as written
inline constexpr bas_LabelFamily For{"FOR.", 1};
inline constexpr bas_LabelFamily ForStay{"FOR.STAY.", 1};
inline constexpr bas_LabelFamily Next{"NEXT.", 1};
inline constexpr bas_LabelFamily While{"WHILE.", 1};
inline constexpr bas_LabelFamily WhileDo{"WHILE.DO", 1};
inline constexpr bas_LabelFamily EndWhile{"ENDWHILE.", 1};
inline constexpr bas_LabelFamily Repeat{"REPEAT.", 1};
inline constexpr bas_LabelFamily Until{"UNTIL.", 1};
inline constexpr bas_LabelFamily Then{"THEN.", 1};
inline constexpr bas_LabelFamily Else{"ELSE.", 1};
inline constexpr bas_LabelFamily EndIf{"ENDIF.", 1};
inline constexpr bas_LabelFamily Case{"CASE.", 2};
inline constexpr bas_LabelFamily CaseTrue{"CASE.TRUE.", 2};
inline constexpr bas_LabelFamily EndCase{"ENDCASE.", 1};
inline constexpr bas_LabelFamily Str{"STR.", 1};
inline constexpr bas_LabelFamily StrEnd{"STR.END.", 1};
inline constexpr bas_LabelFamily Opt{"OPT.", 1};  // the optimizer's

inline constexpr std::array<bas_LabelFamily, 18> All = {Line,  For,  ForStay, Next, While,    WhileDo,
                                                        EndWhile, Repeat, Until, Then, Else,   EndIf,
                                                        Case,  CaseTrue, EndCase, Str, StrEnd, Opt};
}  // namespace lbl

std::string bas_Label(const bas_LabelFamily& family, int64_t n);
std::string bas_Label(const bas_LabelFamily& family, int64_t n, int64_t i);
bool bas_IsLabel(std::string_view text, const bas_LabelFamily& family);
int64_t bas_LabelNumber(std::string_view text, const bas_LabelFamily& family);

}  // namespace tav
