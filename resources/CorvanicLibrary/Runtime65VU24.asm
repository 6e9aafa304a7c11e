; Runtime65VU24.asm: the runtime library of Corvanic programs on the 65VU24.
; Every routine is a module (MDL/MDE): a program assembles only the routines
; its code calls, and a module is assembled only when a line before it
; called it, so a routine always stands above the helpers it calls. New
; routines that the generated code calls belong in a section above
; "Helpers of the routines above"; they may call any module below them.
;
; The accumulator of the generated code, by type:
;   BYTE, BOOLEAN  A (BOOLEAN: 0 false, 1 true)
;   INTEGER        A low byte, Y high byte
;   LONGINT        A, Y, ZP.LONGINT+2, ZP.LONGINT+3 (lowest byte first)
;   STRING         A/Y: the address of the string (a length byte, then the
;                  characters) in bank 0
;   POINTER        A/Y/ZP.EXTENDED+2 the address, X the type code,
;                  ZP.EXTENDED+4/5 the element size, +6/7 the count
; The evaluation stack lies in $0C00-$0FFF and grows down; every value
; takes the bytes of its type there, lowest byte at the lower address. A
; binary operation takes its right operand in the accumulator and pops the
; left one. Numbers are unsigned and wrap around (modular arithmetic).
; Comparisons, BOOL and NOT leave 1 or 0 in A with Z clear exactly when the
; result is 1.
; Registers not named in a contract are clobbered; the flags too.
;
; Memory map: see Runtime65VU24.sym.asm.

; The BIOS (COP commands) and its direct-page cells.
EQU BIOS.PRINTCHAR,$02      ; COP: print A at the cursor
EQU BIOS.KEYAVAIL,$03       ; COP: Z set when a key waits
EQU BIOS.KEYPRESS,$06       ; COP: A = the next key
EQU BIOS.STOP,$7F           ; COP: end the run
EQU BIOS.GETTPA,$55         ; COP: C:B:A = the highest address below the window memory
EQU BIOS.COLUMN,$24         ; cursor column in the text window

; Direct-page cells of the runtime ($C0-$DD and $E5-$FF hold no BIOS cell).
EQU RT.L,$C0                ; left operand, 4 bytes; results of the cores
EQU RT.R,$C4                ; right operand, 4 bytes
EQU RT.T,$C8                ; products and remainders, 4 bytes
EQU RT.W,$D0                ; inline operands after a call, 8 bytes
EQU RT.SA,$D8               ; saved A
EQU RT.SY,$D9               ; saved Y
EQU RT.SX,$DA               ; saved X, inline byte count
EQU RT.N,$DB                ; counters
EQU RT.CNT,$DC
EQU RT.RING,$DD             ; number of the last string buffer (0-3)
EQU ESP,$E6                 ; evaluation stack pointer: its lowest byte in use
EQU FP,$E8                  ; frame pointer: the frame's link word
EQU RT.P,$EA                ; pointers
EQU RT.Q,$EC
EQU RT.IP,$EE               ; return address of the routine that reads inline data
EQU RT.KX,$F8               ; X kept across a frame call
EQU RT.LP,$FA               ; 24-bit pointer into the array banks, 3 bytes
EQU RT.BIT,$FD              ; bit mask of a BOOLEAN array element
EQU RT.ARRTOP,$03FC         ; first bank that reaches the window memory; 0 until read
EQU RT.DATAPTR,$03FD        ; 2 bytes: the next DATA byte; 0 before the first READ

EQU ES.TOP,$10              ; high byte of the end of the evaluation stack ($1000)
EQU FR.TOP,$0C              ; high byte of the end of the frame area ($0C00)
EQU STR.BUFFERS,$04         ; high byte of the first of four string buffers ($0400)
EQU KEEP.MAX,255            ; longest string


; ============================================================================
; Program end and debugging
; ============================================================================

; EXITTOSHELL: the end of a program (EXITPROGRAM and the main END). On a
; line of its own it prints the prompt below, waits for a key and ends the
; run through the BIOS. Reached by JMP; never returns.
MDL EXITTOSHELL
LBL EXITTOSHELL
LDA BIOS.COLUMN
BEQ EXIT.PROMPT
LDA #13
COP #BIOS.PRINTCHAR
LBL EXIT.PROMPT
LDX #0
LBL EXIT.TEXT
LDA EXIT.MESSAGE,X
BEQ EXIT.WAIT
COP #BIOS.PRINTCHAR
INX
BRA EXIT.TEXT
LBL EXIT.WAIT
COP #BIOS.KEYAVAIL
BNE EXIT.WAIT
COP #BIOS.KEYPRESS
COP #BIOS.STOP
BRA EXIT.WAIT
LBL EXIT.MESSAGE
BCH "*** Programmende: bitte eine Taste"
DCB 0
MDE

; DEBUG: called after every line compiled between DEBUGON and DEBUGOFF.
; A hook that returns at once; keeps everything.
MDL DEBUG
LBL DEBUG
RTS
MDE

; CHECKSTACK: the stack check of a procedure's entry; nothing to check on
; this machine. Keeps everything.
MDL CHECKSTACK
LBL CHECKSTACK
RTS
MDE

; ============================================================================
; Procedures and functions of the header
; ============================================================================

; PEEK: FUNCTION PEEK(A:INTEGER):BYTE. In: A/Y the address (bank 0).
; Out: A the byte there. Uses RT.P.
MDL PEEK
LBL PEEK
STA RT.P
STY RT.P+1
LDA (RT.P)
RTS
MDE

; POKE: PROCEDURE POKE(A:INTEGER;V:BYTE). In: A the byte, the address on
; the evaluation stack (popped). Uses RT.P.
MDL POKE
LBL POKE
PHA
JSR RT.POPADDR
PLA
STA (RT.P)
RTS
MDE

; DOKE: PROCEDURE DOKE(A:INTEGER;V:INTEGER). In: A/Y the word, the address
; on the evaluation stack (popped); low byte first. Uses RT.P.
MDL DOKE
LBL DOKE
PHA
PHY
JSR RT.POPADDR
PLA
LDY #1
STA (RT.P),Y
PLA
STA (RT.P)
RTS
MDE

; CALL: PROCEDURE CALL(A:INTEGER). In: A/Y the address of a routine in
; bank 0, called as a subroutine; its RTS returns to CALL's caller.
MDL CALL
LBL CALL
STA RT.P
STY RT.P+1
JMP (RT.P)
MDE

; LOBYTE: FUNCTION LOBYTE(I:INTEGER):BYTE. In: A/Y. Out: A the low byte.
MDL LOBYTE
LBL LOBYTE
RTS
MDE

; HIBYTE: FUNCTION HIBYTE(I:INTEGER):BYTE. In: A/Y. Out: A the high byte.
MDL HIBYTE
LBL HIBYTE
TYA
RTS
MDE

; HIWORD: FUNCTION HIWORD(L:LONGINT):INTEGER. In: the LONGINT accumulator.
; Out: A/Y its bytes 2 and 3.
MDL HIWORD
LBL HIWORD
LDA ZP.LONGINT+2
LDY ZP.LONGINT+3
RTS
MDE

; VOID: PROCEDURE VOID(X:POINTER): evaluates its argument and drops it.
; Keeps everything.
MDL VOID
LBL VOID
RTS
MDE

; CHAR: FUNCTION CHAR(C:BYTE):STRING. In: A a character code. Out: A/Y a
; string of that one character in a string buffer.
MDL CHAR
LBL CHAR
PHA
JSR STR.NEWBUF
LDA #1
STA (RT.Q)
PLA
LDY #1
STA (RT.Q),Y
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; REPEATASC: FUNCTION REPEATASC(C:BYTE;N:BYTE):STRING. In: A the count N,
; the character C on the evaluation stack (popped). Out: A/Y a string of N
; times C in a string buffer.
MDL REPEATASC
LBL REPEATASC
STA RT.N
LDA (ESP)
STA RT.SA
LDX #1
JSR ES.RELEASE
JSR STR.NEWBUF
LDA RT.N
STA (RT.Q)
BEQ REPEATASC.DONE
TAY
LDA RT.SA
LBL REPEATASC.LOOP
STA (RT.Q),Y
DEY
BNE REPEATASC.LOOP
LBL REPEATASC.DONE
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; STR.NIL: the empty string. Out: A/Y its address.
MDL STR.NIL
LBL STR.NIL
LDA #<STR.NIL.TEXT
LDY #>STR.NIL.TEXT
RTS
LBL STR.NIL.TEXT
DCB 0
MDE

; The DATA reader. The DATA lines of a program lie between the labels DATA
; and ENDOFDATA (with DATAMEM: from the DATAMEM line on); READBYTE,
; READINTEGER, READLONGINT and READSTRING take the next item in the order
; written, as the type that the program names (DATA BYTE items are one byte,
; INTEGER two, LONGINT four, STRING a length byte and the characters).
; RESTORE starts again at the first. Reading past ENDOFDATA ends the run
; with "*** Keine DATA mehr".

; READBYTE: FUNCTION READBYTE:BYTE. Out: A the next DATA byte.
MDL READBYTE
LBL READBYTE
LDX #1
JSR RT.DATATAKE
LDA (RT.P)
RTS
MDE

; READINTEGER: FUNCTION READINTEGER:INTEGER. Out: A/Y the next DATA word.
MDL READINTEGER
LBL READINTEGER
LDX #2
JSR RT.DATATAKE
JMP RT.LOAD2
MDE

; READLONGINT: FUNCTION READLONGINT:LONGINT. Out: the LONGINT accumulator,
; the next DATA long word.
MDL READLONGINT
LBL READLONGINT
LDX #4
JSR RT.DATATAKE
JMP RT.LOAD4
MDE

; READSTRING: FUNCTION READSTRING:STRING. Out: A/Y the address of the next
; DATA string, where it stands among the DATA lines.
MDL READSTRING
LBL READSTRING
LDX #0
JSR RT.DATATAKE
LDA RT.P
LDY RT.P+1
RTS
MDE

; RESTORE: PROCEDURE RESTORE. The next READ takes the first DATA item
; again. Keeps A, X, Y.
MDL RESTORE
LBL RESTORE
STZ RT.DATAPTR
STZ RT.DATAPTR+1
RTS
MDE

; RT.DATATAKE: the next DATA item of X bytes (1, 2 or 4), or of a string
; for X = 0: RT.P := its address, and RT.DATAPTR moves behind it (starting
; at DATA when it is 0). An item that would reach past ENDOFDATA ends the
; run with "*** Keine DATA mehr". Uses RT.Q; A, X, Y are clobbered.
MDL RT.DATATAKE
LBL RT.DATATAKE
LDA RT.DATAPTR
ORA RT.DATAPTR+1
BNE RT.DATATAKE.AT
LDA #<DATA
STA RT.DATAPTR
LDA #>DATA
STA RT.DATAPTR+1
LBL RT.DATATAKE.AT
LDA RT.DATAPTR
STA RT.P
LDA RT.DATAPTR+1
STA RT.P+1
LDA RT.P                        ; nothing left at all: not even a length
CMP #<ENDOFDATA
LDA RT.P+1
SBC #>ENDOFDATA
BCS RT.DATATAKE.EMPTY
TXA
BNE RT.DATATAKE.SIZED
LDA (RT.P)                      ; a string: its length + 1 bytes
SEC
BRA RT.DATATAKE.END
LBL RT.DATATAKE.SIZED
CLC
LBL RT.DATATAKE.END
ADC RT.P
STA RT.Q
LDA RT.P+1
ADC #0
STA RT.Q+1
LDA #<ENDOFDATA
CMP RT.Q
LDA #>ENDOFDATA
SBC RT.Q+1
BCC RT.DATATAKE.EMPTY
LDA RT.Q
STA RT.DATAPTR
LDA RT.Q+1
STA RT.DATAPTR+1
RTS
LBL RT.DATATAKE.EMPTY
LDA #<RT.DATATAKE.MESSAGE
LDY #>RT.DATATAKE.MESSAGE
JMP RT.STOPWITH
LBL RT.DATATAKE.MESSAGE
DCB 19
BCH "*** Keine DATA mehr"
MDE

; ============================================================================
; PRINT
; ============================================================================
; PRINT prints numbers in decimal without padding, BOOLEAN as TRUE or
; FALSE, strings as they are. PRINTL.T ends the line after the value,
; PRINTC.T goes on to the next tab stop (every 8 columns) as PRINT.COMMA
; does. All keep nothing.

; PRINTL.BYTE: the BYTE accumulator, then the end of the line.
MDL PRINTL.BYTE
LBL PRINTL.BYTE
JSR PRINT.BYTE
JMP PRINT.CR
MDE

; PRINTC.BYTE: the BYTE accumulator, then on to the next tab stop.
MDL PRINTC.BYTE
LBL PRINTC.BYTE
JSR PRINT.BYTE
JMP PRINT.COMMA
MDE

; PRINTL.BOOLEAN: the BOOLEAN accumulator, then the end of the line.
MDL PRINTL.BOOLEAN
LBL PRINTL.BOOLEAN
JSR PRINT.BOOLEAN
JMP PRINT.CR
MDE

; PRINTC.BOOLEAN: the BOOLEAN accumulator, then on to the next tab stop.
MDL PRINTC.BOOLEAN
LBL PRINTC.BOOLEAN
JSR PRINT.BOOLEAN
JMP PRINT.COMMA
MDE

; PRINTL.INTEGER: the INTEGER accumulator, then the end of the line.
MDL PRINTL.INTEGER
LBL PRINTL.INTEGER
JSR PRINT.INTEGER
JMP PRINT.CR
MDE

; PRINTC.INTEGER: the INTEGER accumulator, then on to the next tab stop.
MDL PRINTC.INTEGER
LBL PRINTC.INTEGER
JSR PRINT.INTEGER
JMP PRINT.COMMA
MDE

; PRINTL.LONGINT: the LONGINT accumulator, then the end of the line.
MDL PRINTL.LONGINT
LBL PRINTL.LONGINT
JSR PRINT.LONGINT
JMP PRINT.CR
MDE

; PRINTC.LONGINT: the LONGINT accumulator, then on to the next tab stop.
MDL PRINTC.LONGINT
LBL PRINTC.LONGINT
JSR PRINT.LONGINT
JMP PRINT.COMMA
MDE

; PRINTL.STRING: the STRING accumulator, then the end of the line.
MDL PRINTL.STRING
LBL PRINTL.STRING
JSR PRINT.STRING
JMP PRINT.CR
MDE

; PRINTC.STRING: the STRING accumulator, then on to the next tab stop.
MDL PRINTC.STRING
LBL PRINTC.STRING
JSR PRINT.STRING
JMP PRINT.COMMA
MDE

; PRINT.BOOLEAN: A (0 or not) as FALSE or TRUE.
MDL PRINT.BOOLEAN
LBL PRINT.BOOLEAN
CMP #0
BEQ PRINT.BOOLEAN.F
LDA #<PRINT.BOOLEAN.T
LDY #>PRINT.BOOLEAN.T
JMP RT.PUTS
LBL PRINT.BOOLEAN.F
LDA #<PRINT.BOOLEAN.FT
LDY #>PRINT.BOOLEAN.FT
JMP RT.PUTS
LBL PRINT.BOOLEAN.T
BST "TRUE"
LBL PRINT.BOOLEAN.FT
BST "FALSE"
MDE

; PRINT.BYTE: A in decimal.
MDL PRINT.BYTE
LBL PRINT.BYTE
LDY #0
JMP PRINT.INTEGER
MDE

; PRINT.INTEGER: A/Y in decimal.
MDL PRINT.INTEGER
LBL PRINT.INTEGER
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JMP PRINT.LONGINT
MDE

; PRINT.LONGINT: the LONGINT accumulator in decimal.
MDL PRINT.LONGINT
LBL PRINT.LONGINT
JSR RT.TOLEFT
JSR DEC.TEXT
JMP RT.PUTS
MDE

; PRINT.STRING: the string at A/Y.
MDL PRINT.STRING
LBL PRINT.STRING
JMP RT.PUTS
MDE

; PRINTCHR: the character A.
MDL PRINTCHR
LBL PRINTCHR
COP #BIOS.PRINTCHAR
RTS
MDE

; PRINT.CR: ends the line.
MDL PRINT.CR
LBL PRINT.CR
LDA #13
COP #BIOS.PRINTCHAR
RTS
MDE

; PRINT.COMMA: blanks up to the next tab stop, at least one.
MDL PRINT.COMMA
LBL PRINT.COMMA
LDA #32
COP #BIOS.PRINTCHAR
LDA BIOS.COLUMN
AND #7
BNE PRINT.COMMA
RTS
MDE

; ============================================================================
; Frames of procedures and functions
; ============================================================================
; A frame is F bytes of frame variables behind a link word (the frame
; pointer of the caller) in the frame area; FP points at the link word and
; frame offset k lies at FP + 2 + k. Frames are cleared when they are made.

; LINK.NEWFRAME: makes a frame; the data word after the call is its size F.
; Keeps A, X, Y and ZP.EXTENDED (the argument in the accumulator).
MDL LINK.NEWFRAME
LBL LINK.NEWFRAME
STX RT.KX
LDX #2
JSR RT.INLINE
PHA
PHY
LDA FP+1
BNE NEWFRAME.READY
LDA #FR.TOP
STA FP+1
STZ FP
LBL NEWFRAME.READY
LDA FP
SEC
SBC RT.W
STA RT.P
LDA FP+1
SBC RT.W+1
STA RT.P+1
LDA RT.P
SEC
SBC #2
STA RT.P
BCS NEWFRAME.LINK
DEC RT.P+1
LBL NEWFRAME.LINK
LDA FP
STA (RT.P)
LDA FP+1
LDY #1
STA (RT.P),Y
LDA RT.P
STA FP
LDA RT.P+1
STA FP+1
LDA RT.P
CLC
ADC #2
STA RT.P
BCC NEWFRAME.CLEAR
INC RT.P+1
LBL NEWFRAME.CLEAR
LDA RT.W
ORA RT.W+1
BEQ NEWFRAME.DONE
LDA #0
STA (RT.P)
INC RT.P
BNE NEWFRAME.COUNT
INC RT.P+1
LBL NEWFRAME.COUNT
LDA RT.W
BNE NEWFRAME.LOW
DEC RT.W+1
LBL NEWFRAME.LOW
DEC RT.W
BRA NEWFRAME.CLEAR
LBL NEWFRAME.DONE
PLY
PLA
LDX RT.KX
RTS
MDE

; LINK.SAVEPTR: called when the arguments are in the frame; the frame needs
; nothing more here. Keeps everything.
MDL LINK.SAVEPTR
LBL LINK.SAVEPTR
RTS
MDE

; LINK.DISPOSE: the end of a procedure with a frame, reached by JMP: drops
; the frame and returns to the procedure's caller. Keeps A, X, Y and
; ZP.EXTENDED (a function's result).
MDL LINK.DISPOSE
LBL LINK.DISPOSE
PHA
PHY
LDA (FP)
PHA
LDY #1
LDA (FP),Y
STA FP+1
PLA
STA FP
PLY
PLA
RTS
MDE

; LDLOC.BYTE: the BYTE accumulator := the frame variable at the offset in the data word after the call.
MDL LDLOC.BYTE
LBL LDLOC.BYTE
JSR RT.LOCAL
JMP RT.LOAD1
MDE

; STLOC.BYTE: the frame variable at the offset in the data word after the call := the BYTE accumulator.
MDL STLOC.BYTE
LBL STLOC.BYTE
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.STORE1
MDE

; LDLOC.BOOLEAN: the BOOLEAN accumulator := the frame variable at the offset in the data word after the call.
MDL LDLOC.BOOLEAN
LBL LDLOC.BOOLEAN
JSR RT.LOCAL
JMP RT.LOAD1
MDE

; STLOC.BOOLEAN: the frame variable at the offset in the data word after the call := the BOOLEAN accumulator.
MDL STLOC.BOOLEAN
LBL STLOC.BOOLEAN
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.STORE1
MDE

; LDLOC.INTEGER: the INTEGER accumulator := the frame variable at the offset in the data word after the call.
MDL LDLOC.INTEGER
LBL LDLOC.INTEGER
JSR RT.LOCAL
JMP RT.LOAD2
MDE

; STLOC.INTEGER: the frame variable at the offset in the data word after the call := the INTEGER accumulator.
MDL STLOC.INTEGER
LBL STLOC.INTEGER
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.STORE2
MDE

; LDLOC.LONGINT: the LONGINT accumulator := the frame variable at the offset in the data word after the call.
MDL LDLOC.LONGINT
LBL LDLOC.LONGINT
JSR RT.LOCAL
JMP RT.LOAD4
MDE

; STLOC.LONGINT: the frame variable at the offset in the data word after the call := the LONGINT accumulator.
MDL STLOC.LONGINT
LBL STLOC.LONGINT
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.STORE4
MDE

; LDLOC.STRING: A/Y := the address of the frame string at the offset in the data word after the call.
MDL LDLOC.STRING
LBL LDLOC.STRING
JSR RT.LOCAL
LDA RT.P
LDY RT.P+1
RTS
MDE

; STLOC.STRING: copies the string at A/Y into the frame string at the offset
; of the data word after the call, cut to the capacity of the data byte
; that follows it.
MDL STLOC.STRING
LBL STLOC.STRING
STX RT.KX
LDX #3
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.STORESTR
MDE

; LDLOC.POINTER: the POINTER accumulator := the frame variable at the offset in the data word after the call.
MDL LDLOC.POINTER
LBL LDLOC.POINTER
JSR RT.LOCAL
JMP RT.LOAD8
MDE

; STLOC.POINTER: the frame variable at the offset in the data word after the call := the POINTER accumulator.
MDL STLOC.POINTER
LBL STLOC.POINTER
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.STORE8
MDE

; ============================================================================
; Loads and stores with inline operands
; ============================================================================

; LDNUM.LONGINT: the LONGINT accumulator := the long word after the call.
MDL LDNUM.LONGINT
LBL LDNUM.LONGINT
LDX #4
JSR RT.INLINE
LDA RT.W+2
STA ZP.LONGINT+2
LDA RT.W+3
STA ZP.LONGINT+3
LDA RT.W
LDY RT.W+1
RTS
MDE

; LDNUM.POINTER: the POINTER accumulator := the data after the call: a word
; address, its bank byte, the type code byte, the element size word and the
; count word.
MDL LDNUM.POINTER
LBL LDNUM.POINTER
LDX #8
JSR RT.INLINE
LDA RT.W+2
STA ZP.EXTENDED+2
LDA RT.W+4
STA ZP.EXTENDED+4
LDA RT.W+5
STA ZP.EXTENDED+5
LDA RT.W+6
STA ZP.EXTENDED+6
LDA RT.W+7
STA ZP.EXTENDED+7
LDX RT.W+3
LDA RT.W
LDY RT.W+1
RTS
MDE

; LDMEM.LONGINT: the LONGINT accumulator := the long word at the address of the data word after the call.
MDL LDMEM.LONGINT
LBL LDMEM.LONGINT
LDX #2
JSR RT.INLINE
LDA RT.W
STA RT.P
LDA RT.W+1
STA RT.P+1
JMP RT.LOAD4
MDE

; STMEM.LONGINT: the long word at the address of the data word after the call := the LONGINT accumulator.
MDL STMEM.LONGINT
LBL STMEM.LONGINT
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.ABSADDR
JMP RT.STORE4
MDE

; STMEM.POINTER: the 8 bytes at the address of the data word after the call := the POINTER accumulator.
MDL STMEM.POINTER
LBL STMEM.POINTER
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.ABSADDR
JMP RT.STORE8
MDE

; STMEM.STRING: copies the string at A/Y to the address of the data word
; after the call, cut to the capacity of the data byte that follows it.
MDL STMEM.STRING
LBL STMEM.STRING
STX RT.KX
LDX #3
JSR RT.INLINE
JSR RT.ABSADDR
JMP RT.STORESTR
MDE

; ============================================================================
; Comparisons
; ============================================================================

; CEQ.BOOLEAN: A := 1 when left EQ right, else 0 (unsigned); Z clear when 1. Pops the left BOOLEAN.
MDL CEQ.BOOLEAN
LBL CEQ.BOOLEAN
JSR RT.CMPB
BEQ CEQ.BOOLEAN.T
LBL CEQ.BOOLEAN.F
LDA #0
RTS
LBL CEQ.BOOLEAN.T
LDA #1
RTS
MDE

; CNE.BOOLEAN: A := 1 when left NE right, else 0 (unsigned); Z clear when 1. Pops the left BOOLEAN.
MDL CNE.BOOLEAN
LBL CNE.BOOLEAN
JSR RT.CMPB
BNE CNE.BOOLEAN.T
LBL CNE.BOOLEAN.F
LDA #0
RTS
LBL CNE.BOOLEAN.T
LDA #1
RTS
MDE

; CLS.BOOLEAN: A := 1 when left LS right, else 0 (unsigned); Z clear when 1. Pops the left BOOLEAN.
MDL CLS.BOOLEAN
LBL CLS.BOOLEAN
JSR RT.CMPB
BCC CLS.BOOLEAN.T
LBL CLS.BOOLEAN.F
LDA #0
RTS
LBL CLS.BOOLEAN.T
LDA #1
RTS
MDE

; CGE.BOOLEAN: A := 1 when left GE right, else 0 (unsigned); Z clear when 1. Pops the left BOOLEAN.
MDL CGE.BOOLEAN
LBL CGE.BOOLEAN
JSR RT.CMPB
BCS CGE.BOOLEAN.T
LBL CGE.BOOLEAN.F
LDA #0
RTS
LBL CGE.BOOLEAN.T
LDA #1
RTS
MDE

; CGR.BOOLEAN: A := 1 when left GR right, else 0 (unsigned); Z clear when 1. Pops the left BOOLEAN.
MDL CGR.BOOLEAN
LBL CGR.BOOLEAN
JSR RT.CMPB
BEQ CGR.BOOLEAN.F
BCS CGR.BOOLEAN.T
LBL CGR.BOOLEAN.F
LDA #0
RTS
LBL CGR.BOOLEAN.T
LDA #1
RTS
MDE

; CLE.BOOLEAN: A := 1 when left LE right, else 0 (unsigned); Z clear when 1. Pops the left BOOLEAN.
MDL CLE.BOOLEAN
LBL CLE.BOOLEAN
JSR RT.CMPB
BEQ CLE.BOOLEAN.T
BCC CLE.BOOLEAN.T
LBL CLE.BOOLEAN.F
LDA #0
RTS
LBL CLE.BOOLEAN.T
LDA #1
RTS
MDE

; CEQ.BYTE: A := 1 when left EQ right, else 0 (unsigned); Z clear when 1. Pops the left BYTE.
MDL CEQ.BYTE
LBL CEQ.BYTE
JSR RT.CMPB
BEQ CEQ.BYTE.T
LBL CEQ.BYTE.F
LDA #0
RTS
LBL CEQ.BYTE.T
LDA #1
RTS
MDE

; CNE.BYTE: A := 1 when left NE right, else 0 (unsigned); Z clear when 1. Pops the left BYTE.
MDL CNE.BYTE
LBL CNE.BYTE
JSR RT.CMPB
BNE CNE.BYTE.T
LBL CNE.BYTE.F
LDA #0
RTS
LBL CNE.BYTE.T
LDA #1
RTS
MDE

; CLS.BYTE: A := 1 when left LS right, else 0 (unsigned); Z clear when 1. Pops the left BYTE.
MDL CLS.BYTE
LBL CLS.BYTE
JSR RT.CMPB
BCC CLS.BYTE.T
LBL CLS.BYTE.F
LDA #0
RTS
LBL CLS.BYTE.T
LDA #1
RTS
MDE

; CGE.BYTE: A := 1 when left GE right, else 0 (unsigned); Z clear when 1. Pops the left BYTE.
MDL CGE.BYTE
LBL CGE.BYTE
JSR RT.CMPB
BCS CGE.BYTE.T
LBL CGE.BYTE.F
LDA #0
RTS
LBL CGE.BYTE.T
LDA #1
RTS
MDE

; CGR.BYTE: A := 1 when left GR right, else 0 (unsigned); Z clear when 1. Pops the left BYTE.
MDL CGR.BYTE
LBL CGR.BYTE
JSR RT.CMPB
BEQ CGR.BYTE.F
BCS CGR.BYTE.T
LBL CGR.BYTE.F
LDA #0
RTS
LBL CGR.BYTE.T
LDA #1
RTS
MDE

; CLE.BYTE: A := 1 when left LE right, else 0 (unsigned); Z clear when 1. Pops the left BYTE.
MDL CLE.BYTE
LBL CLE.BYTE
JSR RT.CMPB
BEQ CLE.BYTE.T
BCC CLE.BYTE.T
LBL CLE.BYTE.F
LDA #0
RTS
LBL CLE.BYTE.T
LDA #1
RTS
MDE

; CEQ.INTEGER: A := 1 when left EQ right, else 0 (unsigned); Z clear when 1. Pops the left INTEGER.
MDL CEQ.INTEGER
LBL CEQ.INTEGER
JSR RT.CMPI
BEQ CEQ.INTEGER.T
LBL CEQ.INTEGER.F
LDA #0
RTS
LBL CEQ.INTEGER.T
LDA #1
RTS
MDE

; CNE.INTEGER: A := 1 when left NE right, else 0 (unsigned); Z clear when 1. Pops the left INTEGER.
MDL CNE.INTEGER
LBL CNE.INTEGER
JSR RT.CMPI
BNE CNE.INTEGER.T
LBL CNE.INTEGER.F
LDA #0
RTS
LBL CNE.INTEGER.T
LDA #1
RTS
MDE

; CLS.INTEGER: A := 1 when left LS right, else 0 (unsigned); Z clear when 1. Pops the left INTEGER.
MDL CLS.INTEGER
LBL CLS.INTEGER
JSR RT.CMPI
BCC CLS.INTEGER.T
LBL CLS.INTEGER.F
LDA #0
RTS
LBL CLS.INTEGER.T
LDA #1
RTS
MDE

; CGE.INTEGER: A := 1 when left GE right, else 0 (unsigned); Z clear when 1. Pops the left INTEGER.
MDL CGE.INTEGER
LBL CGE.INTEGER
JSR RT.CMPI
BCS CGE.INTEGER.T
LBL CGE.INTEGER.F
LDA #0
RTS
LBL CGE.INTEGER.T
LDA #1
RTS
MDE

; CGR.INTEGER: A := 1 when left GR right, else 0 (unsigned); Z clear when 1. Pops the left INTEGER.
MDL CGR.INTEGER
LBL CGR.INTEGER
JSR RT.CMPI
BEQ CGR.INTEGER.F
BCS CGR.INTEGER.T
LBL CGR.INTEGER.F
LDA #0
RTS
LBL CGR.INTEGER.T
LDA #1
RTS
MDE

; CLE.INTEGER: A := 1 when left LE right, else 0 (unsigned); Z clear when 1. Pops the left INTEGER.
MDL CLE.INTEGER
LBL CLE.INTEGER
JSR RT.CMPI
BEQ CLE.INTEGER.T
BCC CLE.INTEGER.T
LBL CLE.INTEGER.F
LDA #0
RTS
LBL CLE.INTEGER.T
LDA #1
RTS
MDE

; CEQ.LONGINT: A := 1 when left EQ right, else 0 (unsigned); Z clear when 1. Pops the left LONGINT.
MDL CEQ.LONGINT
LBL CEQ.LONGINT
JSR RT.CMPL
BEQ CEQ.LONGINT.T
LBL CEQ.LONGINT.F
LDA #0
RTS
LBL CEQ.LONGINT.T
LDA #1
RTS
MDE

; CNE.LONGINT: A := 1 when left NE right, else 0 (unsigned); Z clear when 1. Pops the left LONGINT.
MDL CNE.LONGINT
LBL CNE.LONGINT
JSR RT.CMPL
BNE CNE.LONGINT.T
LBL CNE.LONGINT.F
LDA #0
RTS
LBL CNE.LONGINT.T
LDA #1
RTS
MDE

; CLS.LONGINT: A := 1 when left LS right, else 0 (unsigned); Z clear when 1. Pops the left LONGINT.
MDL CLS.LONGINT
LBL CLS.LONGINT
JSR RT.CMPL
BCC CLS.LONGINT.T
LBL CLS.LONGINT.F
LDA #0
RTS
LBL CLS.LONGINT.T
LDA #1
RTS
MDE

; CGE.LONGINT: A := 1 when left GE right, else 0 (unsigned); Z clear when 1. Pops the left LONGINT.
MDL CGE.LONGINT
LBL CGE.LONGINT
JSR RT.CMPL
BCS CGE.LONGINT.T
LBL CGE.LONGINT.F
LDA #0
RTS
LBL CGE.LONGINT.T
LDA #1
RTS
MDE

; CGR.LONGINT: A := 1 when left GR right, else 0 (unsigned); Z clear when 1. Pops the left LONGINT.
MDL CGR.LONGINT
LBL CGR.LONGINT
JSR RT.CMPL
BEQ CGR.LONGINT.F
BCS CGR.LONGINT.T
LBL CGR.LONGINT.F
LDA #0
RTS
LBL CGR.LONGINT.T
LDA #1
RTS
MDE

; CLE.LONGINT: A := 1 when left LE right, else 0 (unsigned); Z clear when 1. Pops the left LONGINT.
MDL CLE.LONGINT
LBL CLE.LONGINT
JSR RT.CMPL
BEQ CLE.LONGINT.T
BCC CLE.LONGINT.T
LBL CLE.LONGINT.F
LDA #0
RTS
LBL CLE.LONGINT.T
LDA #1
RTS
MDE

; CEQ.STRING: A := 1 when left EQ right, else 0 (unsigned); Z clear when 1. Pops the left STRING.
MDL CEQ.STRING
LBL CEQ.STRING
JSR RT.CMPS
BEQ CEQ.STRING.T
LBL CEQ.STRING.F
LDA #0
RTS
LBL CEQ.STRING.T
LDA #1
RTS
MDE

; CNE.STRING: A := 1 when left NE right, else 0 (unsigned); Z clear when 1. Pops the left STRING.
MDL CNE.STRING
LBL CNE.STRING
JSR RT.CMPS
BNE CNE.STRING.T
LBL CNE.STRING.F
LDA #0
RTS
LBL CNE.STRING.T
LDA #1
RTS
MDE

; CLS.STRING: A := 1 when left LS right, else 0 (unsigned); Z clear when 1. Pops the left STRING.
MDL CLS.STRING
LBL CLS.STRING
JSR RT.CMPS
BCC CLS.STRING.T
LBL CLS.STRING.F
LDA #0
RTS
LBL CLS.STRING.T
LDA #1
RTS
MDE

; CGE.STRING: A := 1 when left GE right, else 0 (unsigned); Z clear when 1. Pops the left STRING.
MDL CGE.STRING
LBL CGE.STRING
JSR RT.CMPS
BCS CGE.STRING.T
LBL CGE.STRING.F
LDA #0
RTS
LBL CGE.STRING.T
LDA #1
RTS
MDE

; CGR.STRING: A := 1 when left GR right, else 0 (unsigned); Z clear when 1. Pops the left STRING.
MDL CGR.STRING
LBL CGR.STRING
JSR RT.CMPS
BEQ CGR.STRING.F
BCS CGR.STRING.T
LBL CGR.STRING.F
LDA #0
RTS
LBL CGR.STRING.T
LDA #1
RTS
MDE

; CLE.STRING: A := 1 when left LE right, else 0 (unsigned); Z clear when 1. Pops the left STRING.
MDL CLE.STRING
LBL CLE.STRING
JSR RT.CMPS
BEQ CLE.STRING.T
BCC CLE.STRING.T
LBL CLE.STRING.F
LDA #0
RTS
LBL CLE.STRING.T
LDA #1
RTS
MDE

; ============================================================================
; Arithmetic and logic
; ============================================================================
; Division and MOD by zero: x DIV 0 is the type's largest value (255,
; 65535, 4294967295) and x MOD 0 is x.

; AND.BOOLEAN: A := left AND right; pops the left BOOLEAN.
MDL AND.BOOLEAN
LBL AND.BOOLEAN
JSR RT.POPB
LDA RT.L
AND RT.R
RTS
MDE

; OR.BOOLEAN: A := left OR right; pops the left BOOLEAN.
MDL OR.BOOLEAN
LBL OR.BOOLEAN
JSR RT.POPB
LDA RT.L
ORA RT.R
RTS
MDE

; ADD.BYTE: A := left ADD right; pops the left BYTE.
MDL ADD.BYTE
LBL ADD.BYTE
JSR RT.POPB
LDA RT.L
CLC
ADC RT.R
RTS
MDE

; SUB.BYTE: A := left SUB right; pops the left BYTE.
MDL SUB.BYTE
LBL SUB.BYTE
JSR RT.POPB
LDA RT.L
SEC
SBC RT.R
RTS
MDE

; AND.BYTE: A := left AND right; pops the left BYTE.
MDL AND.BYTE
LBL AND.BYTE
JSR RT.POPB
LDA RT.L
AND RT.R
RTS
MDE

; OR.BYTE: A := left OR right; pops the left BYTE.
MDL OR.BYTE
LBL OR.BYTE
JSR RT.POPB
LDA RT.L
ORA RT.R
RTS
MDE

; MUL.BYTE: A := left MUL right, as bytes; pops the left BYTE.
MDL MUL.BYTE
LBL MUL.BYTE
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.MUL16
LDA RT.L
RTS
MDE

; DIV.BYTE: A := left DIV right, as bytes; pops the left BYTE.
MDL DIV.BYTE
LBL DIV.BYTE
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.DIV16
LDA RT.L
RTS
MDE

; MOD.BYTE: A := left MOD right, as bytes; pops the left BYTE.
MDL MOD.BYTE
LBL MOD.BYTE
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.MOD16
LDA RT.L
RTS
MDE

; EXP.BYTE: A := left EXP right, as bytes; pops the left BYTE.
MDL EXP.BYTE
LBL EXP.BYTE
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.EXP16
LDA RT.L
RTS
MDE

; ADD.INTEGER: A/Y := left ADD right; pops the left INTEGER.
MDL ADD.INTEGER
LBL ADD.INTEGER
JSR RT.POPI
LDA RT.L
CLC
ADC RT.R
PHA
LDA RT.L+1
ADC RT.R+1
TAY
PLA
RTS
MDE

; SUB.INTEGER: A/Y := left SUB right; pops the left INTEGER.
MDL SUB.INTEGER
LBL SUB.INTEGER
JSR RT.POPI
LDA RT.L
SEC
SBC RT.R
PHA
LDA RT.L+1
SBC RT.R+1
TAY
PLA
RTS
MDE

; AND.INTEGER: A/Y := left AND right (bits); pops the left INTEGER.
MDL AND.INTEGER
LBL AND.INTEGER
JSR RT.POPI
LDA RT.L+1
AND RT.R+1
TAY
LDA RT.L
AND RT.R
RTS
MDE

; OR.INTEGER: A/Y := left OR right (bits); pops the left INTEGER.
MDL OR.INTEGER
LBL OR.INTEGER
JSR RT.POPI
LDA RT.L+1
ORA RT.R+1
TAY
LDA RT.L
ORA RT.R
RTS
MDE

; MUL.INTEGER: A/Y := left MUL right; pops the left INTEGER.
MDL MUL.INTEGER
LBL MUL.INTEGER
JSR RT.POPI
JSR RT.MUL16
LDA RT.L
LDY RT.L+1
RTS
MDE

; DIV.INTEGER: A/Y := left DIV right; pops the left INTEGER.
MDL DIV.INTEGER
LBL DIV.INTEGER
JSR RT.POPI
JSR RT.DIV16
LDA RT.L
LDY RT.L+1
RTS
MDE

; MOD.INTEGER: A/Y := left MOD right; pops the left INTEGER.
MDL MOD.INTEGER
LBL MOD.INTEGER
JSR RT.POPI
JSR RT.MOD16
LDA RT.L
LDY RT.L+1
RTS
MDE

; EXP.INTEGER: A/Y := left EXP right; pops the left INTEGER.
MDL EXP.INTEGER
LBL EXP.INTEGER
JSR RT.POPI
JSR RT.EXP16
LDA RT.L
LDY RT.L+1
RTS
MDE

; ADD.LONGINT: the LONGINT accumulator := left ADD right; pops the left LONGINT.
MDL ADD.LONGINT
LBL ADD.LONGINT
JSR RT.POPL
CLC
LDA RT.L+0
ADC RT.R+0
STA RT.L+0
LDA RT.L+1
ADC RT.R+1
STA RT.L+1
LDA RT.L+2
ADC RT.R+2
STA RT.L+2
LDA RT.L+3
ADC RT.R+3
STA RT.L+3
JMP RT.FROMLEFT
MDE

; SUB.LONGINT: the LONGINT accumulator := left SUB right; pops the left LONGINT.
MDL SUB.LONGINT
LBL SUB.LONGINT
JSR RT.POPL
SEC
LDA RT.L+0
SBC RT.R+0
STA RT.L+0
LDA RT.L+1
SBC RT.R+1
STA RT.L+1
LDA RT.L+2
SBC RT.R+2
STA RT.L+2
LDA RT.L+3
SBC RT.R+3
STA RT.L+3
JMP RT.FROMLEFT
MDE

; AND.LONGINT: the LONGINT accumulator := left AND right (bits); pops the left LONGINT.
MDL AND.LONGINT
LBL AND.LONGINT
JSR RT.POPL
LDA RT.L+0
AND RT.R+0
STA RT.L+0
LDA RT.L+1
AND RT.R+1
STA RT.L+1
LDA RT.L+2
AND RT.R+2
STA RT.L+2
LDA RT.L+3
AND RT.R+3
STA RT.L+3
JMP RT.FROMLEFT
MDE

; OR.LONGINT: the LONGINT accumulator := left OR right (bits); pops the left LONGINT.
MDL OR.LONGINT
LBL OR.LONGINT
JSR RT.POPL
LDA RT.L+0
ORA RT.R+0
STA RT.L+0
LDA RT.L+1
ORA RT.R+1
STA RT.L+1
LDA RT.L+2
ORA RT.R+2
STA RT.L+2
LDA RT.L+3
ORA RT.R+3
STA RT.L+3
JMP RT.FROMLEFT
MDE

; MUL.LONGINT: the LONGINT accumulator := left MUL right; pops the left LONGINT.
MDL MUL.LONGINT
LBL MUL.LONGINT
JSR RT.POPL
JSR RT.MUL32
JMP RT.FROMLEFT
MDE

; DIV.LONGINT: the LONGINT accumulator := left DIV right; pops the left LONGINT.
MDL DIV.LONGINT
LBL DIV.LONGINT
JSR RT.POPL
JSR RT.DIV32
JMP RT.FROMLEFT
MDE

; MOD.LONGINT: the LONGINT accumulator := left MOD right; pops the left LONGINT.
MDL MOD.LONGINT
LBL MOD.LONGINT
JSR RT.POPL
JSR RT.MOD32
JMP RT.FROMLEFT
MDE

; EXP.LONGINT: the LONGINT accumulator := left EXP right; pops the left LONGINT.
MDL EXP.LONGINT
LBL EXP.LONGINT
JSR RT.POPL
JSR RT.EXP32
JMP RT.FROMLEFT
MDE

; ADD.STRING: A/Y := the left string followed by the right one (at A/Y) in a
; string buffer, cut to 255 characters; pops the left STRING.
MDL ADD.STRING
LBL ADD.STRING
STA RT.Q
STY RT.Q+1
JSR RT.POPADDR
LDA RT.Q
STA RT.L
LDA RT.Q+1
STA RT.L+1
JSR STR.NEWBUF
LDA RT.P
STA RT.R
LDA RT.P+1
STA RT.R+1
LDA #0
STA (RT.Q)
JSR RT.APPEND
LDA RT.L
STA RT.R
LDA RT.L+1
STA RT.R+1
JSR RT.APPEND
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; NEG.BYTE: A := 0 - A.
MDL NEG.BYTE
LBL NEG.BYTE
EOR #$FF
INC
RTS
MDE

; NEG.INTEGER: A/Y := 0 - A/Y.
MDL NEG.INTEGER
LBL NEG.INTEGER
EOR #$FF
CLC
ADC #1
PHA
TYA
EOR #$FF
ADC #0
TAY
PLA
RTS
MDE

; NEG.LONGINT: the LONGINT accumulator := 0 minus it.
MDL NEG.LONGINT
LBL NEG.LONGINT
JSR RT.TOLEFT
SEC
LDA #0
SBC RT.L
STA RT.L
LDA #0
SBC RT.L+1
STA RT.L+1
LDA #0
SBC RT.L+2
STA RT.L+2
LDA #0
SBC RT.L+3
STA RT.L+3
JMP RT.FROMLEFT
MDE

; NOT.BOOLEAN: A := 1 when the BOOLEAN accumulator is 0 (empty), else 0; Z clear when 1.
MDL NOT.BOOLEAN
LBL NOT.BOOLEAN
JSR BOOL.BOOLEAN
EOR #1
RTS
MDE

; NOT.BYTE: A := 1 when the BYTE accumulator is 0 (empty), else 0; Z clear when 1.
MDL NOT.BYTE
LBL NOT.BYTE
JSR BOOL.BYTE
EOR #1
RTS
MDE

; NOT.INTEGER: A := 1 when the INTEGER accumulator is 0 (empty), else 0; Z clear when 1.
MDL NOT.INTEGER
LBL NOT.INTEGER
JSR BOOL.INTEGER
EOR #1
RTS
MDE

; NOT.LONGINT: A := 1 when the LONGINT accumulator is 0 (empty), else 0; Z clear when 1.
MDL NOT.LONGINT
LBL NOT.LONGINT
JSR BOOL.LONGINT
EOR #1
RTS
MDE

; NOT.STRING: A := 1 when the STRING accumulator is 0 (empty), else 0; Z clear when 1.
MDL NOT.STRING
LBL NOT.STRING
JSR BOOL.STRING
EOR #1
RTS
MDE

; ============================================================================
; Arrays and AUX variables in the array banks
; ============================================================================
; An ARRAY or AUX variable lies in bank B at offset O: address B * $10000 +
; O; the call is followed by the data word O and the data byte B, and for an
; array element by the long word N, the number of elements (for a STRING
; array, whose index comes multiplied by the element size, its number of
; bytes). Element k of an array of BYTE, INTEGER or LONGINT lies k element
; sizes further. The index comes in A/Y; a store pops its value from the
; evaluation stack.
;
; Packed BOOLEAN arrays, one rule for loads and stores: 8 elements a byte,
; element k in bit (k AND 7) of byte k DIV 8, bit 0 the lowest; a set bit is
; TRUE. Element 0 is therefore bit 0 of the first byte, element 9 bit 1 of
; the second.
;
; Every element access goes through RT.ARRADDR, which ends the run with
; "*** Feldindex ausserhalb der Grenzen" for an index at or above N, and
; every array or AUX access ends it with "*** Feld reicht in den
; Fensterspeicher" when the variable's bank is not wholly below the memory
; of the windows (t_param_highmemory, read once through the BIOS): nothing
; is read or written outside the variable then.

; LDARR.BYTE: the BYTE accumulator := element A/Y of the array at the data after the call.
MDL LDARR.BYTE
LBL LDARR.BYTE
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #1
JSR RT.ARRADDR
JMP RT.LLOAD1
MDE

; STARR.BYTE: element A/Y of the array at the data after the call := the BYTE popped from the evaluation stack.
MDL STARR.BYTE
LBL STARR.BYTE
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #1
JSR RT.ARRADDR
JSR POP.BYTE
JMP RT.LSTORE1
MDE

; LDARR.INTEGER: the INTEGER accumulator := element A/Y of the array at the data after the call.
MDL LDARR.INTEGER
LBL LDARR.INTEGER
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #2
JSR RT.ARRADDR
JMP RT.LLOAD2
MDE

; STARR.INTEGER: element A/Y of the array at the data after the call := the INTEGER popped from the evaluation stack.
MDL STARR.INTEGER
LBL STARR.INTEGER
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #2
JSR RT.ARRADDR
JSR POP.INTEGER
JMP RT.LSTORE2
MDE

; LDARR.LONGINT: the LONGINT accumulator := element A/Y of the array at the data after the call.
MDL LDARR.LONGINT
LBL LDARR.LONGINT
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #4
JSR RT.ARRADDR
JMP RT.LLOAD4
MDE

; STARR.LONGINT: element A/Y of the array at the data after the call := the LONGINT popped from the evaluation stack.
MDL STARR.LONGINT
LBL STARR.LONGINT
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #4
JSR RT.ARRADDR
JSR POP.LONGINT
JMP RT.LSTORE4
MDE

; LDAUX.BYTE: the BYTE accumulator := the AUX variable at the data after the call.
MDL LDAUX.BYTE
LBL LDAUX.BYTE
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LLOAD1
MDE

; STAUX.BYTE: the AUX variable at the data after the call := the BYTE accumulator.
MDL STAUX.BYTE
LBL STAUX.BYTE
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LSTORE1
MDE

; LDAUX.BOOLEAN: the BOOLEAN accumulator := the AUX variable at the data after the call.
MDL LDAUX.BOOLEAN
LBL LDAUX.BOOLEAN
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LLOAD1
MDE

; STAUX.BOOLEAN: the AUX variable at the data after the call := the BOOLEAN accumulator.
MDL STAUX.BOOLEAN
LBL STAUX.BOOLEAN
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LSTORE1
MDE

; LDAUX.INTEGER: the INTEGER accumulator := the AUX variable at the data after the call.
MDL LDAUX.INTEGER
LBL LDAUX.INTEGER
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LLOAD2
MDE

; STAUX.INTEGER: the AUX variable at the data after the call := the INTEGER accumulator.
MDL STAUX.INTEGER
LBL STAUX.INTEGER
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LSTORE2
MDE

; LDAUX.LONGINT: the LONGINT accumulator := the AUX variable at the data after the call.
MDL LDAUX.LONGINT
LBL LDAUX.LONGINT
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LLOAD4
MDE

; STAUX.LONGINT: the AUX variable at the data after the call := the LONGINT accumulator.
MDL STAUX.LONGINT
LBL STAUX.LONGINT
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LSTORE4
MDE

; LDARR.BOOLEAN: A := element A/Y of the BOOLEAN array at the data after the call (0 or 1); Z clear when 1.
MDL LDARR.BOOLEAN
LBL LDARR.BOOLEAN
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #0
JSR RT.ARRADDR
LDA [RT.LP]
AND RT.BIT
JMP BOOL.BYTE
MDE

; STARR.BOOLEAN: element A/Y of the BOOLEAN array at the data after the call := the BOOLEAN popped from the evaluation stack.
MDL STARR.BOOLEAN
LBL STARR.BOOLEAN
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #0
JSR RT.ARRADDR
JSR POP.BYTE
BEQ STARR.BOOLEAN.CLEAR
LDA [RT.LP]
ORA RT.BIT
STA [RT.LP]
RTS
LBL STARR.BOOLEAN.CLEAR
LDA RT.BIT
EOR #$FF
AND [RT.LP]
STA [RT.LP]
RTS
MDE

; ============================================================================
; Conversions
; ============================================================================
; A conversion works on the top of the evaluation stack: it pops a value
; of the first type and pushes it as the second. Narrowing keeps the low
; bytes; widening adds zero bytes.

; BYTE2INTEGER: the BYTE on top of the evaluation stack becomes a INTEGER.
MDL BYTE2INTEGER
LBL BYTE2INTEGER
JSR POP.BYTE
LDY #0
JMP PUSH.INTEGER
MDE

; BOOLEAN2INTEGER: the BOOLEAN on top of the evaluation stack becomes a INTEGER.
MDL BOOLEAN2INTEGER
LBL BOOLEAN2INTEGER
JSR POP.BOOLEAN
LDY #0
JMP PUSH.INTEGER
MDE

; BYTE2LONGINT: the BYTE on top of the evaluation stack becomes a LONGINT.
MDL BYTE2LONGINT
LBL BYTE2LONGINT
JSR POP.BYTE
LDY #0
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JMP PUSH.LONGINT
MDE

; BOOLEAN2LONGINT: the BOOLEAN on top of the evaluation stack becomes a LONGINT.
MDL BOOLEAN2LONGINT
LBL BOOLEAN2LONGINT
JSR POP.BOOLEAN
LDY #0
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JMP PUSH.LONGINT
MDE

; INTEGER2LONGINT: the INTEGER on top of the evaluation stack becomes a LONGINT.
MDL INTEGER2LONGINT
LBL INTEGER2LONGINT
JSR POP.INTEGER
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JMP PUSH.LONGINT
MDE

; INTEGER2BYTE: the INTEGER on top of the evaluation stack becomes a BYTE.
MDL INTEGER2BYTE
LBL INTEGER2BYTE
JSR POP.INTEGER
JMP PUSH.BYTE
MDE

; LONGINT2BYTE: the LONGINT on top of the evaluation stack becomes a BYTE.
MDL LONGINT2BYTE
LBL LONGINT2BYTE
JSR POP.LONGINT
JMP PUSH.BYTE
MDE

; LONGINT2INTEGER: the LONGINT on top of the evaluation stack becomes a INTEGER.
MDL LONGINT2INTEGER
LBL LONGINT2INTEGER
JSR POP.LONGINT
JMP PUSH.INTEGER
MDE

; BOOLEAN2BYTE: the BOOLEAN on top of the evaluation stack becomes a BYTE.
MDL BOOLEAN2BYTE
LBL BOOLEAN2BYTE
JSR POP.BOOLEAN
JMP PUSH.BYTE
MDE

; BYTE2BOOLEAN: the BYTE on top of the evaluation stack becomes a BOOLEAN (1 when not 0, or not empty).
MDL BYTE2BOOLEAN
LBL BYTE2BOOLEAN
JSR POP.BYTE
JSR BOOL.BYTE
JMP PUSH.BOOLEAN
MDE

; INTEGER2BOOLEAN: the INTEGER on top of the evaluation stack becomes a BOOLEAN (1 when not 0, or not empty).
MDL INTEGER2BOOLEAN
LBL INTEGER2BOOLEAN
JSR POP.INTEGER
JSR BOOL.INTEGER
JMP PUSH.BOOLEAN
MDE

; LONGINT2BOOLEAN: the LONGINT on top of the evaluation stack becomes a BOOLEAN (1 when not 0, or not empty).
MDL LONGINT2BOOLEAN
LBL LONGINT2BOOLEAN
JSR POP.LONGINT
JSR BOOL.LONGINT
JMP PUSH.BOOLEAN
MDE

; STRING2BOOLEAN: the STRING on top of the evaluation stack becomes a BOOLEAN (1 when not 0, or not empty).
MDL STRING2BOOLEAN
LBL STRING2BOOLEAN
JSR POP.STRING
JSR BOOL.STRING
JMP PUSH.BOOLEAN
MDE

; BYTE2STRING: the BYTE on top of the evaluation stack becomes a STRING (its decimal digits in a string buffer).
MDL BYTE2STRING
LBL BYTE2STRING
JSR POP.BYTE
LDY #0
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JSR RT.TOLEFT
JSR DEC.TEXT
JMP PUSH.STRING
MDE

; BOOLEAN2STRING: the BOOLEAN on top of the evaluation stack becomes a STRING (its decimal digits in a string buffer).
MDL BOOLEAN2STRING
LBL BOOLEAN2STRING
JSR POP.BOOLEAN
LDY #0
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JSR RT.TOLEFT
JSR DEC.TEXT
JMP PUSH.STRING
MDE

; INTEGER2STRING: the INTEGER on top of the evaluation stack becomes a STRING (its decimal digits in a string buffer).
MDL INTEGER2STRING
LBL INTEGER2STRING
JSR POP.INTEGER
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
JSR RT.TOLEFT
JSR DEC.TEXT
JMP PUSH.STRING
MDE

; LONGINT2STRING: the LONGINT on top of the evaluation stack becomes a STRING (its decimal digits in a string buffer).
MDL LONGINT2STRING
LBL LONGINT2STRING
JSR POP.LONGINT
JSR RT.TOLEFT
JSR DEC.TEXT
JMP PUSH.STRING
MDE

; STRING2BYTE: the STRING on top of the evaluation stack becomes a BYTE (the decimal number at the string's start, modulo the type's range; no digit gives 0).
MDL STRING2BYTE
LBL STRING2BYTE
JSR POP.STRING
JSR DEC.VALUE
LDA RT.L
JMP PUSH.BYTE
MDE

; STRING2INTEGER: the STRING on top of the evaluation stack becomes a INTEGER (the decimal number at the string's start, modulo the type's range; no digit gives 0).
MDL STRING2INTEGER
LBL STRING2INTEGER
JSR POP.STRING
JSR DEC.VALUE
LDA RT.L
LDY RT.L+1
JMP PUSH.INTEGER
MDE

; STRING2LONGINT: the STRING on top of the evaluation stack becomes a LONGINT (the decimal number at the string's start, modulo the type's range; no digit gives 0).
MDL STRING2LONGINT
LBL STRING2LONGINT
JSR POP.STRING
JSR DEC.VALUE
JSR RT.FROMLEFT
JMP PUSH.LONGINT
MDE

; CLR.LONGINT: widens A/Y to a LONGINT: its bytes 2 and 3 := 0. Keeps A, Y.
MDL CLR.LONGINT
LBL CLR.LONGINT
STZ ZP.LONGINT+2
STZ ZP.LONGINT+3
RTS
MDE

; CLR.LONGTEMP: the same for the long temporary of a widening to EXTENDED: ZP.EXTENDED+2..7 := 0. Keeps A, Y.
MDL CLR.LONGTEMP
LBL CLR.LONGTEMP
STZ ZP.EXTENDED+2
STZ ZP.EXTENDED+3
STZ ZP.EXTENDED+4
STZ ZP.EXTENDED+5
STZ ZP.EXTENDED+6
STZ ZP.EXTENDED+7
RTS
MDE

; BOOL.BOOLEAN: A := 1 when A is not 0, else 0; Z clear when 1.
MDL BOOL.BOOLEAN
LBL BOOL.BOOLEAN
JMP BOOL.BYTE
MDE

; BOOL.STRING: A := 1 when the string at A/Y is not empty, else 0; Z clear when 1.
MDL BOOL.STRING
LBL BOOL.STRING
STA RT.P
STY RT.P+1
LDA (RT.P)
JMP BOOL.BYTE
MDE

; BOOL.LONGINT: A := 1 when the LONGINT accumulator is not 0, else 0; Z clear when 1.
MDL BOOL.LONGINT
LBL BOOL.LONGINT
STY RT.N
ORA RT.N
ORA ZP.LONGINT+2
ORA ZP.LONGINT+3
JMP BOOL.BYTE
MDE

; BOOL.INTEGER: A := 1 when A/Y is not 0, else 0; Z clear when 1.
MDL BOOL.INTEGER
LBL BOOL.INTEGER
STY RT.N
ORA RT.N
JMP BOOL.BYTE
MDE

; BOOL.BYTE: A := 1 when A is not 0, else 0; Z clear when 1.
MDL BOOL.BYTE
LBL BOOL.BYTE
CMP #0
BEQ BOOL.BYTE.F
LDA #1
RTS
LBL BOOL.BYTE.F
LDA #0
RTS
MDE

; ============================================================================
; The evaluation stack
; ============================================================================

; PUSH.BOOLEAN: pushes A. Keeps A, Y.
MDL PUSH.BOOLEAN
LBL PUSH.BOOLEAN
JMP PUSH.BYTE
MDE

; POP.BOOLEAN: A := the popped byte; Z clear when it is not 0. Keeps Y.
MDL POP.BOOLEAN
LBL POP.BOOLEAN
JMP POP.BYTE
MDE

; PUSH.BYTE: pushes A. Keeps A, Y.
MDL PUSH.BYTE
LBL PUSH.BYTE
LDX #1
JSR ES.RESERVE
STA (ESP)
RTS
MDE

; POP.BYTE: A := the popped byte; N and Z from it. Keeps Y.
MDL POP.BYTE
LBL POP.BYTE
LDA (ESP)
LDX #1
JSR ES.RELEASE
CMP #0
RTS
MDE

; PUSH.STRING: pushes the address A/Y. Keeps A, Y.
MDL PUSH.STRING
LBL PUSH.STRING
JMP PUSH.INTEGER
MDE

; POP.STRING: A/Y := the popped address.
MDL POP.STRING
LBL POP.STRING
JMP POP.INTEGER
MDE

; PUSH.INTEGER: pushes A/Y. Keeps A, Y.
MDL PUSH.INTEGER
LBL PUSH.INTEGER
LDX #2
JSR ES.RESERVE
STA (ESP)
PHA
TYA
LDY #1
STA (ESP),Y
TAY
PLA
RTS
MDE

; POP.INTEGER: A/Y := the popped INTEGER.
MDL POP.INTEGER
LBL POP.INTEGER
LDY #1
LDA (ESP),Y
TAY
LDA (ESP)
LDX #2
JMP ES.RELEASE
MDE

; PUSH.LONGINT: pushes the LONGINT accumulator. Keeps it.
MDL PUSH.LONGINT
LBL PUSH.LONGINT
LDX #4
JSR ES.RESERVE
STA RT.SA
STY RT.SY
STA (ESP)
TYA
LDY #1
STA (ESP),Y
LDA ZP.LONGINT+2
INY
STA (ESP),Y
LDA ZP.LONGINT+3
INY
STA (ESP),Y
LDA RT.SA
LDY RT.SY
RTS
MDE

; POP.LONGINT: the LONGINT accumulator := the popped LONGINT.
MDL POP.LONGINT
LBL POP.LONGINT
LDY #3
LDA (ESP),Y
STA ZP.LONGINT+3
DEY
LDA (ESP),Y
STA ZP.LONGINT+2
DEY
LDA (ESP),Y
TAY
LDA (ESP)
LDX #4
JMP ES.RELEASE
MDE

; PUSH.POINTER: pushes the POINTER accumulator (8 bytes: A, Y, ZP.EXTENDED+2, X, ZP.EXTENDED+4..7). Keeps it.
MDL PUSH.POINTER
LBL PUSH.POINTER
STX RT.KX
LDX #8
JSR ES.RESERVE
STA RT.SA
STY RT.SY
STA (ESP)
TYA
LDY #1
STA (ESP),Y
LDA ZP.EXTENDED+2
INY
STA (ESP),Y
LDA RT.KX
INY
STA (ESP),Y
LDX #4
LBL PUSH.POINTER.REST
LDA ZP.EXTENDED,X
INY
STA (ESP),Y
INX
CPX #8
BNE PUSH.POINTER.REST
LDA RT.SA
LDY RT.SY
LDX RT.KX
RTS
MDE

; POP.POINTER: the POINTER accumulator := the popped POINTER.
MDL POP.POINTER
LBL POP.POINTER
LDY #7
LDX #7
LBL POP.POINTER.REST
LDA (ESP),Y
STA ZP.EXTENDED,X
DEY
DEX
CPX #3
BNE POP.POINTER.REST
LDA (ESP),Y
STA RT.KX
DEY
LDA (ESP),Y
STA ZP.EXTENDED+2
DEY
LDA (ESP),Y
TAY
LDA (ESP)
LDX #8
JSR ES.RELEASE
LDX RT.KX
RTS
MDE

; ============================================================================
; Helpers of the routines above
; ============================================================================

; RT.CMPB: compares the popped left byte with A: C and Z as CMP does.
MDL RT.CMPB
LBL RT.CMPB
JSR RT.POPB
LDA RT.L
CMP RT.R
RTS
MDE

; RT.CMPI: compares the popped left INTEGER with A/Y: C and Z as CMP does (unsigned).
MDL RT.CMPI
LBL RT.CMPI
JSR RT.POPI
LDA RT.L+1
CMP RT.R+1
BNE RT.CMPI.DONE
LDA RT.L
CMP RT.R
LBL RT.CMPI.DONE
RTS
MDE

; RT.CMPL: compares the popped left LONGINT with the accumulator: C and Z as CMP does (unsigned).
MDL RT.CMPL
LBL RT.CMPL
JSR RT.POPL
LDA RT.L+3
CMP RT.R+3
BNE RT.CMPL.DONE
LDA RT.L+2
CMP RT.R+2
BNE RT.CMPL.DONE
LDA RT.L+1
CMP RT.R+1
BNE RT.CMPL.DONE
LDA RT.L
CMP RT.R
LBL RT.CMPL.DONE
RTS
MDE

; RT.CMPS: compares the popped left string with the one at A/Y character by
; character, then by length: C and Z as CMP does. Uses RT.P, RT.Q.
MDL RT.CMPS
LBL RT.CMPS
STA RT.Q
STY RT.Q+1
JSR RT.POPADDR
LDA (RT.P)
STA RT.N
LDA (RT.Q)
STA RT.CNT
LDY #0
LBL RT.CMPS.NEXT
CPY RT.N
BEQ RT.CMPS.LENGTH
CPY RT.CNT
BEQ RT.CMPS.LENGTH
INY
LDA (RT.P),Y
CMP (RT.Q),Y
BNE RT.CMPS.DONE
BRA RT.CMPS.NEXT
LBL RT.CMPS.LENGTH
LDA RT.N
CMP RT.CNT
LBL RT.CMPS.DONE
RTS
MDE

; RT.POPADDR: RT.P := the popped INTEGER (an address).
MDL RT.POPADDR
LBL RT.POPADDR
LDA (ESP)
STA RT.P
LDY #1
LDA (ESP),Y
STA RT.P+1
LDX #2
JMP ES.RELEASE
MDE

; RT.POPB: RT.R := A (the right byte), RT.L := the popped left byte.
MDL RT.POPB
LBL RT.POPB
STA RT.R
LDA (ESP)
STA RT.L
LDX #1
JMP ES.RELEASE
MDE

; RT.POPI: RT.R := A/Y (the right INTEGER), RT.L := the popped left INTEGER.
MDL RT.POPI
LBL RT.POPI
STA RT.R
STY RT.R+1
LDA (ESP)
STA RT.L
LDY #1
LDA (ESP),Y
STA RT.L+1
LDX #2
JMP ES.RELEASE
MDE

; RT.POPL: RT.R := the LONGINT accumulator (right), RT.L := the popped left LONGINT.
MDL RT.POPL
LBL RT.POPL
STA RT.R
STY RT.R+1
LDA ZP.LONGINT+2
STA RT.R+2
LDA ZP.LONGINT+3
STA RT.R+3
LDY #3
LBL RT.POPL.NEXT
LDA (ESP),Y
STA RT.L,Y
DEY
BPL RT.POPL.NEXT
LDX #4
JMP ES.RELEASE
MDE

; DEC.VALUE: RT.L := the decimal number at the start of the string at A/Y, modulo 2^32. Uses RT.P, RT.R, RT.T, RT.N, RT.CNT.
MDL DEC.VALUE
LBL DEC.VALUE
STA RT.P
STY RT.P+1
STZ RT.L
STZ RT.L+1
STZ RT.L+2
STZ RT.L+3
LDA (RT.P)
STA RT.CNT
LDA #0
STA RT.N
LBL DEC.VALUE.NEXT
LDA RT.N
CMP RT.CNT
BEQ DEC.VALUE.DONE
INC RT.N
LDY RT.N
LDA (RT.P),Y
SEC
SBC #$30
CMP #10
BCS DEC.VALUE.DONE
PHA
LDA #10
STA RT.R
STZ RT.R+1
STZ RT.R+2
STZ RT.R+3
JSR RT.MUL32
PLA
CLC
ADC RT.L
STA RT.L
BCC DEC.VALUE.NEXT
INC RT.L+1
BNE DEC.VALUE.NEXT
INC RT.L+2
BNE DEC.VALUE.NEXT
INC RT.L+3
BRA DEC.VALUE.NEXT
LBL DEC.VALUE.DONE
RTS
MDE

; RT.EXP16: RT.L := RT.L to the power RT.R, modulo 65536 (0 to the power 0 is 1).
MDL RT.EXP16
LBL RT.EXP16
LDA RT.L
STA RT.T
LDA RT.L+1
STA RT.T+1
LDA RT.R
STA RT.W
LDA RT.R+1
STA RT.W+1
LDA #1
STA RT.L
STZ RT.L+1
LBL RT.EXP16.NEXT
LDA RT.W
ORA RT.W+1
BEQ RT.EXP16.DONE
LDA RT.T
STA RT.R
LDA RT.T+1
STA RT.R+1
LDA RT.T
PHA
LDA RT.T+1
PHA
JSR RT.MUL16
PLA
STA RT.T+1
PLA
STA RT.T
LDA RT.W
BNE RT.EXP16.LOW
DEC RT.W+1
LBL RT.EXP16.LOW
DEC RT.W
BRA RT.EXP16.NEXT
LBL RT.EXP16.DONE
RTS
MDE

; RT.EXP32: RT.L := RT.L to the power RT.R (its low 16 bits), modulo 2^32.
MDL RT.EXP32
LBL RT.EXP32
LDX #3
LBL RT.EXP32.SAVE
LDA RT.L,X
STA RT.W+4,X
DEX
BPL RT.EXP32.SAVE
LDA RT.R
STA RT.W
LDA RT.R+1
STA RT.W+1
LDA #1
STA RT.L
STZ RT.L+1
STZ RT.L+2
STZ RT.L+3
LBL RT.EXP32.NEXT
LDA RT.W
ORA RT.W+1
BEQ RT.EXP32.DONE
LDX #3
LBL RT.EXP32.BASE
LDA RT.W+4,X
STA RT.R,X
DEX
BPL RT.EXP32.BASE
JSR RT.MUL32
LDA RT.W
BNE RT.EXP32.LOW
DEC RT.W+1
LBL RT.EXP32.LOW
DEC RT.W
BRA RT.EXP32.NEXT
LBL RT.EXP32.DONE
RTS
MDE

; RT.MOD16: RT.L := RT.L MOD RT.R (16 bits).
MDL RT.MOD16
LBL RT.MOD16
JSR RT.DIV16
LDA RT.T
STA RT.L
LDA RT.T+1
STA RT.L+1
RTS
MDE

; RT.MOD32: RT.L := RT.L MOD RT.R (32 bits).
MDL RT.MOD32
LBL RT.MOD32
JSR RT.DIV32
LDX #3
LBL RT.MOD32.COPY
LDA RT.T,X
STA RT.L,X
DEX
BPL RT.MOD32.COPY
RTS
MDE

; RT.MUL16: RT.L := RT.L * RT.R modulo 65536; RT.R is used up. Uses RT.T.
MDL RT.MUL16
LBL RT.MUL16
STZ RT.T
STZ RT.T+1
LDX #16
LBL RT.MUL16.BIT
LSR RT.R+1
ROR RT.R
BCC RT.MUL16.SHIFT
LDA RT.T
CLC
ADC RT.L
STA RT.T
LDA RT.T+1
ADC RT.L+1
STA RT.T+1
LBL RT.MUL16.SHIFT
ASL RT.L
ROL RT.L+1
DEX
BNE RT.MUL16.BIT
LDA RT.T
STA RT.L
LDA RT.T+1
STA RT.L+1
RTS
MDE

; RT.MUL32: RT.L := RT.L * RT.R modulo 2^32; RT.R is used up. Uses RT.T.
MDL RT.MUL32
LBL RT.MUL32
STZ RT.T
STZ RT.T+1
STZ RT.T+2
STZ RT.T+3
LDX #32
LBL RT.MUL32.BIT
LSR RT.R+3
ROR RT.R+2
ROR RT.R+1
ROR RT.R
BCC RT.MUL32.SHIFT
CLC
LDA RT.T
ADC RT.L
STA RT.T
LDA RT.T+1
ADC RT.L+1
STA RT.T+1
LDA RT.T+2
ADC RT.L+2
STA RT.T+2
LDA RT.T+3
ADC RT.L+3
STA RT.T+3
LBL RT.MUL32.SHIFT
ASL RT.L
ROL RT.L+1
ROL RT.L+2
ROL RT.L+3
DEX
BNE RT.MUL32.BIT
LDX #3
LBL RT.MUL32.COPY
LDA RT.T,X
STA RT.L,X
DEX
BPL RT.MUL32.COPY
RTS
MDE

; RT.DIV16: RT.L := RT.L DIV RT.R, RT.T := the remainder (16 bits, unsigned).
; A divisor of 0 gives $FFFF and the dividend as remainder.
MDL RT.DIV16
LBL RT.DIV16
STZ RT.T
STZ RT.T+1
LDX #16
LBL RT.DIV16.BIT
ASL RT.L
ROL RT.L+1
ROL RT.T
ROL RT.T+1
BCS RT.DIV16.TAKE
LDA RT.T
SEC
SBC RT.R
TAY
LDA RT.T+1
SBC RT.R+1
BCC RT.DIV16.NEXT
BRA RT.DIV16.KEEP
LBL RT.DIV16.TAKE
LDA RT.T
SEC
SBC RT.R
TAY
LDA RT.T+1
SBC RT.R+1
LBL RT.DIV16.KEEP
STA RT.T+1
STY RT.T
INC RT.L
LBL RT.DIV16.NEXT
DEX
BNE RT.DIV16.BIT
RTS
MDE

; RT.DIV32: RT.L := RT.L DIV RT.R, RT.T := the remainder (32 bits, unsigned).
; A divisor of 0 gives $FFFFFFFF and the dividend as remainder. Uses RT.W.
MDL RT.DIV32
LBL RT.DIV32
STZ RT.T
STZ RT.T+1
STZ RT.T+2
STZ RT.T+3
LDX #32
LBL RT.DIV32.BIT
ASL RT.L
ROL RT.L+1
ROL RT.L+2
ROL RT.L+3
ROL RT.T
ROL RT.T+1
ROL RT.T+2
ROL RT.T+3
PHP
SEC
LDA RT.T
SBC RT.R
STA RT.W
LDA RT.T+1
SBC RT.R+1
STA RT.W+1
LDA RT.T+2
SBC RT.R+2
STA RT.W+2
LDA RT.T+3
SBC RT.R+3
STA RT.W+3
BCS RT.DIV32.KEEPC
PLP
BCC RT.DIV32.NEXT
BRA RT.DIV32.KEEP
LBL RT.DIV32.KEEPC
PLP
LBL RT.DIV32.KEEP
LDA RT.W
STA RT.T
LDA RT.W+1
STA RT.T+1
LDA RT.W+2
STA RT.T+2
LDA RT.W+3
STA RT.T+3
INC RT.L
LBL RT.DIV32.NEXT
DEX
BNE RT.DIV32.BIT
RTS
MDE

; RT.LOCAL: RT.P := the address of the frame variable whose offset is the data word after the caller's call.
MDL RT.LOCAL
LBL RT.LOCAL
LDX #2
JSR RT.INLINE2
JMP RT.LOCADDR
MDE

; RT.INLINE2: RT.INLINE one call level further out: reads X bytes after the
; call of the routine that called the routine that calls this one.
MDL RT.INLINE2
LBL RT.INLINE2
STA RT.SA
STY RT.SY
STX RT.SX
LDA $05,S
STA RT.IP
LDA $06,S
STA RT.IP+1
JSR RT.INCOPY
LDA RT.IP
CLC
ADC RT.SX
STA $05,S
LDA RT.IP+1
ADC #0
STA $06,S
LDA RT.SA
LDY RT.SY
RTS
MDE

; RT.INLINE: for a routine called by the generated code with X bytes of
; data after its call (X = 1 to 8), called as that routine's first act (with
; nothing pushed): copies the bytes to RT.W and moves the routine's return
; address behind them. Keeps A and Y. Uses RT.IP, RT.SA, RT.SY, RT.SX.
MDL RT.INLINE
LBL RT.INLINE
STA RT.SA
STY RT.SY
STX RT.SX
LDA $03,S
STA RT.IP
LDA $04,S
STA RT.IP+1
JSR RT.INCOPY
LDA RT.IP
CLC
ADC RT.SX
STA $03,S
LDA RT.IP+1
ADC #0
STA $04,S
LDA RT.SA
LDY RT.SY
RTS
MDE

; RT.INCOPY: RT.W := the RT.SX bytes at RT.IP + 1.
MDL RT.INCOPY
LBL RT.INCOPY
LDY #1
LDX #0
LBL RT.INCOPY.NEXT
LDA (RT.IP),Y
STA RT.W,X
INY
INX
CPX RT.SX
BNE RT.INCOPY.NEXT
RTS
MDE

; RT.ABSADDR: RT.P := RT.W (an address read inline). Keeps A, Y.
MDL RT.ABSADDR
LBL RT.ABSADDR
PHA
LDA RT.W
STA RT.P
LDA RT.W+1
STA RT.P+1
PLA
RTS
MDE

; RT.LOCADDR: RT.P := FP + 2 + RT.W (a frame offset read inline). Keeps A, Y.
MDL RT.LOCADDR
LBL RT.LOCADDR
PHA
LDA FP
CLC
ADC #2
STA RT.P
LDA FP+1
ADC #0
STA RT.P+1
LDA RT.P
CLC
ADC RT.W
STA RT.P
LDA RT.P+1
ADC RT.W+1
STA RT.P+1
PLA
RTS
MDE

; RT.STORESTR: copies the string at A/Y to RT.P, cut to the capacity RT.W+2;
; restores X from RT.KX.
MDL RT.STORESTR
LBL RT.STORESTR
STA RT.Q
STY RT.Q+1
LDA (RT.Q)
CMP RT.W+2
BCC RT.STORESTR.FITS
LDA RT.W+2
LBL RT.STORESTR.FITS
STA RT.N
TAY
BEQ RT.STORESTR.LENGTH
LBL RT.STORESTR.NEXT
LDA (RT.Q),Y
STA (RT.P),Y
DEY
BNE RT.STORESTR.NEXT
LBL RT.STORESTR.LENGTH
LDA RT.N
STA (RT.P)
LDX RT.KX
RTS
MDE

; RT.LOAD1: the accumulator of a 1-byte type := the bytes at RT.P.
MDL RT.LOAD1
LBL RT.LOAD1
LDA (RT.P)
CMP #0
RTS
MDE

; RT.LOAD2: the accumulator of a 2-byte type := the bytes at RT.P.
MDL RT.LOAD2
LBL RT.LOAD2
LDY #1
LDA (RT.P),Y
TAY
LDA (RT.P)
RTS
MDE

; RT.LOAD4: the accumulator of a 4-byte type := the bytes at RT.P.
MDL RT.LOAD4
LBL RT.LOAD4
LDY #3
LDA (RT.P),Y
STA ZP.LONGINT+3
DEY
LDA (RT.P),Y
STA ZP.LONGINT+2
DEY
LDA (RT.P),Y
TAY
LDA (RT.P)
RTS
MDE

; RT.LOAD8: the accumulator of a 8-byte type := the bytes at RT.P.
MDL RT.LOAD8
LBL RT.LOAD8
LDY #7
LDX #7
LBL RT.LOAD8.REST
LDA (RT.P),Y
STA ZP.EXTENDED,X
DEY
DEX
CPX #3
BNE RT.LOAD8.REST
LDA (RT.P),Y
TAX
DEY
LDA (RT.P),Y
STA ZP.EXTENDED+2
DEY
LDA (RT.P),Y
TAY
LDA (RT.P)
RTS
MDE

; RT.STORE1: the bytes at RT.P := the accumulator of a 1-byte type; keeps it; X := RT.KX.
MDL RT.STORE1
LBL RT.STORE1
STA (RT.P)
LDX RT.KX
RTS
MDE

; RT.STORE2: the bytes at RT.P := the accumulator of a 2-byte type; keeps it; X := RT.KX.
MDL RT.STORE2
LBL RT.STORE2
STA (RT.P)
PHA
TYA
LDY #1
STA (RT.P),Y
TAY
PLA
LDX RT.KX
RTS
MDE

; RT.STORE4: the bytes at RT.P := the accumulator of a 4-byte type; keeps it; X := RT.KX.
MDL RT.STORE4
LBL RT.STORE4
STA (RT.P)
STA RT.SA
TYA
LDY #1
STA (RT.P),Y
LDA ZP.LONGINT+2
INY
STA (RT.P),Y
LDA ZP.LONGINT+3
INY
STA (RT.P),Y
LDY #1
LDA (RT.P),Y
TAY
LDA RT.SA
LDX RT.KX
RTS
MDE

; RT.STORE8: the bytes at RT.P := the accumulator of a 8-byte type; keeps it; X := RT.KX.
MDL RT.STORE8
LBL RT.STORE8
STA (RT.P)
STA RT.SA
TYA
LDY #1
STA (RT.P),Y
LDA ZP.EXTENDED+2
INY
STA (RT.P),Y
LDA RT.KX
INY
STA (RT.P),Y
LDX #4
LBL RT.STORE8.REST
LDA ZP.EXTENDED,X
INY
STA (RT.P),Y
INX
CPX #8
BNE RT.STORE8.REST
LDY #1
LDA (RT.P),Y
TAY
LDA RT.SA
LDX RT.KX
RTS
MDE

; RT.ARRADDR: the address of an array element, the one computation that
; every LDARR and STARR routine uses; it checks the element against the
; array's bounds and the window memory.
; In: RT.R/RT.R+1 the index; X the element size in bytes (1, 2, 4 or 8; 1
; for a STRING array, whose index comes multiplied by its element size) or
; 0 for one element of a packed BOOLEAN array; RT.W the array's offset and
; RT.W+2 its bank (the three data bytes that RT.INLINE copied). Behind those
; three bytes the generated code holds the long word N (the element count,
; the byte count for STRING): it is read through the return address at
; $03,S, which is moved over it. So RT.ARRADDR must be called (JSR, or JMP
; from a helper so called) by the routine that the generated code called,
; with nothing else of that routine on the processor stack, after its LDX
; #3 and JSR RT.INLINE.
; Out: RT.LP := RT.W+2 * $10000 + RT.W + index * X; for X = 0 the byte of
; the element (index DIV 8) and RT.BIT := its bit, 1 << (index AND 7).
; An index at or above N ends the run with "*** Feldindex ausserhalb der
; Grenzen"; a bank that reaches the window memory ends it through
; RT.BANKCHECK. Uses RT.IP, RT.R; A, X, Y and the flags are clobbered.
MDL RT.ARRADDR
LBL RT.ARRADDR
LDA $03,S                       ; the element count's bytes follow here + 1
STA RT.IP
CLC
ADC #4
STA $03,S
LDA $04,S
STA RT.IP+1
ADC #0
STA $04,S
LDY #3
LDA (RT.IP),Y
INY
ORA (RT.IP),Y
BNE RT.ARRADDR.INSIDE           ; 65536 elements or more: every index fits
LDY #1
LDA RT.R
CMP (RT.IP),Y
INY
LDA RT.R+1
SBC (RT.IP),Y
BCC RT.ARRADDR.INSIDE
LDA #<RT.ARRADDR.MESSAGE
LDY #>RT.ARRADDR.MESSAGE
JMP RT.STOPWITH
LBL RT.ARRADDR.INSIDE
LDA RT.W+2
CMP RT.ARRTOP
BCC RT.ARRADDR.BANKOK
JSR RT.BANKCHECK
LBL RT.ARRADDR.BANKOK
STZ RT.R+2
CPX #0
BNE RT.ARRADDR.SCALE
LDA RT.R                        ; a BOOLEAN element: its bit and its byte
AND #7
TAY
LDA RT.ARRADDR.BITS,Y
STA RT.BIT
LSR RT.R+1
ROR RT.R
LSR RT.R+1
ROR RT.R
LSR RT.R+1
ROR RT.R
INX
LBL RT.ARRADDR.SCALE
CPX #1
BEQ RT.ARRADDR.ADD
ASL RT.R
ROL RT.R+1
ROL RT.R+2
TXA
LSR
TAX
BRA RT.ARRADDR.SCALE
LBL RT.ARRADDR.ADD
CLC
LDA RT.W
ADC RT.R
STA RT.LP
LDA RT.W+1
ADC RT.R+1
STA RT.LP+1
LDA RT.W+2
ADC RT.R+2
STA RT.LP+2
RTS
LBL RT.ARRADDR.BITS
DCB 1,2,4,8,16,32,64,128
LBL RT.ARRADDR.MESSAGE
DCB 36
BCH "*** Feldindex ausserhalb der Grenzen"
MDE

; RT.AUXADDR: RT.LP := RT.W+2 * $10000 + RT.W; a bank that reaches the
; window memory ends the run through RT.BANKCHECK. Keeps A, Y.
MDL RT.AUXADDR
LBL RT.AUXADDR
PHA
LDA RT.W+2
CMP RT.ARRTOP
BCC RT.AUXADDR.BANKOK
JSR RT.BANKCHECK
LBL RT.AUXADDR.BANKOK
LDA RT.W
STA RT.LP
LDA RT.W+1
STA RT.LP+1
LDA RT.W+2
STA RT.LP+2
PLA
RTS
MDE

; RT.BANKCHECK: the slow way of the bank check of RT.ARRADDR and
; RT.AUXADDR, taken when the bank A is not below RT.ARRTOP. On the first
; call RT.ARRTOP is still 0: it becomes the first bank that is not wholly
; below the window memory, (t_param_highmemory + 1) DIV $10000, read
; through the BIOS. When A is below it then, returns; otherwise ends the
; run with "*** Feld reicht in den Fensterspeicher". Keeps X, Y.
MDL RT.BANKCHECK
LBL RT.BANKCHECK
PHA
LDA RT.ARRTOP
BNE RT.BANKCHECK.FAIL           ; known already: the bank is beyond it
PHX
PHY
COP #BIOS.GETTPA
STA.L RT.T                      ; C:B:A, the highest free address
LDA RT.T                        ; + 1, then its bank
CLC
ADC #1
LDA RT.T+1
ADC #0
LDA RT.T+2
ADC #0
BCC RT.BANKCHECK.KEEP
LDA #$FF                        ; $FFFFFF: no window memory, bank $FF left out
LBL RT.BANKCHECK.KEEP
STA RT.ARRTOP
PLY
PLX
PLA
CMP RT.ARRTOP
BCS RT.BANKCHECK.STOP
RTS
LBL RT.BANKCHECK.FAIL
PLA
LBL RT.BANKCHECK.STOP
LDA #<RT.BANKCHECK.MESSAGE
LDY #>RT.BANKCHECK.MESSAGE
JMP RT.STOPWITH
LBL RT.BANKCHECK.MESSAGE
DCB 38
BCH "*** Feld reicht in den Fensterspeicher"
MDE

; RT.STOPWITH: ends the run with a message: on a line of its own the string
; at A/Y (a length byte, then the characters, in bank 0), then the end of
; EXITTOSHELL. Reached by JMP; never returns.
MDL RT.STOPWITH
LBL RT.STOPWITH
PHA
LDA BIOS.COLUMN
BEQ RT.STOPWITH.TEXT
LDA #13
COP #BIOS.PRINTCHAR
LBL RT.STOPWITH.TEXT
PLA
JSR RT.PUTS
JMP EXITTOSHELL
MDE

; RT.LLOAD1: A := the byte at RT.LP; Z from it.
MDL RT.LLOAD1
LBL RT.LLOAD1
LDA [RT.LP]
CMP #0
RTS
MDE

; RT.LLOAD2: A/Y := the word at RT.LP.
MDL RT.LLOAD2
LBL RT.LLOAD2
LDY #1
LDA [RT.LP],Y
TAY
LDA [RT.LP]
RTS
MDE

; RT.LLOAD4: the LONGINT accumulator := the long word at RT.LP.
MDL RT.LLOAD4
LBL RT.LLOAD4
LDY #3
LDA [RT.LP],Y
STA ZP.LONGINT+3
DEY
LDA [RT.LP],Y
STA ZP.LONGINT+2
DEY
LDA [RT.LP],Y
TAY
LDA [RT.LP]
RTS
MDE

; RT.LSTORE1: the byte at RT.LP := A.
MDL RT.LSTORE1
LBL RT.LSTORE1
STA [RT.LP]
RTS
MDE

; RT.LSTORE2: the word at RT.LP := A/Y.
MDL RT.LSTORE2
LBL RT.LSTORE2
STA [RT.LP]
TYA
LDY #1
STA [RT.LP],Y
RTS
MDE

; RT.LSTORE4: the long word at RT.LP := the LONGINT accumulator.
MDL RT.LSTORE4
LBL RT.LSTORE4
STA [RT.LP]
TYA
LDY #1
STA [RT.LP],Y
LDA ZP.LONGINT+2
INY
STA [RT.LP],Y
LDA ZP.LONGINT+3
INY
STA [RT.LP],Y
RTS
MDE

; RT.APPEND: appends the string at RT.R to the one at RT.Q, up to 255
; characters in all. Uses RT.N, RT.CNT, RT.P.
MDL RT.APPEND
LBL RT.APPEND
LDA RT.R
STA RT.P
LDA RT.R+1
STA RT.P+1
LDA (RT.P)
STA RT.CNT
LDY #0
LBL RT.APPEND.NEXT
CPY RT.CNT
BEQ RT.APPEND.DONE
LDA (RT.Q)
CMP #KEEP.MAX
BEQ RT.APPEND.DONE
INY
LDA (RT.P),Y
PHY
PHA
LDA (RT.Q)
INC
STA (RT.Q)
TAY
PLA
STA (RT.Q),Y
PLY
BRA RT.APPEND.NEXT
LBL RT.APPEND.DONE
RTS
MDE

; RT.PUTS: prints the string at A/Y. Uses RT.P, RT.CNT.
MDL RT.PUTS
LBL RT.PUTS
STA RT.P
STY RT.P+1
LDA (RT.P)
BEQ RT.PUTS.DONE
STA RT.CNT
LDY #1
LBL RT.PUTS.NEXT
LDA (RT.P),Y
COP #BIOS.PRINTCHAR
INY
DEC RT.CNT
BNE RT.PUTS.NEXT
LBL RT.PUTS.DONE
RTS
MDE

; DEC.TEXT: the decimal digits of RT.L (32 bits, unsigned; used up) as a
; string in a string buffer; A/Y := its address. Uses RT.Q, RT.N.
MDL DEC.TEXT
LBL DEC.TEXT
JSR STR.NEWBUF
STZ RT.N
LBL DEC.TEXT.DIGIT
LDA #0
LDX #32
LBL DEC.TEXT.BIT
ASL RT.L
ROL RT.L+1
ROL RT.L+2
ROL RT.L+3
ROL
CMP #10
BCC DEC.TEXT.LOW
SBC #10
INC RT.L
LBL DEC.TEXT.LOW
DEX
BNE DEC.TEXT.BIT
CLC
ADC #$30
PHA
INC RT.N
LDA RT.L
ORA RT.L+1
ORA RT.L+2
ORA RT.L+3
BNE DEC.TEXT.DIGIT
LDA RT.N
STA (RT.Q)
LDY #1
LBL DEC.TEXT.STORE
PLA
STA (RT.Q),Y
INY
DEC RT.N
BNE DEC.TEXT.STORE
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; STR.NEWBUF: the next of the four string buffers in turn (a string result
; lives until four more are made); RT.Q and A/Y := its address.
MDL STR.NEWBUF
LBL STR.NEWBUF
LDA RT.RING
INC
AND #3
STA RT.RING
CLC
ADC #STR.BUFFERS
STA RT.Q+1
TAY
STZ RT.Q
LDA #0
RTS
MDE

; RT.TOLEFT: RT.L := the LONGINT accumulator. Keeps it.
MDL RT.TOLEFT
LBL RT.TOLEFT
STA RT.L
STY RT.L+1
PHA
LDA ZP.LONGINT+2
STA RT.L+2
LDA ZP.LONGINT+3
STA RT.L+3
PLA
RTS
MDE

; RT.FROMLEFT: the LONGINT accumulator := RT.L.
MDL RT.FROMLEFT
LBL RT.FROMLEFT
LDA RT.L+2
STA ZP.LONGINT+2
LDA RT.L+3
STA ZP.LONGINT+3
LDA RT.L
LDY RT.L+1
RTS
MDE

; ES.RESERVE: X more bytes on the evaluation stack (ESP := ESP - X); the
; stack starts at its top on first use. Keeps A, Y.
MDL ES.RESERVE
LBL ES.RESERVE
PHA
LDA ESP+1
BNE ES.RESERVE.READY
LDA #ES.TOP
STA ESP+1
STZ ESP
LBL ES.RESERVE.READY
STX RT.SX
LDA ESP
SEC
SBC RT.SX
STA ESP
BCS ES.RESERVE.DONE
DEC ESP+1
LBL ES.RESERVE.DONE
PLA
RTS
MDE

; ES.RELEASE: drops X bytes from the evaluation stack (ESP := ESP + X). Keeps A, Y.
MDL ES.RELEASE
LBL ES.RELEASE
PHA
TXA
CLC
ADC ESP
STA ESP
BCC ES.RELEASE.DONE
INC ESP+1
LBL ES.RELEASE.DONE
PLA
RTS
MDE

; ============================================================================
; INTEGER arithmetic with a small constant
; ============================================================================
; The optimizer calls these in place of pushing a constant and calling the
; general routine: X+1, X-1, X*k and X DIV k for k = 2..9, X MOD 2, X MOD 7.
; In: A/Y the INTEGER (A low byte). Out: A/Y the result (unsigned, wrapping).
; Nothing is pushed or popped. X and the flags are clobbered unless a
; contract says otherwise.

; ADD1.INTEGER: A/Y := A/Y + 1. Keeps X.
MDL ADD1.INTEGER
LBL ADD1.INTEGER
CLC
ADC #1
BCC ADD1.INTEGER.DONE
INY
LBL ADD1.INTEGER.DONE
RTS
MDE

; SUB1.INTEGER: A/Y := A/Y - 1. Keeps X.
MDL SUB1.INTEGER
LBL SUB1.INTEGER
SEC
SBC #1
BCS SUB1.INTEGER.DONE
DEY
LBL SUB1.INTEGER.DONE
RTS
MDE

; MUL2.INTEGER: A/Y := A/Y * 2. Uses RT.L. Keeps X.
MDL MUL2.INTEGER
LBL MUL2.INTEGER
STY RT.L+1
ASL
ROL RT.L+1
LDY RT.L+1
RTS
MDE

; MUL3.INTEGER: A/Y := A/Y * 3 (x*2 + x). Uses RT.L, RT.R. Keeps X.
MDL MUL3.INTEGER
LBL MUL3.INTEGER
STA RT.R
STY RT.R+1
STY RT.L+1
ASL
ROL RT.L+1
CLC
ADC RT.R
PHA
LDA RT.L+1
ADC RT.R+1
TAY
PLA
RTS
MDE

; MUL4.INTEGER: A/Y := A/Y * 4. Uses RT.L. Keeps X.
MDL MUL4.INTEGER
LBL MUL4.INTEGER
STY RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
LDY RT.L+1
RTS
MDE

; MUL5.INTEGER: A/Y := A/Y * 5 (x*4 + x). Uses RT.L, RT.R. Keeps X.
MDL MUL5.INTEGER
LBL MUL5.INTEGER
STA RT.R
STY RT.R+1
STY RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
CLC
ADC RT.R
PHA
LDA RT.L+1
ADC RT.R+1
TAY
PLA
RTS
MDE

; MUL6.INTEGER: A/Y := A/Y * 6 ((x*2 + x) * 2). Uses RT.L, RT.R. Keeps X.
MDL MUL6.INTEGER
LBL MUL6.INTEGER
STA RT.R
STY RT.R+1
STY RT.L+1
ASL
ROL RT.L+1
CLC
ADC RT.R
STA RT.L
LDA RT.L+1
ADC RT.R+1
STA RT.L+1
ASL RT.L
ROL RT.L+1
LDA RT.L
LDY RT.L+1
RTS
MDE

; MUL7.INTEGER: A/Y := A/Y * 7 (x*8 - x). Uses RT.L, RT.R. Keeps X.
MDL MUL7.INTEGER
LBL MUL7.INTEGER
STA RT.R
STY RT.R+1
STY RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
SEC
SBC RT.R
PHA
LDA RT.L+1
SBC RT.R+1
TAY
PLA
RTS
MDE

; MUL8.INTEGER: A/Y := A/Y * 8. Uses RT.L. Keeps X.
MDL MUL8.INTEGER
LBL MUL8.INTEGER
STY RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
LDY RT.L+1
RTS
MDE

; MUL9.INTEGER: A/Y := A/Y * 9 (x*8 + x). Uses RT.L, RT.R. Keeps X.
MDL MUL9.INTEGER
LBL MUL9.INTEGER
STA RT.R
STY RT.R+1
STY RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
ASL
ROL RT.L+1
CLC
ADC RT.R
PHA
LDA RT.L+1
ADC RT.R+1
TAY
PLA
RTS
MDE

; DIV2.INTEGER: A/Y := A/Y DIV 2. Uses RT.L. Keeps X.
MDL DIV2.INTEGER
LBL DIV2.INTEGER
STY RT.L+1
LSR RT.L+1
ROR
LDY RT.L+1
RTS
MDE

; DIV3.INTEGER: A/Y := A/Y DIV 3. Uses RT.L, RT.R, X (RT.DIVSMALL).
MDL DIV3.INTEGER
LBL DIV3.INTEGER
LDX #3
JMP RT.DIVSMALL
MDE

; DIV4.INTEGER: A/Y := A/Y DIV 4. Uses RT.L. Keeps X.
MDL DIV4.INTEGER
LBL DIV4.INTEGER
STY RT.L+1
LSR RT.L+1
ROR
LSR RT.L+1
ROR
LDY RT.L+1
RTS
MDE

; DIV5.INTEGER: A/Y := A/Y DIV 5. Uses RT.L, RT.R, X (RT.DIVSMALL).
MDL DIV5.INTEGER
LBL DIV5.INTEGER
LDX #5
JMP RT.DIVSMALL
MDE

; DIV6.INTEGER: A/Y := A/Y DIV 6. Uses RT.L, RT.R, X (RT.DIVSMALL).
MDL DIV6.INTEGER
LBL DIV6.INTEGER
LDX #6
JMP RT.DIVSMALL
MDE

; DIV7.INTEGER: A/Y := A/Y DIV 7. Uses RT.L, RT.R, X (RT.DIVSMALL).
MDL DIV7.INTEGER
LBL DIV7.INTEGER
LDX #7
JMP RT.DIVSMALL
MDE

; DIV8.INTEGER: A/Y := A/Y DIV 8. Uses RT.L. Keeps X.
MDL DIV8.INTEGER
LBL DIV8.INTEGER
STY RT.L+1
LSR RT.L+1
ROR
LSR RT.L+1
ROR
LSR RT.L+1
ROR
LDY RT.L+1
RTS
MDE

; DIV9.INTEGER: A/Y := A/Y DIV 9. Uses RT.L, RT.R, X (RT.DIVSMALL).
MDL DIV9.INTEGER
LBL DIV9.INTEGER
LDX #9
JMP RT.DIVSMALL
MDE

; MOD2.INTEGER: A/Y := A/Y MOD 2. Keeps X.
MDL MOD2.INTEGER
LBL MOD2.INTEGER
AND #1
LDY #0
RTS
MDE

; MOD7.INTEGER: A/Y := A/Y MOD 7. Uses RT.L, RT.R, X (RT.DIVSMALL).
MDL MOD7.INTEGER
LBL MOD7.INTEGER
LDX #7
JSR RT.DIVSMALL
LDA RT.R+1
LDY #0
RTS
MDE

; RT.DIVSMALL: A/Y := A/Y DIV X and RT.R+1 := A/Y MOD X, for a divisor X
; of 2 to 127 (unsigned, 16 shift-and-subtract steps; the remainder stays
; below the divisor, so it fits a byte). Uses RT.L, RT.R; X becomes 0.
MDL RT.DIVSMALL
LBL RT.DIVSMALL
STA RT.L
STY RT.L+1
STX RT.R
STZ RT.R+1
LDX #16
LBL RT.DIVSMALL.BIT
ASL RT.L
ROL RT.L+1
ROL RT.R+1
LDA RT.R+1
CMP RT.R
BCC RT.DIVSMALL.NEXT
SBC RT.R
STA RT.R+1
INC RT.L
LBL RT.DIVSMALL.NEXT
DEX
BNE RT.DIVSMALL.BIT
LDA RT.L
LDY RT.L+1
RTS
MDE
