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
;                  characters) in bank 0; see "STRING values" below
;   EXTENDED       A, Y, ZP.EXTENDED+2..7 (lowest byte first)
;   POINTER        A/Y/ZP.EXTENDED+2 the address, X the type code,
;                  ZP.EXTENDED+4/5 the element size, +6/7 the count
; The evaluation stack lies where the memory map puts it (laid out by
; RT.STACKINIT, the program's first call) and grows down; every value
; takes the bytes of its type there, lowest byte at the lower address. A
; binary operation takes its right operand in the accumulator and pops the
; left one. Numbers are unsigned and wrap around (modular arithmetic).
; Comparisons, BOOL, NOT, AND and OR leave 1 or 0 in A with Z clear exactly
; when the result is 1; AND and OR are logical (a value is true when it is
; not 0, a STRING when it is not empty), as on the 68QZ64.
; Registers not named in a contract are clobbered; the flags too.
;
; STRING values. A STRING value stays the text it was made as until the
; operator or statement that takes it has used it, whatever calls, nesting
; and optimizer rules come between:
; - On the evaluation stack a STRING is its text itself: its length byte at
;   the lower address, then the characters (PUSH.STRING copies them there).
;   Whatever runs before it is popped (other calls, their frames, stores to
;   the variable it came from, more strings) leaves it as it is.
; - In the accumulator (A/Y) a STRING is an address: of a constant, a
;   variable, a DATA item, or one of four string buffers ($0400-$07FF) that
;   the runtime takes in turn (STR.NEWBUF) for every string it makes: a
;   sum, a number's digits, a popped string, CHAR, REPEATASC, a copy of an
;   array element or AUX string, a function's result. The accumulator's
;   string is taken by the very next routine that uses it (or pushed, which
;   copies it); a routine that makes a string out of it takes a buffer
;   other than the accumulator's, which was the last one taken. Since the
;   optimizer drops a push that its pop follows, nothing may rely on a pop
;   having copied the accumulator's string.
; - RESULT.STRING copies a function's result into a string buffer: a result
;   that was a parameter or a frame variable would else point into the frame
;   that LINK.DISPOSE gives back and the next call's frame takes over.
; - A string pushed where the evaluation stack has no room for it ends the
;   run with "*** Stack Overflow" (PUSH.STRING).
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
EQU RT.XL,$C0               ; EXTENDED left operand and result, 8 bytes (RT.L, RT.R)
EQU RT.XR,$C8               ; EXTENDED right operand, 8 bytes (RT.T, $CC-$CF)
EQU RT.XT,$D0               ; EXTENDED products and remainders, 8 bytes (RT.W)
EQU RT.XBITS,64             ; bits of an EXTENDED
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

EQU RT.MEMTOP,$D000         ; the ROM image: the end of the stacks' memory
EQU RT.SPPAGE,$CF00         ; the page whose top the ROM's page-1 stack moves to
EQU RT.MINFREE,2048         ; the least free memory the three stacks need
EQU RT.SPRESERVE,256        ; processor stack a procedure may use between checks
EQU RT.ESRESERVE,512        ; evaluation stack a procedure may use between checks
EQU RT.SPLIMIT,$03EA        ; 2 bytes: the lowest SP a check lets pass
EQU RT.FRLIMIT,$03EC        ; 2 bytes: the frame area's floor + 2 (a link word)
EQU RT.ESLIMIT,$03EE        ; 2 bytes: the lowest ESP a check lets pass
EQU RT.SCALED,$03FB         ; not 0: the last MULn.INTEGER did not fit 16 bits
EQU STR.BUFFERS,$04         ; high byte of the first of four string buffers ($0400)
EQU KEEP.MAX,255            ; longest string


; ============================================================================
; Program start, end and debugging
; ============================================================================

; RT.STACKINIT: lays the processor stack, the frames and the evaluation
; stack out in the free memory above the program (the memory map) and
; moves the ROM's page-1 stack, return addresses and all, to the top of the
; processor stack: byte $01xx to RT.SPPAGE + xx, so that SP keeps its low
; byte. The compiler makes it the program's first call, so that no return
; address is ever pushed in page 1, where the 129th would wrap onto the
; first; the routines that use the stacks take them as laid out. The
; main program's return address (the one above this call's, which the run
; pushed) becomes EXITTOSHELL's: a RETURN with no GOSUB open ends the
; program as its END does (a COMMAND's END reaches EXITTOSHELL too). Does
; nothing once done (ESP not 0), so a jump back to the first line costs
; no more than the call. Ends the run through
; RT.NOROOM when less than RT.MINFREE bytes are free. Keeps A, X, Y; B and
; C are clobbered. Uses RT.P, RT.Q, RT.T.
; It stands above EXITTOSHELL, which its jump switches on: a program whose
; own end the optimizer dropped as never reached still has it.
MDL RT.STACKINIT
LBL RT.STACKINIT
PHA
LDA ESP+1
BEQ RT.STACKINIT.LAYOUT
PLA
RTS
LBL RT.STACKINIT.LAYOUT
PHX
PHY
LDA #<RT.END                    ; RT.P := the higher of RT.END and ENDOFVAR
STA RT.P
LDA #>RT.END
STA RT.P+1
LDA #<ENDOFVAR
CMP RT.P
LDA #>ENDOFVAR
SBC RT.P+1
BCC RT.STACKINIT.FREE
LDA #<ENDOFVAR
STA RT.P
LDA #>ENDOFVAR
STA RT.P+1
LBL RT.STACKINIT.FREE
SEC                             ; RT.Q := F, the free bytes below the ROM
LDA #<RT.MEMTOP
SBC RT.P
STA RT.Q
LDA #>RT.MEMTOP
SBC RT.P+1
STA RT.Q+1
BCC RT.STACKINIT.FULL
LDA RT.Q
CMP #<RT.MINFREE
LDA RT.Q+1
SBC #>RT.MINFREE
BCS RT.STACKINIT.ROOM
LBL RT.STACKINIT.FULL
JMP RT.NOROOM
LBL RT.STACKINIT.ROOM
LSR RT.Q+1                      ; RT.Q := F/4, RT.T := F/8
ROR RT.Q
LSR RT.Q+1
ROR RT.Q
LDA RT.Q+1
LSR
STA RT.T+1
LDA RT.Q
ROR
STA RT.T
SEC                             ; FP := the frames' top, the processor stack's floor
LDA #<RT.MEMTOP
SBC RT.Q
STA FP
LDA #>RT.MEMTOP
SBC RT.Q+1
STA FP+1
CLC
LDA FP
ADC #<RT.SPRESERVE
STA RT.SPLIMIT
LDA FP+1
ADC #>RT.SPRESERVE
STA RT.SPLIMIT+1
LDA RT.T                        ; RT.Q := 3F/8, the frames' size
ASL
STA RT.Q
LDA RT.T+1
ROL
STA RT.Q+1
CLC
LDA RT.Q
ADC RT.T
STA RT.Q
LDA RT.Q+1
ADC RT.T+1
STA RT.Q+1
SEC                             ; ESP := the frames' floor, the evaluation stack's top
LDA FP
SBC RT.Q
STA ESP
LDA FP+1
SBC RT.Q+1
STA ESP+1
CLC
LDA ESP
ADC #2
STA RT.FRLIMIT
LDA ESP+1
ADC #0
STA RT.FRLIMIT+1
CLC
LDA RT.P
ADC #<RT.ESRESERVE
STA RT.ESLIMIT
LDA RT.P+1
ADC #>RT.ESRESERVE
STA RT.ESLIMIT+1
TSX                             ; the page-1 bytes X+1 to $FF are in use
LBL RT.STACKINIT.MOVE
CPX #$FF
BEQ RT.STACKINIT.MOVED
INX
LDA $0100,X
STA RT.SPPAGE,X
BRA RT.STACKINIT.MOVE
LBL RT.STACKINIT.MOVED
TSX                             ; above Y, X, A and this call's return
CPX #$F9                        ; address: the main program's, where the
BCS RT.STACKINIT.TOP            ; run called it; it returns to the end, so
LDA #<RT.STACKINIT.END-1        ; that a RETURN with no GOSUB open ends the
STA RT.SPPAGE+6,X               ; program as its END does (RTS adds 1)
LDA #>RT.STACKINIT.END-1
STA RT.SPPAGE+7,X
LBL RT.STACKINIT.TOP
STX RT.T
LDA #>RT.SPPAGE
STA RT.T+1
STZ RT.T+2
STZ RT.T+3
LDA.L RT.T                      ; C:B:A := the moved stack pointer
TCS
PLY
PLX
PLA
RTS
LBL RT.STACKINIT.END            ; where the main program returns to
JMP EXITTOSHELL
MDE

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

; CHECKSTACK: the stack check at every procedure's entry and before every
; GOSUB (while CHECKSTACKOVERFLOWON holds). Ends
; the run with "*** Stack Overflow" (RT.OVERFLOW) when the processor stack
; has less than RT.SPRESERVE bytes left or the evaluation stack less than
; RT.ESRESERVE; otherwise returns. The frames are checked as each is made
; (LINK.NEWFRAME). Keeps X, Y; A, B, C and the flags are clobbered.
MDL CHECKSTACK
LBL CHECKSTACK
TSC                             ; B:A the stack pointer (bank 0)
CMP RT.SPLIMIT
XBA
SBC RT.SPLIMIT+1
BCC CHECKSTACK.OVERFLOW
LDA ESP
CMP RT.ESLIMIT
LDA ESP+1
SBC RT.ESLIMIT+1
BCC CHECKSTACK.OVERFLOW
RTS
LBL CHECKSTACK.OVERFLOW
JMP RT.OVERFLOW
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
; A frame that does not fit above the frame area's floor ends the run with
; "*** Stack Overflow" before a byte of it is written.
; Keeps A, X, Y and ZP.EXTENDED (the argument in the accumulator).
MDL LINK.NEWFRAME
LBL LINK.NEWFRAME
STX RT.KX
LDX #2
JSR RT.INLINE
PHA
PHY
LDA FP
SEC
SBC RT.W
STA RT.P
LDA FP+1
SBC RT.W+1
STA RT.P+1
BCC NEWFRAME.FULL               ; larger than all memory below FP
LDA RT.P
CMP RT.FRLIMIT
LDA RT.P+1
SBC RT.FRLIMIT+1
BCS NEWFRAME.ROOM
LBL NEWFRAME.FULL
JMP RT.OVERFLOW
LBL NEWFRAME.ROOM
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
; REGISTER variables across calls
; ============================================================================
; Every procedure counts its REGISTER variables from ZP.REGISTER+0, so one
; that declares some saves the n bytes it takes at its entry and gives them
; back at each of its returns: its callers and every level of a recursion
; keep their own. The bytes lie on the processor stack, above the return
; address of the procedure, apart from the arguments on the evaluation
; stack. The data byte after either call is n (1 to 64).

; REGISTER.SAVE: pushes ZP.REGISTER+n-1 down to +0 onto the processor
; stack. Keeps A, X, Y and ZP.EXTENDED (the argument in the accumulator).
; Uses RT.IP, RT.SA, RT.SY, RT.KX.
MDL REGISTER.SAVE
LBL REGISTER.SAVE
STA RT.SA
STY RT.SY
STX RT.KX
PLA                             ; the return address: the call's last byte
STA RT.IP
PLA
STA RT.IP+1
LDY #1
LDA (RT.IP),Y
TAX
LBL REGISTER.SAVE.NEXT
LDA ZP.REGISTER-1,X
PHA
DEX
BNE REGISTER.SAVE.NEXT
LDA RT.IP                       ; on behind the data byte
CLC
ADC #2
STA RT.IP
BCC REGISTER.SAVE.BACK
INC RT.IP+1
LBL REGISTER.SAVE.BACK
LDA RT.SA
LDY RT.SY
LDX RT.KX
JMP (RT.IP)
MDE

; REGISTER.RESTORE: pulls the bytes that REGISTER.SAVE pushed back into
; ZP.REGISTER+0 to +n-1. Keeps A, X, Y and ZP.EXTENDED (a function's
; result). Uses RT.IP, RT.SA, RT.SY, RT.KX, RT.CNT.
MDL REGISTER.RESTORE
LBL REGISTER.RESTORE
STA RT.SA
STY RT.SY
STX RT.KX
PLA                             ; the return address: the call's last byte
STA RT.IP
PLA
STA RT.IP+1
LDY #1
LDA (RT.IP),Y
STA RT.CNT
LDX #0
LBL REGISTER.RESTORE.NEXT
PLA
STA ZP.REGISTER,X
INX
CPX RT.CNT
BNE REGISTER.RESTORE.NEXT
LDA RT.IP                       ; on behind the data byte
CLC
ADC #2
STA RT.IP
BCC REGISTER.RESTORE.BACK
INC RT.IP+1
LBL REGISTER.RESTORE.BACK
LDA RT.SA
LDY RT.SY
LDX RT.KX
JMP (RT.IP)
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
; 65535, 4294967295, 18446744073709551615) and x MOD 0 is x.

; AND.BOOLEAN: A := 1 when the left BOOLEAN (popped) and the right one
; (A) are both not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL AND.BOOLEAN
LBL AND.BOOLEAN
JSR BOOL.BOOLEAN
PHA
JSR POP.BOOLEAN
JSR BOOL.BOOLEAN
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.BOOLEAN: A := 1 when the left BOOLEAN (popped) or the right one
; (A) is not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL OR.BOOLEAN
LBL OR.BOOLEAN
JSR BOOL.BOOLEAN
PHA
JSR POP.BOOLEAN
JSR BOOL.BOOLEAN
STA RT.CNT
PLA
ORA RT.CNT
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

; AND.BYTE: A := 1 when the left BYTE (popped) and the right one
; (A) are both not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL AND.BYTE
LBL AND.BYTE
JSR BOOL.BYTE
PHA
JSR POP.BYTE
JSR BOOL.BYTE
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.BYTE: A := 1 when the left BYTE (popped) or the right one
; (A) is not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL OR.BYTE
LBL OR.BYTE
JSR BOOL.BYTE
PHA
JSR POP.BYTE
JSR BOOL.BYTE
STA RT.CNT
PLA
ORA RT.CNT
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

; AND.INTEGER: A := 1 when the left INTEGER (popped) and the right one
; (A/Y) are both not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL AND.INTEGER
LBL AND.INTEGER
JSR BOOL.INTEGER
PHA
JSR POP.INTEGER
JSR BOOL.INTEGER
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.INTEGER: A := 1 when the left INTEGER (popped) or the right one
; (A/Y) is not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL OR.INTEGER
LBL OR.INTEGER
JSR BOOL.INTEGER
PHA
JSR POP.INTEGER
JSR BOOL.INTEGER
STA RT.CNT
PLA
ORA RT.CNT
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

; AND.LONGINT: A := 1 when the left LONGINT (popped) and the right one
; (the LONGINT accumulator) are both not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL AND.LONGINT
LBL AND.LONGINT
JSR BOOL.LONGINT
PHA
JSR POP.LONGINT
JSR BOOL.LONGINT
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.LONGINT: A := 1 when the left LONGINT (popped) or the right one
; (the LONGINT accumulator) is not 0, else 0 (a BYTE); Z clear when 1. Uses RT.CNT.
MDL OR.LONGINT
LBL OR.LONGINT
JSR BOOL.LONGINT
PHA
JSR POP.LONGINT
JSR BOOL.LONGINT
STA RT.CNT
PLA
ORA RT.CNT
RTS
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

; ADD.STRING: A/Y := the left string (popped) followed by the right one (at
; A/Y) in a string buffer, cut to 255 characters. The left one is copied
; into the next buffer, which is not the right one's (the accumulator's is
; the last one taken), and the right one appended. Uses RT.R, RT.P, RT.Q,
; RT.N, RT.CNT.
MDL ADD.STRING
LBL ADD.STRING
STA RT.R
STY RT.R+1
JSR RT.ESTOBUF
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
; BOOLEAN arithmetic and the logical operators on STRING and POINTER
; ============================================================================
; A BOOLEAN is computed on its byte value and its result is bit 0 of it, as
; a store keeps a BOOLEAN: TRUE+TRUE is FALSE, -TRUE and TRUE*TRUE are TRUE.
; A STRING is true when it is not empty, as in a condition (BOOL.STRING), a
; POINTER when its address is not 0 (BOOL.POINTER).

; ADD.BOOLEAN: A := bit 0 of left + right; pops the left BOOLEAN; Z clear when 1.
MDL ADD.BOOLEAN
LBL ADD.BOOLEAN
JSR RT.POPB
LDA RT.L
CLC
ADC RT.R
AND #1
RTS
MDE

; SUB.BOOLEAN: A := bit 0 of left - right; pops the left BOOLEAN; Z clear when 1.
MDL SUB.BOOLEAN
LBL SUB.BOOLEAN
JSR RT.POPB
LDA RT.L
SEC
SBC RT.R
AND #1
RTS
MDE

; MUL.BOOLEAN: A := bit 0 of left * right (as bytes); pops the left BOOLEAN;
; Z clear when 1.
MDL MUL.BOOLEAN
LBL MUL.BOOLEAN
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.MUL16
LDA RT.L
AND #1
RTS
MDE

; DIV.BOOLEAN: A := bit 0 of left DIV right (as bytes: DIV 0 gives 255, so
; TRUE); pops the left BOOLEAN; Z clear when 1.
MDL DIV.BOOLEAN
LBL DIV.BOOLEAN
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.DIV16
LDA RT.L
AND #1
RTS
MDE

; MOD.BOOLEAN: A := bit 0 of left MOD right (as bytes: MOD 0 gives the
; left); pops the left BOOLEAN; Z clear when 1.
MDL MOD.BOOLEAN
LBL MOD.BOOLEAN
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.MOD16
LDA RT.L
AND #1
RTS
MDE

; EXP.BOOLEAN: A := bit 0 of left to the power right (as bytes; X^0 is 1);
; pops the left BOOLEAN; Z clear when 1.
MDL EXP.BOOLEAN
LBL EXP.BOOLEAN
JSR RT.POPB
STZ RT.L+1
STZ RT.R+1
JSR RT.EXP16
LDA RT.L
AND #1
RTS
MDE

; NEG.BOOLEAN: A := bit 0 of 0 - A (the same bit as A's); Z clear when 1.
MDL NEG.BOOLEAN
LBL NEG.BOOLEAN
EOR #$FF
INC
AND #1
RTS
MDE

; AND.STRING: A := 1 when the left STRING (popped) and the right one (at
; A/Y) are both not empty, else 0 (a BYTE); Z clear when 1. Uses RT.P,
; RT.CNT.
MDL AND.STRING
LBL AND.STRING
JSR BOOL.STRING
PHA
JSR POP.STRING
JSR BOOL.STRING
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.STRING: A := 1 when the left STRING (popped) or the right one (at A/Y)
; is not empty, else 0 (a BYTE); Z clear when 1. Uses RT.P, RT.CNT.
MDL OR.STRING
LBL OR.STRING
JSR BOOL.STRING
PHA
JSR POP.STRING
JSR BOOL.STRING
STA RT.CNT
PLA
ORA RT.CNT
RTS
MDE

; AND.POINTER: A := 1 when the left POINTER (popped) and the POINTER
; accumulator both point anywhere but at address 0 of bank 0 (BOOL.POINTER),
; else 0 (a BYTE); Z clear when 1. Uses RT.SY, RT.KX, RT.CNT.
MDL AND.POINTER
LBL AND.POINTER
JSR BOOL.POINTER
PHA
JSR POP.POINTER
JSR BOOL.POINTER
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.POINTER: A := 1 when the left POINTER (popped) or the POINTER
; accumulator points anywhere but at address 0 of bank 0 (BOOL.POINTER),
; else 0 (a BYTE); Z clear when 1. Uses RT.SY, RT.KX, RT.CNT.
MDL OR.POINTER
LBL OR.POINTER
JSR BOOL.POINTER
PHA
JSR POP.POINTER
JSR BOOL.POINTER
STA RT.CNT
PLA
ORA RT.CNT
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

; INDEX.EXTENDED: an array index that an expression computed as an
; EXTENDED is checked before it is cut to the INTEGER that LDARR and STARR
; take. In: the EXTENDED on top of the evaluation stack; after the call the
; long word N, the array's number of elements. Out: the EXTENDED is popped
; and its bytes 0-1 pushed as an INTEGER when it is below N; at or above N
; (so every index that does not fit 16 bits, and every one that went below
; 0 and wrapped) the run ends with "*** Feldindex ausserhalb der Grenzen".
; Uses RT.W (N), RT.R; A, X, Y, the flags and the EXTENDED accumulator are
; clobbered.
MDL INDEX.EXTENDED
LBL INDEX.EXTENDED
LDX #4
JSR RT.INLINE
JSR POP.EXTENDED
STA RT.R
STY RT.R+1
LDA ZP.EXTENDED+4               ; N fits 32 bits: so must the index
ORA ZP.EXTENDED+5
ORA ZP.EXTENDED+6
ORA ZP.EXTENDED+7
BNE INDEX.EXTENDED.OUTSIDE
LDA RT.R                        ; bytes 0-3 less N: a borrow is inside
CMP RT.W
LDA RT.R+1
SBC RT.W+1
LDA ZP.EXTENDED+2
SBC RT.W+2
LDA ZP.EXTENDED+3
SBC RT.W+3
BCS INDEX.EXTENDED.OUTSIDE
LDA RT.R
LDY RT.R+1
JMP PUSH.INTEGER
LBL INDEX.EXTENDED.OUTSIDE
JMP RT.ARRADDR.OUTSIDE
MDE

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

; BOOLEAN2STRING: the BOOLEAN on top of the evaluation stack becomes a STRING:
; the text that PRINT shows for it, TRUE or FALSE (a constant of the module,
; never written to).
MDL BOOLEAN2STRING
LBL BOOLEAN2STRING
JSR POP.BOOLEAN
BEQ BOOLEAN2STRING.F
LDA #<BOOLEAN2STRING.T
LDY #>BOOLEAN2STRING.T
JMP PUSH.STRING
LBL BOOLEAN2STRING.F
LDA #<BOOLEAN2STRING.FT
LDY #>BOOLEAN2STRING.FT
JMP PUSH.STRING
LBL BOOLEAN2STRING.T
BST "TRUE"
LBL BOOLEAN2STRING.FT
BST "FALSE"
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

; CLR.LONGTEMP: widens the LONGINT accumulator to an EXTENDED: bytes 4-7 :=
; 0 (bytes 2 and 3 are the LONGINT's own, ZP.LONGINT = ZP.EXTENDED). Keeps
; A, Y.
MDL CLR.LONGTEMP
LBL CLR.LONGTEMP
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
; EXTENDED: 64-bit integers
; ============================================================================
; The EXTENDED accumulator is A (byte 0), Y (byte 1) and ZP.EXTENDED+2..7
; (bytes 2-7); its bytes 2 and 3 are those of the LONGINT accumulator, so
; a LONGINT widens by clearing bytes 4-7 and an EXTENDED narrows by leaving
; them behind. On the evaluation stack an EXTENDED takes 8 bytes, byte 0 at
; the lowest address; in memory, frames, AUX variables and arrays the same.
; Numbers are unsigned and wrap around modulo 2^64; x DIV 0 is
; 18446744073709551615 and x MOD 0 is x. AND and OR give 1 or 0 as the
; comparisons do (the compiler takes their result as a BYTE).
; The routines of this section work in three 8-byte cells (RT.XL, RT.XR,
; RT.XT) that lie over the 4-byte cells of the narrower types; nothing of
; those lives across a call of an EXTENDED routine.

; LDNUM.EXTENDED: the EXTENDED accumulator := the 8 data bytes after the call (DCX).
MDL LDNUM.EXTENDED
LBL LDNUM.EXTENDED
LDX #8
JSR RT.INLINE
LDX #2
LBL LDNUM.EXTENDED.NEXT
LDA RT.W,X
STA ZP.EXTENDED,X
INX
CPX #8
BNE LDNUM.EXTENDED.NEXT
LDA RT.W
LDY RT.W+1
RTS
MDE

; LDMEM.EXTENDED: the EXTENDED accumulator := the 8 bytes at the address of the data word after the call (bank 0).
MDL LDMEM.EXTENDED
LBL LDMEM.EXTENDED
LDX #2
JSR RT.INLINE
JSR RT.ABSADDR
JMP RT.XLOAD
MDE

; STMEM.EXTENDED: the 8 bytes at the address of the data word after the call := the EXTENDED accumulator. Keeps it and X.
MDL STMEM.EXTENDED
LBL STMEM.EXTENDED
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.ABSADDR
JMP RT.XSTORE
MDE

; LDLOC.EXTENDED: the EXTENDED accumulator := the frame variable at the offset in the data word after the call.
MDL LDLOC.EXTENDED
LBL LDLOC.EXTENDED
JSR RT.LOCAL
JMP RT.XLOAD
MDE

; STLOC.EXTENDED: the frame variable at the offset in the data word after the call := the EXTENDED accumulator. Keeps it and X.
MDL STLOC.EXTENDED
LBL STLOC.EXTENDED
STX RT.KX
LDX #2
JSR RT.INLINE
JSR RT.LOCADDR
JMP RT.XSTORE
MDE

; LDAUX.EXTENDED: the EXTENDED accumulator := the AUX variable at the data after the call.
MDL LDAUX.EXTENDED
LBL LDAUX.EXTENDED
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.XLLOAD
MDE

; STAUX.EXTENDED: the AUX variable at the data after the call := the EXTENDED accumulator. Keeps it.
MDL STAUX.EXTENDED
LBL STAUX.EXTENDED
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.XLSTORE
MDE

; LDARR.EXTENDED: the EXTENDED accumulator := element A/Y of the array at the data after the call.
MDL LDARR.EXTENDED
LBL LDARR.EXTENDED
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #8
JSR RT.ARRADDR
JMP RT.XLLOAD
MDE

; STARR.EXTENDED: element A/Y of the array at the data after the call := the EXTENDED popped from the evaluation stack.
MDL STARR.EXTENDED
LBL STARR.EXTENDED
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #8
JSR RT.ARRADDR
JSR POP.EXTENDED
JMP RT.XLSTORE
MDE

; ADD.EXTENDED: the EXTENDED accumulator := left ADD right, modulo 2^64; pops the left EXTENDED.
MDL ADD.EXTENDED
LBL ADD.EXTENDED
JSR RT.XPOP
CLC
LDX #0
LDY #8
LBL ADD.EXTENDED.NEXT
LDA RT.XL,X
ADC RT.XR,X
STA RT.XL,X
INX
DEY
BNE ADD.EXTENDED.NEXT
JMP RT.XFROMLEFT
MDE

; SUB.EXTENDED: the EXTENDED accumulator := left SUB right, modulo 2^64; pops the left EXTENDED.
MDL SUB.EXTENDED
LBL SUB.EXTENDED
JSR RT.XPOP
SEC
LDX #0
LDY #8
LBL SUB.EXTENDED.NEXT
LDA RT.XL,X
SBC RT.XR,X
STA RT.XL,X
INX
DEY
BNE SUB.EXTENDED.NEXT
JMP RT.XFROMLEFT
MDE

; MUL.EXTENDED: the EXTENDED accumulator := left MUL right, modulo 2^64; pops the left EXTENDED.
MDL MUL.EXTENDED
LBL MUL.EXTENDED
JSR RT.XPOP
JSR RT.XMUL
JMP RT.XFROMLEFT
MDE

; DIV.EXTENDED: the EXTENDED accumulator := left DIV right (x DIV 0 = 2^64 - 1); pops the left EXTENDED.
MDL DIV.EXTENDED
LBL DIV.EXTENDED
JSR RT.XPOP
JSR RT.XDIV
JMP RT.XFROMLEFT
MDE

; MOD.EXTENDED: the EXTENDED accumulator := left MOD right (x MOD 0 = x); pops the left EXTENDED.
MDL MOD.EXTENDED
LBL MOD.EXTENDED
JSR RT.XPOP
JSR RT.XDIV
LDX #7
LBL MOD.EXTENDED.COPY
LDA RT.XT,X
STA RT.XL,X
DEX
BPL MOD.EXTENDED.COPY
JMP RT.XFROMLEFT
MDE

; EXP.EXTENDED: the EXTENDED accumulator := left to the power right (the
; whole 64-bit exponent), modulo 2^64; 0 to the power 0 is 1. Pops the left
; EXTENDED. Squares and multiplies along the exponent's bits from the top:
; at most 128 multiplications. The exponent and the base stay on the
; evaluation stack meanwhile (exponent at ESP, base 8 bytes above). Uses
; RT.XL, RT.XR, RT.XT, RT.CNT.
MDL EXP.EXTENDED
LBL EXP.EXTENDED
JSR PUSH.EXTENDED
LDX #7
LBL EXP.EXTENDED.ONE
STZ RT.XL,X
DEX
BPL EXP.EXTENDED.ONE
INC RT.XL
LDA #RT.XBITS
STA RT.CNT
LBL EXP.EXTENDED.BIT
LDX #7
LBL EXP.EXTENDED.SQUARE
LDA RT.XL,X
STA RT.XR,X
DEX
BPL EXP.EXTENDED.SQUARE
JSR RT.XMUL
LDY #0
LDX #8
CLC
LBL EXP.EXTENDED.SHIFT
LDA (ESP),Y
ROL
STA (ESP),Y
INY
DEX
BNE EXP.EXTENDED.SHIFT
BCC EXP.EXTENDED.NEXT
LDY #15
LDX #7
LBL EXP.EXTENDED.BASE
LDA (ESP),Y
STA RT.XR,X
DEY
DEX
BPL EXP.EXTENDED.BASE
JSR RT.XMUL
LBL EXP.EXTENDED.NEXT
DEC RT.CNT
BNE EXP.EXTENDED.BIT
LDX #16
JSR ES.RELEASE
JMP RT.XFROMLEFT
MDE

; NEG.EXTENDED: the EXTENDED accumulator := 0 minus it, modulo 2^64.
MDL NEG.EXTENDED
LBL NEG.EXTENDED
JSR RT.XTOLEFT
SEC
LDX #0
LDY #8
LBL NEG.EXTENDED.NEXT
LDA #0
SBC RT.XL,X
STA RT.XL,X
INX
DEY
BNE NEG.EXTENDED.NEXT
JMP RT.XFROMLEFT
MDE

; NOT.EXTENDED: A := 1 when the EXTENDED accumulator is 0, else 0; Z clear when 1.
MDL NOT.EXTENDED
LBL NOT.EXTENDED
JSR BOOL.EXTENDED
EOR #1
RTS
MDE

; AND.EXTENDED: A := 1 when left and right are both not 0, else 0; Z clear when 1. Pops the left EXTENDED.
MDL AND.EXTENDED
LBL AND.EXTENDED
JSR BOOL.EXTENDED
PHA
JSR POP.EXTENDED
JSR BOOL.EXTENDED
STA RT.CNT
PLA
AND RT.CNT
RTS
MDE

; OR.EXTENDED: A := 1 when left or right is not 0, else 0; Z clear when 1. Pops the left EXTENDED.
MDL OR.EXTENDED
LBL OR.EXTENDED
JSR BOOL.EXTENDED
PHA
JSR POP.EXTENDED
JSR BOOL.EXTENDED
STA RT.CNT
PLA
ORA RT.CNT
RTS
MDE

; CEQ.EXTENDED: A := 1 when left EQ right, else 0 (unsigned); Z clear when 1. Pops the left EXTENDED.
MDL CEQ.EXTENDED
LBL CEQ.EXTENDED
JSR RT.XCMP
BEQ CEQ.EXTENDED.T
LDA #0
RTS
LBL CEQ.EXTENDED.T
LDA #1
RTS
MDE

; CNE.EXTENDED: A := 1 when left NE right, else 0 (unsigned); Z clear when 1. Pops the left EXTENDED.
MDL CNE.EXTENDED
LBL CNE.EXTENDED
JSR RT.XCMP
BNE CNE.EXTENDED.T
LDA #0
RTS
LBL CNE.EXTENDED.T
LDA #1
RTS
MDE

; CLS.EXTENDED: A := 1 when left LS right, else 0 (unsigned); Z clear when 1. Pops the left EXTENDED.
MDL CLS.EXTENDED
LBL CLS.EXTENDED
JSR RT.XCMP
BCC CLS.EXTENDED.T
LDA #0
RTS
LBL CLS.EXTENDED.T
LDA #1
RTS
MDE

; CGE.EXTENDED: A := 1 when left GE right, else 0 (unsigned); Z clear when 1. Pops the left EXTENDED.
MDL CGE.EXTENDED
LBL CGE.EXTENDED
JSR RT.XCMP
BCS CGE.EXTENDED.T
LDA #0
RTS
LBL CGE.EXTENDED.T
LDA #1
RTS
MDE

; CGR.EXTENDED: A := 1 when left GR right, else 0 (unsigned); Z clear when 1. Pops the left EXTENDED.
MDL CGR.EXTENDED
LBL CGR.EXTENDED
JSR RT.XCMP
BEQ CGR.EXTENDED.F
BCS CGR.EXTENDED.T
LBL CGR.EXTENDED.F
LDA #0
RTS
LBL CGR.EXTENDED.T
LDA #1
RTS
MDE

; CLE.EXTENDED: A := 1 when left LE right, else 0 (unsigned); Z clear when 1. Pops the left EXTENDED.
MDL CLE.EXTENDED
LBL CLE.EXTENDED
JSR RT.XCMP
BEQ CLE.EXTENDED.T
BCC CLE.EXTENDED.T
LDA #0
RTS
LBL CLE.EXTENDED.T
LDA #1
RTS
MDE

; BYTE2EXTENDED: the BYTE on top of the evaluation stack becomes an EXTENDED.
MDL BYTE2EXTENDED
LBL BYTE2EXTENDED
JSR POP.BYTE
LDY #0
JSR CLR.EXTENDED
JMP PUSH.EXTENDED
MDE

; BOOLEAN2EXTENDED: the BOOLEAN on top of the evaluation stack becomes an EXTENDED.
MDL BOOLEAN2EXTENDED
LBL BOOLEAN2EXTENDED
JSR POP.BOOLEAN
LDY #0
JSR CLR.EXTENDED
JMP PUSH.EXTENDED
MDE

; INTEGER2EXTENDED: the INTEGER on top of the evaluation stack becomes an EXTENDED.
MDL INTEGER2EXTENDED
LBL INTEGER2EXTENDED
JSR POP.INTEGER
JSR CLR.EXTENDED
JMP PUSH.EXTENDED
MDE

; LONGINT2EXTENDED: the LONGINT on top of the evaluation stack becomes an EXTENDED (bytes 4-7 := 0).
MDL LONGINT2EXTENDED
LBL LONGINT2EXTENDED
JSR POP.LONGINT
STZ ZP.EXTENDED+4
STZ ZP.EXTENDED+5
STZ ZP.EXTENDED+6
STZ ZP.EXTENDED+7
JMP PUSH.EXTENDED
MDE

; STRING2EXTENDED: the STRING on top of the evaluation stack becomes an EXTENDED (the decimal number at the string's start, modulo 2^64; no digit gives 0).
MDL STRING2EXTENDED
LBL STRING2EXTENDED
JSR POP.STRING
JSR RT.XDECVALUE
JSR RT.XFROMLEFT
JMP PUSH.EXTENDED
MDE

; EXTENDED2BYTE: the EXTENDED on top of the evaluation stack becomes a BYTE (its byte 0).
MDL EXTENDED2BYTE
LBL EXTENDED2BYTE
JSR POP.EXTENDED
JMP PUSH.BYTE
MDE

; EXTENDED2INTEGER: the EXTENDED on top of the evaluation stack becomes an INTEGER (its bytes 0-1).
MDL EXTENDED2INTEGER
LBL EXTENDED2INTEGER
JSR POP.EXTENDED
JMP PUSH.INTEGER
MDE

; EXTENDED2LONGINT: the EXTENDED on top of the evaluation stack becomes a LONGINT (its bytes 0-3).
MDL EXTENDED2LONGINT
LBL EXTENDED2LONGINT
JSR POP.EXTENDED
JMP PUSH.LONGINT
MDE

; EXTENDED2BOOLEAN: the EXTENDED on top of the evaluation stack becomes a BOOLEAN (1 when not 0).
MDL EXTENDED2BOOLEAN
LBL EXTENDED2BOOLEAN
JSR POP.EXTENDED
JSR BOOL.EXTENDED
JMP PUSH.BOOLEAN
MDE

; EXTENDED2STRING: the EXTENDED on top of the evaluation stack becomes a STRING (its decimal digits in a string buffer).
MDL EXTENDED2STRING
LBL EXTENDED2STRING
JSR POP.EXTENDED
JSR RT.XTOLEFT
JSR RT.XDECTEXT
JMP PUSH.STRING
MDE

; PRINTL.EXTENDED: the EXTENDED accumulator in decimal, then the end of the
; line. (PRINT.CR stands above this section and is assembled only for a
; program that calls it earlier: the line end is printed here.)
MDL PRINTL.EXTENDED
LBL PRINTL.EXTENDED
JSR PRINT.EXTENDED
LDA #13
COP #BIOS.PRINTCHAR
RTS
MDE

; PRINTC.EXTENDED: the EXTENDED accumulator in decimal, then blanks up to
; the next tab stop, at least one (as PRINT.COMMA, which stands above).
MDL PRINTC.EXTENDED
LBL PRINTC.EXTENDED
JSR PRINT.EXTENDED
LBL PRINTC.EXTENDED.BLANK
LDA #32
COP #BIOS.PRINTCHAR
LDA BIOS.COLUMN
AND #7
BNE PRINTC.EXTENDED.BLANK
RTS
MDE

; PRINT.EXTENDED: the EXTENDED accumulator in decimal.
MDL PRINT.EXTENDED
LBL PRINT.EXTENDED
JSR RT.XTOLEFT
JSR RT.XDECTEXT
JMP RT.PUTS
MDE

; BOOL.EXTENDED: A := 1 when the EXTENDED accumulator is not 0, else 0; Z clear when 1.
MDL BOOL.EXTENDED
LBL BOOL.EXTENDED
STY RT.N
ORA RT.N
ORA ZP.EXTENDED+2
ORA ZP.EXTENDED+3
ORA ZP.EXTENDED+4
ORA ZP.EXTENDED+5
ORA ZP.EXTENDED+6
ORA ZP.EXTENDED+7
BEQ BOOL.EXTENDED.F
LDA #1
RTS
LBL BOOL.EXTENDED.F
LDA #0
RTS
MDE

; CLR.EXTENDED: widens A/Y to an EXTENDED: its bytes 2-7 := 0. Keeps A, Y.
MDL CLR.EXTENDED
LBL CLR.EXTENDED
STZ ZP.EXTENDED+2
STZ ZP.EXTENDED+3
STZ ZP.EXTENDED+4
STZ ZP.EXTENDED+5
STZ ZP.EXTENDED+6
STZ ZP.EXTENDED+7
RTS
MDE

; PUSH.EXTENDED: pushes the EXTENDED accumulator (8 bytes). Keeps it.
MDL PUSH.EXTENDED
LBL PUSH.EXTENDED
LDX #8
JSR ES.RESERVE
STA RT.SA
STY RT.SY
STA (ESP)
TYA
LDY #1
STA (ESP),Y
LDX #2
LBL PUSH.EXTENDED.NEXT
LDA ZP.EXTENDED,X
INY
STA (ESP),Y
INX
CPX #8
BNE PUSH.EXTENDED.NEXT
LDA RT.SA
LDY RT.SY
RTS
MDE

; POP.EXTENDED: the EXTENDED accumulator := the popped EXTENDED.
MDL POP.EXTENDED
LBL POP.EXTENDED
LDY #7
LDX #7
LBL POP.EXTENDED.NEXT
LDA (ESP),Y
STA ZP.EXTENDED,X
DEY
DEX
CPX #1
BNE POP.EXTENDED.NEXT
LDA (ESP),Y
TAY
LDA (ESP)
LDX #8
JMP ES.RELEASE
MDE

; RT.XCMP: compares the popped left EXTENDED with the accumulator: C and Z as CMP does (unsigned).
MDL RT.XCMP
LBL RT.XCMP
JSR RT.XPOP
LDX #7
LBL RT.XCMP.NEXT
LDA RT.XL,X
CMP RT.XR,X
BNE RT.XCMP.DONE
DEX
BPL RT.XCMP.NEXT
LDA #0
SEC
LBL RT.XCMP.DONE
RTS
MDE

; RT.XPOP: RT.XR := the EXTENDED accumulator (right), RT.XL := the popped left EXTENDED.
MDL RT.XPOP
LBL RT.XPOP
STA RT.XR
STY RT.XR+1
LDX #2
LBL RT.XPOP.RIGHT
LDA ZP.EXTENDED,X
STA RT.XR,X
INX
CPX #8
BNE RT.XPOP.RIGHT
LDY #7
LDX #7
LBL RT.XPOP.LEFT
LDA (ESP),Y
STA RT.XL,X
DEY
DEX
BPL RT.XPOP.LEFT
LDX #8
JMP ES.RELEASE
MDE

; RT.XMUL: RT.XL := RT.XL * RT.XR modulo 2^64; RT.XR is used up. Shifts
; the multiplier out to the right and ends when nothing of it is left, so a
; small factor in RT.XR costs only its few bits. Uses RT.XT.
MDL RT.XMUL
LBL RT.XMUL
LDX #7
LBL RT.XMUL.CLEAR
STZ RT.XT,X
DEX
BPL RT.XMUL.CLEAR
LBL RT.XMUL.BIT
LDA RT.XR
ORA RT.XR+1
ORA RT.XR+2
ORA RT.XR+3
ORA RT.XR+4
ORA RT.XR+5
ORA RT.XR+6
ORA RT.XR+7
BEQ RT.XMUL.DONE
LSR RT.XR+7
ROR RT.XR+6
ROR RT.XR+5
ROR RT.XR+4
ROR RT.XR+3
ROR RT.XR+2
ROR RT.XR+1
ROR RT.XR
BCC RT.XMUL.SHIFT
CLC
LDX #0
LDY #8
LBL RT.XMUL.ADD
LDA RT.XT,X
ADC RT.XL,X
STA RT.XT,X
INX
DEY
BNE RT.XMUL.ADD
LBL RT.XMUL.SHIFT
JSR RT.XSHL
BRA RT.XMUL.BIT
LBL RT.XMUL.DONE
LDX #7
LBL RT.XMUL.COPY
LDA RT.XT,X
STA RT.XL,X
DEX
BPL RT.XMUL.COPY
RTS
MDE

; RT.XDIV: RT.XL := RT.XL DIV RT.XR, RT.XT := the remainder (64 bits,
; unsigned). Shifts the dividend through the remainder bit by bit and
; subtracts the divisor where the remainder reaches it (compared from the
; top byte first, which mostly decides at once). A divisor of 0 gives
; 2^64 - 1 and the dividend as remainder. Uses RT.N.
MDL RT.XDIV
LBL RT.XDIV
LDX #7
LBL RT.XDIV.CLEAR
STZ RT.XT,X
DEX
BPL RT.XDIV.CLEAR
LDA #RT.XBITS
STA RT.N
LBL RT.XDIV.BIT
ASL RT.XL
ROL RT.XL+1
ROL RT.XL+2
ROL RT.XL+3
ROL RT.XL+4
ROL RT.XL+5
ROL RT.XL+6
ROL RT.XL+7
ROL RT.XT
ROL RT.XT+1
ROL RT.XT+2
ROL RT.XT+3
ROL RT.XT+4
ROL RT.XT+5
ROL RT.XT+6
ROL RT.XT+7
BCS RT.XDIV.TAKE
LDX #7
LBL RT.XDIV.COMPARE
LDA RT.XT,X
CMP RT.XR,X
BNE RT.XDIV.DECIDE
DEX
BPL RT.XDIV.COMPARE
LBL RT.XDIV.DECIDE
BCC RT.XDIV.NEXT
LBL RT.XDIV.TAKE
SEC
LDX #0
LDY #8
LBL RT.XDIV.SUB
LDA RT.XT,X
SBC RT.XR,X
STA RT.XT,X
INX
DEY
BNE RT.XDIV.SUB
INC RT.XL
LBL RT.XDIV.NEXT
DEC RT.N
BNE RT.XDIV.BIT
RTS
MDE

; RT.XDECVALUE: RT.XL := the decimal number at the start of the string at
; A/Y, modulo 2^64 (no digit gives 0). Uses RT.P, RT.XT, RT.N, RT.CNT.
MDL RT.XDECVALUE
LBL RT.XDECVALUE
STA RT.P
STY RT.P+1
LDX #7
LBL RT.XDECVALUE.CLEAR
STZ RT.XL,X
DEX
BPL RT.XDECVALUE.CLEAR
LDA (RT.P)
STA RT.CNT
STZ RT.N
LBL RT.XDECVALUE.NEXT
LDA RT.N
CMP RT.CNT
BEQ RT.XDECVALUE.DONE
INC RT.N
LDY RT.N
LDA (RT.P),Y
SEC
SBC #$30
CMP #10
BCS RT.XDECVALUE.DONE
PHA
JSR RT.XSHL
LDX #7
LBL RT.XDECVALUE.TWICE
LDA RT.XL,X
STA RT.XT,X
DEX
BPL RT.XDECVALUE.TWICE
JSR RT.XSHL
JSR RT.XSHL
CLC
LDX #0
LDY #8
LBL RT.XDECVALUE.TEN
LDA RT.XL,X
ADC RT.XT,X
STA RT.XL,X
INX
DEY
BNE RT.XDECVALUE.TEN
PLA
CLC
ADC RT.XL
STA RT.XL
BCC RT.XDECVALUE.NEXT
LDX #1
LBL RT.XDECVALUE.CARRY
INC RT.XL,X
BNE RT.XDECVALUE.NEXT
INX
CPX #8
BNE RT.XDECVALUE.CARRY
BRA RT.XDECVALUE.NEXT
LBL RT.XDECVALUE.DONE
RTS
MDE

; RT.XDECTEXT: the decimal digits of RT.XL (64 bits, unsigned; used up) as
; a string in a string buffer; A/Y := its address. A number below 2^32 is
; left to DEC.TEXT, whose RT.L is RT.XL's low half. Uses RT.Q, RT.N.
MDL RT.XDECTEXT
LBL RT.XDECTEXT
LDA RT.XL+4
ORA RT.XL+5
ORA RT.XL+6
ORA RT.XL+7
BNE RT.XDECTEXT.WIDE
JMP DEC.TEXT
LBL RT.XDECTEXT.WIDE
JSR STR.NEWBUF
STZ RT.N
LBL RT.XDECTEXT.DIGIT
LDA #0
LDX #RT.XBITS
LBL RT.XDECTEXT.BIT
ASL RT.XL
ROL RT.XL+1
ROL RT.XL+2
ROL RT.XL+3
ROL RT.XL+4
ROL RT.XL+5
ROL RT.XL+6
ROL RT.XL+7
ROL
CMP #10
BCC RT.XDECTEXT.LOW
SBC #10
INC RT.XL
LBL RT.XDECTEXT.LOW
DEX
BNE RT.XDECTEXT.BIT
CLC
ADC #$30
PHA
INC RT.N
LDA RT.XL
ORA RT.XL+1
ORA RT.XL+2
ORA RT.XL+3
ORA RT.XL+4
ORA RT.XL+5
ORA RT.XL+6
ORA RT.XL+7
BNE RT.XDECTEXT.DIGIT
LDA RT.N
STA (RT.Q)
LDY #1
LBL RT.XDECTEXT.STORE
PLA
STA (RT.Q),Y
INY
DEC RT.N
BNE RT.XDECTEXT.STORE
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; RT.XSHL: RT.XL := RT.XL * 2 modulo 2^64; C := the bit shifted out. Keeps A, X, Y.
MDL RT.XSHL
LBL RT.XSHL
ASL RT.XL
ROL RT.XL+1
ROL RT.XL+2
ROL RT.XL+3
ROL RT.XL+4
ROL RT.XL+5
ROL RT.XL+6
ROL RT.XL+7
RTS
MDE

; RT.XTOLEFT: RT.XL := the EXTENDED accumulator. Keeps A, Y.
MDL RT.XTOLEFT
LBL RT.XTOLEFT
STA RT.XL
STY RT.XL+1
LDX #2
LBL RT.XTOLEFT.NEXT
LDA ZP.EXTENDED,X
STA RT.XL,X
INX
CPX #8
BNE RT.XTOLEFT.NEXT
LDA RT.XL
RTS
MDE

; RT.XFROMLEFT: the EXTENDED accumulator := RT.XL.
MDL RT.XFROMLEFT
LBL RT.XFROMLEFT
LDX #2
LBL RT.XFROMLEFT.NEXT
LDA RT.XL,X
STA ZP.EXTENDED,X
INX
CPX #8
BNE RT.XFROMLEFT.NEXT
LDA RT.XL
LDY RT.XL+1
RTS
MDE

; RT.XLOAD: the EXTENDED accumulator := the 8 bytes at RT.P (bank 0).
MDL RT.XLOAD
LBL RT.XLOAD
LDY #7
LDX #7
LBL RT.XLOAD.NEXT
LDA (RT.P),Y
STA ZP.EXTENDED,X
DEY
DEX
CPX #1
BNE RT.XLOAD.NEXT
LDA (RT.P),Y
TAY
LDA (RT.P)
RTS
MDE

; RT.XSTORE: the 8 bytes at RT.P (bank 0) := the EXTENDED accumulator; keeps it; X := RT.KX.
MDL RT.XSTORE
LBL RT.XSTORE
STA RT.SA
STY RT.SY
STA (RT.P)
TYA
LDY #1
STA (RT.P),Y
LDX #2
LBL RT.XSTORE.NEXT
LDA ZP.EXTENDED,X
INY
STA (RT.P),Y
INX
CPX #8
BNE RT.XSTORE.NEXT
LDA RT.SA
LDY RT.SY
LDX RT.KX
RTS
MDE

; RT.XLLOAD: the EXTENDED accumulator := the 8 bytes at RT.LP (24-bit address).
MDL RT.XLLOAD
LBL RT.XLLOAD
LDY #7
LDX #7
LBL RT.XLLOAD.NEXT
LDA [RT.LP],Y
STA ZP.EXTENDED,X
DEY
DEX
CPX #1
BNE RT.XLLOAD.NEXT
LDA [RT.LP],Y
TAY
LDA [RT.LP]
RTS
MDE

; RT.XLSTORE: the 8 bytes at RT.LP (24-bit address) := the EXTENDED accumulator; keeps it.
MDL RT.XLSTORE
LBL RT.XLSTORE
STA RT.SA
STY RT.SY
STA [RT.LP]
TYA
LDY #1
STA [RT.LP],Y
LDX #2
LBL RT.XLSTORE.NEXT
LDA ZP.EXTENDED,X
INY
STA [RT.LP],Y
INX
CPX #8
BNE RT.XLSTORE.NEXT
LDA RT.SA
LDY RT.SY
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

; PUSH.STRING: pushes the string at A/Y itself: its length + 1 bytes, the
; length byte lowest. A string that
; would reach below the evaluation stack's floor (RT.ESLIMIT less
; RT.ESRESERVE) ends the run with "*** Stack Overflow" before a byte of it
; is written. Keeps A, Y. Uses X, RT.P, RT.Q, RT.N.
MDL PUSH.STRING
LBL PUSH.STRING
PHA
PHY
STA RT.P
STY RT.P+1
LDA (RT.P)
STA RT.N
LDA ESP                         ; ESP := ESP - (length + 1): C clear takes 1 more
CLC
SBC RT.N
STA ESP
LDA ESP+1
SBC #0
STA ESP+1
SEC                             ; RT.Q := the evaluation stack's floor
LDA RT.ESLIMIT
SBC #<RT.ESRESERVE
STA RT.Q
LDA RT.ESLIMIT+1
SBC #>RT.ESRESERVE
STA RT.Q+1
LDA ESP
CMP RT.Q
LDA ESP+1
SBC RT.Q+1
BCS PUSH.STRING.ROOM
JMP RT.OVERFLOW
LBL PUSH.STRING.ROOM
LDY RT.N
BEQ PUSH.STRING.LENGTH
LBL PUSH.STRING.NEXT
LDA (RT.P),Y
STA (ESP),Y
DEY
BNE PUSH.STRING.NEXT
LBL PUSH.STRING.LENGTH
LDA RT.N
STA (ESP)
PLY
PLA
RTS
MDE

; POP.STRING: pops the STRING on top of the evaluation stack into the next
; string buffer; A/Y := its address. Uses RT.Q, RT.N.
MDL POP.STRING
LBL POP.STRING
JMP RT.ESTOBUF
MDE

; RESULT.STRING: the result of a STRING function (its RESULT): the string
; at A/Y is copied into the next string buffer; A/Y := the copy. A result
; that was a parameter or a frame variable then outlives the frame that
; LINK.DISPOSE gives back, and one that was a variable keeps its text when
; the next call changes the variable. The copy is RT.LGETSTR's, from bank
; 0. Uses RT.LP, RT.Q, RT.N.
MDL RESULT.STRING
LBL RESULT.STRING
STA RT.LP
STY RT.LP+1
STZ RT.LP+2
JMP RT.LGETSTR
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
; POINTER records and STRING elements
; ============================================================================
; A POINTER record (the accumulator: A/Y the address, ZP.EXTENDED+2 its
; bank, X the type code, ZP.EXTENDED+4/5 the size in bytes, +6/7 the
; element count) names a variable anywhere in the 24-bit memory: a global,
; PRIVATE or REGISTER variable or a frame variable in bank 0, an ARRAY or
; AUX variable in its bank. Two POINTERs are equal when they point at the
; same address; the other fields are not compared.
; A VAR parameter holds the POINTER to its caller's variable: LDREF.T loads
; the T it points at and STREF.T stores one there.
; STRING elements of an array lie in the array's bank: an index comes in
; multiplied by the element size (MULn.INTEGER, n the element size, 1 to
; 256) and the element's string is copied to or from bank 0, where every
; STRING value lives; a store is cut to the capacity in the data byte
; after the bank.

EQU PTR.SIZE,8               ; bytes of a POINTER record

; CEQ.POINTER: A := 1 when the left POINTER (popped) points where the
; POINTER accumulator points, else 0; Z clear when 1.
MDL CEQ.POINTER
LBL CEQ.POINTER
JSR RT.CMPPTR
BEQ CEQ.POINTER.T
LDA #0
RTS
LBL CEQ.POINTER.T
LDA #1
RTS
MDE

; CNE.POINTER: A := 1 when the left POINTER (popped) points elsewhere than
; the POINTER accumulator, else 0; Z clear when 1.
MDL CNE.POINTER
LBL CNE.POINTER
JSR RT.CMPPTR
BNE CNE.POINTER.T
LDA #0
RTS
LBL CNE.POINTER.T
LDA #1
RTS
MDE

; BOOL.POINTER: A := 1 when the POINTER accumulator points anywhere but at
; address 0 of bank 0, else 0; Z clear when 1.
MDL BOOL.POINTER
LBL BOOL.POINTER
STY RT.SY
ORA RT.SY
ORA ZP.EXTENDED+2
BEQ BOOL.POINTER.F
LDA #1
RTS
LBL BOOL.POINTER.F
LDA #0
RTS
MDE

; PRINTL.POINTER: the address of the POINTER accumulator, then the end of
; the line.
MDL PRINTL.POINTER
LBL PRINTL.POINTER
JSR PRINT.POINTER
LDA #13
COP #BIOS.PRINTCHAR
RTS
MDE

; PRINTC.POINTER: the address of the POINTER accumulator, then blanks up to
; the next tab stop, at least one.
MDL PRINTC.POINTER
LBL PRINTC.POINTER
JSR PRINT.POINTER
LBL PRINTC.POINTER.BLANK
LDA #32
COP #BIOS.PRINTCHAR
LDA BIOS.COLUMN
AND #7
BNE PRINTC.POINTER.BLANK
RTS
MDE

; PRINT.POINTER: the address of the POINTER accumulator (bank * $10000 +
; address) in decimal. Uses RT.L, RT.Q, RT.N, RT.P, RT.CNT.
MDL PRINT.POINTER
LBL PRINT.POINTER
STA RT.L
STY RT.L+1
LDA ZP.EXTENDED+2
STA RT.L+2
STZ RT.L+3
JSR DEC.TEXT
JMP RT.PUTS
MDE

; LDMEM.POINTER: the POINTER accumulator := the 8 bytes at the address of
; the data word after the call (a POINTER variable in bank 0).
MDL LDMEM.POINTER
LBL LDMEM.POINTER
LDX #2
JSR RT.INLINE
JSR RT.ABSADDR
JMP RT.LOAD8
MDE

; LDNUM.LOCAL.PTR: the POINTER accumulator := a POINTER to a frame variable
; of the running procedure. The data after the call are those of
; LDNUM.POINTER with the frame offset in place of the address word; the
; address becomes FP + 2 + offset in bank 0, so that the POINTER stays
; valid in the procedures it is handed to. Uses RT.P, RT.W.
MDL LDNUM.LOCAL.PTR
LBL LDNUM.LOCAL.PTR
LDX #8
JSR RT.INLINE
JSR RT.LOCADDR
STZ ZP.EXTENDED+2
LDA RT.W+4
STA ZP.EXTENDED+4
LDA RT.W+5
STA ZP.EXTENDED+5
LDA RT.W+6
STA ZP.EXTENDED+6
LDA RT.W+7
STA ZP.EXTENDED+7
LDX RT.W+3
LDA RT.P
LDY RT.P+1
RTS
MDE

; LDARR.POINTER: the POINTER accumulator := element A/Y of the POINTER
; array at the data after the call (8 bytes an element).
MDL LDARR.POINTER
LBL LDARR.POINTER
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #PTR.SIZE
JSR RT.ARRADDR
JMP RT.LLOAD8
MDE

; STARR.POINTER: element A/Y of the POINTER array at the data after the
; call := the POINTER popped from the evaluation stack.
MDL STARR.POINTER
LBL STARR.POINTER
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX #PTR.SIZE
JSR RT.ARRADDR
LDX #PTR.SIZE
JMP RT.POPTOLP
MDE

; LDAUX.POINTER: the POINTER accumulator := the AUX variable at the data
; after the call.
MDL LDAUX.POINTER
LBL LDAUX.POINTER
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LLOAD8
MDE

; STAUX.POINTER: the AUX variable at the data after the call := the POINTER
; accumulator. Clobbers ZP.EXTENDED+3 (a POINTER leaves it unused).
MDL STAUX.POINTER
LBL STAUX.POINTER
STX ZP.EXTENDED+3
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LSTORE8
MDE

; LDARR.STRING: A/Y := a copy in a string buffer of the STRING element at
; byte offset A/Y (the index times the element size) of the array at the
; data after the call. An offset whose multiplication did not fit 16 bits
; (RT.SCALED, from the MULn.INTEGER just before) is outside the array.
MDL LDARR.STRING
LBL LDARR.STRING
LDX #3
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX RT.SCALED                   ; the index times the size wrapped: outside
BEQ LDARR.STRING.SCALED
JMP RT.ARRADDR.OUTSIDE
LBL LDARR.STRING.SCALED
LDX #1
JSR RT.ARRADDR
JMP RT.LGETSTR
MDE

; STARR.STRING: the STRING element at byte offset A/Y of the array at the
; data after the call (offset word, bank byte, capacity byte) := the
; string popped from the evaluation stack, cut to the capacity. An offset whose multiplication did not fit 16 bits is outside
; the array, as for LDARR.STRING.
MDL STARR.STRING
LBL STARR.STRING
LDX #4
JSR RT.INLINE
STA RT.R
STY RT.R+1
LDX RT.SCALED                   ; the index times the size wrapped: outside
BEQ STARR.STRING.SCALED
JMP RT.ARRADDR.OUTSIDE
LBL STARR.STRING.SCALED
LDX #1
JSR RT.ARRADDR
LDA RT.W+3
STA RT.CNT
LDA ESP                         ; the string lies on the stack
LDY ESP+1
JSR RT.LPUTSTR
JMP ES.DROPSTRING
MDE

; LDAUX.STRING: A/Y := a copy in a string buffer of the AUX STRING at the
; data after the call.
MDL LDAUX.STRING
LBL LDAUX.STRING
LDX #3
JSR RT.INLINE
JSR RT.AUXADDR
JMP RT.LGETSTR
MDE

; STAUX.STRING: the AUX STRING at the data after the call (offset word,
; bank byte, capacity byte) := the string at A/Y, cut to the capacity.
MDL STAUX.STRING
LBL STAUX.STRING
LDX #4
JSR RT.INLINE
JSR RT.AUXADDR
LDX RT.W+3
STX RT.CNT
JMP RT.LPUTSTR
MDE

; LDREF.T: the T accumulator := the T that the POINTER accumulator points
; at (the load of a VAR parameter).
; LDREF.BYTE: A := the byte pointed at; Z from it.
MDL LDREF.BYTE
LBL LDREF.BYTE
JSR RT.PTRTOLP
JMP RT.LLOAD1
MDE

; LDREF.BOOLEAN: A := the BOOLEAN byte pointed at; Z from it.
MDL LDREF.BOOLEAN
LBL LDREF.BOOLEAN
JSR RT.PTRTOLP
JMP RT.LLOAD1
MDE

; LDREF.INTEGER: A/Y := the word pointed at.
MDL LDREF.INTEGER
LBL LDREF.INTEGER
JSR RT.PTRTOLP
JMP RT.LLOAD2
MDE

; LDREF.LONGINT: the LONGINT accumulator := the long word pointed at.
MDL LDREF.LONGINT
LBL LDREF.LONGINT
JSR RT.PTRTOLP
JMP RT.LLOAD4
MDE

; LDREF.EXTENDED: A, Y, ZP.EXTENDED+2..7 := the 8 bytes pointed at. Uses X.
MDL LDREF.EXTENDED
LBL LDREF.EXTENDED
JSR RT.PTRTOLP
JMP RT.LLOAD8
MDE

; LDREF.POINTER: the POINTER accumulator := the POINTER pointed at.
MDL LDREF.POINTER
LBL LDREF.POINTER
JSR RT.PTRTOLP
JMP RT.LLOAD8
MDE

; LDREF.STRING: A/Y := the string: its own address when it lies in bank
; 0, else a copy of it in a string buffer.
MDL LDREF.STRING
LBL LDREF.STRING
LDX ZP.EXTENDED+2
BNE LDREF.STRING.FAR
RTS
LBL LDREF.STRING.FAR
JSR RT.PTRTOLP
JMP RT.LGETSTR
MDE

; STREF.T: the T that the POINTER accumulator points at := the T popped
; from the evaluation stack (the store of a VAR parameter).

; STREF.BYTE: the byte pointed at := the popped BYTE. Uses RT.N.
MDL STREF.BYTE
LBL STREF.BYTE
JSR RT.PTRTOLP
LDX #1
JMP RT.POPTOLP
MDE

; STREF.BOOLEAN: the byte pointed at := 1 when the popped BOOLEAN is not 0,
; else 0.
MDL STREF.BOOLEAN
LBL STREF.BOOLEAN
JSR RT.PTRTOLP
LDA (ESP)
AND #1
LDX #1
JSR ES.RELEASE
JMP RT.LSTORE1
MDE

; STREF.INTEGER: the word pointed at := the popped INTEGER. Uses RT.N.
MDL STREF.INTEGER
LBL STREF.INTEGER
JSR RT.PTRTOLP
LDX #2
JMP RT.POPTOLP
MDE

; STREF.LONGINT: the long word pointed at := the popped LONGINT. Uses RT.N.
MDL STREF.LONGINT
LBL STREF.LONGINT
JSR RT.PTRTOLP
LDX #4
JMP RT.POPTOLP
MDE

; STREF.EXTENDED: the 8 bytes pointed at := the popped EXTENDED. Uses RT.N.
MDL STREF.EXTENDED
LBL STREF.EXTENDED
JSR RT.PTRTOLP
LDX #8
JMP RT.POPTOLP
MDE

; STREF.POINTER: the 8 bytes pointed at := the popped POINTER. Uses RT.N.
MDL STREF.POINTER
LBL STREF.POINTER
JSR RT.PTRTOLP
LDX #PTR.SIZE
JMP RT.POPTOLP
MDE

; STREF.STRING: the string pointed at := the string popped from the
; evaluation stack, cut to the POINTER's size less its length byte (at most
; 255).
MDL STREF.STRING
LBL STREF.STRING
JSR RT.PTRTOLP
LDA ZP.EXTENDED+5
BNE STREF.STRING.WIDE
LDA ZP.EXTENDED+4
BEQ STREF.STRING.CAPACITY
DEC
BRA STREF.STRING.CAPACITY
LBL STREF.STRING.WIDE
LDA #KEEP.MAX
LBL STREF.STRING.CAPACITY
STA RT.CNT
LDA ESP                         ; the string lies on the stack
LDY ESP+1
JSR RT.LPUTSTR
JMP ES.DROPSTRING
MDE

; MULn.INTEGER (n = 1 and 10 to 256; the optimizer's section below has 2
; to 9): A/Y := A/Y * n, modulo 65536: the byte offset of element A/Y of
; a STRING array of element size n. Every MULn.INTEGER sets RT.SCALED to
; not 0 when the product did not fit 16 bits and to 0 when it did, for the
; STRING element access that follows. Uses X, RT.L, RT.R, RT.T (RT.MULX).
MDL MUL1.INTEGER
LBL MUL1.INTEGER
STZ RT.SCALED
RTS
MDE

; MUL10.INTEGER: A/Y := A/Y * 10.
MDL MUL10.INTEGER
LBL MUL10.INTEGER
LDX #10
JMP RT.MULX
MDE

; MUL11.INTEGER: A/Y := A/Y * 11.
MDL MUL11.INTEGER
LBL MUL11.INTEGER
LDX #11
JMP RT.MULX
MDE

; MUL12.INTEGER: A/Y := A/Y * 12.
MDL MUL12.INTEGER
LBL MUL12.INTEGER
LDX #12
JMP RT.MULX
MDE

; MUL13.INTEGER: A/Y := A/Y * 13.
MDL MUL13.INTEGER
LBL MUL13.INTEGER
LDX #13
JMP RT.MULX
MDE

; MUL14.INTEGER: A/Y := A/Y * 14.
MDL MUL14.INTEGER
LBL MUL14.INTEGER
LDX #14
JMP RT.MULX
MDE

; MUL15.INTEGER: A/Y := A/Y * 15.
MDL MUL15.INTEGER
LBL MUL15.INTEGER
LDX #15
JMP RT.MULX
MDE

; MUL16.INTEGER: A/Y := A/Y * 16.
MDL MUL16.INTEGER
LBL MUL16.INTEGER
LDX #16
JMP RT.MULX
MDE

; MUL17.INTEGER: A/Y := A/Y * 17.
MDL MUL17.INTEGER
LBL MUL17.INTEGER
LDX #17
JMP RT.MULX
MDE

; MUL18.INTEGER: A/Y := A/Y * 18.
MDL MUL18.INTEGER
LBL MUL18.INTEGER
LDX #18
JMP RT.MULX
MDE

; MUL19.INTEGER: A/Y := A/Y * 19.
MDL MUL19.INTEGER
LBL MUL19.INTEGER
LDX #19
JMP RT.MULX
MDE

; MUL20.INTEGER: A/Y := A/Y * 20.
MDL MUL20.INTEGER
LBL MUL20.INTEGER
LDX #20
JMP RT.MULX
MDE

; MUL21.INTEGER: A/Y := A/Y * 21.
MDL MUL21.INTEGER
LBL MUL21.INTEGER
LDX #21
JMP RT.MULX
MDE

; MUL22.INTEGER: A/Y := A/Y * 22.
MDL MUL22.INTEGER
LBL MUL22.INTEGER
LDX #22
JMP RT.MULX
MDE

; MUL23.INTEGER: A/Y := A/Y * 23.
MDL MUL23.INTEGER
LBL MUL23.INTEGER
LDX #23
JMP RT.MULX
MDE

; MUL24.INTEGER: A/Y := A/Y * 24.
MDL MUL24.INTEGER
LBL MUL24.INTEGER
LDX #24
JMP RT.MULX
MDE

; MUL25.INTEGER: A/Y := A/Y * 25.
MDL MUL25.INTEGER
LBL MUL25.INTEGER
LDX #25
JMP RT.MULX
MDE

; MUL26.INTEGER: A/Y := A/Y * 26.
MDL MUL26.INTEGER
LBL MUL26.INTEGER
LDX #26
JMP RT.MULX
MDE

; MUL27.INTEGER: A/Y := A/Y * 27.
MDL MUL27.INTEGER
LBL MUL27.INTEGER
LDX #27
JMP RT.MULX
MDE

; MUL28.INTEGER: A/Y := A/Y * 28.
MDL MUL28.INTEGER
LBL MUL28.INTEGER
LDX #28
JMP RT.MULX
MDE

; MUL29.INTEGER: A/Y := A/Y * 29.
MDL MUL29.INTEGER
LBL MUL29.INTEGER
LDX #29
JMP RT.MULX
MDE

; MUL30.INTEGER: A/Y := A/Y * 30.
MDL MUL30.INTEGER
LBL MUL30.INTEGER
LDX #30
JMP RT.MULX
MDE

; MUL31.INTEGER: A/Y := A/Y * 31.
MDL MUL31.INTEGER
LBL MUL31.INTEGER
LDX #31
JMP RT.MULX
MDE

; MUL32.INTEGER: A/Y := A/Y * 32.
MDL MUL32.INTEGER
LBL MUL32.INTEGER
LDX #32
JMP RT.MULX
MDE

; MUL33.INTEGER: A/Y := A/Y * 33.
MDL MUL33.INTEGER
LBL MUL33.INTEGER
LDX #33
JMP RT.MULX
MDE

; MUL34.INTEGER: A/Y := A/Y * 34.
MDL MUL34.INTEGER
LBL MUL34.INTEGER
LDX #34
JMP RT.MULX
MDE

; MUL35.INTEGER: A/Y := A/Y * 35.
MDL MUL35.INTEGER
LBL MUL35.INTEGER
LDX #35
JMP RT.MULX
MDE

; MUL36.INTEGER: A/Y := A/Y * 36.
MDL MUL36.INTEGER
LBL MUL36.INTEGER
LDX #36
JMP RT.MULX
MDE

; MUL37.INTEGER: A/Y := A/Y * 37.
MDL MUL37.INTEGER
LBL MUL37.INTEGER
LDX #37
JMP RT.MULX
MDE

; MUL38.INTEGER: A/Y := A/Y * 38.
MDL MUL38.INTEGER
LBL MUL38.INTEGER
LDX #38
JMP RT.MULX
MDE

; MUL39.INTEGER: A/Y := A/Y * 39.
MDL MUL39.INTEGER
LBL MUL39.INTEGER
LDX #39
JMP RT.MULX
MDE

; MUL40.INTEGER: A/Y := A/Y * 40.
MDL MUL40.INTEGER
LBL MUL40.INTEGER
LDX #40
JMP RT.MULX
MDE

; MUL41.INTEGER: A/Y := A/Y * 41.
MDL MUL41.INTEGER
LBL MUL41.INTEGER
LDX #41
JMP RT.MULX
MDE

; MUL42.INTEGER: A/Y := A/Y * 42.
MDL MUL42.INTEGER
LBL MUL42.INTEGER
LDX #42
JMP RT.MULX
MDE

; MUL43.INTEGER: A/Y := A/Y * 43.
MDL MUL43.INTEGER
LBL MUL43.INTEGER
LDX #43
JMP RT.MULX
MDE

; MUL44.INTEGER: A/Y := A/Y * 44.
MDL MUL44.INTEGER
LBL MUL44.INTEGER
LDX #44
JMP RT.MULX
MDE

; MUL45.INTEGER: A/Y := A/Y * 45.
MDL MUL45.INTEGER
LBL MUL45.INTEGER
LDX #45
JMP RT.MULX
MDE

; MUL46.INTEGER: A/Y := A/Y * 46.
MDL MUL46.INTEGER
LBL MUL46.INTEGER
LDX #46
JMP RT.MULX
MDE

; MUL47.INTEGER: A/Y := A/Y * 47.
MDL MUL47.INTEGER
LBL MUL47.INTEGER
LDX #47
JMP RT.MULX
MDE

; MUL48.INTEGER: A/Y := A/Y * 48.
MDL MUL48.INTEGER
LBL MUL48.INTEGER
LDX #48
JMP RT.MULX
MDE

; MUL49.INTEGER: A/Y := A/Y * 49.
MDL MUL49.INTEGER
LBL MUL49.INTEGER
LDX #49
JMP RT.MULX
MDE

; MUL50.INTEGER: A/Y := A/Y * 50.
MDL MUL50.INTEGER
LBL MUL50.INTEGER
LDX #50
JMP RT.MULX
MDE

; MUL51.INTEGER: A/Y := A/Y * 51.
MDL MUL51.INTEGER
LBL MUL51.INTEGER
LDX #51
JMP RT.MULX
MDE

; MUL52.INTEGER: A/Y := A/Y * 52.
MDL MUL52.INTEGER
LBL MUL52.INTEGER
LDX #52
JMP RT.MULX
MDE

; MUL53.INTEGER: A/Y := A/Y * 53.
MDL MUL53.INTEGER
LBL MUL53.INTEGER
LDX #53
JMP RT.MULX
MDE

; MUL54.INTEGER: A/Y := A/Y * 54.
MDL MUL54.INTEGER
LBL MUL54.INTEGER
LDX #54
JMP RT.MULX
MDE

; MUL55.INTEGER: A/Y := A/Y * 55.
MDL MUL55.INTEGER
LBL MUL55.INTEGER
LDX #55
JMP RT.MULX
MDE

; MUL56.INTEGER: A/Y := A/Y * 56.
MDL MUL56.INTEGER
LBL MUL56.INTEGER
LDX #56
JMP RT.MULX
MDE

; MUL57.INTEGER: A/Y := A/Y * 57.
MDL MUL57.INTEGER
LBL MUL57.INTEGER
LDX #57
JMP RT.MULX
MDE

; MUL58.INTEGER: A/Y := A/Y * 58.
MDL MUL58.INTEGER
LBL MUL58.INTEGER
LDX #58
JMP RT.MULX
MDE

; MUL59.INTEGER: A/Y := A/Y * 59.
MDL MUL59.INTEGER
LBL MUL59.INTEGER
LDX #59
JMP RT.MULX
MDE

; MUL60.INTEGER: A/Y := A/Y * 60.
MDL MUL60.INTEGER
LBL MUL60.INTEGER
LDX #60
JMP RT.MULX
MDE

; MUL61.INTEGER: A/Y := A/Y * 61.
MDL MUL61.INTEGER
LBL MUL61.INTEGER
LDX #61
JMP RT.MULX
MDE

; MUL62.INTEGER: A/Y := A/Y * 62.
MDL MUL62.INTEGER
LBL MUL62.INTEGER
LDX #62
JMP RT.MULX
MDE

; MUL63.INTEGER: A/Y := A/Y * 63.
MDL MUL63.INTEGER
LBL MUL63.INTEGER
LDX #63
JMP RT.MULX
MDE

; MUL64.INTEGER: A/Y := A/Y * 64.
MDL MUL64.INTEGER
LBL MUL64.INTEGER
LDX #64
JMP RT.MULX
MDE

; MUL65.INTEGER: A/Y := A/Y * 65.
MDL MUL65.INTEGER
LBL MUL65.INTEGER
LDX #65
JMP RT.MULX
MDE

; MUL66.INTEGER: A/Y := A/Y * 66.
MDL MUL66.INTEGER
LBL MUL66.INTEGER
LDX #66
JMP RT.MULX
MDE

; MUL67.INTEGER: A/Y := A/Y * 67.
MDL MUL67.INTEGER
LBL MUL67.INTEGER
LDX #67
JMP RT.MULX
MDE

; MUL68.INTEGER: A/Y := A/Y * 68.
MDL MUL68.INTEGER
LBL MUL68.INTEGER
LDX #68
JMP RT.MULX
MDE

; MUL69.INTEGER: A/Y := A/Y * 69.
MDL MUL69.INTEGER
LBL MUL69.INTEGER
LDX #69
JMP RT.MULX
MDE

; MUL70.INTEGER: A/Y := A/Y * 70.
MDL MUL70.INTEGER
LBL MUL70.INTEGER
LDX #70
JMP RT.MULX
MDE

; MUL71.INTEGER: A/Y := A/Y * 71.
MDL MUL71.INTEGER
LBL MUL71.INTEGER
LDX #71
JMP RT.MULX
MDE

; MUL72.INTEGER: A/Y := A/Y * 72.
MDL MUL72.INTEGER
LBL MUL72.INTEGER
LDX #72
JMP RT.MULX
MDE

; MUL73.INTEGER: A/Y := A/Y * 73.
MDL MUL73.INTEGER
LBL MUL73.INTEGER
LDX #73
JMP RT.MULX
MDE

; MUL74.INTEGER: A/Y := A/Y * 74.
MDL MUL74.INTEGER
LBL MUL74.INTEGER
LDX #74
JMP RT.MULX
MDE

; MUL75.INTEGER: A/Y := A/Y * 75.
MDL MUL75.INTEGER
LBL MUL75.INTEGER
LDX #75
JMP RT.MULX
MDE

; MUL76.INTEGER: A/Y := A/Y * 76.
MDL MUL76.INTEGER
LBL MUL76.INTEGER
LDX #76
JMP RT.MULX
MDE

; MUL77.INTEGER: A/Y := A/Y * 77.
MDL MUL77.INTEGER
LBL MUL77.INTEGER
LDX #77
JMP RT.MULX
MDE

; MUL78.INTEGER: A/Y := A/Y * 78.
MDL MUL78.INTEGER
LBL MUL78.INTEGER
LDX #78
JMP RT.MULX
MDE

; MUL79.INTEGER: A/Y := A/Y * 79.
MDL MUL79.INTEGER
LBL MUL79.INTEGER
LDX #79
JMP RT.MULX
MDE

; MUL80.INTEGER: A/Y := A/Y * 80.
MDL MUL80.INTEGER
LBL MUL80.INTEGER
LDX #80
JMP RT.MULX
MDE

; MUL81.INTEGER: A/Y := A/Y * 81.
MDL MUL81.INTEGER
LBL MUL81.INTEGER
LDX #81
JMP RT.MULX
MDE

; MUL82.INTEGER: A/Y := A/Y * 82.
MDL MUL82.INTEGER
LBL MUL82.INTEGER
LDX #82
JMP RT.MULX
MDE

; MUL83.INTEGER: A/Y := A/Y * 83.
MDL MUL83.INTEGER
LBL MUL83.INTEGER
LDX #83
JMP RT.MULX
MDE

; MUL84.INTEGER: A/Y := A/Y * 84.
MDL MUL84.INTEGER
LBL MUL84.INTEGER
LDX #84
JMP RT.MULX
MDE

; MUL85.INTEGER: A/Y := A/Y * 85.
MDL MUL85.INTEGER
LBL MUL85.INTEGER
LDX #85
JMP RT.MULX
MDE

; MUL86.INTEGER: A/Y := A/Y * 86.
MDL MUL86.INTEGER
LBL MUL86.INTEGER
LDX #86
JMP RT.MULX
MDE

; MUL87.INTEGER: A/Y := A/Y * 87.
MDL MUL87.INTEGER
LBL MUL87.INTEGER
LDX #87
JMP RT.MULX
MDE

; MUL88.INTEGER: A/Y := A/Y * 88.
MDL MUL88.INTEGER
LBL MUL88.INTEGER
LDX #88
JMP RT.MULX
MDE

; MUL89.INTEGER: A/Y := A/Y * 89.
MDL MUL89.INTEGER
LBL MUL89.INTEGER
LDX #89
JMP RT.MULX
MDE

; MUL90.INTEGER: A/Y := A/Y * 90.
MDL MUL90.INTEGER
LBL MUL90.INTEGER
LDX #90
JMP RT.MULX
MDE

; MUL91.INTEGER: A/Y := A/Y * 91.
MDL MUL91.INTEGER
LBL MUL91.INTEGER
LDX #91
JMP RT.MULX
MDE

; MUL92.INTEGER: A/Y := A/Y * 92.
MDL MUL92.INTEGER
LBL MUL92.INTEGER
LDX #92
JMP RT.MULX
MDE

; MUL93.INTEGER: A/Y := A/Y * 93.
MDL MUL93.INTEGER
LBL MUL93.INTEGER
LDX #93
JMP RT.MULX
MDE

; MUL94.INTEGER: A/Y := A/Y * 94.
MDL MUL94.INTEGER
LBL MUL94.INTEGER
LDX #94
JMP RT.MULX
MDE

; MUL95.INTEGER: A/Y := A/Y * 95.
MDL MUL95.INTEGER
LBL MUL95.INTEGER
LDX #95
JMP RT.MULX
MDE

; MUL96.INTEGER: A/Y := A/Y * 96.
MDL MUL96.INTEGER
LBL MUL96.INTEGER
LDX #96
JMP RT.MULX
MDE

; MUL97.INTEGER: A/Y := A/Y * 97.
MDL MUL97.INTEGER
LBL MUL97.INTEGER
LDX #97
JMP RT.MULX
MDE

; MUL98.INTEGER: A/Y := A/Y * 98.
MDL MUL98.INTEGER
LBL MUL98.INTEGER
LDX #98
JMP RT.MULX
MDE

; MUL99.INTEGER: A/Y := A/Y * 99.
MDL MUL99.INTEGER
LBL MUL99.INTEGER
LDX #99
JMP RT.MULX
MDE

; MUL100.INTEGER: A/Y := A/Y * 100.
MDL MUL100.INTEGER
LBL MUL100.INTEGER
LDX #100
JMP RT.MULX
MDE

; MUL101.INTEGER: A/Y := A/Y * 101.
MDL MUL101.INTEGER
LBL MUL101.INTEGER
LDX #101
JMP RT.MULX
MDE

; MUL102.INTEGER: A/Y := A/Y * 102.
MDL MUL102.INTEGER
LBL MUL102.INTEGER
LDX #102
JMP RT.MULX
MDE

; MUL103.INTEGER: A/Y := A/Y * 103.
MDL MUL103.INTEGER
LBL MUL103.INTEGER
LDX #103
JMP RT.MULX
MDE

; MUL104.INTEGER: A/Y := A/Y * 104.
MDL MUL104.INTEGER
LBL MUL104.INTEGER
LDX #104
JMP RT.MULX
MDE

; MUL105.INTEGER: A/Y := A/Y * 105.
MDL MUL105.INTEGER
LBL MUL105.INTEGER
LDX #105
JMP RT.MULX
MDE

; MUL106.INTEGER: A/Y := A/Y * 106.
MDL MUL106.INTEGER
LBL MUL106.INTEGER
LDX #106
JMP RT.MULX
MDE

; MUL107.INTEGER: A/Y := A/Y * 107.
MDL MUL107.INTEGER
LBL MUL107.INTEGER
LDX #107
JMP RT.MULX
MDE

; MUL108.INTEGER: A/Y := A/Y * 108.
MDL MUL108.INTEGER
LBL MUL108.INTEGER
LDX #108
JMP RT.MULX
MDE

; MUL109.INTEGER: A/Y := A/Y * 109.
MDL MUL109.INTEGER
LBL MUL109.INTEGER
LDX #109
JMP RT.MULX
MDE

; MUL110.INTEGER: A/Y := A/Y * 110.
MDL MUL110.INTEGER
LBL MUL110.INTEGER
LDX #110
JMP RT.MULX
MDE

; MUL111.INTEGER: A/Y := A/Y * 111.
MDL MUL111.INTEGER
LBL MUL111.INTEGER
LDX #111
JMP RT.MULX
MDE

; MUL112.INTEGER: A/Y := A/Y * 112.
MDL MUL112.INTEGER
LBL MUL112.INTEGER
LDX #112
JMP RT.MULX
MDE

; MUL113.INTEGER: A/Y := A/Y * 113.
MDL MUL113.INTEGER
LBL MUL113.INTEGER
LDX #113
JMP RT.MULX
MDE

; MUL114.INTEGER: A/Y := A/Y * 114.
MDL MUL114.INTEGER
LBL MUL114.INTEGER
LDX #114
JMP RT.MULX
MDE

; MUL115.INTEGER: A/Y := A/Y * 115.
MDL MUL115.INTEGER
LBL MUL115.INTEGER
LDX #115
JMP RT.MULX
MDE

; MUL116.INTEGER: A/Y := A/Y * 116.
MDL MUL116.INTEGER
LBL MUL116.INTEGER
LDX #116
JMP RT.MULX
MDE

; MUL117.INTEGER: A/Y := A/Y * 117.
MDL MUL117.INTEGER
LBL MUL117.INTEGER
LDX #117
JMP RT.MULX
MDE

; MUL118.INTEGER: A/Y := A/Y * 118.
MDL MUL118.INTEGER
LBL MUL118.INTEGER
LDX #118
JMP RT.MULX
MDE

; MUL119.INTEGER: A/Y := A/Y * 119.
MDL MUL119.INTEGER
LBL MUL119.INTEGER
LDX #119
JMP RT.MULX
MDE

; MUL120.INTEGER: A/Y := A/Y * 120.
MDL MUL120.INTEGER
LBL MUL120.INTEGER
LDX #120
JMP RT.MULX
MDE

; MUL121.INTEGER: A/Y := A/Y * 121.
MDL MUL121.INTEGER
LBL MUL121.INTEGER
LDX #121
JMP RT.MULX
MDE

; MUL122.INTEGER: A/Y := A/Y * 122.
MDL MUL122.INTEGER
LBL MUL122.INTEGER
LDX #122
JMP RT.MULX
MDE

; MUL123.INTEGER: A/Y := A/Y * 123.
MDL MUL123.INTEGER
LBL MUL123.INTEGER
LDX #123
JMP RT.MULX
MDE

; MUL124.INTEGER: A/Y := A/Y * 124.
MDL MUL124.INTEGER
LBL MUL124.INTEGER
LDX #124
JMP RT.MULX
MDE

; MUL125.INTEGER: A/Y := A/Y * 125.
MDL MUL125.INTEGER
LBL MUL125.INTEGER
LDX #125
JMP RT.MULX
MDE

; MUL126.INTEGER: A/Y := A/Y * 126.
MDL MUL126.INTEGER
LBL MUL126.INTEGER
LDX #126
JMP RT.MULX
MDE

; MUL127.INTEGER: A/Y := A/Y * 127.
MDL MUL127.INTEGER
LBL MUL127.INTEGER
LDX #127
JMP RT.MULX
MDE

; MUL128.INTEGER: A/Y := A/Y * 128.
MDL MUL128.INTEGER
LBL MUL128.INTEGER
LDX #128
JMP RT.MULX
MDE

; MUL129.INTEGER: A/Y := A/Y * 129.
MDL MUL129.INTEGER
LBL MUL129.INTEGER
LDX #129
JMP RT.MULX
MDE

; MUL130.INTEGER: A/Y := A/Y * 130.
MDL MUL130.INTEGER
LBL MUL130.INTEGER
LDX #130
JMP RT.MULX
MDE

; MUL131.INTEGER: A/Y := A/Y * 131.
MDL MUL131.INTEGER
LBL MUL131.INTEGER
LDX #131
JMP RT.MULX
MDE

; MUL132.INTEGER: A/Y := A/Y * 132.
MDL MUL132.INTEGER
LBL MUL132.INTEGER
LDX #132
JMP RT.MULX
MDE

; MUL133.INTEGER: A/Y := A/Y * 133.
MDL MUL133.INTEGER
LBL MUL133.INTEGER
LDX #133
JMP RT.MULX
MDE

; MUL134.INTEGER: A/Y := A/Y * 134.
MDL MUL134.INTEGER
LBL MUL134.INTEGER
LDX #134
JMP RT.MULX
MDE

; MUL135.INTEGER: A/Y := A/Y * 135.
MDL MUL135.INTEGER
LBL MUL135.INTEGER
LDX #135
JMP RT.MULX
MDE

; MUL136.INTEGER: A/Y := A/Y * 136.
MDL MUL136.INTEGER
LBL MUL136.INTEGER
LDX #136
JMP RT.MULX
MDE

; MUL137.INTEGER: A/Y := A/Y * 137.
MDL MUL137.INTEGER
LBL MUL137.INTEGER
LDX #137
JMP RT.MULX
MDE

; MUL138.INTEGER: A/Y := A/Y * 138.
MDL MUL138.INTEGER
LBL MUL138.INTEGER
LDX #138
JMP RT.MULX
MDE

; MUL139.INTEGER: A/Y := A/Y * 139.
MDL MUL139.INTEGER
LBL MUL139.INTEGER
LDX #139
JMP RT.MULX
MDE

; MUL140.INTEGER: A/Y := A/Y * 140.
MDL MUL140.INTEGER
LBL MUL140.INTEGER
LDX #140
JMP RT.MULX
MDE

; MUL141.INTEGER: A/Y := A/Y * 141.
MDL MUL141.INTEGER
LBL MUL141.INTEGER
LDX #141
JMP RT.MULX
MDE

; MUL142.INTEGER: A/Y := A/Y * 142.
MDL MUL142.INTEGER
LBL MUL142.INTEGER
LDX #142
JMP RT.MULX
MDE

; MUL143.INTEGER: A/Y := A/Y * 143.
MDL MUL143.INTEGER
LBL MUL143.INTEGER
LDX #143
JMP RT.MULX
MDE

; MUL144.INTEGER: A/Y := A/Y * 144.
MDL MUL144.INTEGER
LBL MUL144.INTEGER
LDX #144
JMP RT.MULX
MDE

; MUL145.INTEGER: A/Y := A/Y * 145.
MDL MUL145.INTEGER
LBL MUL145.INTEGER
LDX #145
JMP RT.MULX
MDE

; MUL146.INTEGER: A/Y := A/Y * 146.
MDL MUL146.INTEGER
LBL MUL146.INTEGER
LDX #146
JMP RT.MULX
MDE

; MUL147.INTEGER: A/Y := A/Y * 147.
MDL MUL147.INTEGER
LBL MUL147.INTEGER
LDX #147
JMP RT.MULX
MDE

; MUL148.INTEGER: A/Y := A/Y * 148.
MDL MUL148.INTEGER
LBL MUL148.INTEGER
LDX #148
JMP RT.MULX
MDE

; MUL149.INTEGER: A/Y := A/Y * 149.
MDL MUL149.INTEGER
LBL MUL149.INTEGER
LDX #149
JMP RT.MULX
MDE

; MUL150.INTEGER: A/Y := A/Y * 150.
MDL MUL150.INTEGER
LBL MUL150.INTEGER
LDX #150
JMP RT.MULX
MDE

; MUL151.INTEGER: A/Y := A/Y * 151.
MDL MUL151.INTEGER
LBL MUL151.INTEGER
LDX #151
JMP RT.MULX
MDE

; MUL152.INTEGER: A/Y := A/Y * 152.
MDL MUL152.INTEGER
LBL MUL152.INTEGER
LDX #152
JMP RT.MULX
MDE

; MUL153.INTEGER: A/Y := A/Y * 153.
MDL MUL153.INTEGER
LBL MUL153.INTEGER
LDX #153
JMP RT.MULX
MDE

; MUL154.INTEGER: A/Y := A/Y * 154.
MDL MUL154.INTEGER
LBL MUL154.INTEGER
LDX #154
JMP RT.MULX
MDE

; MUL155.INTEGER: A/Y := A/Y * 155.
MDL MUL155.INTEGER
LBL MUL155.INTEGER
LDX #155
JMP RT.MULX
MDE

; MUL156.INTEGER: A/Y := A/Y * 156.
MDL MUL156.INTEGER
LBL MUL156.INTEGER
LDX #156
JMP RT.MULX
MDE

; MUL157.INTEGER: A/Y := A/Y * 157.
MDL MUL157.INTEGER
LBL MUL157.INTEGER
LDX #157
JMP RT.MULX
MDE

; MUL158.INTEGER: A/Y := A/Y * 158.
MDL MUL158.INTEGER
LBL MUL158.INTEGER
LDX #158
JMP RT.MULX
MDE

; MUL159.INTEGER: A/Y := A/Y * 159.
MDL MUL159.INTEGER
LBL MUL159.INTEGER
LDX #159
JMP RT.MULX
MDE

; MUL160.INTEGER: A/Y := A/Y * 160.
MDL MUL160.INTEGER
LBL MUL160.INTEGER
LDX #160
JMP RT.MULX
MDE

; MUL161.INTEGER: A/Y := A/Y * 161.
MDL MUL161.INTEGER
LBL MUL161.INTEGER
LDX #161
JMP RT.MULX
MDE

; MUL162.INTEGER: A/Y := A/Y * 162.
MDL MUL162.INTEGER
LBL MUL162.INTEGER
LDX #162
JMP RT.MULX
MDE

; MUL163.INTEGER: A/Y := A/Y * 163.
MDL MUL163.INTEGER
LBL MUL163.INTEGER
LDX #163
JMP RT.MULX
MDE

; MUL164.INTEGER: A/Y := A/Y * 164.
MDL MUL164.INTEGER
LBL MUL164.INTEGER
LDX #164
JMP RT.MULX
MDE

; MUL165.INTEGER: A/Y := A/Y * 165.
MDL MUL165.INTEGER
LBL MUL165.INTEGER
LDX #165
JMP RT.MULX
MDE

; MUL166.INTEGER: A/Y := A/Y * 166.
MDL MUL166.INTEGER
LBL MUL166.INTEGER
LDX #166
JMP RT.MULX
MDE

; MUL167.INTEGER: A/Y := A/Y * 167.
MDL MUL167.INTEGER
LBL MUL167.INTEGER
LDX #167
JMP RT.MULX
MDE

; MUL168.INTEGER: A/Y := A/Y * 168.
MDL MUL168.INTEGER
LBL MUL168.INTEGER
LDX #168
JMP RT.MULX
MDE

; MUL169.INTEGER: A/Y := A/Y * 169.
MDL MUL169.INTEGER
LBL MUL169.INTEGER
LDX #169
JMP RT.MULX
MDE

; MUL170.INTEGER: A/Y := A/Y * 170.
MDL MUL170.INTEGER
LBL MUL170.INTEGER
LDX #170
JMP RT.MULX
MDE

; MUL171.INTEGER: A/Y := A/Y * 171.
MDL MUL171.INTEGER
LBL MUL171.INTEGER
LDX #171
JMP RT.MULX
MDE

; MUL172.INTEGER: A/Y := A/Y * 172.
MDL MUL172.INTEGER
LBL MUL172.INTEGER
LDX #172
JMP RT.MULX
MDE

; MUL173.INTEGER: A/Y := A/Y * 173.
MDL MUL173.INTEGER
LBL MUL173.INTEGER
LDX #173
JMP RT.MULX
MDE

; MUL174.INTEGER: A/Y := A/Y * 174.
MDL MUL174.INTEGER
LBL MUL174.INTEGER
LDX #174
JMP RT.MULX
MDE

; MUL175.INTEGER: A/Y := A/Y * 175.
MDL MUL175.INTEGER
LBL MUL175.INTEGER
LDX #175
JMP RT.MULX
MDE

; MUL176.INTEGER: A/Y := A/Y * 176.
MDL MUL176.INTEGER
LBL MUL176.INTEGER
LDX #176
JMP RT.MULX
MDE

; MUL177.INTEGER: A/Y := A/Y * 177.
MDL MUL177.INTEGER
LBL MUL177.INTEGER
LDX #177
JMP RT.MULX
MDE

; MUL178.INTEGER: A/Y := A/Y * 178.
MDL MUL178.INTEGER
LBL MUL178.INTEGER
LDX #178
JMP RT.MULX
MDE

; MUL179.INTEGER: A/Y := A/Y * 179.
MDL MUL179.INTEGER
LBL MUL179.INTEGER
LDX #179
JMP RT.MULX
MDE

; MUL180.INTEGER: A/Y := A/Y * 180.
MDL MUL180.INTEGER
LBL MUL180.INTEGER
LDX #180
JMP RT.MULX
MDE

; MUL181.INTEGER: A/Y := A/Y * 181.
MDL MUL181.INTEGER
LBL MUL181.INTEGER
LDX #181
JMP RT.MULX
MDE

; MUL182.INTEGER: A/Y := A/Y * 182.
MDL MUL182.INTEGER
LBL MUL182.INTEGER
LDX #182
JMP RT.MULX
MDE

; MUL183.INTEGER: A/Y := A/Y * 183.
MDL MUL183.INTEGER
LBL MUL183.INTEGER
LDX #183
JMP RT.MULX
MDE

; MUL184.INTEGER: A/Y := A/Y * 184.
MDL MUL184.INTEGER
LBL MUL184.INTEGER
LDX #184
JMP RT.MULX
MDE

; MUL185.INTEGER: A/Y := A/Y * 185.
MDL MUL185.INTEGER
LBL MUL185.INTEGER
LDX #185
JMP RT.MULX
MDE

; MUL186.INTEGER: A/Y := A/Y * 186.
MDL MUL186.INTEGER
LBL MUL186.INTEGER
LDX #186
JMP RT.MULX
MDE

; MUL187.INTEGER: A/Y := A/Y * 187.
MDL MUL187.INTEGER
LBL MUL187.INTEGER
LDX #187
JMP RT.MULX
MDE

; MUL188.INTEGER: A/Y := A/Y * 188.
MDL MUL188.INTEGER
LBL MUL188.INTEGER
LDX #188
JMP RT.MULX
MDE

; MUL189.INTEGER: A/Y := A/Y * 189.
MDL MUL189.INTEGER
LBL MUL189.INTEGER
LDX #189
JMP RT.MULX
MDE

; MUL190.INTEGER: A/Y := A/Y * 190.
MDL MUL190.INTEGER
LBL MUL190.INTEGER
LDX #190
JMP RT.MULX
MDE

; MUL191.INTEGER: A/Y := A/Y * 191.
MDL MUL191.INTEGER
LBL MUL191.INTEGER
LDX #191
JMP RT.MULX
MDE

; MUL192.INTEGER: A/Y := A/Y * 192.
MDL MUL192.INTEGER
LBL MUL192.INTEGER
LDX #192
JMP RT.MULX
MDE

; MUL193.INTEGER: A/Y := A/Y * 193.
MDL MUL193.INTEGER
LBL MUL193.INTEGER
LDX #193
JMP RT.MULX
MDE

; MUL194.INTEGER: A/Y := A/Y * 194.
MDL MUL194.INTEGER
LBL MUL194.INTEGER
LDX #194
JMP RT.MULX
MDE

; MUL195.INTEGER: A/Y := A/Y * 195.
MDL MUL195.INTEGER
LBL MUL195.INTEGER
LDX #195
JMP RT.MULX
MDE

; MUL196.INTEGER: A/Y := A/Y * 196.
MDL MUL196.INTEGER
LBL MUL196.INTEGER
LDX #196
JMP RT.MULX
MDE

; MUL197.INTEGER: A/Y := A/Y * 197.
MDL MUL197.INTEGER
LBL MUL197.INTEGER
LDX #197
JMP RT.MULX
MDE

; MUL198.INTEGER: A/Y := A/Y * 198.
MDL MUL198.INTEGER
LBL MUL198.INTEGER
LDX #198
JMP RT.MULX
MDE

; MUL199.INTEGER: A/Y := A/Y * 199.
MDL MUL199.INTEGER
LBL MUL199.INTEGER
LDX #199
JMP RT.MULX
MDE

; MUL200.INTEGER: A/Y := A/Y * 200.
MDL MUL200.INTEGER
LBL MUL200.INTEGER
LDX #200
JMP RT.MULX
MDE

; MUL201.INTEGER: A/Y := A/Y * 201.
MDL MUL201.INTEGER
LBL MUL201.INTEGER
LDX #201
JMP RT.MULX
MDE

; MUL202.INTEGER: A/Y := A/Y * 202.
MDL MUL202.INTEGER
LBL MUL202.INTEGER
LDX #202
JMP RT.MULX
MDE

; MUL203.INTEGER: A/Y := A/Y * 203.
MDL MUL203.INTEGER
LBL MUL203.INTEGER
LDX #203
JMP RT.MULX
MDE

; MUL204.INTEGER: A/Y := A/Y * 204.
MDL MUL204.INTEGER
LBL MUL204.INTEGER
LDX #204
JMP RT.MULX
MDE

; MUL205.INTEGER: A/Y := A/Y * 205.
MDL MUL205.INTEGER
LBL MUL205.INTEGER
LDX #205
JMP RT.MULX
MDE

; MUL206.INTEGER: A/Y := A/Y * 206.
MDL MUL206.INTEGER
LBL MUL206.INTEGER
LDX #206
JMP RT.MULX
MDE

; MUL207.INTEGER: A/Y := A/Y * 207.
MDL MUL207.INTEGER
LBL MUL207.INTEGER
LDX #207
JMP RT.MULX
MDE

; MUL208.INTEGER: A/Y := A/Y * 208.
MDL MUL208.INTEGER
LBL MUL208.INTEGER
LDX #208
JMP RT.MULX
MDE

; MUL209.INTEGER: A/Y := A/Y * 209.
MDL MUL209.INTEGER
LBL MUL209.INTEGER
LDX #209
JMP RT.MULX
MDE

; MUL210.INTEGER: A/Y := A/Y * 210.
MDL MUL210.INTEGER
LBL MUL210.INTEGER
LDX #210
JMP RT.MULX
MDE

; MUL211.INTEGER: A/Y := A/Y * 211.
MDL MUL211.INTEGER
LBL MUL211.INTEGER
LDX #211
JMP RT.MULX
MDE

; MUL212.INTEGER: A/Y := A/Y * 212.
MDL MUL212.INTEGER
LBL MUL212.INTEGER
LDX #212
JMP RT.MULX
MDE

; MUL213.INTEGER: A/Y := A/Y * 213.
MDL MUL213.INTEGER
LBL MUL213.INTEGER
LDX #213
JMP RT.MULX
MDE

; MUL214.INTEGER: A/Y := A/Y * 214.
MDL MUL214.INTEGER
LBL MUL214.INTEGER
LDX #214
JMP RT.MULX
MDE

; MUL215.INTEGER: A/Y := A/Y * 215.
MDL MUL215.INTEGER
LBL MUL215.INTEGER
LDX #215
JMP RT.MULX
MDE

; MUL216.INTEGER: A/Y := A/Y * 216.
MDL MUL216.INTEGER
LBL MUL216.INTEGER
LDX #216
JMP RT.MULX
MDE

; MUL217.INTEGER: A/Y := A/Y * 217.
MDL MUL217.INTEGER
LBL MUL217.INTEGER
LDX #217
JMP RT.MULX
MDE

; MUL218.INTEGER: A/Y := A/Y * 218.
MDL MUL218.INTEGER
LBL MUL218.INTEGER
LDX #218
JMP RT.MULX
MDE

; MUL219.INTEGER: A/Y := A/Y * 219.
MDL MUL219.INTEGER
LBL MUL219.INTEGER
LDX #219
JMP RT.MULX
MDE

; MUL220.INTEGER: A/Y := A/Y * 220.
MDL MUL220.INTEGER
LBL MUL220.INTEGER
LDX #220
JMP RT.MULX
MDE

; MUL221.INTEGER: A/Y := A/Y * 221.
MDL MUL221.INTEGER
LBL MUL221.INTEGER
LDX #221
JMP RT.MULX
MDE

; MUL222.INTEGER: A/Y := A/Y * 222.
MDL MUL222.INTEGER
LBL MUL222.INTEGER
LDX #222
JMP RT.MULX
MDE

; MUL223.INTEGER: A/Y := A/Y * 223.
MDL MUL223.INTEGER
LBL MUL223.INTEGER
LDX #223
JMP RT.MULX
MDE

; MUL224.INTEGER: A/Y := A/Y * 224.
MDL MUL224.INTEGER
LBL MUL224.INTEGER
LDX #224
JMP RT.MULX
MDE

; MUL225.INTEGER: A/Y := A/Y * 225.
MDL MUL225.INTEGER
LBL MUL225.INTEGER
LDX #225
JMP RT.MULX
MDE

; MUL226.INTEGER: A/Y := A/Y * 226.
MDL MUL226.INTEGER
LBL MUL226.INTEGER
LDX #226
JMP RT.MULX
MDE

; MUL227.INTEGER: A/Y := A/Y * 227.
MDL MUL227.INTEGER
LBL MUL227.INTEGER
LDX #227
JMP RT.MULX
MDE

; MUL228.INTEGER: A/Y := A/Y * 228.
MDL MUL228.INTEGER
LBL MUL228.INTEGER
LDX #228
JMP RT.MULX
MDE

; MUL229.INTEGER: A/Y := A/Y * 229.
MDL MUL229.INTEGER
LBL MUL229.INTEGER
LDX #229
JMP RT.MULX
MDE

; MUL230.INTEGER: A/Y := A/Y * 230.
MDL MUL230.INTEGER
LBL MUL230.INTEGER
LDX #230
JMP RT.MULX
MDE

; MUL231.INTEGER: A/Y := A/Y * 231.
MDL MUL231.INTEGER
LBL MUL231.INTEGER
LDX #231
JMP RT.MULX
MDE

; MUL232.INTEGER: A/Y := A/Y * 232.
MDL MUL232.INTEGER
LBL MUL232.INTEGER
LDX #232
JMP RT.MULX
MDE

; MUL233.INTEGER: A/Y := A/Y * 233.
MDL MUL233.INTEGER
LBL MUL233.INTEGER
LDX #233
JMP RT.MULX
MDE

; MUL234.INTEGER: A/Y := A/Y * 234.
MDL MUL234.INTEGER
LBL MUL234.INTEGER
LDX #234
JMP RT.MULX
MDE

; MUL235.INTEGER: A/Y := A/Y * 235.
MDL MUL235.INTEGER
LBL MUL235.INTEGER
LDX #235
JMP RT.MULX
MDE

; MUL236.INTEGER: A/Y := A/Y * 236.
MDL MUL236.INTEGER
LBL MUL236.INTEGER
LDX #236
JMP RT.MULX
MDE

; MUL237.INTEGER: A/Y := A/Y * 237.
MDL MUL237.INTEGER
LBL MUL237.INTEGER
LDX #237
JMP RT.MULX
MDE

; MUL238.INTEGER: A/Y := A/Y * 238.
MDL MUL238.INTEGER
LBL MUL238.INTEGER
LDX #238
JMP RT.MULX
MDE

; MUL239.INTEGER: A/Y := A/Y * 239.
MDL MUL239.INTEGER
LBL MUL239.INTEGER
LDX #239
JMP RT.MULX
MDE

; MUL240.INTEGER: A/Y := A/Y * 240.
MDL MUL240.INTEGER
LBL MUL240.INTEGER
LDX #240
JMP RT.MULX
MDE

; MUL241.INTEGER: A/Y := A/Y * 241.
MDL MUL241.INTEGER
LBL MUL241.INTEGER
LDX #241
JMP RT.MULX
MDE

; MUL242.INTEGER: A/Y := A/Y * 242.
MDL MUL242.INTEGER
LBL MUL242.INTEGER
LDX #242
JMP RT.MULX
MDE

; MUL243.INTEGER: A/Y := A/Y * 243.
MDL MUL243.INTEGER
LBL MUL243.INTEGER
LDX #243
JMP RT.MULX
MDE

; MUL244.INTEGER: A/Y := A/Y * 244.
MDL MUL244.INTEGER
LBL MUL244.INTEGER
LDX #244
JMP RT.MULX
MDE

; MUL245.INTEGER: A/Y := A/Y * 245.
MDL MUL245.INTEGER
LBL MUL245.INTEGER
LDX #245
JMP RT.MULX
MDE

; MUL246.INTEGER: A/Y := A/Y * 246.
MDL MUL246.INTEGER
LBL MUL246.INTEGER
LDX #246
JMP RT.MULX
MDE

; MUL247.INTEGER: A/Y := A/Y * 247.
MDL MUL247.INTEGER
LBL MUL247.INTEGER
LDX #247
JMP RT.MULX
MDE

; MUL248.INTEGER: A/Y := A/Y * 248.
MDL MUL248.INTEGER
LBL MUL248.INTEGER
LDX #248
JMP RT.MULX
MDE

; MUL249.INTEGER: A/Y := A/Y * 249.
MDL MUL249.INTEGER
LBL MUL249.INTEGER
LDX #249
JMP RT.MULX
MDE

; MUL250.INTEGER: A/Y := A/Y * 250.
MDL MUL250.INTEGER
LBL MUL250.INTEGER
LDX #250
JMP RT.MULX
MDE

; MUL251.INTEGER: A/Y := A/Y * 251.
MDL MUL251.INTEGER
LBL MUL251.INTEGER
LDX #251
JMP RT.MULX
MDE

; MUL252.INTEGER: A/Y := A/Y * 252.
MDL MUL252.INTEGER
LBL MUL252.INTEGER
LDX #252
JMP RT.MULX
MDE

; MUL253.INTEGER: A/Y := A/Y * 253.
MDL MUL253.INTEGER
LBL MUL253.INTEGER
LDX #253
JMP RT.MULX
MDE

; MUL254.INTEGER: A/Y := A/Y * 254.
MDL MUL254.INTEGER
LBL MUL254.INTEGER
LDX #254
JMP RT.MULX
MDE

; MUL255.INTEGER: A/Y := A/Y * 255.
MDL MUL255.INTEGER
LBL MUL255.INTEGER
LDX #255
JMP RT.MULX
MDE

; MUL256.INTEGER: A/Y := A/Y * 256: Y := A, A := 0; RT.SCALED := the high
; byte that falls out.
MDL MUL256.INTEGER
LBL MUL256.INTEGER
STY RT.SCALED
TAY
LDA #0
RTS
MDE

; RT.MULX: A/Y := A/Y * X (X = 1 to 255), modulo 65536; RT.SCALED := the
; product's third byte (not 0 when it did not fit 16 bits). Uses RT.L,
; RT.R, RT.T.
MDL RT.MULX
LBL RT.MULX
STA RT.L
STY RT.L+1
STZ RT.L+2
STZ RT.L+3
STX RT.R
STZ RT.R+1
STZ RT.R+2
STZ RT.R+3
JSR RT.MUL32
LDA RT.L+2
STA RT.SCALED
LDA RT.L
LDY RT.L+1
RTS
MDE

; RT.CMPPTR: compares the address of the popped left POINTER with the one
; of the POINTER accumulator: Z set when they are equal. Uses RT.SA, RT.SY.
MDL RT.CMPPTR
LBL RT.CMPPTR
STA RT.SA
STY RT.SY
LDA (ESP)
CMP RT.SA
BNE RT.CMPPTR.DROP
LDY #1
LDA (ESP),Y
CMP RT.SY
BNE RT.CMPPTR.DROP
INY
LDA (ESP),Y
CMP ZP.EXTENDED+2
LBL RT.CMPPTR.DROP
PHP
LDX #PTR.SIZE
JSR ES.RELEASE
PLP
RTS
MDE

; RT.PTRTOLP: RT.LP := the address of the POINTER accumulator (A/Y in the
; bank ZP.EXTENDED+2). Keeps A, Y.
MDL RT.PTRTOLP
LBL RT.PTRTOLP
STA RT.LP
STY RT.LP+1
PHA
LDA ZP.EXTENDED+2
STA RT.LP+2
PLA
RTS
MDE

; RT.POPTOLP: the X bytes at RT.LP (X = 1 to 8) := as many bytes popped
; from the evaluation stack. Uses RT.N.
MDL RT.POPTOLP
LBL RT.POPTOLP
STX RT.N
LDY #0
LBL RT.POPTOLP.NEXT
LDA (ESP),Y
STA [RT.LP],Y
INY
CPY RT.N
BNE RT.POPTOLP.NEXT
JMP ES.RELEASE
MDE

; RT.LLOAD8: A, Y, ZP.EXTENDED+2..7 := the 8 bytes at RT.LP, lowest first;
; X := the fourth of them as well (the type code of a POINTER).
MDL RT.LLOAD8
LBL RT.LLOAD8
LDY #7
LDX #7
LBL RT.LLOAD8.NEXT
LDA [RT.LP],Y
STA ZP.EXTENDED,X
DEY
DEX
CPX #1
BNE RT.LLOAD8.NEXT
LDX ZP.EXTENDED+3
LDA [RT.LP],Y
TAY
LDA [RT.LP]
RTS
MDE

; RT.LSTORE8: the 8 bytes at RT.LP := A, Y, ZP.EXTENDED+2..7, lowest
; first.
MDL RT.LSTORE8
LBL RT.LSTORE8
STA [RT.LP]
TYA
LDY #1
STA [RT.LP],Y
LDX #2
LBL RT.LSTORE8.NEXT
INY
LDA ZP.EXTENDED,X
STA [RT.LP],Y
INX
CPX #PTR.SIZE
BNE RT.LSTORE8.NEXT
RTS
MDE

; RT.LGETSTR: copies the string at RT.LP (any bank) into the next string
; buffer; A/Y := the copy's address. Uses RT.Q, RT.N.
MDL RT.LGETSTR
LBL RT.LGETSTR
JSR STR.NEWBUF
LDA [RT.LP]
STA RT.N
TAY
BEQ RT.LGETSTR.LENGTH
LBL RT.LGETSTR.NEXT
LDA [RT.LP],Y
STA (RT.Q),Y
DEY
BNE RT.LGETSTR.NEXT
LBL RT.LGETSTR.LENGTH
LDA RT.N
STA (RT.Q)
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; RT.LPUTSTR: copies the string at A/Y (bank 0) to RT.LP (any bank), cut to
; RT.CNT characters. Uses RT.Q, RT.N.
MDL RT.LPUTSTR
LBL RT.LPUTSTR
STA RT.Q
STY RT.Q+1
LDA (RT.Q)
CMP RT.CNT
BCC RT.LPUTSTR.FITS
LDA RT.CNT
LBL RT.LPUTSTR.FITS
STA RT.N
TAY
BEQ RT.LPUTSTR.LENGTH
LBL RT.LPUTSTR.NEXT
LDA (RT.Q),Y
STA [RT.LP],Y
DEY
BNE RT.LPUTSTR.NEXT
LBL RT.LPUTSTR.LENGTH
LDA RT.N
STA [RT.LP]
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

; RT.CMPS: compares the left string, popped from the evaluation stack, with
; the one at A/Y character by character, then by length: C and Z as CMP
; does. The left one is compared where it lies, then dropped. Uses RT.P,
; RT.Q, RT.N, RT.CNT.
MDL RT.CMPS
LBL RT.CMPS
STA RT.Q
STY RT.Q+1
LDA ESP
STA RT.P
LDA ESP+1
STA RT.P+1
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
PHP
JSR ES.DROPSTRING
PLP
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

; RT.EXP32: RT.L := RT.L to the power RT.R (all 32 bits), modulo 2^32 (0 to
; the power 0 is 1). The exponent's bits are read from the highest set one
; down; for each the result is squared and, where the bit is set, multiplied
; by the base: at most 64 products, whatever the exponent. Uses RT.T, RT.W
; (the exponent in RT.W..RT.W+3, the base in RT.W+4..RT.W+7), RT.CNT, X.
MDL RT.EXP32
LBL RT.EXP32
LDX #3
LBL RT.EXP32.SAVE
LDA RT.L,X
STA RT.W+4,X
LDA RT.R,X
STA RT.W,X
DEX
BPL RT.EXP32.SAVE
LDA #1
STA RT.L
STZ RT.L+1
STZ RT.L+2
STZ RT.L+3
LDA #32
STA RT.CNT
LBL RT.EXP32.LEAD
LDA RT.W+3
BMI RT.EXP32.NEXT
ASL RT.W
ROL RT.W+1
ROL RT.W+2
ROL RT.W+3
DEC RT.CNT
BNE RT.EXP32.LEAD
RTS
LBL RT.EXP32.NEXT
LDX #3
LBL RT.EXP32.SQUARE
LDA RT.L,X
STA RT.R,X
DEX
BPL RT.EXP32.SQUARE
JSR RT.MUL32
ASL RT.W
ROL RT.W+1
ROL RT.W+2
ROL RT.W+3
BCC RT.EXP32.BIT
LDX #3
LBL RT.EXP32.BASE
LDA RT.W+4,X
STA RT.R,X
DEX
BPL RT.EXP32.BASE
JSR RT.MUL32
LBL RT.EXP32.BIT
DEC RT.CNT
BNE RT.EXP32.NEXT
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
LBL RT.ARRADDR.OUTSIDE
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

; RT.ESTOBUF: the STRING on top of the evaluation stack is copied into the
; next string buffer and dropped from the stack; RT.Q and A/Y := the copy's
; address. Uses RT.N.
MDL RT.ESTOBUF
LBL RT.ESTOBUF
JSR STR.NEWBUF
LDA (ESP)
STA RT.N
TAY
BEQ RT.ESTOBUF.LENGTH
LBL RT.ESTOBUF.NEXT
LDA (ESP),Y
STA (RT.Q),Y
DEY
BNE RT.ESTOBUF.NEXT
LBL RT.ESTOBUF.LENGTH
LDA RT.N
STA (RT.Q)
JSR ES.DROPSTRING
LDA RT.Q
LDY RT.Q+1
RTS
MDE

; STR.NEWBUF: the next of the four string buffers in turn; RT.Q and A/Y :=
; its address. A string made there lives until four more are taken, which
; is long enough: the accumulator's string is used or pushed (copied) by
; the next routine that takes it.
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

; ES.RESERVE: X more bytes on the evaluation stack (ESP := ESP - X). Keeps
; A, Y.
MDL ES.RESERVE
LBL ES.RESERVE
PHA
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

; ES.DROPSTRING: drops the STRING on top of the evaluation stack (its
; length + 1 bytes). Keeps X, Y; A and the flags are clobbered.
MDL ES.DROPSTRING
LBL ES.DROPSTRING
LDA (ESP)
SEC                             ; the length byte too
ADC ESP
STA ESP
BCC ES.DROPSTRING.DONE
INC ESP+1
LBL ES.DROPSTRING.DONE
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
; MUL2 to MUL9 also scale STRING array indexes and set RT.SCALED as every
; MULn.INTEGER does (above).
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $7FFF (65535 DIV 2)
CPY #$7F
BCC MUL2.INTEGER.FITS
BNE MUL2.INTEGER.WIDE
CMP #$FF
BCC MUL2.INTEGER.FITS
BEQ MUL2.INTEGER.FITS
LBL MUL2.INTEGER.WIDE
DEC RT.SCALED
LBL MUL2.INTEGER.FITS
STY RT.L+1
ASL
ROL RT.L+1
LDY RT.L+1
RTS
MDE

; MUL3.INTEGER: A/Y := A/Y * 3 (x*2 + x). Uses RT.L, RT.R. Keeps X.
MDL MUL3.INTEGER
LBL MUL3.INTEGER
STZ RT.SCALED                   ; RT.SCALED: A/Y above $5555 (65535 DIV 3)
CPY #$55
BCC MUL3.INTEGER.FITS
BNE MUL3.INTEGER.WIDE
CMP #$55
BCC MUL3.INTEGER.FITS
BEQ MUL3.INTEGER.FITS
LBL MUL3.INTEGER.WIDE
DEC RT.SCALED
LBL MUL3.INTEGER.FITS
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $3FFF (65535 DIV 4)
CPY #$3F
BCC MUL4.INTEGER.FITS
BNE MUL4.INTEGER.WIDE
CMP #$FF
BCC MUL4.INTEGER.FITS
BEQ MUL4.INTEGER.FITS
LBL MUL4.INTEGER.WIDE
DEC RT.SCALED
LBL MUL4.INTEGER.FITS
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $3333 (65535 DIV 5)
CPY #$33
BCC MUL5.INTEGER.FITS
BNE MUL5.INTEGER.WIDE
CMP #$33
BCC MUL5.INTEGER.FITS
BEQ MUL5.INTEGER.FITS
LBL MUL5.INTEGER.WIDE
DEC RT.SCALED
LBL MUL5.INTEGER.FITS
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $2AAA (65535 DIV 6)
CPY #$2A
BCC MUL6.INTEGER.FITS
BNE MUL6.INTEGER.WIDE
CMP #$AA
BCC MUL6.INTEGER.FITS
BEQ MUL6.INTEGER.FITS
LBL MUL6.INTEGER.WIDE
DEC RT.SCALED
LBL MUL6.INTEGER.FITS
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $2492 (65535 DIV 7)
CPY #$24
BCC MUL7.INTEGER.FITS
BNE MUL7.INTEGER.WIDE
CMP #$92
BCC MUL7.INTEGER.FITS
BEQ MUL7.INTEGER.FITS
LBL MUL7.INTEGER.WIDE
DEC RT.SCALED
LBL MUL7.INTEGER.FITS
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $1FFF (65535 DIV 8)
CPY #$1F
BCC MUL8.INTEGER.FITS
BNE MUL8.INTEGER.WIDE
CMP #$FF
BCC MUL8.INTEGER.FITS
BEQ MUL8.INTEGER.FITS
LBL MUL8.INTEGER.WIDE
DEC RT.SCALED
LBL MUL8.INTEGER.FITS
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
STZ RT.SCALED                   ; RT.SCALED: A/Y above $1C71 (65535 DIV 9)
CPY #$1C
BCC MUL9.INTEGER.FITS
BNE MUL9.INTEGER.WIDE
CMP #$71
BCC MUL9.INTEGER.FITS
BEQ MUL9.INTEGER.FITS
LBL MUL9.INTEGER.WIDE
DEC RT.SCALED
LBL MUL9.INTEGER.FITS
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

; ============================================================================
; The three stacks
; ============================================================================

; RT.OVERFLOW: ends the run when a stack is full: "*** Stack Overflow" on a
; line of its own, then the end of EXITTOSHELL. Prints through the BIOS
; alone, so it works before the stacks are laid out too. Reached by JMP;
; never returns.
MDL RT.OVERFLOW
LBL RT.OVERFLOW
LDA BIOS.COLUMN
BEQ RT.OVERFLOW.TEXT
LDA #13
COP #BIOS.PRINTCHAR
LBL RT.OVERFLOW.TEXT
LDX #0
LBL RT.OVERFLOW.NEXT
LDA RT.OVERFLOW.MESSAGE,X
BEQ RT.OVERFLOW.END
COP #BIOS.PRINTCHAR
INX
BRA RT.OVERFLOW.NEXT
LBL RT.OVERFLOW.END
JMP EXITTOSHELL
LBL RT.OVERFLOW.MESSAGE
BCH "*** Stack Overflow"
DCB 0
MDE

; RT.NOROOM: ends the run when the program and its variables leave less
; than RT.MINFREE bytes below RT.MEMTOP for the stacks: the message on a
; line of its own, then the end of EXITTOSHELL. Prints through the BIOS
; alone, for the stacks are not laid out. Reached by JMP; never returns.
MDL RT.NOROOM
LBL RT.NOROOM
LDA BIOS.COLUMN
BEQ RT.NOROOM.TEXT
LDA #13
COP #BIOS.PRINTCHAR
LBL RT.NOROOM.TEXT
LDX #0
LBL RT.NOROOM.NEXT
LDA RT.NOROOM.MESSAGE,X
BEQ RT.NOROOM.END
COP #BIOS.PRINTCHAR
INX
BRA RT.NOROOM.NEXT
LBL RT.NOROOM.END
JMP EXITTOSHELL
LBL RT.NOROOM.MESSAGE
BCH "*** Programm zu gross: zu wenig Speicher fuer die Stacks"
DCB 0
MDE

; RT.END: the end of the runtime, the lowest address the stacks may take
; when the variables lie below it.
LBL RT.END
