; The routines that the sample program's test header declares EXTERNAL, for
; the 65VU24, on the runtime library's conventions: arguments on the
; evaluation stack (ESP) with the last one in the accumulator. Used only to
; assemble the sample against the real runtime.

; CLEARSCREEN: clears the text window, cursor top left.
MDL CLEARSCREEN
LBL CLEARSCREEN
LDA #12
COP #$02
RTS
MDE

; SWAP(VAR A,B:INTEGER): exchanges the two words. In: the POINTER to B in
; the accumulator (A/Y/ZP.EXTENDED+2), the POINTER to A on the stack.
MDL SWAP
LBL SWAP
STA $FA
STY $FB
LDA ZP.EXTENDED+2
STA $FC
LDA ($E6)
STA $F8
LDY #1
LDA ($E6),Y
STA $F9
INY
LDA ($E6),Y
STA $FD
LDY #0
LBL SWAP.BYTE
LDA [$FA],Y
PHA
LDA [$F8],Y
STA [$FA],Y
PLA
STA [$F8],Y
INY
CPY #2
BNE SWAP.BYTE
LDA $E6
CLC
ADC #8
STA $E6
BCC SWAP.DONE
INC $E7
LBL SWAP.DONE
RTS
MDE

; FILLMEM(PTR DEST:BYTE; COUNT:INTEGER; VALUE:BYTE): COUNT times VALUE from
; DEST on. In: A the value, COUNT and then the POINTER on the stack.
MDL FILLMEM
LBL FILLMEM
PHA
LDA ($E6)
STA $C0
LDY #1
LDA ($E6),Y
STA $C1
INY
LDA ($E6),Y
STA $FA
INY
LDA ($E6),Y
STA $FB
INY
LDA ($E6),Y
STA $FC
LDA $E6
CLC
ADC #10
STA $E6
BCC FILLMEM.NEXT
INC $E7
LBL FILLMEM.NEXT
PLA
LBL FILLMEM.BYTE
LDX $C0
BNE FILLMEM.STORE
LDX $C1
BEQ FILLMEM.DONE
DEC $C1
LBL FILLMEM.STORE
DEC $C0
STA [$FA]
INC $FA
BNE FILLMEM.BYTE
INC $FB
BRA FILLMEM.BYTE
LBL FILLMEM.DONE
RTS
MDE

; ONKEY(PTR CODE:BYTE): no key handler on this machine; drops it.
MDL ONKEY
LBL ONKEY
RTS
MDE

; RANDOM(RANGE:BYTE):BYTE: a number below RANGE (0 for RANGE 0) from the
; BIOS's Random service.
MDL RANDOM
LBL RANDOM
STA $C4
COP #$56
LDX $C4
BEQ RANDOM.ZERO
LBL RANDOM.REDUCE
CMP $C4
BCC RANDOM.DONE
SBC $C4
BRA RANDOM.REDUCE
LBL RANDOM.ZERO
LDA #0
LBL RANDOM.DONE
RTS
MDE
