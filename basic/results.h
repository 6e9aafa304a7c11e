// A FUNCTION's result: the function returns the value of the last RESULT it
// ran, and 0, FALSE or the empty text of its type where it ran none.
//
// RESULT leaves its value in the accumulator, which every later statement
// overwrites. So a function's lines are held from its BEGIN to its END and
// then settled by what they do: a return that every path reaches straight
// from a RESULT (only jumps and the compiler's own labels between, so
// ELSE, ENDIF, ENDCASE, EXITFUNCTION or END, and no GOSUB to a label the
// person wrote in the body, whose RETURN may be any of them; the
// function's own recursive call is none) keeps its code as it is; where
// any other path reaches a return, the function gets a place for its result
// (in its frame, one per call; without a frame one static place, which its
// recursive calls share), each RESULT that can reach such a return stores
// into it, the return reads it, and where a path can reach the return
// without any RESULT the place is cleared at the entry (a 65VU24 frame is
// cleared as it is made). A function whose body sets the accumulator
// another way (INLINE, POP, a CALL of machine code) keeps its code as it is.
//
// Contract
// - bas_BeginResults at a FUNCTION's BEGIN, before its lines go out;
//   bas_EndResults at its END; bas_SettleResults after every source line,
//   once its lines went out: after the END's line it settles the body.
// - bas_MarkResult after a RESULT's value went into the accumulator, inside
//   a function body only: it emits a marker line that bas_SettleResults
//   takes out again. The body's INLINE lines are those the output notes in
//   bas_InlineLines; settling keeps that list pointing at them.
//
//   bas_BeginResults(frameBytes);   // in the FUNCTION's BEGIN
//   ...                             // RESULT: bas_MarkResult()
//   bas_EndResults();               // in its END
//   bas_SettleResults();            // the driver, after each line
#pragma once

#include <cstdint>

namespace tav {

// Inside the body of a FUNCTION being compiled.
bool bas_InFunctionBody();
void bas_MarkResult();
// frameBytes: the bytes of the frame the BEGIN made, -1 without a frame.
void bas_BeginResults(int64_t frameBytes);
void bas_EndResults();
void bas_SettleResults();

}  // namespace tav
