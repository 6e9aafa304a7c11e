; Runtime68QZ64.sym.asm: the names that the generated code of a Corvanic
; program for the 68QZ64 and its runtime share, and the program's first
; instruction. Included right after the program's ORG, so the call below is
; the first thing a program does.
;
; Memory map of a running program (68QZ64 main memory, core 0, supervisor):
;   $00000-$001FF  the BIOS argument block; $24/$25 the ROM's cursor cells,
;                  $40 the output vector, $48 the input vector
;   $00200-$002FF  the ROM's input line
;   $01000-$01009  the COMMAND end (its END and EXITCOMMAND): JMP.X
;                  EXITTOSHELL, written by RT.START
;   $02000-$0BFFF  the processor stack SP (return addresses), set by the ROM
;                  to $C000 and growing down; CHECKSTACK (every procedure
;                  entry and every GOSUB) keeps it above RT.SPFLOOR +
;                  RT.SPRESERVE
;   $0C000-$0FFFF  ROM; $FF98 the division-by-zero vector, written by
;                  RT.START
;   $10000-        the program, its data, the runtime routines it uses, VAR
;                  (ENDOFVAR) and ARRAY (ENDOFARRAY)
;   ...-$3FFFFFF   the data stack RD (evaluation stack and frames), set by
;                  the runner to RT.DATATOP and growing down; CHECKSTACK
;                  keeps it above ENDOFVAR and ENDOFARRAY + RT.RDRESERVE
;
; Registers: R0-R2 are scratch for every runtime routine; R3-R11 are the
; program's REGISTER variables, RC (R12) its frame, RD (R13) its data stack.

EQU RT.CURSORX,$24          ; ROM: cursor column of the screen output, from 0
EQU RT.OUTVEC,$40           ; ROM: output vector, character in R0
EQU RT.INVEC,$48            ; ROM: input vector, key into R0
EQU RT.COMMANDEND,$1000     ; where a COMMAND program's END and EXITCOMMAND jump
EQU RT.DIVZEROVECTOR,$FF98  ; the processor's division-by-zero vector
EQU RT.DATATOP,$4000000     ; the data stack's start (the runner sets RD)
EQU RT.RDRESERVE,4096       ; data stack a procedure may use between checks
EQU RT.SPTOP,$C000          ; the processor stack's start (the ROM sets SP)
EQU RT.SPFLOOR,$2000        ; lowest address the processor stack may reach
EQU RT.SPRESERVE,1024       ; processor stack a procedure may use between checks

JSR RT.START
