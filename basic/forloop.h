// Corvanic's FOR loops: the head (start assignment, loop label, and the
// tests and step kept as source text for the loop's end) and NEXT/ENDFOR,
// which compile those texts so the limit and step are evaluated anew on
// every pass, the step once.
//
// Contract
// - The head FORI=1TO10 keeps I=I+1, the end test I>=10 (byte $BB) and no
//   limit test; DOWNTO and negative steps test downwards, DOWNTO with a
//   STEP written without sign counts down by it.
// - A loop ends however its step meets the limit: a step other than +1 and
//   -1 also leaves when it would wrap past 0 or wrapped past the type's
//   largest value (FOR B=0 TO 255 STEP 2 of a BYTE ends after 254).
// - A step that is no number is evaluated once per pass, into a hidden
//   global of the variable's type, and that value steps and tests: for a
//   negative step its magnitude, the whole expression negated (STEP -A-1
//   steps down by A+1). A constant step and the steps +1 and -1 stay in
//   the texts.
// - NEXT and ENDFOR close the innermost open FOR; with none open, error 121.
//
//   bas_ScanText = Text("I=1TO10"); bas_CompileFORHead();
//   bas_CompileFOR();   // test, BNENEXT.0, I=I+1, JMPFOR.0, LBLNEXT.0
#pragma once

namespace tav {

void bas_CompileFORHead();
void bas_CompileFOR();

}  // namespace tav
