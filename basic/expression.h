// Corvanic's expression compiler: one left-to-right pass over bas_ScanText
// into stack code. Every operand is loaded and pushed; every binary operator
// pops its right operand, combines it with the left one and pushes the
// result. Precedence comes from a chain of level routines, one pending flag
// per level and parenthesis depth, and the operator stack.
//
// Contract
// - On entry bas_CurrentType is the type the caller wants (0 none); on
//   return the value is on the evaluation stack and bas_CurrentType is its
//   type. Text left over is error 119.
// - Every push onto the operator, depth and argument stacks is checked: an
//   overflow is error 119 and gives the expression up (bas_ExprAbandoned),
//   never a write past a table.
//
//   bas_ScanText = Text("A+B*C"); bas_CurrentType = 0;
//   bas_CompileExpression();   // ... JSRMUL.INTEGER ... JSRADD.INTEGER ...
#pragma once

#include <cstdint>

namespace tav {

void bas_CompileExpression();
// One operand with its unary operator, then the chain of binary levels.
void bas_CompileUnary();

// Records the operator at the cursor and moves past its first byte; false
// (error 119, expression given up) when the operator stack is full.
bool bas_PushOperator();
// Pops the operator stack, brings both operands to one type, pops the right
// operand into the accumulator; the operator's byte.
int64_t bas_BalanceTypes();
// Converts the value last compiled, on top of the evaluation stack, from
// one type to another. A negated constant ("-1") that meets a wider type
// is loaded in that type before it is negated, so it keeps its value (-1
// as an INTEGER is 65535, not the BYTE 255 widened); any other value gets
// the runtime's conversion.
void bas_ConvertValue(int64_t from, int64_t to);
// Completes the binary operator on top of the operator stack (the left
// operand's type there, the right one's in bas_CurrentType): the lines of
// its operation for the target, its result pushed.
void bas_CompleteOperator();

// Opens one parenthesis depth with its pending flags cleared; false (error
// 119, expression given up) when the depth stack is full.
bool bas_EnterDepth();
// Gives the expression up with error 119 (once).
void bas_AbandonExpression();

}  // namespace tav
