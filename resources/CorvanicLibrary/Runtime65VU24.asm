; Runtime65VU24.asm: the runtime library of Corvanic programs on the 65VU24.
; Every routine is a module: a program assembles only the routines it calls.
EQU RT.COLUMN,$24           ; BIOS: cursor column in the text window

; ============================================================================
; Program end
; ============================================================================

; EXITTOSHELL: the end of a program. A line of its own asks for a key; when
; it is pressed the run ends (BIOS STP). Never returns.
MDL EXITTOSHELL
LBL EXITTOSHELL
LDA RT.COLUMN
BEQ EXIT.PROMPT
LDA #13
COP #$02
LBL EXIT.PROMPT
LDX #0
LBL EXIT.TEXT
LDA EXIT.MESSAGE,X
BEQ EXIT.WAIT
COP #$02
INX
BRA EXIT.TEXT
LBL EXIT.WAIT
COP #$03
BNE EXIT.WAIT
COP #$06
COP #$7F
LBL EXIT.MESSAGE
BCH "*** Programmende: bitte eine Taste"
DCB 0
MDE
