; The routines that the sample program's test header declares EXTERNAL, for
; the 68QZ64, on the runtime library's conventions: arguments on the data
; stack (RD) with the last one in R0 (a POINTER in R0-R2). Used only to
; assemble the sample against the real runtime.

; CLEARSCREEN: clears the text window, cursor top left.
MDL CLEARSCREEN
MOVE.X #12,R0
JMP (RT.OUTVEC)
MDE

; SWAP(VAR A,B:INTEGER): exchanges the two words. In: the POINTER to B in
; R0-R2, the POINTER to A on the data stack (popped).
MDL SWAP
MOVE.X (RD),R1
ADD.X #24,RD
MOVE.W (R0),R2
MOVE.W (R1),(R0)
MOVE.W R2,(R1)
RTS
MDE

; FILLMEM(PTR DEST:BYTE; COUNT:INTEGER; VALUE:BYTE): COUNT bytes from DEST
; set to VALUE. In: VALUE in R0, COUNT and the POINTER DEST on the data
; stack (popped).
MDL FILLMEM
CLR.X R2
MOVE.W (RD)+,R2
MOVE.X (RD),R1
ADD.X #24,RD
LBL FILLMEM.LOOP
TST.X R2
BEQ FILLMEM.DONE
MOVE.B R0,(R1)+
SUB.X #1,R2
BRA FILLMEM.LOOP
LBL FILLMEM.DONE
RTS
MDE

; ONKEY(PTR CODE:BYTE): no key handler in this test.
MDL ONKEY
RTS
MDE

; RANDOM(RANGE:BYTE):BYTE: R0 := 0, a value below every range.
MDL RANDOM
CLR.X R0
RTS
MDE
