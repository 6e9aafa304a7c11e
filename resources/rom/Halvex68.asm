; Halvex68: the ROM of the 68QZ64 machine, 16 KiB at $C000-$FFFF of main
; memory, run on core 0 in supervisor mode.
;
; The build assembles this file with Pelzar (tavolia_asm) into Halvex68.obj;
; the committed resources/Halvex68.obj is the same object.
;
; Fixed addresses, used by the program runner, the BIOS services and the
; monitor:
;   $C000        RESET    the supervisor stack first, then INIT
;   $C03B-$C046  JSR.X MONCOLD, STOP; a run writes JSR.X <its program> over
;                the call, so the program is called and the core stops when
;                it returns
;   $F200 + 4n   output slot n (0-7): JMP to its routine (Ctrl-P, cell $40)
;   $F280 + 4n   input slot n (0-7): JMP to its routine (Ctrl-K, cell $48)
;   $FE00 + 8i   interrupt i (0-31); $FF00 + 8n TRAP #n; $FF80-$FFA8 the
;                internal faults; $FFF0 hardware exception; $FFF8 reset
;
; Cells shared with the monitor: $24/$25 the cursor column and row of the
; ROM's screen output (from 0), $33 the prompt character, $38 the procedure
; pointer, $40 the output vector, $48 the input vector (64-bit words).
;
; Behaviour that nothing outside this ROM fixes, chosen here:
; - Reset: the supervisor stack grows down from $C000, the user stack from
;   the top of main memory ($4000000); the vectors point at slot 0 (the
;   screen and the keyboard); the prompt is "*"; the I/O slots are mapped at
;   $10000000, so that the keyboard is the key port of I/O slot 0.
; - Screen output goes through window 0's text cursor, which is set from
;   the cells $24/$25 before each character and written back after it.
; - The monitor: a line is read through the input vector and echoed through
;   the output vector; Backspace (8) and Delete (127) take back a character,
;   Return ends the line (stored as 13, not echoed), at most 255 characters
;   are kept. The line at $0200 goes to COP Monitor; its answer in the text
;   buffer is printed through the output vector; when the service set V the
;   ROM calls the procedure pointer at $38 and then prompts again.
; - TRAPs and interrupts 0-30 return at once; interrupt 31 (the menu's NMI)
;   enters the monitor prompt. A fault prints its name and enters the
;   monitor; a GPU exception (the screen cannot be used) prints its name on
;   standard output and stops the core.
; - Output slots 4-7 do nothing, input slots 3-7 give 255.

CPU 68QZ64

EQU CURSORX,$24     ; cursor column of the screen output, from 0
EQU CURSORY,$25     ; cursor row
EQU PROMPT,$33      ; prompt character
EQU PROCPTR,$38     ; procedure pointer
EQU OUTVEC,$40      ; output vector
EQU INVEC,$48       ; input vector
EQU INBUF,$0200     ; the typed line
EQU IOPORT,$10000000 ; I/O slots; slot 0 is the key port

; ----------------------------------------------------------------------------
ORG $C000
LBL RESET
MOVE.X #$C000,SP    ; the supervisor stack before anything else
JSR INIT
BRA RUNPATH

; ----------------------------------------------------------------------------
ORG $C03B
LBL RUNPATH
JSR :X:MONCOLD      ; a run writes JSR.X <program start> here ...
STOP                ; ... and stops here when the program returns
BRA RUNPATH

; INIT: the cells and vectors of the monitor, the user stack, the key port.
LBL INIT
MOVE.X #$4000000,USP
MOVE.X #$F200,OUTVEC
MOVE.X #$F280,INVEC
MOVE.X #0,PROCPTR
MOVE.B #$2A,PROMPT  ; "*"
CLR.B CURSORX
CLR.B CURSORY
MMUALLOC #5,#$80000,IOPORT
RTS

; MONCOLD: a cleared screen, the banner, then the prompt loop.
LBL MONCOLD
MOVE.B #12,R0
JSR (OUTVEC)
LEA BANNER,R1
LBL BANNERLOOP
MOVE.B (R1)+,R0
BEQ MONITOR
JSR (OUTVEC)
BRA BANNERLOOP

; MONITOR: prompt, line, COP Monitor, its answer, the procedure when V.
; The prompt starts a row of its own.
LBL MONITOR
TST.B CURSORX
BEQ MONPROMPT
MOVE.B #13,R0
JSR (OUTVEC)
LBL MONPROMPT
MOVE.B PROMPT,R0
JSR (OUTVEC)
JSR GETLN
COP #$00            ; Monitor: the answer is in the text buffer
MOVE.X SR,R2        ; V is wanted after the printing
JSR PRBUF
AND.X #2,R2
BEQ MONITOR
JSR (PROCPTR)
BRA MONITOR

; GETLN: one line into INBUF, ended by CR; R1 counts the characters.
LBL GETLN
CLR.X R1
LBL GETKEY
GPUCRSR             ; the cursor shows while a key is awaited
JSR (INVEC)
GPUCRSR
CMP.B #13,R0
BEQ GOTLINE
CMP.B #8,R0
BEQ RUBOUT
CMP.B #127,R0
BEQ RUBOUT
CMP.X #255,R1
BEQ GETKEY          ; full: only Return and the rub-out keys count
MOVE.B R0,INBUF(R1)
JSR (OUTVEC)
ADD.X #1,R1
BRA GETKEY
LBL RUBOUT
TST.X R1
BEQ GETKEY
SUB.X #1,R1
MOVE.B #8,R0
JSR (OUTVEC)
MOVE.B #32,R0
JSR (OUTVEC)
MOVE.B #8,R0
JSR (OUTVEC)
BRA GETKEY
; Return moves below the typed line, so an answer that begins with the
; cursor-up code writes over the line it answers.
LBL GOTLINE
MOVE.B #13,INBUF(R1)
JSR (OUTVEC)
RTS

; PRBUF: the text buffer through the output vector until it is empty. An
; answer's leading CR is skipped: Return has already ended the typed line.
LBL PRBUF
COP #$01            ; ReadText: V set when empty
BVS PRDONE
CMP.B #13,R0
BEQ PRNEXT
LBL PROUT
JSR (OUTVEC)
LBL PRNEXT
COP #$01
BVS PRDONE
BRA PROUT
LBL PRDONE
RTS

; PRTEXT: the zero-ended text at R1 through the output vector.
LBL PRTEXT
MOVE.B (R1)+,R0
BEQ PRTEXTDONE
JSR (OUTVEC)
BRA PRTEXT
LBL PRTEXTDONE
RTS

; ----------------------------------------------------------------------------
; Exception handlers.
LBL RETURN          ; TRAPs and interrupts 0-30
RTE

LBL NMI             ; interrupt 31: the monitor prompt
MOVE.X #$C000,SP    ; the monitor never returns to the interrupted code:
JMP MONITOR         ; its frame is dropped, so repeated NMIs use no stack

LBL ADDRESSERROR
LEA MSGADDRESS,R1
BRA FAULT
LBL PRIVILEGE
LEA MSGPRIVILEGE,R1
BRA FAULT
LBL ILLEGALINSTR
LEA MSGILLEGAL,R1
BRA FAULT
LBL DIVZERO
LEA MSGDIVZERO,R1
BRA FAULT
LBL MMUFAULT
LEA MSGMMU,R1
BRA FAULT
LBL HARDWARE
LEA MSGHARDWARE,R1
LBL FAULT           ; the fault's name on the screen, then the monitor
MOVE.B #13,R0
JSR (OUTVEC)
JSR PRTEXT
MOVE.B #7,R0
JSR (OUTVEC)
MOVE.X #$C000,SP    ; as after an NMI: the faulting code's frame is dropped
JMP MONITOR

LBL GPUFAULT        ; no screen: the name on standard output, then stop
LEA MSGGPU,R1
LBL GPUFAULTLOOP
MOVE.B (R1)+,R0
BEQ GPUFAULTSTOP
COP #$23
BRA GPUFAULTLOOP
LBL GPUFAULTSTOP
MOVE.B #13,R0
COP #$23
STOP
BRA GPUFAULTSTOP

; ----------------------------------------------------------------------------
; Slot routines.
LBL SCROUT          ; slot 0: R0 at the cursor of window 0
MOVE.X R1,-(SP)
CLR.X R1
MOVE.B CURSORX,R1
ADD.X #1,R1
GPUSET R1,6
CLR.X R1
MOVE.B CURSORY,R1
ADD.X #1,R1
GPUSET R1,7
GPUCHAR R0
GPUGET 6,R1
SUB.X #1,R1
MOVE.B R1,CURSORX
GPUGET 7,R1
SUB.X #1,R1
MOVE.B R1,CURSORY
MOVE.X (SP)+,R1
RTS

LBL KEYIN           ; slot 0: waits for a key of the key port
TST.B IOPORT        ; register 0: 255 while a key waits
BPL KEYIN
CLR.X R0
MOVE.B IOPORT+1,R0  ; register 1 takes it
RTS

LBL PRINTER
COP #$21
RTS
LBL PASTEBOARD
COP #$22
RTS
LBL CONSOLE
COP #$23
RTS
LBL NOOUTPUT
RTS

LBL KEYORPRINTER
COP #$31
RTS
LBL KEYORPASTE
COP #$32
RTS
LBL NOINPUT
MOVE.X #255,R0
RTS

LBL BANNER
BCH "Halvex68"
DCB 0
LBL MSGADDRESS
BCH "*** Address Error"
DCB 0
LBL MSGPRIVILEGE
BCH "*** Privilege Violation"
DCB 0
LBL MSGILLEGAL
BCH "*** Illegal Instruction"
DCB 0
LBL MSGDIVZERO
BCH "*** Division By Zero"
DCB 0
LBL MSGMMU
BCH "*** MMU Exception"
DCB 0
LBL MSGHARDWARE
BCH "*** Hardware Exception"
DCB 0
LBL MSGGPU
BCH "*** GPU Exception"
DCB 0

; ----------------------------------------------------------------------------
; Output slots: $F200 + 4n.
ORG $F200
JMP SCROUT
JMP PRINTER
JMP PASTEBOARD
JMP CONSOLE
JMP NOOUTPUT
JMP NOOUTPUT
JMP NOOUTPUT
JMP NOOUTPUT

; Input slots: $F280 + 4n.
ORG $F280
JMP KEYIN
JMP KEYORPRINTER
JMP KEYORPASTE
JMP NOINPUT
JMP NOINPUT
JMP NOINPUT
JMP NOINPUT
JMP NOINPUT

; ----------------------------------------------------------------------------
; Interrupts 0-31: $FE00 + 8i.
ORG $FE00
DCX RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN
DCX RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN
DCX RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN
DCX RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,NMI

; TRAP #0-#15: $FF00 + 8n.
ORG $FF00
DCX RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN
DCX RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN

; Faults: address, privilege, illegal instruction, division by zero, MMU,
; GPU; the cells up to $FFE8 name no exception and lead to the hardware
; exception's handler; $FFF0 the hardware exception, $FFF8 reset.
ORG $FF80
DCX ADDRESSERROR,PRIVILEGE,ILLEGALINSTR,DIVZERO,MMUFAULT,GPUFAULT
DCX HARDWARE,HARDWARE,HARDWARE,HARDWARE,HARDWARE,HARDWARE,HARDWARE,HARDWARE
DCX HARDWARE,RESET
