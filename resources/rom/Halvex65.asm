; Halvex65: the ROM of the 65 machine, 2 KiB at $F800-$FFFF, run as a 65VU24.
;
; The build assembles this file with Pelzar (tavolia_asm) into Halvex65.obj;
; the committed resources/Halvex65.obj is the same object.
;
; Fixed addresses, used by the program runner, the BIOS services and the
; monitor:
;   $F800        MONCOLD  monitor cold start: text screen, banner, prompt loop
;   $F82B        MONITOR  the monitor prompt loop (the monitor's "!" jumps here)
;   $F970 + 3n   output slot n (1-7): COP PutSlot#n, RTS (PR# points $36/$37 here)
;   $F9A0 + 3n   input slot n (1-7): COP GetSlot#n, RTS (IN# points $38/$39 here)
;   $FA43-$FA45  JMP MONCOLD; a run writes three NOPs over it
;   $FA62        the monitor's Ctrl-B entry when no BASIC is present
;   $FA9E-$FAA5  JSR TEXTSCR, JSR MONITOR, STP; a run puts JSR <its program>
;                in place of the monitor, so the program is called on a
;                prepared screen and the processor stops when it returns
;   $FC58        TEXTSCR  prepares the text screen
;   $FD1B        KEYIN    input slot 0: waits for a key
;   $FDF0        SCROUT   output slot 0: the screen
;   $FFFA/C/E    NMI, reset and IRQ/BRK vectors
;
; Behaviour that nothing outside this ROM fixes, chosen here:
; - Reset sets D to 0 (the direct-page cells are the ROM's), the stack to
;   $01FF, and both slot vectors to slot 0 (screen and keyboard); the data
;   bank stays as the machine's start left it (0), so the input line lies at
;   $0200.
; - The code keeps to the page-0 instruction set (PLD pulls four bytes on the
;   65VU24); behind the run path's STP a COP $7F ends the run as well.
; - The text screen is the 80 x 25 window of the TEXT service, black on white
;   (as the word processor shows its document), cleared, cursor top left.
; - This ROM holds no BASIC: the BASIC token tables hold no routines, and the
;   monitor's Ctrl-B entry ($FA62) starts the monitor afresh.
; - The monitor prompt is "*". A line is read through the input vector and
;   echoed through the output vector; Backspace (8) and Delete (127) take
;   back a character, Return ends the line (not echoed), at most 255
;   characters are kept. The line goes to COP Monitor; its answer in the text
;   buffer is printed through the output vector; when the service sets V the
;   ROM continues at the 24-bit address in the PC cell ($3A-$3C).
; - Keys are waited for by polling KeyAvail.
; - NMI and BRK enter the monitor prompt (the interrupted PC and status stay
;   on the stack); an IRQ returns at once.

CPU 65VU24

EQU INVFLG,$32      ; display flag: $FF normal
EQU CSW,$36         ; output vector (low, high)
EQU KSW,$38         ; input vector (low, high)
EQU PCCELL,$3A      ; the monitor's jump target, 24 bits
EQU INBUF,$0200     ; the typed line

; ----------------------------------------------------------------------------
ORG $F800
LBL MONCOLD
JSR TEXTSCR
LDX #0
LBL BANNERLOOP
LDA BANNER,X
BEQ MONITOR
JSR COUT
INX
BNE BANNERLOOP
BRA MONITOR

; ----------------------------------------------------------------------------
ORG $F82B
LBL MONITOR
LDA #13
JSR COUT
LDA #$2A            ; "*"
JSR COUT
JSR GETLN
COP #$1A            ; Monitor: the answer is in the text buffer
PHP                 ; V: go on at the PC cell
JSR PRBUF
PLP
BVC MONITOR
JML [PCCELL]

; GETLN: one line into INBUF, ended by CR.
LBL GETLN
LDX #0
LBL GETKEY
COP #$05            ; InvCursor: show the cursor while waiting
JSR RDKEY
COP #$05            ; and take it away
AND #$7F
CMP #13
BEQ GOTLINE
CMP #8
BEQ RUBOUT
CMP #127
BEQ RUBOUT
CPX #255
BEQ GETKEY          ; full: only Return and the rub-out keys count
STA INBUF,X
JSR COUT
INX
BRA GETKEY
LBL RUBOUT
CPX #0
BEQ GETKEY
DEX
LDA #8
JSR COUT
LDA #32
JSR COUT
LDA #8
JSR COUT
BRA GETKEY
LBL GOTLINE
STA INBUF,X
RTS

; PRBUF: the text buffer through the output vector until it is empty.
LBL PRBUF
COP #$09            ; ReadText: V set when empty
BVS PRDONE
JSR COUT
BRA PRBUF
LBL PRDONE
RTS

; JMP (CSW) and JMP (KSW) in their absolute form, written as bytes: for a
; one-byte address the assembler picks the 65VU24's direct-page form, and
; these two jumps are meant to run on the page-0 instruction set alone.
LBL COUT
DCB $6C,CSW,0
LBL RDKEY
DCB $6C,KSW,0

; HOMEREGS: the direct page to 0.
LBL HOMEREGS
LDA #0
PHA
PHA
PHA
PHA
PLD                 ; four bytes on the 65VU24
RTS

LBL NMI
CLD
JSR HOMEREGS
JMP MONITOR

; IRQ and BRK share a vector: B set in the pushed status means BRK.
LBL IRQ
PHA
LDA $02,S
AND #$10
BNE BREAK
PLA
RTI
LBL BREAK
PLA
BRA NMI

; ----------------------------------------------------------------------------
; Output slots: $F970 + 3n.
ORG $F970
COP #$02            ; slot 0 (PR# 0 points at SCROUT)
RTS
COP #$21            ; printer
RTS
COP #$22            ; pasteboard
RTS
COP #$23            ; standard output
RTS
COP #$24
RTS
COP #$25
RTS
COP #$26
RTS
COP #$27
RTS

; Input slots: $F9A0 + 3n.
ORG $F9A0
JMP KEYIN           ; slot 0 (IN# 0 points at KEYIN)
COP #$31            ; key or printer
RTS
COP #$32            ; key or pasteboard
RTS
COP #$33
RTS
COP #$34
RTS
COP #$35
RTS
COP #$36
RTS
COP #$37
RTS

LBL BANNER
BCH "Halvex65"
DCB 0

LBL RESET
CLD
LDX #$FF
TXS
JSR HOMEREGS
LDA #0
COP #$20            ; PR# 0: the screen
COP #$30            ; IN# 0: the keyboard
JMP SKIPPED

; ----------------------------------------------------------------------------
ORG $FA43
LBL SKIPPED
JMP MONCOLD         ; a run writes three NOPs here ...
BRA RUNPATH         ; ... and goes on to call its program

ORG $FA62
LBL BASICENTRY
JMP MONCOLD

ORG $FA9E
LBL RUNPATH
JSR TEXTSCR
JSR MONITOR         ; a run writes JSR <program start> here
STP
COP #$7F            ; should the STP not stop it: the BIOS's STP service

; ----------------------------------------------------------------------------
ORG $FC58
LBL TEXTSCR
COP #$11            ; TEXT: the 80 x 25 window, cursor on its last row
LDA #$FF
STA INVFLG
LDA #$F0
COP #$0C            ; COLOR: black on white
LDA #12
COP #$02            ; PrintChar 12: clear the window, cursor top left
RTS

ORG $FD1B
LBL KEYIN
COP #$03            ; KeyAvail: Z set when a key waits
BNE KEYIN
COP #$06            ; KeyPress
RTS

ORG $FDF0
LBL SCROUT
COP #$02            ; PrintChar
RTS

ORG $FFFA
DCW NMI
DCW RESET
DCW IRQ
