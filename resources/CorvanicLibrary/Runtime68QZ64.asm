; Runtime68QZ64.asm: the runtime library of Corvanic programs on the 68QZ64.
; Every routine is a module: a program assembles only the routines it calls
; (a module that another one calls comes after it in this file).
;
; The contract of every routine, unless its header says otherwise:
; - R0 is the accumulator: the right operand or the value comes in R0, a
;   result goes out in R0; values of a type occupy the low bytes of R0
;   (BYTE and BOOLEAN .B, INTEGER .W, LONGINT .L, EXTENDED .X).
; - The left operand lies on the data stack (RD, growing down) and is popped.
; - R0-R2 may be clobbered; R3-R12 and SP are kept; RD changes only by what
;   the routine pops or pushes.
; - Comparisons, BOOL, NOT, AND and OR give 1 or 0 in R0, and leave Z clear
;   exactly when the result is 1.
; - A STRING is a length byte followed by that many characters (at most
;   255). On the data stack it takes its length + 1 bytes, its length byte
;   at the lowest address. In R0 it is an address (see STRING values).
; - A POINTER takes three 64-bit words (R0 the address, R1 and R2 what the
;   compiler passes with it); on the data stack the R0 word lies lowest.
; - Numbers are unsigned and wrap around. A division by zero does not stop
;   the program: X DIV 0 gives the type's largest value and X MOD 0 gives X
;   (RT.DIVZERO).
;
; STRING values. A STRING value stays the text it was made as until the
; operator or statement that takes it has used it, whatever calls, nesting
; and optimizer rules come between:
; - On the data stack a STRING is its text itself (PUSH.STRING copies it
;   there), so nothing that runs before it is popped changes it.
; - In R0 a STRING is an address: of a constant, a variable, a DATA item,
;   or one of four string buffers (RT.STRRING) that the runtime takes in
;   turn (RT.NEWBUF) for every string it makes: a popped string, a sum,
;   CHAR, REPEATASC, a function's result. R0's string is taken by the very
;   next routine that uses it (or pushed, which copies it); a routine that
;   makes a string out of it takes a buffer other than R0's, which was the
;   last one taken. Since the optimizer drops a push that its pop follows,
;   nothing may rely on a pop having copied R0's string.
; - RESULT.STRING copies a function's result into a string buffer: a result
;   that was a parameter or a frame variable would else point into the frame
;   that the function's end gives back, where the caller's next push or the
;   next call's frame is written.

; ============================================================================
; Start and end of a program
; ============================================================================

; RT.START: called by the program's first instruction (the symbol file).
; Clears the screen (the run leaves the ROM's own clearing out), plants the
; end that the generated code jumps to: JMP.X EXITTOSHELL at
; RT.COMMANDEND (a COMMAND program's END and EXITCOMMAND), and points the
; division-by-zero vector at RT.DIVZERO.
; The main program's return address (the one above this call's, which the
; run pushed) becomes EXITTOSHELL: a RETURN with no GOSUB open ends the
; program as its END does (a COMMAND's END reaches EXITTOSHELL through
; RT.COMMANDEND).
; When the variables or the arrays reach past main memory, less the data
; stack's reserve (RT.DATATOP - RT.RDRESERVE), the run ends at once with
; "*** Feld reicht ueber den Speicher hinaus": nothing of the program runs.
; Clobbers R0, R1. Memory: the 10 bytes of the end, the vector, the
; main program's return address.
MDL RT.START
MOVE.X #12,R0                   ; form feed: blank screen, cursor home
JSR (RT.OUTVEC)
MOVE.W #$C0DE,RT.COMMANDEND     ; JMP.X with a 64-bit address
LEA EXITTOSHELL,R0
MOVE.X R0,RT.COMMANDEND+2
LEA RT.DIVZERO,R0
MOVE.X R0,RT.DIVZEROVECTOR
MOVE.X SP,R1                    ; a return address above this call's: the
CMP.X #RT.SPTOP-15,R1           ; main program's
BCC RT.START.SIZES
LEA EXITTOSHELL,R0
MOVE.X R0,8(SP)
LBL RT.START.SIZES
LEA ENDOFARRAY,R0
CMP.X #RT.DATATOP-RT.RDRESERVE+1,R0
BCC RT.START.TOOBIG
LEA ENDOFVAR,R0
CMP.X #RT.DATATOP-RT.RDRESERVE+1,R0
BCC RT.START.TOOBIG
RTS
LBL RT.START.TOOBIG
LEA RT.START.MESSAGE,R1
JMP RT.STOPWITH
LBL RT.START.MESSAGE
BCH "*** Feld reicht ueber den Speicher hinaus"
DCB 0
MDE

; CHECKSTACK: called at the end of every procedure's entry, after its frame
; is built when it has one, and before every GOSUB. When the data stack has less than RT.RDRESERVE
; bytes left above the variables and the arrays, or the processor stack
; less than RT.SPRESERVE above RT.SPFLOOR, prints "*** Stack Overflow" on
; a line of its own and ends the run like EXITTOSHELL; otherwise returns.
; Clobbers R0, R1.
MDL CHECKSTACK
MOVE.X RD,R0
SUB.X #RT.RDRESERVE,R0
BCS CHECKSTACK.OVERFLOW
LEA ENDOFVAR,R1
CMP.X R1,R0
BCS CHECKSTACK.OVERFLOW
LEA ENDOFARRAY,R1
CMP.X R1,R0
BCS CHECKSTACK.OVERFLOW
MOVE.X SP,R0
SUB.X #RT.SPRESERVE,R0
CMP.X #RT.SPFLOOR,R0
BCS CHECKSTACK.OVERFLOW
RTS
LBL CHECKSTACK.OVERFLOW
MOVE.X #RT.DATATOP,RD           ; room for what the end prints
JSR RT.NEWLINE
LEA CHECKSTACK.MESSAGE,R1
JSR RT.PRINTTEXT
JMP EXITTOSHELL
LBL CHECKSTACK.MESSAGE
BCH "*** Stack Overflow"
DCB 0
MDE

; EXITTOSHELL: the end of a program (also reached through RT.COMMANDEND). A line of its own asks for a key; when one is pressed
; the core stops, which ends the run. Never returns.
MDL EXITTOSHELL
JSR RT.NEWLINE
LEA EXITTOSHELL.MESSAGE,R1
JSR RT.PRINTTEXT
JSR (RT.INVEC)
LBL EXITTOSHELL.STOP
STOP
BRA EXITTOSHELL.STOP
LBL EXITTOSHELL.MESSAGE
BCH "*** Programmende: bitte eine Taste"
DCB 0
MDE

; DEBUG: called after every line compiled while DEBUGON holds. Does nothing
; and keeps every register and flag.
MDL DEBUG
RTS
MDE

; RT.DIVZERO: the division-by-zero handler. The generated code divides with
; DIVU into R0 and names R0 again as the second destination for MOD, VOID
; for DIV; the instruction has written nothing. R0 := all ones (the
; type's largest value in its width) for DIV, R0 keeps the dividend for
; MOD; the program goes on after the instruction. Keeps every other
; register.
MDL RT.DIVZERO
MOVE.X R1,-(SP)
MOVE.X 16(SP),R1                ; the frame's PC: after the instruction
MOVE.B -1(R1),R1                ; its last operand byte
CMP.B #$1F,R1                   ; VOID: a quotient is wanted
BNE RT.DIVZERO.DONE
MOVE.X #-1,R0
LBL RT.DIVZERO.DONE
MOVE.X (SP)+,R1
RTE
MDE

; ============================================================================
; Comparisons: the left operand on the data stack (popped), the right one in
; R0. R0 := 1 when the comparison holds, else 0; Z clear exactly when it
; holds. Unsigned. Clobber R1.
; ============================================================================
; CEQ.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; is equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CEQ.BYTE
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETEQ R0
AND.X #1,R0
RTS
MDE
; CNE.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; is not equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CNE.BYTE
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETNE R0
AND.X #1,R0
RTS
MDE
; CLS.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; is less than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLS.BYTE
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETCS R0
AND.X #1,R0
RTS
MDE
; CGR.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; is greater than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGR.BYTE
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETHI R0
AND.X #1,R0
RTS
MDE
; CLE.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; is at most R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLE.BYTE
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETLS R0
AND.X #1,R0
RTS
MDE
; CGE.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; is at least R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGE.BYTE
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETCC R0
AND.X #1,R0
RTS
MDE

; CEQ.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; is equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CEQ.INTEGER
MOVE.W (RD)+,R1
CMP.W R0,R1          ; left - right
SETEQ R0
AND.X #1,R0
RTS
MDE
; CNE.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; is not equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CNE.INTEGER
MOVE.W (RD)+,R1
CMP.W R0,R1          ; left - right
SETNE R0
AND.X #1,R0
RTS
MDE
; CLS.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; is less than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLS.INTEGER
MOVE.W (RD)+,R1
CMP.W R0,R1          ; left - right
SETCS R0
AND.X #1,R0
RTS
MDE
; CGR.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; is greater than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGR.INTEGER
MOVE.W (RD)+,R1
CMP.W R0,R1          ; left - right
SETHI R0
AND.X #1,R0
RTS
MDE
; CLE.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; is at most R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLE.INTEGER
MOVE.W (RD)+,R1
CMP.W R0,R1          ; left - right
SETLS R0
AND.X #1,R0
RTS
MDE
; CGE.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; is at least R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGE.INTEGER
MOVE.W (RD)+,R1
CMP.W R0,R1          ; left - right
SETCC R0
AND.X #1,R0
RTS
MDE

; CEQ.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; is equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CEQ.LONGINT
MOVE.L (RD)+,R1
CMP.L R0,R1          ; left - right
SETEQ R0
AND.X #1,R0
RTS
MDE
; CNE.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; is not equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CNE.LONGINT
MOVE.L (RD)+,R1
CMP.L R0,R1          ; left - right
SETNE R0
AND.X #1,R0
RTS
MDE
; CLS.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; is less than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLS.LONGINT
MOVE.L (RD)+,R1
CMP.L R0,R1          ; left - right
SETCS R0
AND.X #1,R0
RTS
MDE
; CGR.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; is greater than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGR.LONGINT
MOVE.L (RD)+,R1
CMP.L R0,R1          ; left - right
SETHI R0
AND.X #1,R0
RTS
MDE
; CLE.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; is at most R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLE.LONGINT
MOVE.L (RD)+,R1
CMP.L R0,R1          ; left - right
SETLS R0
AND.X #1,R0
RTS
MDE
; CGE.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; is at least R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGE.LONGINT
MOVE.L (RD)+,R1
CMP.L R0,R1          ; left - right
SETCC R0
AND.X #1,R0
RTS
MDE

; CEQ.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; is equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CEQ.BOOLEAN
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETEQ R0
AND.X #1,R0
RTS
MDE
; CNE.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; is not equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CNE.BOOLEAN
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETNE R0
AND.X #1,R0
RTS
MDE
; CLS.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; is less than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLS.BOOLEAN
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETCS R0
AND.X #1,R0
RTS
MDE
; CGR.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; is greater than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGR.BOOLEAN
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETHI R0
AND.X #1,R0
RTS
MDE
; CLE.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; is at most R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLE.BOOLEAN
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETLS R0
AND.X #1,R0
RTS
MDE
; CGE.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; is at least R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGE.BOOLEAN
MOVE.B (RD)+,R1
CMP.B R0,R1          ; left - right
SETCC R0
AND.X #1,R0
RTS
MDE

; CEQ.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; is equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CEQ.EXTENDED
MOVE.X (RD)+,R1
CMP.X R0,R1          ; left - right
SETEQ R0
AND.X #1,R0
RTS
MDE
; CNE.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; is not equal to R0, else 0; Z clear exactly then. Clobbers R1.
MDL CNE.EXTENDED
MOVE.X (RD)+,R1
CMP.X R0,R1          ; left - right
SETNE R0
AND.X #1,R0
RTS
MDE
; CLS.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; is less than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLS.EXTENDED
MOVE.X (RD)+,R1
CMP.X R0,R1          ; left - right
SETCS R0
AND.X #1,R0
RTS
MDE
; CGR.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; is greater than R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGR.EXTENDED
MOVE.X (RD)+,R1
CMP.X R0,R1          ; left - right
SETHI R0
AND.X #1,R0
RTS
MDE
; CLE.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; is at most R0, else 0; Z clear exactly then. Clobbers R1.
MDL CLE.EXTENDED
MOVE.X (RD)+,R1
CMP.X R0,R1          ; left - right
SETLS R0
AND.X #1,R0
RTS
MDE
; CGE.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; is at least R0, else 0; Z clear exactly then. Clobbers R1.
MDL CGE.EXTENDED
MOVE.X (RD)+,R1
CMP.X R0,R1          ; left - right
SETCC R0
AND.X #1,R0
RTS
MDE

; ============================================================================
; BOOL: R0 := 1 when the value in R0 is not 0, else 0; Z clear exactly then.
; NOT: R0 := 1 when the value in R0 is 0, else 0 (a BYTE).
; AND, OR: the left operand on the data stack (popped), the right one in R0;
; R0 := 1 when both (either) are not 0, else 0, with Z as for BOOL. Clobber R1.
; ============================================================================
; BOOL.BYTE: R0 := 1 when the BYTE R0 is not 0, else 0;
; Z clear exactly then.
MDL BOOL.BYTE
TST.B R0
SETNE R0
AND.X #1,R0
RTS
MDE
; NOT.BYTE: R0 := 1 (a BYTE) when the BYTE R0 is 0, else 0;
; Z clear exactly then.
MDL NOT.BYTE
TST.B R0
SETEQ R0
AND.X #1,R0
RTS
MDE
; AND.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; and R0 are both not 0, else 0; Z clear exactly then. Clobbers R1.
MDL AND.BYTE
MOVE.B (RD)+,R1
TST.B R1
SETNE R1
TST.B R0
SETNE R0
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.BYTE: R0 := 1 when the BYTE on the data stack (popped)
; or R0 is not 0, else 0; Z clear exactly then. Clobbers R1.
MDL OR.BYTE
MOVE.B (RD)+,R1
OR.B R1,R0
TST.B R0
SETNE R0
AND.X #1,R0
RTS
MDE

; BOOL.INTEGER: R0 := 1 when the INTEGER R0 is not 0, else 0;
; Z clear exactly then.
MDL BOOL.INTEGER
TST.W R0
SETNE R0
AND.X #1,R0
RTS
MDE
; NOT.INTEGER: R0 := 1 (a BYTE) when the INTEGER R0 is 0, else 0;
; Z clear exactly then.
MDL NOT.INTEGER
TST.W R0
SETEQ R0
AND.X #1,R0
RTS
MDE
; AND.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; and R0 are both not 0, else 0; Z clear exactly then. Clobbers R1.
MDL AND.INTEGER
MOVE.W (RD)+,R1
TST.W R1
SETNE R1
TST.W R0
SETNE R0
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.INTEGER: R0 := 1 when the INTEGER on the data stack (popped)
; or R0 is not 0, else 0; Z clear exactly then. Clobbers R1.
MDL OR.INTEGER
MOVE.W (RD)+,R1
OR.W R1,R0
TST.W R0
SETNE R0
AND.X #1,R0
RTS
MDE

; BOOL.LONGINT: R0 := 1 when the LONGINT R0 is not 0, else 0;
; Z clear exactly then.
MDL BOOL.LONGINT
TST.L R0
SETNE R0
AND.X #1,R0
RTS
MDE
; NOT.LONGINT: R0 := 1 (a BYTE) when the LONGINT R0 is 0, else 0;
; Z clear exactly then.
MDL NOT.LONGINT
TST.L R0
SETEQ R0
AND.X #1,R0
RTS
MDE
; AND.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; and R0 are both not 0, else 0; Z clear exactly then. Clobbers R1.
MDL AND.LONGINT
MOVE.L (RD)+,R1
TST.L R1
SETNE R1
TST.L R0
SETNE R0
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.LONGINT: R0 := 1 when the LONGINT on the data stack (popped)
; or R0 is not 0, else 0; Z clear exactly then. Clobbers R1.
MDL OR.LONGINT
MOVE.L (RD)+,R1
OR.L R1,R0
TST.L R0
SETNE R0
AND.X #1,R0
RTS
MDE

; BOOL.BOOLEAN: R0 := 1 when the BOOLEAN R0 is not 0, else 0;
; Z clear exactly then.
MDL BOOL.BOOLEAN
TST.B R0
SETNE R0
AND.X #1,R0
RTS
MDE
; NOT.BOOLEAN: R0 := 1 (a BYTE) when the BOOLEAN R0 is 0, else 0;
; Z clear exactly then.
MDL NOT.BOOLEAN
TST.B R0
SETEQ R0
AND.X #1,R0
RTS
MDE
; AND.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; and R0 are both not 0, else 0; Z clear exactly then. Clobbers R1.
MDL AND.BOOLEAN
MOVE.B (RD)+,R1
TST.B R1
SETNE R1
TST.B R0
SETNE R0
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.BOOLEAN: R0 := 1 when the BOOLEAN on the data stack (popped)
; or R0 is not 0, else 0; Z clear exactly then. Clobbers R1.
MDL OR.BOOLEAN
MOVE.B (RD)+,R1
OR.B R1,R0
TST.B R0
SETNE R0
AND.X #1,R0
RTS
MDE

; BOOL.EXTENDED: R0 := 1 when the EXTENDED R0 is not 0, else 0;
; Z clear exactly then.
MDL BOOL.EXTENDED
TST.X R0
SETNE R0
AND.X #1,R0
RTS
MDE
; NOT.EXTENDED: R0 := 1 (a BYTE) when the EXTENDED R0 is 0, else 0;
; Z clear exactly then.
MDL NOT.EXTENDED
TST.X R0
SETEQ R0
AND.X #1,R0
RTS
MDE
; AND.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; and R0 are both not 0, else 0; Z clear exactly then. Clobbers R1.
MDL AND.EXTENDED
MOVE.X (RD)+,R1
TST.X R1
SETNE R1
TST.X R0
SETNE R0
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.EXTENDED: R0 := 1 when the EXTENDED on the data stack (popped)
; or R0 is not 0, else 0; Z clear exactly then. Clobbers R1.
MDL OR.EXTENDED
MOVE.X (RD)+,R1
OR.X R1,R0
TST.X R0
SETNE R0
AND.X #1,R0
RTS
MDE

; ============================================================================
; EXP: the base on the data stack (popped), the exponent in R0; R0 := the
; power, modulo the type's range (X^0 = 1). Clobber R1, R2.
; ============================================================================
; EXP.BYTE: R0 := the BYTE on the data stack (popped) to the power R0,
; wrapped to the type. The base is squared once per exponent bit and
; multiplied in where the bit is set: at most 8 rounds, whatever the
; exponent. Clobbers R1, R2.
MDL EXP.BYTE
CLR.X R1
MOVE.B (RD)+,R1      ; base
CLR.X R2
MOVE.B R0,R2         ; exponent
MOVE.X #1,R0
LBL EXP.BYTE.LOOP
TST.X R2
BEQ EXP.BYTE.DONE
LSR.X #1,R2          ; C := the exponent's lowest bit
BCC EXP.BYTE.SQUARE
MULU.X R1,R0
LBL EXP.BYTE.SQUARE
MULU.X R1,R1
BRA EXP.BYTE.LOOP
LBL EXP.BYTE.DONE
RTS
MDE
; EXP.INTEGER: R0 := the INTEGER on the data stack (popped) to the power R0,
; wrapped to the type. The base is squared once per exponent bit and
; multiplied in where the bit is set: at most 16 rounds, whatever the
; exponent. Clobbers R1, R2.
MDL EXP.INTEGER
CLR.X R1
MOVE.W (RD)+,R1      ; base
CLR.X R2
MOVE.W R0,R2         ; exponent
MOVE.X #1,R0
LBL EXP.INTEGER.LOOP
TST.X R2
BEQ EXP.INTEGER.DONE
LSR.X #1,R2          ; C := the exponent's lowest bit
BCC EXP.INTEGER.SQUARE
MULU.X R1,R0
LBL EXP.INTEGER.SQUARE
MULU.X R1,R1
BRA EXP.INTEGER.LOOP
LBL EXP.INTEGER.DONE
RTS
MDE
; EXP.LONGINT: R0 := the LONGINT on the data stack (popped) to the power R0,
; wrapped to the type. The base is squared once per exponent bit and
; multiplied in where the bit is set: at most 32 rounds, whatever the
; exponent. Clobbers R1, R2.
MDL EXP.LONGINT
CLR.X R1
MOVE.L (RD)+,R1      ; base
CLR.X R2
MOVE.L R0,R2         ; exponent
MOVE.X #1,R0
LBL EXP.LONGINT.LOOP
TST.X R2
BEQ EXP.LONGINT.DONE
LSR.X #1,R2          ; C := the exponent's lowest bit
BCC EXP.LONGINT.SQUARE
MULU.X R1,R0
LBL EXP.LONGINT.SQUARE
MULU.X R1,R1
BRA EXP.LONGINT.LOOP
LBL EXP.LONGINT.DONE
RTS
MDE
; EXP.EXTENDED: R0 := the EXTENDED on the data stack (popped) to the power R0,
; wrapped to the type. The exponent may take all 64 bits: the base is
; squared once per exponent bit (at most 64 times) and multiplied in where
; the bit is set, instead of one multiplication per unit of the exponent.
; Clobbers R1, R2.
MDL EXP.EXTENDED
MOVE.X (RD)+,R1      ; base
MOVE.X R0,R2         ; exponent
MOVE.X #1,R0
LBL EXP.EXTENDED.LOOP
TST.X R2
BEQ EXP.EXTENDED.DONE
LSR.X #1,R2          ; C := the exponent's lowest bit
BCC EXP.EXTENDED.SQUARE
MULU.X R1,R0
LBL EXP.EXTENDED.SQUARE
MULU.X R1,R1
BRA EXP.EXTENDED.LOOP
LBL EXP.EXTENDED.DONE
RTS
MDE

; ============================================================================
; Conversions: the value on top of the data stack is replaced by the same
; value in the other type: zero-extended when it widens, cut to the low
; bytes when it narrows; to BOOLEAN 1 when not 0. Keep R0; clobber R1.
; ============================================================================
; BYTE2INTEGER: the BYTE on top of the data stack becomes
; an INTEGER (zero-extended). Keeps R0; clobbers R1.
MDL BYTE2INTEGER
CLR.X R1
MOVE.B (RD)+,R1
MOVE.W R1,-(RD)
RTS
MDE
; BYTE2LONGINT: the BYTE on top of the data stack becomes
; a LONGINT (zero-extended). Keeps R0; clobbers R1.
MDL BYTE2LONGINT
CLR.X R1
MOVE.B (RD)+,R1
MOVE.L R1,-(RD)
RTS
MDE
; BYTE2BOOLEAN: the BYTE on top of the data stack becomes
; a BOOLEAN (1 when not 0). Keeps R0; clobbers R1.
MDL BYTE2BOOLEAN
CLR.X R1
MOVE.B (RD)+,R1
TST.X R1
SETNE R1
AND.X #1,R1
MOVE.B R1,-(RD)
RTS
MDE
; BYTE2EXTENDED: the BYTE on top of the data stack becomes
; an EXTENDED (zero-extended). Keeps R0; clobbers R1.
MDL BYTE2EXTENDED
CLR.X R1
MOVE.B (RD)+,R1
MOVE.X R1,-(RD)
RTS
MDE
; INTEGER2BYTE: the INTEGER on top of the data stack becomes
; a BYTE (cut to its low bytes). Keeps R0; clobbers R1.
MDL INTEGER2BYTE
CLR.X R1
MOVE.W (RD)+,R1
MOVE.B R1,-(RD)
RTS
MDE
; INTEGER2LONGINT: the INTEGER on top of the data stack becomes
; a LONGINT (zero-extended). Keeps R0; clobbers R1.
MDL INTEGER2LONGINT
CLR.X R1
MOVE.W (RD)+,R1
MOVE.L R1,-(RD)
RTS
MDE
; INTEGER2BOOLEAN: the INTEGER on top of the data stack becomes
; a BOOLEAN (1 when not 0). Keeps R0; clobbers R1.
MDL INTEGER2BOOLEAN
CLR.X R1
MOVE.W (RD)+,R1
TST.X R1
SETNE R1
AND.X #1,R1
MOVE.B R1,-(RD)
RTS
MDE
; INTEGER2EXTENDED: the INTEGER on top of the data stack becomes
; an EXTENDED (zero-extended). Keeps R0; clobbers R1.
MDL INTEGER2EXTENDED
CLR.X R1
MOVE.W (RD)+,R1
MOVE.X R1,-(RD)
RTS
MDE
; LONGINT2BYTE: the LONGINT on top of the data stack becomes
; a BYTE (cut to its low bytes). Keeps R0; clobbers R1.
MDL LONGINT2BYTE
CLR.X R1
MOVE.L (RD)+,R1
MOVE.B R1,-(RD)
RTS
MDE
; LONGINT2INTEGER: the LONGINT on top of the data stack becomes
; an INTEGER (cut to its low bytes). Keeps R0; clobbers R1.
MDL LONGINT2INTEGER
CLR.X R1
MOVE.L (RD)+,R1
MOVE.W R1,-(RD)
RTS
MDE
; LONGINT2BOOLEAN: the LONGINT on top of the data stack becomes
; a BOOLEAN (1 when not 0). Keeps R0; clobbers R1.
MDL LONGINT2BOOLEAN
CLR.X R1
MOVE.L (RD)+,R1
TST.X R1
SETNE R1
AND.X #1,R1
MOVE.B R1,-(RD)
RTS
MDE
; LONGINT2EXTENDED: the LONGINT on top of the data stack becomes
; an EXTENDED (zero-extended). Keeps R0; clobbers R1.
MDL LONGINT2EXTENDED
CLR.X R1
MOVE.L (RD)+,R1
MOVE.X R1,-(RD)
RTS
MDE
; BOOLEAN2BYTE: the BOOLEAN on top of the data stack becomes
; a BYTE (zero-extended). Keeps R0; clobbers R1.
MDL BOOLEAN2BYTE
CLR.X R1
MOVE.B (RD)+,R1
MOVE.B R1,-(RD)
RTS
MDE
; BOOLEAN2INTEGER: the BOOLEAN on top of the data stack becomes
; an INTEGER (zero-extended). Keeps R0; clobbers R1.
MDL BOOLEAN2INTEGER
CLR.X R1
MOVE.B (RD)+,R1
MOVE.W R1,-(RD)
RTS
MDE
; BOOLEAN2LONGINT: the BOOLEAN on top of the data stack becomes
; a LONGINT (zero-extended). Keeps R0; clobbers R1.
MDL BOOLEAN2LONGINT
CLR.X R1
MOVE.B (RD)+,R1
MOVE.L R1,-(RD)
RTS
MDE
; BOOLEAN2EXTENDED: the BOOLEAN on top of the data stack becomes
; an EXTENDED (zero-extended). Keeps R0; clobbers R1.
MDL BOOLEAN2EXTENDED
CLR.X R1
MOVE.B (RD)+,R1
MOVE.X R1,-(RD)
RTS
MDE
; EXTENDED2BYTE: the EXTENDED on top of the data stack becomes
; a BYTE (cut to its low bytes). Keeps R0; clobbers R1.
MDL EXTENDED2BYTE
CLR.X R1
MOVE.X (RD)+,R1
MOVE.B R1,-(RD)
RTS
MDE
; EXTENDED2INTEGER: the EXTENDED on top of the data stack becomes
; an INTEGER (cut to its low bytes). Keeps R0; clobbers R1.
MDL EXTENDED2INTEGER
CLR.X R1
MOVE.X (RD)+,R1
MOVE.W R1,-(RD)
RTS
MDE
; EXTENDED2LONGINT: the EXTENDED on top of the data stack becomes
; a LONGINT (cut to its low bytes). Keeps R0; clobbers R1.
MDL EXTENDED2LONGINT
CLR.X R1
MOVE.X (RD)+,R1
MOVE.L R1,-(RD)
RTS
MDE
; EXTENDED2BOOLEAN: the EXTENDED on top of the data stack becomes
; a BOOLEAN (1 when not 0). Keeps R0; clobbers R1.
MDL EXTENDED2BOOLEAN
CLR.X R1
MOVE.X (RD)+,R1
TST.X R1
SETNE R1
AND.X #1,R1
MOVE.B R1,-(RD)
RTS
MDE
; EXTENDED2STRING: the EXTENDED on top of the data stack becomes a STRING
; on the data stack, its decimal digits without padding (at most 20, so the
; length byte never overflows). The digits are pushed lowest first, which
; leaves the highest one next to the length byte, as a STRING lies.
; Keeps R0; clobbers R1, R2.
MDL EXTENDED2STRING
MOVE.X R0,-(SP)
MOVE.X (RD)+,R0
CLR.X R2
LBL EXTENDED2STRING.DIGIT
DIVU.X #10,R0,R1
ADD.X #48,R1
MOVE.B R1,-(RD)
ADD.X #1,R2
TST.X R0
BNE EXTENDED2STRING.DIGIT
MOVE.B R2,-(RD)
MOVE.X (SP)+,R0
RTS
MDE
; STRING2EXTENDED: the STRING on top of the data stack becomes an EXTENDED:
; the decimal number at the string's start, modulo 2^64 (no digit gives 0).
; Keeps R0; clobbers R1, R2.
MDL STRING2EXTENDED
MOVE.X R0,-(SP)
MOVE.X R3,-(SP)
CLR.X R2
MOVE.B (RD)+,R2                 ; the length
MOVE.X RD,R1                    ; the first character
ADD.X R2,RD                     ; the string is popped
CLR.X R0
LBL STRING2EXTENDED.NEXT
TST.X R2
BEQ STRING2EXTENDED.DONE
CLR.X R3
MOVE.B (R1)+,R3
SUB.X #48,R3
CMP.X #10,R3                    ; below 10 (unsigned): a digit
BCC STRING2EXTENDED.DONE
MULU.X #10,R0
ADD.X R3,R0
SUB.X #1,R2
BRA STRING2EXTENDED.NEXT
LBL STRING2EXTENDED.DONE
MOVE.X R0,-(RD)
MOVE.X (SP)+,R3
MOVE.X (SP)+,R0
RTS
MDE

; ============================================================================
; PRINT.T prints the value in R0 in decimal (BOOLEAN as TRUE or FALSE);
; PRINTC.T then goes on to the
; next print zone; PRINTL.T then ends the line. Clobber R0-R2.
; ============================================================================
; PRINTC.BYTE: the BYTE R0 printed in decimal, then the next tab stop.
; Clobbers R0-R2.
MDL PRINTC.BYTE
JSR PRINT.BYTE
JMP PRINT.COMMA
MDE
; PRINTL.BYTE: the BYTE R0 printed in decimal, then the line's end.
; Clobbers R0-R2.
MDL PRINTL.BYTE
JSR PRINT.BYTE
JMP BIOS_PrintReturn
MDE
; PRINT.BYTE: the BYTE R0 printed in decimal.
; Clobbers R0-R2.
MDL PRINT.BYTE
CLR.X R1
MOVE.B R0,R1
MOVE.X R1,R0
JMP RT.PRINTNUMBER
MDE
; PRINTC.INTEGER: the INTEGER R0 printed in decimal, then the next tab stop.
; Clobbers R0-R2.
MDL PRINTC.INTEGER
JSR PRINT.INTEGER
JMP PRINT.COMMA
MDE
; PRINTL.INTEGER: the INTEGER R0 printed in decimal, then the line's end.
; Clobbers R0-R2.
MDL PRINTL.INTEGER
JSR PRINT.INTEGER
JMP BIOS_PrintReturn
MDE
; PRINT.INTEGER: the INTEGER R0 printed in decimal.
; Clobbers R0-R2.
MDL PRINT.INTEGER
CLR.X R1
MOVE.W R0,R1
MOVE.X R1,R0
JMP RT.PRINTNUMBER
MDE
; PRINTC.LONGINT: the LONGINT R0 printed in decimal, then the next tab stop.
; Clobbers R0-R2.
MDL PRINTC.LONGINT
JSR PRINT.LONGINT
JMP PRINT.COMMA
MDE
; PRINTL.LONGINT: the LONGINT R0 printed in decimal, then the line's end.
; Clobbers R0-R2.
MDL PRINTL.LONGINT
JSR PRINT.LONGINT
JMP BIOS_PrintReturn
MDE
; PRINT.LONGINT: the LONGINT R0 printed in decimal.
; Clobbers R0-R2.
MDL PRINT.LONGINT
CLR.X R1
MOVE.L R0,R1
MOVE.X R1,R0
JMP RT.PRINTNUMBER
MDE
; PRINTC.BOOLEAN: the BOOLEAN R0 printed as TRUE or FALSE, then the next tab stop.
; Clobbers R0-R2.
MDL PRINTC.BOOLEAN
JSR PRINT.BOOLEAN
JMP PRINT.COMMA
MDE
; PRINTL.BOOLEAN: the BOOLEAN R0 printed as TRUE or FALSE, then the line's end.
; Clobbers R0-R2.
MDL PRINTL.BOOLEAN
JSR PRINT.BOOLEAN
JMP BIOS_PrintReturn
MDE
; PRINT.BOOLEAN: the BOOLEAN R0 printed as TRUE or FALSE.
; Clobbers R0-R2.
MDL PRINT.BOOLEAN
LEA PRINT.BOOLEAN.TRUE,R1
TST.B R0
BNE PRINT.BOOLEAN.TEXT
LEA PRINT.BOOLEAN.FALSE,R1
LBL PRINT.BOOLEAN.TEXT
MOVE.X R1,R0
JMP PRINT.STRING
LBL PRINT.BOOLEAN.TRUE
BST "TRUE"
LBL PRINT.BOOLEAN.FALSE
BST "FALSE"
MDE
; PRINTC.EXTENDED: the EXTENDED R0 printed in decimal, then the next tab stop.
; Clobbers R0-R2.
MDL PRINTC.EXTENDED
JSR PRINT.EXTENDED
JMP PRINT.COMMA
MDE
; PRINTL.EXTENDED: the EXTENDED R0 printed in decimal, then the line's end.
; Clobbers R0-R2.
MDL PRINTL.EXTENDED
JSR PRINT.EXTENDED
JMP BIOS_PrintReturn
MDE
; PRINT.EXTENDED: the EXTENDED R0 printed in decimal.
; Clobbers R0-R2.
MDL PRINT.EXTENDED
CLR.X R1
MOVE.X R0,R1
MOVE.X R1,R0
JMP RT.PRINTNUMBER
MDE

; ============================================================================
; STRING
; ============================================================================

; PUSH.STRING: the string at R0 onto the data stack. Between the two EXG
; of a procedure's entry RD stands above the new frame (above RC, which is
; not 0 there), and the bytes below it are the frame's and its links': the
; bytes the string covers are kept (RT.GUARDSAVE) for POP.STRING to put
; back. Clobbers R0-R2.
MDL PUSH.STRING
CLR.X R1
MOVE.B (R0),R1
ADD.X #1,R1
TST.X RC
BEQ PUSH.STRING.FREE
CMP.X RC,RD
BLS PUSH.STRING.FREE            ; RD below the frame: free memory below it
JSR RT.GUARDSAVE
LBL PUSH.STRING.FREE
SUB.X R1,RD
MOVE.X RD,R2
LBL PUSH.STRING.LOOP
MOVE.B (R0)+,(R2)+
SUB.X #1,R1
BNE PUSH.STRING.LOOP
RTS
MDE

; POP.STRING: the string on top of the data stack is popped into the next
; string buffer; R0 := its address. When PUSH.STRING kept the bytes that
; string covered, they are put back (RT.GUARDRESTORE). Clobbers R1, R2.
MDL POP.STRING
JSR RT.NEWBUF
MOVE.X R1,-(SP)                 ; the buffer
MOVE.X RD,-(SP)                 ; RD before the pop
JSR RT.POPSTRING
MOVE.X (SP)+,R0
LEA RT.GUARDAT,R1
CMP.X (R1),R0
BNE POP.STRING.DONE
JSR RT.GUARDRESTORE
LBL POP.STRING.DONE
MOVE.X (SP)+,R0
RTS
MDE

; RESULT.STRING: the result of a STRING function (its RESULT): R0 := a copy
; of the string at R0 in the next string buffer. A result that was a
; parameter or a frame variable then outlives the frame, and one that was a
; variable keeps its text when the next call changes the variable.
; Clobbers R1, R2.
MDL RESULT.STRING
JSR RT.NEWBUF
MOVE.X R1,-(SP)                 ; the copy
CLR.X R2
MOVE.B (R0),R2
ADD.X #1,R2                     ; the length byte too
LBL RESULT.STRING.LOOP
MOVE.B (R0)+,(R1)+
SUB.X #1,R2
BNE RESULT.STRING.LOOP
MOVE.X (SP)+,R0
RTS
MDE

; ADD.STRING: R0 := the left string (on the data stack, popped) followed by
; the right one (at R0), cut to 255 characters, in the next string buffer,
; which is not the right one's (R0's is the last one taken). Clobbers R1,
; R2.
MDL ADD.STRING
MOVE.X R3,-(SP)
MOVE.X R0,R3
JSR RT.NEWBUF
MOVE.X R1,-(SP)                 ; the sum
JSR RT.POPSTRING
MOVE.X (SP)+,R0
CLR.X R1
MOVE.B (R0),R1                  ; the length so far
CLR.X R2
MOVE.B (R3)+,R2                 ; characters to append
LBL ADD.STRING.LOOP
TST.X R2
BEQ ADD.STRING.DONE
CMP.X #255,R1
BEQ ADD.STRING.DONE
ADD.X #1,R1
MOVE.B (R3)+,(R0,R1)
SUB.X #1,R2
BRA ADD.STRING.LOOP
LBL ADD.STRING.DONE
MOVE.B R1,(R0)
MOVE.X (SP)+,R3
RTS
MDE

; POP.MOVE.STRING: the string on top of the data stack is popped into the
; variable at R1 that holds R2 (a BYTE) characters, cut to them.
; Clobbers R0-R2.
MDL POP.MOVE.STRING
MOVE.X R3,-(SP)
MOVE.X RD,R0
CLR.X R3
MOVE.B (R0),R3
ADD.X #1,R3
ADD.X R3,RD
MOVE.X (SP)+,R3
JMP MOVE.STRING
MDE

; MOVE.STRING: the string at R0 into the variable at R1 that holds R2 (a
; BYTE) characters, cut to them. Clobbers R0-R2.
MDL MOVE.STRING
AND.X #$FF,R2
MOVE.X R3,-(SP)
CLR.X R3
MOVE.B (R0)+,R3                 ; the length
CMP.X R2,R3
BLS MOVE.STRING.FITS
MOVE.X R2,R3                    ; cut to the capacity
LBL MOVE.STRING.FITS
MOVE.B R3,(R1)+
LBL MOVE.STRING.LOOP
TST.X R3
BEQ MOVE.STRING.DONE
MOVE.B (R0)+,(R1)+
SUB.X #1,R3
BRA MOVE.STRING.LOOP
LBL MOVE.STRING.DONE
MOVE.X (SP)+,R3
RTS
MDE

; String comparisons: the left string on the data stack (popped), the right
; one at R0; byte by byte, a proper prefix first. R0 := 1 or 0, Z clear
; exactly when 1. Clobber R1, R2.
MDL CEQ.STRING
JSR RT.STRCOMPARE
TST.X R2
SETEQ R0
AND.X #1,R0
RTS
MDE
MDL CNE.STRING
JSR RT.STRCOMPARE
TST.X R2
SETNE R0
AND.X #1,R0
RTS
MDE
MDL CLS.STRING
JSR RT.STRCOMPARE
CMP.X #1,R2
SETEQ R0
AND.X #1,R0
RTS
MDE
MDL CGR.STRING
JSR RT.STRCOMPARE
CMP.X #2,R2
SETEQ R0
AND.X #1,R0
RTS
MDE
MDL CLE.STRING
JSR RT.STRCOMPARE
CMP.X #2,R2
SETNE R0
AND.X #1,R0
RTS
MDE
MDL CGE.STRING
JSR RT.STRCOMPARE
CMP.X #1,R2
SETNE R0
AND.X #1,R0
RTS
MDE

; STR.NIL: R0 := the address of an empty string.
MDL STR.NIL
LEA STR.NIL.EMPTY,R0
RTS
LBL STR.NIL.EMPTY
DCB 0
MDE

; CHAR: R0 := the address of a string of one character, code R0, in the
; next string buffer. Clobbers R1.
MDL CHAR
JSR RT.NEWBUF
MOVE.B #1,(R1)
MOVE.B R0,1(R1)
MOVE.X R1,R0
RTS
MDE

; REPEATASC: R0 := the address of a string of R0 (a BYTE) times the
; character whose code lies on the data stack (a BYTE, popped), in the
; next string buffer. Clobbers R1, R2.
MDL REPEATASC
CLR.X R2
MOVE.B (RD)+,R2
JSR RT.NEWBUF
MOVE.X R1,-(SP)                 ; the string
MOVE.B R0,(R1)+
AND.X #$FF,R0
LBL REPEATASC.LOOP
TST.X R0
BEQ REPEATASC.DONE
MOVE.B R2,(R1)+
SUB.X #1,R0
BRA REPEATASC.LOOP
LBL REPEATASC.DONE
MOVE.X (SP)+,R0
RTS
MDE

; PRINTC.STRING, PRINTL.STRING, PRINT.STRING: the string at R0 printed,
; then the next print zone, the line's end, or nothing. Clobber R0-R2.
MDL PRINTC.STRING
JSR PRINT.STRING
JMP PRINT.COMMA
MDE
MDL PRINTL.STRING
JSR PRINT.STRING
JMP BIOS_PrintReturn
MDE
MDL PRINT.STRING
MOVE.X R0,R1
CLR.X R2
MOVE.B (R1)+,R2
LBL PRINT.STRING.LOOP
TST.X R2
BEQ PRINT.STRING.DONE
CLR.X R0
MOVE.B (R1)+,R0
JSR (RT.OUTVEC)
SUB.X #1,R2
BRA PRINT.STRING.LOOP
LBL PRINT.STRING.DONE
RTS
MDE

; PRINTCHR: the character with code R0 printed.
MDL PRINTCHR
AND.X #$FF,R0
JMP (RT.OUTVEC)
MDE

; ============================================================================
; Numbers and BOOLEAN to and from STRING, a STRING's truth, EXP.BOOLEAN
; ============================================================================
; A number becomes its decimal digits without padding, a BOOLEAN the text
; PRINT shows (TRUE or FALSE). A STRING becomes the number of its digits
; from the first character up to the first other one, wrapped to the type
; ("12X3" 12, "70000" as INTEGER 4464; "", "-5" and " 12" 0), and a BOOLEAN
; that is TRUE when the text is not empty; BOOL, AND and OR take that truth
; too, and AND and OR take a POINTER as true when its address is not 0.
; Conversions keep R0, as the ones above.

; BYTE2STRING: the BYTE on top of the data stack becomes a STRING on the
; data stack, its decimal digits. Keeps R0; clobbers R1, R2.
MDL BYTE2STRING
CLR.X R1
MOVE.B (RD)+,R1
JMP RT.NUMTOSTRING
MDE
; INTEGER2STRING: the INTEGER on top of the data stack becomes a STRING on
; the data stack, its decimal digits. Keeps R0; clobbers R1, R2.
MDL INTEGER2STRING
CLR.X R1
MOVE.W (RD)+,R1
JMP RT.NUMTOSTRING
MDE
; LONGINT2STRING: the LONGINT on top of the data stack becomes a STRING on
; the data stack, its decimal digits. Keeps R0; clobbers R1, R2.
MDL LONGINT2STRING
CLR.X R1
MOVE.L (RD)+,R1
JMP RT.NUMTOSTRING
MDE
; BOOLEAN2STRING: the BOOLEAN on top of the data stack becomes the STRING
; TRUE or FALSE on the data stack. Keeps R0; clobbers R1, R2.
MDL BOOLEAN2STRING
CLR.X R1
MOVE.B (RD)+,R1
TST.B R1
BEQ BOOLEAN2STRING.NO
LEA BOOLEAN2STRING.TRUE,R1
JMP RT.PUSHTEXT
LBL BOOLEAN2STRING.NO
LEA BOOLEAN2STRING.FALSE,R1
JMP RT.PUSHTEXT
LBL BOOLEAN2STRING.TRUE
BST "TRUE"
LBL BOOLEAN2STRING.FALSE
BST "FALSE"
MDE
; STRING2BYTE: the STRING on top of the data stack becomes a BYTE: its
; leading digits, wrapped. Keeps R0; clobbers R1, R2.
MDL STRING2BYTE
JSR RT.DECVALUE
MOVE.B R1,-(RD)
RTS
MDE
; STRING2INTEGER: the STRING on top of the data stack becomes an INTEGER:
; its leading digits, wrapped. Keeps R0; clobbers R1, R2.
MDL STRING2INTEGER
JSR RT.DECVALUE
MOVE.W R1,-(RD)
RTS
MDE
; STRING2LONGINT: the STRING on top of the data stack becomes a LONGINT:
; its leading digits, wrapped. Keeps R0; clobbers R1, R2.
MDL STRING2LONGINT
JSR RT.DECVALUE
MOVE.L R1,-(RD)
RTS
MDE
; STRING2BOOLEAN: the STRING on top of the data stack becomes a BOOLEAN: 1
; when it is not empty, else 0. Keeps R0; clobbers R1.
MDL STRING2BOOLEAN
CLR.X R1
MOVE.B (RD)+,R1                 ; the length
ADD.X R1,RD                     ; the characters are popped
TST.X R1
SETNE R1
AND.X #1,R1
MOVE.B R1,-(RD)
RTS
MDE
; BOOL.STRING: R0 := 1 when the string at R0 is not empty, else 0;
; Z clear exactly then. Clobbers R1.
MDL BOOL.STRING
CLR.X R1
MOVE.B (R0),R1
TST.X R1
SETNE R0
AND.X #1,R0
RTS
MDE
; AND.STRING: R0 := 1 when the STRING on the data stack (popped) and the
; one at R0 are both not empty, else 0; Z clear exactly then. Clobbers R1.
MDL AND.STRING
CLR.X R1
MOVE.B (R0),R1
TST.X R1
SETNE R0                        ; the right one's truth
CLR.X R1
MOVE.B (RD)+,R1                 ; the left one's length
ADD.X R1,RD                     ; its characters are popped
TST.X R1
SETNE R1
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.STRING: R0 := 1 when the STRING on the data stack (popped) or the one
; at R0 is not empty, else 0; Z clear exactly then. Clobbers R1.
MDL OR.STRING
CLR.X R1
MOVE.B (R0),R1
TST.X R1
SETNE R0                        ; the right one's truth
CLR.X R1
MOVE.B (RD)+,R1                 ; the left one's length
ADD.X R1,RD                     ; its characters are popped
TST.X R1
SETNE R1
OR.X R1,R0
AND.X #1,R0
RTS
MDE
; AND.POINTER: R0 := 1 when the address of the POINTER on the data stack
; (popped) and the one in R0 are both not 0, else 0; Z clear exactly then.
; Clobbers R1.
MDL AND.POINTER
TST.X R0
SETNE R0                        ; the right one's truth
MOVE.X (RD),R1                  ; the left one's address
ADD.X #24,RD                    ; the left POINTER is popped
TST.X R1
SETNE R1
AND.X R1,R0
AND.X #1,R0
RTS
MDE
; OR.POINTER: R0 := 1 when the address of the POINTER on the data stack
; (popped) or the one in R0 is not 0, else 0; Z clear exactly then.
; Clobbers R1.
MDL OR.POINTER
TST.X R0
SETNE R0                        ; the right one's truth
MOVE.X (RD),R1                  ; the left one's address
ADD.X #24,RD                    ; the left POINTER is popped
TST.X R1
SETNE R1
OR.X R1,R0
AND.X #1,R0
RTS
MDE
; EXP.BOOLEAN: R0 := bit 0 of the BOOLEAN on the data stack (popped) to the
; power R0, computed on the bytes (X^0 = 1), as a BOOLEAN result is its bit
; 0; Z clear exactly when 1. Clobbers R1, R2.
MDL EXP.BOOLEAN
CLR.X R1
MOVE.B (RD)+,R1      ; base
CLR.X R2
MOVE.B R0,R2         ; exponent
MOVE.X #1,R0
LBL EXP.BOOLEAN.LOOP
TST.X R2
BEQ EXP.BOOLEAN.DONE
LSR.X #1,R2          ; C := the exponent's lowest bit
BCC EXP.BOOLEAN.SQUARE
MULU.X R1,R0
LBL EXP.BOOLEAN.SQUARE
MULU.X R1,R1
BRA EXP.BOOLEAN.LOOP
LBL EXP.BOOLEAN.DONE
AND.X #1,R0
RTS
MDE

; RT.NUMTOSTRING: the decimal digits of R1 (64 bits, unsigned) pushed as a
; STRING onto the data stack, lowest digit first, so that the highest one
; lies next to the length byte. Keeps R0; clobbers R1, R2.
MDL RT.NUMTOSTRING
MOVE.X R0,-(SP)
MOVE.X R1,R0
CLR.X R2
LBL RT.NUMTOSTRING.DIGIT
DIVU.X #10,R0,R1
ADD.X #48,R1
MOVE.B R1,-(RD)
ADD.X #1,R2
TST.X R0
BNE RT.NUMTOSTRING.DIGIT
MOVE.B R2,-(RD)
MOVE.X (SP)+,R0
RTS
MDE
; RT.PUSHTEXT: the string at R1 (a length byte, then the characters) pushed
; onto the data stack. Keeps R0; clobbers R1, R2.
MDL RT.PUSHTEXT
MOVE.X R0,-(SP)
CLR.X R0
MOVE.B (R1),R0
ADD.X #1,R0                     ; the bytes with the length byte
SUB.X R0,RD
MOVE.X RD,R2
LBL RT.PUSHTEXT.LOOP
MOVE.B (R1)+,(R2)+
SUB.X #1,R0
BNE RT.PUSHTEXT.LOOP
MOVE.X (SP)+,R0
RTS
MDE
; RT.DECVALUE: the STRING on top of the data stack is popped; R1 := the
; number of its digits from the first character up to the first other one,
; modulo 2^64 (0 when it starts with no digit). Keeps R0; clobbers R2.
MDL RT.DECVALUE
MOVE.X R0,-(SP)
MOVE.X R3,-(SP)
CLR.X R2
MOVE.B (RD)+,R2                 ; the length
MOVE.X RD,R1                    ; the first character
ADD.X R2,RD                     ; the string is popped
CLR.X R0
LBL RT.DECVALUE.NEXT
TST.X R2
BEQ RT.DECVALUE.DONE
CLR.X R3
MOVE.B (R1)+,R3
SUB.X #48,R3
CMP.X #10,R3                    ; below 10 (unsigned): a digit
BCC RT.DECVALUE.DONE
MULU.X #10,R0
ADD.X R3,R0
SUB.X #1,R2
BRA RT.DECVALUE.NEXT
LBL RT.DECVALUE.DONE
MOVE.X R0,R1
MOVE.X (SP)+,R3
MOVE.X (SP)+,R0
RTS
MDE

; ============================================================================
; POINTER
; ============================================================================

; PUSH.POINTER: R0, R1, R2 onto the data stack (R0 lowest).
MDL PUSH.POINTER
MOVE.X R2,-(RD)
MOVE.X R1,-(RD)
MOVE.X R0,-(RD)
RTS
MDE

; POP.POINTER: R0, R1, R2 from the data stack.
MDL POP.POINTER
MOVE.X (RD)+,R0
MOVE.X (RD)+,R1
MOVE.X (RD)+,R2
RTS
MDE

; CEQ.POINTER, CNE.POINTER: the left POINTER on the data stack (popped),
; the right one in R0-R2; the addresses compared. Clobber R1.
MDL CEQ.POINTER
MOVE.X (RD),R1
ADD.X #24,RD
CMP.X R0,R1
SETEQ R0
AND.X #1,R0
RTS
MDE
MDL CNE.POINTER
MOVE.X (RD),R1
ADD.X #24,RD
CMP.X R0,R1
SETNE R0
AND.X #1,R0
RTS
MDE

; BOOL.POINTER: R0 := 1 when the POINTER's address (R0) is not 0, else 0;
; Z clear exactly when 1.
MDL BOOL.POINTER
TST.X R0
SETNE R0
AND.X #1,R0
RTS
MDE

; PRINTC.POINTER: the POINTER's address (R0) in decimal, then on to the
; next tab stop. Clobbers R0-R2.
MDL PRINTC.POINTER
JSR PRINT.POINTER
JMP PRINT.COMMA
MDE

; PRINTL.POINTER: the POINTER's address (R0) in decimal, then the end of the
; line. Clobbers R0-R2.
MDL PRINTL.POINTER
JSR PRINT.POINTER
JMP BIOS_PrintReturn
MDE

; PRINT.POINTER: the POINTER's address (R0) in decimal. Clobbers R0-R2.
MDL PRINT.POINTER
JMP RT.PRINTNUMBER
MDE

; GETPOINTERARRAY: R0-R2 := element R0 of the POINTER array at R1.
MDL GETPOINTERARRAY
MULU.X #24,R0
ADD.X R0,R1
MOVE.X (R1),R0
MOVE.X 16(R1),R2
MOVE.X 8(R1),R1
RTS
MDE

; SETPOINTERARRAY: the POINTER on the data stack (popped) into element R0
; of the POINTER array at R1. Clobbers R0, R1.
MDL SETPOINTERARRAY
MULU.X #24,R0
ADD.X R0,R1
MOVE.X (RD)+,(R1)+
MOVE.X (RD)+,(R1)+
MOVE.X (RD)+,(R1)
RTS
MDE

; ============================================================================
; BOOLEAN arrays, packed, one rule for loads and stores: 8 elements a byte,
; element i in bit (i AND 7) of byte i DIV 8, bit 0 the lowest; a set bit is
; TRUE. Element 0 is bit 0 of the first byte, element 9 bit 1 of the second.
; ============================================================================

; GETBOOLEANARRAY: R0 := element R0 (1 or 0) of the BOOLEAN array at R1.
; Clobbers R1, R2.
MDL GETBOOLEANARRAY
MOVE.X R0,R2
LSR.X #3,R2
ADD.X R2,R1
AND.X #7,R0
CLR.X R2
MOVE.B (R1),R2
LSR.X R0,R2
AND.X #1,R2
MOVE.X R2,R0
RTS
MDE

; SETBOOLEANARRAY: the BOOLEAN on the data stack (popped) into element R0
; of the BOOLEAN array at R1. Clobbers R0-R2.
MDL SETBOOLEANARRAY
MOVE.X R0,R2
LSR.X #3,R2
ADD.X R2,R1                     ; the element's byte
AND.X #7,R0
MOVE.X #1,R2
LSL.X R0,R2                     ; the element's bit
MOVE.B (RD)+,R0
TST.B R0
BEQ SETBOOLEANARRAY.CLEAR
OR.B R2,(R1)
RTS
LBL SETBOOLEANARRAY.CLEAR
EOR.B #$FF,R2
AND.B R2,(R1)
RTS
MDE

; RT.INDEXERROR: the end of an array access whose index is outside the
; array. The generated code compares the index R0 with the element count
; before every element access (CMP.X #count,R0) and branches here when it
; is not below (BCC.L): the run ends with "*** Feldindex ausserhalb der
; Grenzen" and nothing is read or written. Never returns.
MDL RT.INDEXERROR
LEA RT.INDEXERROR.MESSAGE,R1
JMP RT.STOPWITH
LBL RT.INDEXERROR.MESSAGE
BCH "*** Feldindex ausserhalb der Grenzen"
DCB 0
MDE

; ============================================================================
; The header's procedures and functions
; ============================================================================

; PEEK(A:EXTENDED):BYTE: R0 := the byte at address R0. Clobbers R1.
MDL PEEK
MOVE.X R0,R1
CLR.X R0
MOVE.B (R1),R0
RTS
MDE

; POKE(A:EXTENDED;V:BYTE): the byte R0 at the address on the data stack
; (popped). Clobbers R1.
MDL POKE
MOVE.X (RD)+,R1
MOVE.B R0,(R1)
RTS
MDE

; DOKE(A:EXTENDED;V:INTEGER): the INTEGER R0 at the address on the data
; stack (popped), low byte first as on every Corvanic target (so PEEK reads
; the same bytes back everywhere). Clobbers R0, R1.
MDL DOKE
MOVE.X (RD)+,R1
MOVE.B R0,(R1)
LSR.W #8,R0
MOVE.B R0,1(R1)
RTS
MDE

; CALL(A:EXTENDED): calls the machine code at address R0; what it keeps is
; its own business.
MDL CALL
JMP (R0)
MDE

; LOBYTE(I:INTEGER):BYTE, HIBYTE(I:INTEGER):BYTE: R0 := the low or high
; byte of the INTEGER R0.
MDL LOBYTE
AND.X #$FF,R0
RTS
MDE
MDL HIBYTE
AND.X #$FFFF,R0
LSR.X #8,R0
RTS
MDE

; HIWORD(L:LONGINT):INTEGER: R0 := the high word of the LONGINT R0.
MDL HIWORD
AND.X #$FFFFFFFF,R0
LSR.X #8,R0
LSR.X #8,R0
RTS
MDE

; VOID(X:POINTER): drops its argument.
MDL VOID
RTS
MDE

; The DATA reader. The DATA lines of a program lie between the labels DATA
; and ENDOFDATA (with DATAMEM: from the DATAMEM line on); READBYTE,
; READINTEGER, READLONGINT and READSTRING take the next item in the order
; written, as the type that the program names (DATA BYTE items are one byte,
; INTEGER two, LONGINT four, STRING a length byte and the characters).
; RESTORE starts again at the first. Reading past ENDOFDATA ends the run
; with "*** Keine DATA mehr".

; READBYTE:BYTE: R0 := the next DATA byte. Clobbers R1, R2.
MDL READBYTE
MOVE.X #1,R1
JSR RT.DATATAKE
CLR.X R0
MOVE.B (R1),R0
RTS
MDE

; READINTEGER:INTEGER: R0 := the next DATA word. Clobbers R1, R2.
MDL READINTEGER
MOVE.X #2,R1
JSR RT.DATATAKE
CLR.X R0
MOVE.W (R1),R0
RTS
MDE

; READLONGINT:LONGINT: R0 := the next DATA long word. Clobbers R1, R2.
MDL READLONGINT
MOVE.X #4,R1
JSR RT.DATATAKE
CLR.X R0
MOVE.L (R1),R0
RTS
MDE

; READSTRING:STRING: R0 := the address of the next DATA string, where it
; stands among the DATA lines. Clobbers R1, R2.
MDL READSTRING
CLR.X R1
JSR RT.DATATAKE
MOVE.X R1,R0
RTS
MDE

; RESTORE: the next READ takes the first DATA item again. Keeps every
; register.
MDL RESTORE
CLR.X RT.DATAPTR
RTS
MDE

; RT.DATATAKE: the next DATA item of R1 bytes (1, 2 or 4), or of a string
; for R1 = 0: R1 := its address, and RT.DATAPTR moves behind it (starting at
; DATA when it is 0). An item that would reach past ENDOFDATA ends the run
; with "*** Keine DATA mehr". Clobbers R0, R2.
MDL RT.DATATAKE
MOVE.X RT.DATAPTR,R2
TST.X R2
BNE RT.DATATAKE.AT
LEA DATA,R2
LBL RT.DATATAKE.AT
LEA ENDOFDATA,R0
CMP.X R0,R2
BCC RT.DATATAKE.EMPTY           ; nothing left, not even a length byte
TST.X R1
BNE RT.DATATAKE.SIZED
MOVE.B (R2),R1                  ; a string: its length + 1 bytes
AND.X #$FF,R1
ADD.X #1,R1
LBL RT.DATATAKE.SIZED
ADD.X R2,R1                     ; the item's end
CMP.X R1,R0
BCS RT.DATATAKE.EMPTY
MOVE.X R1,RT.DATAPTR
MOVE.X R2,R1
RTS
LBL RT.DATATAKE.EMPTY
LEA RT.DATATAKE.MESSAGE,R1
JMP RT.STOPWITH
LBL RT.DATATAKE.MESSAGE
BCH "*** Keine DATA mehr"
DCB 0
MDE

; RT.DATAPTR: the address of the next DATA byte; 0 before the first READ
; and after RESTORE.
MDL RT.DATAPTR
DCX 0
MDE

; ============================================================================
; Helpers
; ============================================================================

; RT.POPSTRING: the string on top of the data stack is popped and copied to
; R1. Clobbers R0-R2.
MDL RT.POPSTRING
MOVE.X RD,R0
CLR.X R2
MOVE.B (R0),R2
ADD.X #1,R2
ADD.X R2,RD
LBL RT.POPSTRING.LOOP
MOVE.B (R0)+,(R1)+
SUB.X #1,R2
BNE RT.POPSTRING.LOOP
RTS
MDE

; The string buffers: RT.STRCOUNT of RT.STRSIZE bytes (a length byte and
; 255 characters).
EQU RT.STRCOUNT,4
EQU RT.STRSIZE,256

; RT.NEWBUF: the next of the four string buffers of RT.STRRING in turn;
; R1 := its address. A string made there lives until four more are taken,
; which is long enough: R0's string is used or pushed (copied) by the next
; routine that takes it. Keeps R0, R2.
MDL RT.NEWBUF
MOVE.X R0,-(SP)
MOVE.X RT.STRNEXT,R0
ADD.X #1,R0
AND.X #RT.STRCOUNT-1,R0
MOVE.X R0,RT.STRNEXT
MULU.X #RT.STRSIZE,R0
LEA RT.STRRING,R1
ADD.X R0,R1
MOVE.X (SP)+,R0
RTS
MDE

; RT.GUARDSAVE: RT.GUARDAT := RD - R1 (1 to 256), and the R1 bytes there
; are copied to RT.GUARDBUF. Keeps R0, R1; clobbers R2.
MDL RT.GUARDSAVE
MOVE.X R0,-(SP)
MOVE.X R3,-(SP)
MOVE.X RD,R0
SUB.X R1,R0
LEA RT.GUARDAT,R2
MOVE.X R0,(R2)
LEA RT.GUARDBUF,R2
MOVE.X R1,R3
LBL RT.GUARDSAVE.LOOP
MOVE.B (R0)+,(R2)+
SUB.X #1,R3
BNE RT.GUARDSAVE.LOOP
MOVE.X (SP)+,R3
MOVE.X (SP)+,R0
RTS
MDE

; RT.GUARDRESTORE: the bytes from RT.GUARDAT up to RD are put back from
; RT.GUARDBUF; RT.GUARDAT := 0. Clobbers R0-R2.
MDL RT.GUARDRESTORE
LEA RT.GUARDAT,R1
MOVE.X (R1),R0
CLR.X R2
MOVE.X R2,(R1)
MOVE.X RD,R2
SUB.X R0,R2
LEA RT.GUARDBUF,R1
LBL RT.GUARDRESTORE.LOOP
MOVE.B (R1)+,(R0)+
SUB.X #1,R2
BNE RT.GUARDRESTORE.LOOP
RTS
MDE

; RT.STRCOMPARE: the left string on the data stack (popped) against the
; one at R0: R2 := 0 when equal, 1 when the left comes first, 2 when it
; comes after. Clobbers R0, R1.
MDL RT.STRCOMPARE
MOVE.X R3,-(SP)
MOVE.X R4,-(SP)
MOVE.X RD,R1
CLR.X R3
MOVE.B (R1)+,R3                 ; left length
CLR.X R4
MOVE.B (R0)+,R4                 ; right length
ADD.X R3,RD
ADD.X #1,RD
LBL RT.STRCOMPARE.LOOP
TST.X R3
BEQ RT.STRCOMPARE.LEFTEND
TST.X R4
BEQ RT.STRCOMPARE.AFTER
CLR.X R2
MOVE.B (R1)+,R2
CMP.B (R0)+,R2                  ; left - right
BCS RT.STRCOMPARE.FIRST
BNE RT.STRCOMPARE.AFTER
SUB.X #1,R3
SUB.X #1,R4
BRA RT.STRCOMPARE.LOOP
LBL RT.STRCOMPARE.LEFTEND
TST.X R4
BNE RT.STRCOMPARE.FIRST
CLR.X R2
BRA RT.STRCOMPARE.DONE
LBL RT.STRCOMPARE.FIRST
MOVE.X #1,R2
BRA RT.STRCOMPARE.DONE
LBL RT.STRCOMPARE.AFTER
MOVE.X #2,R2
LBL RT.STRCOMPARE.DONE
MOVE.X (SP)+,R4
MOVE.X (SP)+,R3
RTS
MDE

; PRINT.COMMA: blanks up to the next print zone (columns 0, 8, 16, ...),
; at least one. Clobbers R0.
MDL PRINT.COMMA
LBL PRINT.COMMA.BLANK
MOVE.X #32,R0
JSR (RT.OUTVEC)
MOVE.B RT.CURSORX,R0
AND.X #7,R0
BNE PRINT.COMMA.BLANK
RTS
MDE

; RT.PRINTNUMBER: R0 (64 bits, unsigned) printed in decimal without
; padding. Clobbers R0-R2.
MDL RT.PRINTNUMBER
CLR.X R2
LBL RT.PRINTNUMBER.DIGIT
DIVU.X #10,R0,R1
ADD.X #48,R1
MOVE.X R1,-(SP)
ADD.X #1,R2
TST.X R0
BNE RT.PRINTNUMBER.DIGIT
LBL RT.PRINTNUMBER.OUT
MOVE.X (SP)+,R0
JSR (RT.OUTVEC)
SUB.X #1,R2
BNE RT.PRINTNUMBER.OUT
RTS
MDE

; RT.STOPWITH: ends the run with a message: the zero-ended text at R1 on a
; line of its own, then the end of EXITTOSHELL. The data stack starts
; afresh for what the end prints. Reached by JMP; never returns.
MDL RT.STOPWITH
MOVE.X #RT.DATATOP,RD
MOVE.X R1,-(SP)
JSR RT.NEWLINE
MOVE.X (SP)+,R1
JSR RT.PRINTTEXT
JMP EXITTOSHELL
MDE

; RT.NEWLINE: a line end unless the cursor stands at the start of a line.
; Clobbers R0.
MDL RT.NEWLINE
TST.B RT.CURSORX
BEQ RT.NEWLINE.DONE
MOVE.X #13,R0
JSR (RT.OUTVEC)
LBL RT.NEWLINE.DONE
RTS
MDE

; RT.PRINTTEXT: the zero-ended text at R1 printed. Clobbers R0, R1.
MDL RT.PRINTTEXT
CLR.X R0
MOVE.B (R1)+,R0
BEQ RT.PRINTTEXT.DONE
JSR (RT.OUTVEC)
BRA RT.PRINTTEXT
LBL RT.PRINTTEXT.DONE
RTS
MDE

; BIOS_PrintReturn: ends the line (PRINT alone). Not a module: the compiler
; names it in mixed case, which the module search does not match.
; Clobbers R0.
LBL BIOS_PrintReturn
MOVE.X #13,R0
JMP (RT.OUTVEC)

; ============================================================================
; Buffers
; ============================================================================
; The string buffers of RT.NEWBUF; RT.STRNEXT the number of the last one
; taken.
MDL RT.STRRING
DSB 0,RT.STRCOUNT*RT.STRSIZE
MDE
MDL RT.STRNEXT
DCX 0
MDE
MDL RT.GUARDBUF
DSB 0,256
MDE
MDL RT.GUARDAT
DSB 0,8
MDE
