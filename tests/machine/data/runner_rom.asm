; The runner tests' ROM: only the reset path that a run patches, so that the
; instructions of a run can be counted exactly. Reset: LDX, (three NOPs
; after the patch), TXS, BRA, JSR $FC58 (RTS), JSR <program>: 9
; instructions before the program; then the run's STP, and the COP $7F
; behind it should the processor go on.
; An NMI prints "N" on standard output and returns; without the patch a
; reset stops at once (COP $7F, the BIOS's STP service).

CPU 65VU24

ORG $F800
LBL HALT
COP #$7F
LBL NMI
PHA
LDA #$4E            ; "N"
COP #$23            ; PutSlot#3
PLA
RTI

ORG $FA41
LBL RESET
LDX #$FF
JMP HALT            ; $FA43: three NOPs in a run
TXS
BRA RUNPATH

ORG $FA9E
LBL RUNPATH
JSR TEXTSCR
JSR HALT            ; the program in a run
STP
COP #$7F

ORG $FC58
LBL TEXTSCR
RTS

ORG $FFFA
DCW NMI
DCW RESET
DCW HALT
