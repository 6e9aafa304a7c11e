; Runtime65VU24.sym.asm: the names that the generated code of a Corvanic
; program for the 65VU24 uses besides the runtime's routines. Equates only:
; this file assembles to no byte.
;
; Memory map of a running program (bank 0):
;   $0000-$00FF  direct page, D = 0. The BIOS services and the ROM own the
;                cells they name; the runtime keeps its pointers and scratch
;                in $E5-$FF, where no BIOS cell lies.
;   $0100-$01FF  the ROM's stack, until the program's first call
;                (JSR RT.STACKINIT) lays the program's stacks out
;   $0200-$02FF  the input line of the ROM
;   $0300-$033F  ZP.REGISTER: the 64 bytes of the REGISTER variables. Page 0
;                has no free run of 64 bytes, so they lie here; the
;                generated lines address them in the absolute form.
;   $0340-$03FF  runtime cells addressed absolutely ($03EA-$03EF the
;                stacks' limits, $03FB the scaling flag of STRING array
;                indexes, $03FC the first array bank in the window memory,
;                $03FD-$03FE the DATA pointer)
;   $0400-$07FF  four string buffers of 256 bytes for string results
;   $0800-$0FFF  unused
;   $1000-       the program, the runtime routines it uses (up to RT.END),
;                its variables (up to ENDOFVAR)
;   FREE-$CFFF   the three stacks, laid out by RT.STACKINIT at the program's
;                start (FREE = the higher of RT.END and ENDOFVAR;
;                F = $D000 - FREE, at least RT.MINFREE bytes, else the run
;                ends with RT.NOROOM's message), from the top:
;                  the processor stack, F/4 bytes: return addresses and the
;                    saved REGISTER variables, reached through the 24-bit
;                    stack pointer set with TCS (the ROM's page-1 stack is
;                    moved there whole)
;                  the procedure frames, 3F/8 bytes, growing down
;                  the evaluation stack, the rest (3F/8), growing down to FREE
;                Every procedure entry and every GOSUB (CHECKSTACK) ends the
;                run with "*** Stack Overflow" when the processor stack has
;                less than RT.SPRESERVE bytes left or the evaluation stack
;                less than RT.ESRESERVE; a frame that does not fit ends it before a
;                byte of it is written (LINK.NEWFRAME).
;   $D000-$FFFF  the ROM image: its BASIC interpreter, from $F800 the
;                monitor and the BIOS glue

EQU ZP.REGISTER,$0300       ; REGISTER variables, 64 bytes
EQU ZP.EXTENDED,$F0         ; the wide accumulator's bytes 2-7 (POINTER fields)
EQU ZP.LONGINT,$F0          ; LONGINT bytes 2 and 3: one cell with ZP.EXTENDED
