; Runtime65VU24.sym.asm: the names that the generated code of a Corvanic
; program for the 65VU24 uses besides the runtime's routines. Equates only:
; this file assembles to no byte.
;
; Memory map of a running program (bank 0):
;   $0000-$00FF  direct page, D = 0. The BIOS services and the ROM own the
;                cells they name; the runtime keeps its pointers and scratch
;                in $E5-$FF, where no BIOS cell lies.
;   $0100-$01FF  the processor stack (return addresses only)
;   $0200-$02FF  the input line of the ROM
;   $0300-$033F  ZP.REGISTER: the 64 bytes of the REGISTER variables. Page 0
;                has no free run of 64 bytes, so they lie here; the
;                generated lines address them in the absolute form.
;   $0340-$03FF  runtime cells addressed absolutely ($03FC the first array
;                bank in the window memory, $03FD-$03FE the DATA pointer)
;   $0400-$07FF  four string buffers of 256 bytes for string results
;   $0800-$0BFF  procedure frames, growing down from $0C00
;   $0C00-$0FFF  the evaluation stack, growing down from $1000
;   $1000-       the program, the runtime routines it uses, its variables
;   $F800-$FFFF  ROM

EQU ZP.REGISTER,$0300       ; REGISTER variables, 64 bytes
EQU ZP.EXTENDED,$F0         ; the wide accumulator's bytes 2-7 (POINTER fields)
EQU ZP.LONGINT,$F0          ; LONGINT bytes 2 and 3: one cell with ZP.EXTENDED
