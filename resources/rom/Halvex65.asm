; Halvex65: the ROM of the 65 machine, 12 KiB at $D000-$FFFF, run as a 65VU24:
; a BASIC interpreter at $D000-$F7FF and the monitor with the BIOS glue at
; $F800-$FFFF.
;
; The build assembles this file with Pelzar (tavolia_asm) into Halvex65.obj;
; the committed resources/Halvex65.obj is the same object. The machine loads
; the object at its own start ($D000), so one image holds both parts.
;
; Memory map of the 65 machine (bank 0) while BASIC runs:
;   $0000-$00FF  direct page: the cells shared with the BIOS services and the
;                interpreter's own cells (below)
;   $0100-$01FF  the processor stack of the monitor and of programs run
;   $0200-$02FF  INBUF   the typed line (monitor and BASIC)
;   $0300-$03FF  CRBUF   the tokenised immediate line
;   $0400-$05FF  STACK   BASIC's processor stack (expression values,
;                subroutine returns): twice a page, for deeply nested
;                expressions
;   $0600-$07FF  CSTACK  FOR and GOSUB frames, 16 bytes each (32 frames)
;   $0800-$1707  NUMVARS numeric variables, 4 bytes per name
;   $1710-$17EF  TEMPST  the descriptors of the strings an expression holds
;                while it makes another (56 entries)
;   $1800-$27FF  STRVARS string variables, 4 bytes per name (length, address)
;   $2800-$37FF  ARRTAB  per name: address of the numeric array, of the
;                string array (0: not dimensioned)
;   $3800        always 0: the end of the line "before" the first one
;   $3801-...    PRGSTART the program ($67/$68); its end ($69/$6A, $AF/$B0)
;                is followed by the arrays, growing upwards (ARYEND), and the
;                free space; strings grow downwards from HIMEM (FRETOP),
;                each followed by a trailer of 3 bytes: its length and the
;                address of the variable that holds it (0: none yet)
;   $D000        HIMEM: the interpreter; its tables at $D000 (commands),
;                $D080 (functions $D2-$EA) and $F580 (functions $EB-$FF)
;   $E000/$E003  JMP to the cold and the warm start (monitor Ctrl-B, Ctrl-C)
;   $F800-$FFFF  the monitor and the BIOS glue (below)
; Programs of the Corvanic compiler run below $D000; a program loaded over
; $D000-$F7FF replaces the interpreter.
;
; Variable names: a letter and an optional letter or digit; further letters
; and digits are allowed and ignored. Each name has a fixed cell, so there
; is no search: index = (first - "A") * 37 + code of the second (0 none,
; 1-26 letters, 27-36 digits). Keywords are recognised anywhere outside
; quotes, REM and DATA, also inside names.
;
; Program lines: a length byte (the whole record), the line number (low,
; high), the tokens, a 0; a length of 0 ends the program. Numbers are
; 32-bit signed integers; strings at most 255 bytes, kept as descriptors
; (length, address low, address high, 0) in the same four bytes as a
; number, so that both travel through C:B:A and PHA.L/PLA.L. Every string
; a variable holds is its own block (an assignment copies a string that
; another variable holds, and takes over the block an expression has just
; made), and the block's trailer names that variable. When a new string or
; array does not fit, GARBAGE compacts the string space in one walk from
; the top: a block stays when the variable of its trailer still holds it or
; when a descriptor on TEMPST points into it. So every string an unfinished
; expression holds while it makes another waits on TEMPST, not on the
; processor stack, and survives the collection.

CPU 65VU24
@MODULESON

; ---- direct-page cells shared with the BIOS services ------------------------
EQU WNDLFT,$20      ; text window: left column
EQU CH,$24          ; cursor column
EQU CV,$25          ; cursor row
EQU H2,$2C          ; second column of HLIN
EQU V2,$2D          ; second row of VLIN
EQU TXTCOL,$30      ; text colour
EQU LOCOLOR,$31     ; lo-res colour of COLOR= (0-15); the BIOS does not read it
EQU INVFLG,$32      ; display flag: $FF normal, $3F inverse
EQU CSW,$36         ; output vector (low, high)
EQU KSW,$38         ; input vector (low, high)
EQU PCCELL,$3A      ; the monitor's jump target, 24 bits
EQU BINEND,$3E      ; end of the last BLOAD/BSAVE
EQU MEMTOP,$50      ; HIMEM for BasicInfo (low, high)
EQU ARGPTR,$5E      ; address of a file-name argument (length in A)
EQU PRGBEG,$67      ; start of the program
EQU PRGEND,$69      ; first address after the program
EQU RESPTR,$9E      ; where TIME$, DATE$, PREFIX$, HEXBYTE$ write
EQU PRGEND2,$AF     ; first address after the program (SAVE)
EQU FILERR,$DE      ; error number of the file services
EQU HLAST,$E0       ; last hi-res point: x, y (2 bytes each)
EQU HCOLOR,$E4      ; hi-res colour

; ---- the interpreter's own direct-page cells -------------------------------
EQU CURLIN,$75      ; current line number; $FFFF in immediate mode
EQU VALTYP,$77      ; type of the last value: 0 number, $FF string
EQU CSP,$79         ; next free byte of CSTACK
EQU DATPTR,$7B      ; READ position in the program text
EQU ARYEND,$7D      ; first byte after the arrays
EQU TMP1,$80        ; 4 bytes: right operand, scratch
EQU TMP2,$84        ; 4 bytes: scratch
EQU PTR1,$88        ; 16-bit pointers
EQU PTR2,$8A
EQU PTR3,$8C
EQU VARPTR,$8E      ; address of the variable GETVAR found
EQU VARTYP,$93      ; its type: 0 number, $FF string
EQU CNT,$94         ; 16-bit count
EQU LINNUM,$96      ; line number of LINGET
EQU SIGN,$98        ; sign of a product or quotient
EQU FORVAR,$99      ; variable of FOR
EQU FRETOP,$9B      ; lowest byte of the string space
EQU NUMACC,$A0      ; 4 bytes: number being read or printed
EQU DESC,$A4        ; 4 bytes: a string descriptor being worked on
EQU LASTCH,$A8      ; last character LIST printed
EQU VIDX,$A9        ; 2 bytes: index of a variable name
EQU JMPV,$AB        ; 2 bytes: target of JMPIND
EQU ERRNUM,$AD      ; error number being reported
EQU DIMFLG,$AE      ; GETVAR stops before "(" (DIM)
EQU RELOP,$B1       ; relational operators seen: 1 >, 2 =, 4 <
EQU QUOTE,$B2       ; CRUNCH: inside quotes
EQU REMFLG,$B3      ; CRUNCH: 1 REM (rest verbatim), 2 DATA (until ":")
EQU TRLPTR,$B4      ; the trailer of a string block (2 bytes)
EQU NEXTREC,$B6     ; RECORDIN: the address after the record looked at (2 bytes)
EQU TXTPTR,$B8      ; 16-bit pointer into the text being interpreted
EQU SAVTXT,$BA      ; TXTPTR while READ or INPUT read another text
EQU DIGPOS,$BC      ; NUMTOSTR: first digit in DIGBUF
EQU KWLEN,$BD       ; CRUNCH: length of the keyword being compared
EQU TOKEN,$BE       ; CRUNCH: token being compared
EQU BESTTOK,$BF     ; CRUNCH: longest match so far
EQU DIGBUF,$C0      ; 12 bytes: digits of a number
EQU BESTLEN,$CC     ; CRUNCH: its length
EQU SRCIDX,$CD      ; CRUNCH: source index
EQU DSTIDX,$CE      ; CRUNCH: destination index
EQU LSTEND,$D0      ; LIST: last line (2 bytes)
EQU DATVAL,$D2      ; READ: DATPTR stands on a value
EQU ONTOK,$D3       ; ON: GOTO or GOSUB
EQU INPSTART,$D4    ; INPUT: text pointer at the statement (2 bytes)
EQU NEGFLG,$D6      ; NUMTOSTR: the number is negative
EQU DIG,$D8         ; 4 bytes: a digit as a 32-bit value
EQU FORLIM,$E5      ; 4 bytes: FOR limit
EQU FORSTP,$E9      ; 4 bytes: FOR step
EQU TABCOL,$ED      ; PRINT: column to reach
EQU COUNT8,$EE      ; 8-bit counter
EQU GCTOP,$F0       ; GARBAGE: where the next kept block ends (2 bytes)
EQU GCSRC,$F2       ; GARBAGE: end of the next block to look at (2 bytes)
EQU GCTRL,$F4       ; GARBAGE: its trailer (2 bytes)
EQU GCTXT,$F6       ; GARBAGE: its text (2 bytes)
EQU GCOWN,$F8       ; GARBAGE: its owner's descriptor (2 bytes)
EQU GCDLT,$FA       ; GARBAGE: how far it moves up (2 bytes)
EQU GCDST,$FC       ; GARBAGE: where its text goes (2 bytes)
EQU GCLEN,$FE       ; GARBAGE: its length (2 bytes)
EQU GCLIVE,$40      ; GARBAGE: 1 its owner holds it, 2 TEMPST points in
EQU GCNTR,$41       ; GARBAGE: where its trailer goes (2 bytes)
EQU GSLEN,$43       ; GETSPACE: the text length asked for
EQU GSNEED,$44      ; GETSPACE, MAKEARRAY: bytes needed (2 bytes)
EQU TSP,$46         ; next free byte of TEMPST, from 0
EQU LASTSTR,$47     ; text of the block made last, 0 once taken (2 bytes)
EQU LASTLEN,$49     ; its length
EQU CURSHOWN,$4A    ; the line input shows its cursor (NMI takes it away)
EQU INPMORE,$4B     ; INPUT: a value was read from the typed line
EQU INPEXTRA,$4C    ; INPUT: what followed the last value (0 nothing)
EQU TXTKEEP,$33     ; LOPEN: the text colour while a lo-res block is drawn

; ---- memory ----------------------------------------------------------------
EQU INBUF,$0200
EQU CRBUF,$0300
EQU STKLOW,$0400
EQU STKTOP,$05FF
EQU CSTACK,$0600
EQU CSTKEND,$0800
EQU NUMVARS,$0800
EQU STRVARS,$1800
EQU ARRTAB,$2800
EQU VAREND,$3800
EQU PRGSTART,$3801
EQU HIMEM,$D000
EQU FRAMELEN,16
EQU TEMPST,$1710
EQU TEMPLEN,224     ; bytes of TEMPST: 56 descriptors
EQU STKMIN,$30      ; stack bytes an expression level may still need
EQU VALEND,$4D      ; VAL: the byte after its text, 0 while VAL reads it
;                     (2 bytes; 0: VAL is not reading)
EQU VALBYTE,$4F     ; VAL: what that byte holds
EQU TRAILER,3       ; bytes after each string: length, owner (low, high)
EQU FREEGAP,2       ; FRE counts as the banner does: 2 bytes less
EQU LOWIDTH,80      ; lo-res blocks: columns 0-79 ...
EQU LOHEIGHT,48     ; ... and rows 0-47

; ---- tokens ----------------------------------------------------------------
EQU TK_END,$80
EQU TK_DATA,$83
EQU TK_GOTO,$9C
EQU TK_GOSUB,$A0
EQU TK_REM,$A2
EQU TK_LASTCMD,$AF
EQU TK_TAB,$C0
EQU TK_TO,$C1
EQU TK_SPC,$C3
EQU TK_FN,$C2
EQU TK_THEN,$C4
EQU TK_AT,$C5
EQU TK_NOT,$C6
EQU TK_STEP,$C7
EQU TK_PLUS,$C8
EQU TK_MINUS,$C9
EQU TK_MUL,$CA
EQU TK_DIV,$CB
EQU TK_MOD,$CC
EQU TK_AND,$CD
EQU TK_OR,$CE
EQU TK_GT,$CF
EQU TK_EQ,$D0
EQU TK_LT,$D1
EQU TK_FUN1,$D2
EQU TK_FUN2,$EB

; ---- error numbers (BasicErr's table) ---------------------------------------
EQU ER_NEXT,0
EQU ER_SYNTAX,16
EQU ER_RETURN,22
EQU ER_DATA,42
EQU ER_QTY,53
EQU ER_OVERFLOW,69
EQU ER_MEMORY,77
EQU ER_LINE,90
EQU ER_SUBSCRIPT,107
EQU ER_REDIM,120
EQU ER_DIVZERO,133
EQU ER_TYPE,163
EQU ER_LONG,176
EQU ER_COMPLEX,191
EQU ER_UNDEF,224

; ============================================================================
; Routine tables: commands $80-$BF at $D000, functions $D2-$EA at $D080.
ORG $D000
LBL CMDTAB
DCW ST_END,ST_FOR,ST_NEXT,ST_DATA,ST_INPUT,ST_DEL,ST_DIM,ST_READ
DCW ST_GR,ST_TEXT,ST_PRNUM,ST_INNUM,ST_CALL,ST_PLOT,ST_HLIN,ST_VLIN
DCW ST_HGR,ST_HCOLOR,ST_HPLOT,ST_HOME,ST_HTAB,ST_VTAB,ST_INVERSE,ST_NORMAL
DCW ST_POP,ST_ON,ST_COLOR,ST_LET,ST_GOTO,ST_RUN,ST_IF,ST_RESTORE
DCW ST_GOSUB,ST_RETURN,ST_REM,ST_END,ST_POKE,ST_PRINT,ST_LIST,ST_CLEAR
DCW ST_NEW,ST_CAT,ST_PREFIX,ST_LOAD,ST_SAVE,ST_RENAME,ST_BLOAD,ST_BSAVE
DCW SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR
DCW SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR
LBL FUNTAB1
DCW FN_SGN,FN_INT,FN_ABS,SYNERR,FN_FRE,FN_SCRN,SYNERR,FN_POS
DCW FN_UNDEF,FN_RND,FN_UNDEF,FN_UNDEF,FN_UNDEF,FN_UNDEF,FN_UNDEF,FN_UNDEF
DCW FN_PEEK,FN_LEN,FN_STR,FN_VAL,FN_ASC,FN_CHR,FN_LEFT,FN_RIGHT
DCW FN_MID

; The interpreter's core follows the tables.
ORG $D0B2

; ============================================================================
; Start, the prompt loop, line entry.

; BASCOLD: cold start (monitor Ctrl-B): empty program, banner with the free
; bytes, prompt. Never returns.
MDL BASCOLD
CLD
LDA.L #STKTOP
TCS
JSR HOMEREGS
STZ LOCOLOR         ; lo-res blocks black, as after TEXT
JSR NEWPROG
LDA #13
JSR COUT
COP #$19            ; BasicInfo: the banner into the text buffer
JSR PRBUF
JMP READY
MDE

; BASWARM: warm start (monitor Ctrl-C): the program is kept as far as it
; is one (KEEPPROG: bytes typed into it at the monitor may have spoilt
; it), the variables cleared. Never returns.
MDL BASWARM
CLD
LDA.L #STKTOP
TCS
JSR HOMEREGS
JSR KEEPPROG
JSR CLEARVARS
JMP READY
MDE

; NEWPROG: an empty program and cleared variables; sets the bounds cells
; $50/$51, $67/$68, $69/$6A, $AF/$B0. Clobbers A, B, C, Y.
MDL NEWPROG
LDA.W #HIMEM
STA.W MEMTOP
LDA.W #PRGSTART
STA.W PRGBEG
LDA #0
STA VAREND
STA PRGSTART
LDA.W #PRGSTART+1
STA.W PRGEND
STA.W PRGEND2
JSR CLEARVARS
RTS
MDE

; CLEARVARS: every variable and array forgotten, the string space and
; TEMPST empty, FOR/GOSUB frames dropped, READ back to the first DATA.
; Clobbers A, B, C.
MDL CLEARVARS
LDA.W #NUMVARS
STA.W PTR2
LBL CLV1
STZ.L (PTR2)
LDA.W PTR2
CLC
ADC.W #4
STA.W PTR2
CMP.W #VAREND
BNE CLV1
LDA.W PRGEND
STA.W ARYEND
LDA.W #HIMEM
STA.W FRETOP
STZ.W LASTSTR
STZ TSP
STZ.W VALEND
LDA.W #CSTACK
STA.W CSP
JSR RESTOREDATA
RTS
MDE

; RESTOREDATA: READ starts again before the first line. Clobbers A, B.
MDL RESTOREDATA
LDA.W #VAREND
STA.W DATPTR
STZ DATVAL
RTS
MDE

; READY: the prompt loop. Resets BASIC's processor stack and TEMPST; a
; numbered line is entered into the program, any other is run at once. A
; line that lost a key to the reader's limit is neither: "String too long
; Error", and a stored line of its number stays. Never returns.
MDL READY
LDA.L #STKTOP
TCS
STZ TSP
LDA.W #$FFFF
STA.W CURLIN
STZ DIMFLG
JSR CRIFCOL
LDA #$5D            ; "]"
JSR COUT
JSR GETLN
PHP                 ; C: a key was dropped
JSR CROUT
PLP
BCC RDY0
JMP LONGERR
LBL RDY0
CPX #0
BEQ READY
DEX
COP #$14            ; UpperCase: X := index of the new last character
STX COUNT8
LDX #0
LBL RDY1
LDA INBUF,X
AND #$7F
STA INBUF,X
CPX COUNT8
BEQ RDY2
INX
BRA RDY1
LBL RDY2
INX
STZ INBUF,X
JSR CRUNCH
LDA.W #CRBUF
STA.W TXTPTR
LDA CRBUF
BEQ READY
JSR ISDIGIT
BCC RDY3
JSR LINGET
JMP EDITLINE
LBL RDY3
JMP NEWSTT
MDE

; ISDIGIT: C set when A holds "0"-"9". Keeps A, X, Y.
MDL ISDIGIT
CMP #$30
BCC ISD1
CMP #$3A
BCS ISD2
SEC
RTS
LBL ISD2
CLC
LBL ISD1
RTS
MDE

; ISLETTER: C set when A holds "A"-"Z". Keeps A, X, Y.
MDL ISLETTER
CMP #$41
BCC ISL1
CMP #$5B
BCS ISL2
SEC
RTS
LBL ISL2
CLC
LBL ISL1
RTS
MDE

; CRUNCH: the upper-cased line at INBUF (0-terminated) into tokens at CRBUF
; (0-terminated). Blanks are dropped except inside quotes, after REM and in
; DATA; keywords become their tokens (the longest keyword wins). Clobbers
; A, X, Y, PTR1 and the CRUNCH cells.
MDL CRUNCH
STZ SRCIDX
STZ DSTIDX
STZ QUOTE
STZ REMFLG
LBL CRU1
LDX SRCIDX
LDA INBUF,X
BEQ CRUEND
LDY REMFLG
CPY #1
BEQ CRUCOPY
CMP #$22            ; quote
BNE CRU2
LDA QUOTE
EOR #1
STA QUOTE
LDA #$22
BRA CRUCOPY
LBL CRU2
LDY QUOTE
BNE CRUCOPY
LDY REMFLG
BEQ CRU3
CMP #$3A            ; ":" ends DATA
BNE CRUCOPY
STZ REMFLG
BRA CRUCOPY
LBL CRU3
CMP #$20
BEQ CRUSKIP
JSR ISDIGIT
BCS CRUCOPY
JSR MATCHKW
BCC CRUCOPY1
; a keyword: BESTTOK, BESTLEN
LDA SRCIDX
CLC
ADC BESTLEN
STA SRCIDX
LDA BESTTOK
CMP #TK_REM
BNE CRU4
LDY #1
STY REMFLG
LBL CRU4
CMP #TK_DATA
BNE CRU5
LDY #2
STY REMFLG
LBL CRU5
LDX DSTIDX
STA CRBUF,X
INC DSTIDX
BRA CRU1
LBL CRUCOPY1
LDX SRCIDX
LDA INBUF,X
LBL CRUCOPY
LDX DSTIDX
STA CRBUF,X
INC DSTIDX
LBL CRUSKIP
INC SRCIDX
BRA CRU1
LBL CRUEND
LDX DSTIDX
STZ CRBUF,X
RTS
MDE

; MATCHKW: the longest keyword at INBUF+SRCIDX. C set when one matches, its
; token in BESTTOK and its length in BESTLEN. Clobbers A, X, Y, PTR1, KWLEN,
; TOKEN.
MDL MATCHKW
LDA.W #KWTAB
STA.W PTR1
LDA #$80
STA TOKEN
STZ BESTLEN
LBL MKW1
LDY #0
LDA (PTR1),Y
BEQ MKWNEXT
STA KWLEN
LDX SRCIDX
LBL MKW2
INY
LDA (PTR1),Y
CMP INBUF,X
BNE MKWNEXT
INX
CPY KWLEN
BNE MKW2
; matched: keep the longest
LDA KWLEN
CMP BESTLEN
BCC MKWNEXT
BEQ MKWNEXT
STA BESTLEN
LDA TOKEN
STA BESTTOK
LBL MKWNEXT
LDY #0
LDA (PTR1),Y
SEC                 ; the entry's length byte and its characters
ADC PTR1
STA PTR1
BCC MKW3
INC PTR1+1
LBL MKW3
INC TOKEN
BNE MKW1
LDA BESTLEN
CMP #1              ; C set when a keyword matched
RTS
MDE

; LINGET: a line number (0-63999) at TXTPTR into LINNUM; TXTPTR after it.
; "Syntax Error" without digits or above 63999. Clobbers A, B, C, X, Y.
MDL LINGET
JSR GETC
JSR ISDIGIT
BCS LNG1
JMP SYNERR
LBL LNG1
STZ.L NUMACC
LBL LNG2
JSR GETC
JSR ISDIGIT
BCC LNG3
AND #$0F
STZ.L DIG
STA DIG
LDA.L NUMACC
MUL.L #10
CLC
ADC.L DIG
CMP.L #64000
BCC LNG4
JMP SYNERR
LBL LNG4
STA.L NUMACC
JSR INCTXT
BRA LNG2
LBL LNG3
LDA.W NUMACC
STA.W LINNUM
RTS
MDE

; RECORDIN: whether the record at PTR1 lies inside the program: at least 4
; bytes long (length, number, the closing 0) and ending below PRGEND, where
; the end mark 0 follows the last line. LIST stops at the first record that
; does not, so that a listing never leaves the program, whatever a POKE did
; to it. NEXTREC := the address after the record (when it is at least 4
; bytes long and does not wrap). C clear when it lies inside, set when not
; (the end mark among them). Clobbers A, B, Y.
MDL RECORDIN
LDY #0
LDA (PTR1),Y
CMP #4
BCC RCI1
STA NEXTREC
STZ NEXTREC+1
LDA.W NEXTREC
CLC
ADC.W PTR1
BCS RCI2            ; beyond $FFFF
STA.W NEXTREC
CMP.W PRGEND        ; C clear below the end
RTS
LBL RCI1
SEC
LBL RCI2
RTS
MDE

; CHECKPROG: makes the program in memory one whose walks over the lines
; may step from record to record up to the end mark without a bound. From
; PRGSTART it keeps the records that hold a line as a typed line makes one:
; at least 4 bytes (length, number, the text, its 0), a number from 0 to
; 63999 above the one before, a text without a 0 before the one that closes
; the record, the whole record within PRGEND (what LOAD brought) and below
; HIMEM. The end mark 0 goes behind the last record kept (so a program
; whose end mark is missing keeps its last whole line), PRGEND and PRGEND2
; := the address after it, and what lies behind is no longer part of the
; program. CNT := the lines kept; C clear when the program now ends below
; where PRGEND stood (lines or bytes were cut), else set. LOAD and the warm
; start check the program here (KEEPPROG); NEW makes an empty one and
; EDITLINE keeps it so, which lets FINDLINE, NEWSTT and DATANEXT take the
; byte after a line's 0 as the next record (what a POKE or BLOAD writes
; into the program is the program's own doing). Clobbers A, B, X, Y, PTR1,
; TMP2, NEXTREC, COUNT8, CNT.
MDL CHECKPROG
LDA.W #PRGSTART
STA.W PTR1
STZ.W TMP2          ; the lowest number the next line may have
STZ.W CNT
LBL CKP1
LDY #0
LDA (PTR1),Y
CMP #4
BCC CKPEND          ; too short for a line (the end mark among them)
STA COUNT8
DEC COUNT8          ; where the closing 0 must be
STA NEXTREC
STZ NEXTREC+1
LDA.W NEXTREC
CLC
ADC.W PTR1
BCS CKPEND          ; beyond $FFFF
STA.W NEXTREC
CMP.W #HIMEM
BCS CKPEND          ; no room for the end mark behind it
LDA.W PRGEND
CMP.W NEXTREC
BCC CKPEND          ; beyond what was loaded
LDX #1
LDA.W (PTR1),X
CMP.W TMP2
BCC CKPEND          ; not above the line before: GOTO could not find it
CMP.W #64000
BCS CKPEND          ; no typed line has this number
CLC
ADC.W #1
STA.W TMP2
LDY #3
LBL CKP2
CPY COUNT8
BEQ CKP3
LDA (PTR1),Y
BEQ CKPEND          ; a 0 inside the text would end the line early
INY
BRA CKP2
LBL CKP3
LDA (PTR1),Y
BNE CKPEND          ; the record does not end its text
INC.W CNT
LDA.W NEXTREC
STA.W PTR1
BRA CKP1
LBL CKPEND
LDA #0
LDY #0
STA (PTR1),Y
LDA.W PTR1
CLC
ADC.W #1
CMP.W PRGEND        ; C clear: the end mark lies below where the program ended
STA.W PRGEND
STA.W PRGEND2
RTS
MDE

; KEEPPROG: CHECKPROG, and when it cut the program a line that says how
; many lines it kept, so that a damaged file or a program spoilt at the
; monitor does not lose its rest without a word (a SAVE would make the
; loss permanent). Clobbers A, B, C, X, Y, Z, PTR1, TMP2, NEXTREC,
; COUNT8, CNT, NUMACC.
MDL KEEPPROG
JSR CHECKPROG
BCS KPP3
JSR CRIFCOL
LDX #0
LBL KPP1
LDA CUTMSG,X
BEQ KPP2
JSR COUT
INX
BRA KPP1
LBL KPP2
STZ.L NUMACC
LDA.W CNT
STA.W NUMACC
LDA.L NUMACC
JSR PRNUM
JSR CROUT
LBL KPP3
RTS
LBL CUTMSG
BCH "Program cut, lines kept: "
DCB 0
MDE

; FINDLINE: PTR1 := the first line whose number is LINNUM or above, or the
; end mark; C set when its number is LINNUM. The program is one CHECKPROG
; keeps (see there), so the walk steps by the records' lengths to the end
; mark, and with C set the line's record lies wholly inside the program.
; Clobbers A, B, X, Y.
MDL FINDLINE
LDA.W #PRGSTART
STA.W PTR1
LDY #0
LDX #1
LBL FDL1
LDA (PTR1),Y
BEQ FDLNO           ; the end mark
LDA.W (PTR1),X
CMP.W LINNUM
BCS FDL2
LDA (PTR1),Y
CLC
ADC PTR1
STA PTR1
BCC FDL1
INC PTR1+1
BRA FDL1
LBL FDL2
BNE FDLNO
SEC
RTS
LBL FDLNO
CLC
RTS
MDE

; EDITLINE: the tokenised line at TXTPTR (after its number LINNUM) replaces
; the program line of that number; an empty rest deletes it. Variables are
; cleared. A line too long for its record ("String too long Error") or for
; the memory ("Out of memory Error") is refused before anything changes, so
; the stored line of that number stays. The new record holds a line as
; CHECKPROG wants it, in the order of the numbers, so the program stays one
; the walks can trust. Never returns (back to READY).
MDL EDITLINE
; TMP1 := the new record's length: length byte, number, the rest, its 0
; (0: nothing to insert)
LDY #0
LBL EDL2
LDA (TXTPTR),Y
BEQ EDL3
INY
BRA EDL2
LBL EDL3
STZ.W TMP1
CPY #0
BEQ EDL1
TYA
CLC
ADC #4
BCC EDL4
LDX #ER_LONG
JMP ERROR
LBL EDL4
STA TMP1
LBL EDL1
; TMP2 := the length of the line it replaces (0: none)
JSR FINDLINE
STZ.W TMP2
BCC EDL5
LDY #0
LDA (PTR1),Y
STA TMP2
LBL EDL5
; a program end below the end of the line it replaces (only a POKE makes
; one): the program ends there, so that no move has a negative count
LDA.W PTR1
CLC
ADC.W TMP2
BCS EDLFULL         ; beyond $FFFF
CMP.W PRGEND
BCC EDL9
STA.W PRGEND
LBL EDL9
; room: the program must still end below HIMEM (the variables go anyway)
LDA.W PRGEND
CLC
ADC.W TMP1
BCS EDLFULL         ; beyond $FFFF
SEC
SBC.W TMP2
CMP.W #HIMEM
BCC EDL6
LBL EDLFULL
LDX #ER_MEMORY
JMP ERROR
LBL EDL6
; the old line: [PTR1+len, PRGEND) down to PTR1
LDA.W TMP2
BEQ EDL7
LDA.W PTR1
STA.W PTR3
CLC
ADC.W TMP2
STA.W PTR2
LDA.W PRGEND
SEC
SBC.W PTR2
STA.W CNT
JSR MOVEDOWN
LDA.W PRGEND
SEC
SBC.W TMP2
STA.W PRGEND
LBL EDL7
LDA.W TMP1
BEQ EDLDONE
; [PTR1, PRGEND) up by the length
LDA.W PTR1
STA.W PTR2
CLC
ADC.W TMP1
STA.W PTR3
LDA.W PRGEND
SEC
SBC.W PTR1
STA.W CNT
JSR MOVEUP
LDA.W PRGEND
CLC
ADC.W TMP1
STA.W PRGEND
; the record: length, number, tokens, 0
LDY #0
LDA TMP1
STA (PTR1),Y
INY
LDA LINNUM
STA (PTR1),Y
INY
LDA LINNUM+1
STA (PTR1),Y
LDA.W PTR1
CLC
ADC.W #3
STA.W PTR1
LDY #0
LBL EDL8
LDA (TXTPTR),Y
STA (PTR1),Y
BEQ EDLDONE
INY
BRA EDL8
LBL EDLDONE
LDA.W PRGEND
STA.W PRGEND2
JSR CLEARVARS
JMP READY
MDE

; MOVEDOWN: CNT bytes from PTR2 to PTR3, ascending (for PTR3 < PTR2).
; Clobbers A, B, Y, PTR2, PTR3, CNT.
MDL MOVEDOWN
LDY #0
LBL MVD1
LDA.W CNT
BEQ MVD2
LDA (PTR2),Y
STA (PTR3),Y
INC.W PTR2
INC.W PTR3
DEC.W CNT
BRA MVD1
LBL MVD2
RTS
MDE

; MOVEUP: CNT bytes from PTR2 to PTR3, descending (for PTR3 > PTR2).
; Clobbers A, B, Y, PTR2, PTR3, CNT.
MDL MOVEUP
LDA.W PTR2
CLC
ADC.W CNT
STA.W PTR2
LDA.W PTR3
CLC
ADC.W CNT
STA.W PTR3
LDY #0
LBL MVU1
LDA.W CNT
BEQ MVU2
DEC.W PTR2
DEC.W PTR3
LDA (PTR2),Y
STA (PTR3),Y
DEC.W CNT
BRA MVU1
LBL MVU2
RTS
MDE

; ============================================================================
; Running statements.

; NEWSTT: runs statements from TXTPTR until the program or the immediate line
; ends. The byte after a line's 0 starts the next record, up to the end
; mark: the program is one CHECKPROG keeps. Never returns.
MDL NEWSTT
JSR GETC
BEQ STEOL
CMP #$3A
BEQ STCOLON
JSR EXECSTMT
LBL STMTEND
JSR GETC
BEQ STEOL
CMP #$3A
BEQ STCOLON
JMP SYNERR
LBL STCOLON
JSR INCTXT
BRA NEWSTT
LBL STEOL
LDA CURLIN+1
CMP #$FF
BNE STEOL1
JMP READY
LBL STEOL1
JSR INCTXT          ; the next record
LDY #0
LDA (TXTPTR),Y
BNE STEOL2
JMP READY           ; the end of the program
LBL STEOL2
LDX #1
LDA.W (TXTPTR),X
STA.W CURLIN
LDA.W TXTPTR
CLC
ADC.W #3
STA.W TXTPTR
BRA NEWSTT
MDE

; EXECSTMT: one statement at TXTPTR (A = its first byte). A letter starts
; LET; a command token runs its routine from CMDTAB. Returns with TXTPTR
; after the statement.
MDL EXECSTMT
CMP #$80
BCS EXS1
JSR ISLETTER
BCS EXS0
JMP SYNERR
LBL EXS0
JMP ST_LET
LBL EXS1
CMP #$C0
BCC EXS2
JMP SYNERR
LBL EXS2
JSR INCTXT
ASL
TAX
LDA CMDTAB,X
STA JMPV
LDA CMDTAB+1,X
STA JMPV+1
JMP JMPIND
MDE

; JMPIND: continues at the address in JMPV (the absolute indirect jump,
; written as bytes so that the page-0 form is used).
MDL JMPIND
DCB $6C,JMPV,0
MDE

; GETC: A := the byte at TXTPTR (Z set when it is 0); Y := 0. Keeps X.
MDL GETC
LDY #0
LDA (TXTPTR),Y
RTS
MDE

; INCTXT: TXTPTR + 1. Keeps A, X, Y; N and Z change.
MDL INCTXT
INC.W TXTPTR
RTS
MDE

; EXPECT: the byte at TXTPTR must be A; TXTPTR moves past it. "Syntax
; Error" otherwise. Clobbers Y.
MDL EXPECT
LDY #0
CMP (TXTPTR),Y
BEQ EXP1
JMP SYNERR
LBL EXP1
INC.W TXTPTR
RTS
MDE

; CHKCOMMA, CHKOPEN, CHKCLOSE: EXPECT for ",", "(", ")". Clobber A, Y.
MDL CHKCOMMA
LDA #$2C
JMP EXPECT
MDE
MDL CHKOPEN
LDA #$28
JMP EXPECT
MDE
MDL CHKCLOSE
LDA #$29
JMP EXPECT
MDE

; SKIPEOL: TXTPTR onto the 0 that ends the line. Clobbers A, Y.
MDL SKIPEOL
LBL SKE1
JSR GETC
BEQ SKE2
JSR INCTXT
BRA SKE1
LBL SKE2
RTS
MDE

; SKIPSTMT: TXTPTR onto the ":" or 0 that ends the statement (a ":" inside
; quotes does not count). Clobbers A, Y, QUOTE.
MDL SKIPSTMT
STZ QUOTE
LBL SKS1
JSR GETC
BEQ SKS3
CMP #$22
BNE SKS2
LDA QUOTE
EOR #1
STA QUOTE
BRA SKS4
LBL SKS2
CMP #$3A
BNE SKS4
LDA QUOTE
BEQ SKS3
LBL SKS4
JSR INCTXT
BRA SKS1
LBL SKS3
RTS
MDE

; ---- errors ------------------------------------------------------------------

; ERROR: prints BasicErr's message for X, with " in " and the line number
; while a program runs, and returns to the prompt. The FOR and GOSUB frames
; go with the stopped program, so that neither RETURN nor NEXT typed at the
; prompt resumes it. Never returns.
MDL ERROR
STX ERRNUM
LDA.W #CSTACK
STA.W CSP
LDA.W VALEND        ; a number too big for VAL: its text's end comes back
BEQ ERR0
LDA VALBYTE
LDY #0
STA (VALEND),Y
STZ.W VALEND
LBL ERR0
JSR CRIFCOL
LDX ERRNUM
COP #$42            ; BasicErr: message and bell into the text buffer
JSR PRBUF
LDA CURLIN+1
CMP #$FF
BEQ ERR1
LDX #0
LBL ERR2
LDA INMSG,X
BEQ ERR3
JSR COUT
INX
BRA ERR2
LBL ERR3
STZ.L NUMACC
LDA.W CURLIN
STA.W NUMACC
LDA.L NUMACC
JSR PRNUM
LBL ERR1
JMP READY
LBL INMSG
BCH " in "
DCB 0
MDE

; The errors by name: each loads its number and reports it. Never return.
MDL SYNERR
LDX #ER_SYNTAX
JMP ERROR
MDE
MDL TYPEERR
LDX #ER_TYPE
JMP ERROR
MDE
MDL OVERR
LDX #ER_OVERFLOW
JMP ERROR
MDE
MDL MEMERR
LDX #ER_MEMORY
JMP ERROR
MDE
MDL QTYERR
LDX #ER_QTY
JMP ERROR
MDE
MDL LONGERR
LDX #ER_LONG
JMP ERROR
MDE

; ---- output helpers ------------------------------------------------------------

; CROUT: a line end through the output vector. Keeps X, Y.
MDL CROUT
LDA #13
JMP COUT
MDE

; CRIFCOL: a line end unless the cursor stands in column 0. Keeps X, Y.
MDL CRIFCOL
LDA CH
BEQ CRC1
JMP CROUT
LBL CRC1
RTS
MDE

; PRNUM: prints the number in C:B:A. Clobbers A, B, C, X, Y, Z.
MDL PRNUM
JSR NUMTOSTR
LDX DIGPOS
LBL PRN1
LDA DIGBUF,X
JSR COUT
INX
CPX #12
BNE PRN1
RTS
MDE

; NUMTOSTR: the number in C:B:A as decimal text in DIGBUF+DIGPOS up to
; DIGBUF+11 ("-" first when negative). Clobbers A, B, C, X, Y, Z.
MDL NUMTOSTR
STA.L NUMACC
STZ NEGFLG
LDA.L NUMACC
BPL NTS1
INC NEGFLG
LDA.L #0
SEC
SBC.L NUMACC
LBL NTS1
LDX #12
STX DIGPOS
LBL NTS2
DIV.L #10           ; quotient in C:B:A, remainder in Z:Y:X
STA.L NUMACC
TXA
ORA #$30
DEC DIGPOS
LDX DIGPOS
STA DIGBUF,X
LDA.L NUMACC
BNE NTS2
LDA NEGFLG
BEQ NTS3
DEC DIGPOS
LDX DIGPOS
LDA #$2D
STA DIGBUF,X
LBL NTS3
RTS
MDE

; PRSTR: prints the string whose descriptor is in C:B:A. Clobbers A, B, C,
; Y, DESC.
MDL PRSTR
STA.L DESC
LDY #0
LBL PRS1
CPY DESC
BEQ PRS2
LDA (DESC+1),Y
JSR COUT
INY
BRA PRS1
LBL PRS2
RTS
MDE

; ============================================================================
; Statements. Each is entered with TXTPTR after its token and returns with
; TXTPTR after the statement; registers are not kept.

; END, STOP: back to the prompt.
MDL ST_END
JMP READY
MDE

; REM: the rest of the line is a remark.
MDL ST_REM
JMP SKIPEOL
MDE

; DATA: skipped when run.
MDL ST_DATA
JMP SKIPSTMT
MDE

; NEW: the program and the variables are gone.
MDL ST_NEW
JSR NEWPROG
JMP READY
MDE

; CLEAR: the variables are gone.
MDL ST_CLEAR
JMP CLEARVARS
MDE

; RUN [line]: clears the variables and starts at the first line or the line.
MDL ST_RUN
JSR CLEARVARS
JSR GETC
JSR ISDIGIT
BCC RUN1
JMP ST_GOTO
LBL RUN1
LDA.W #VAREND
STA.W TXTPTR
STZ.W CURLIN
RTS
MDE

; GOTO line.
MDL ST_GOTO
JSR LINGET
JMP GOTOLN
MDE

; GOTOLN: continues at the line LINNUM ("Undefined statement Error" when it
; does not exist): TXTPTR onto the 0 before it, so that the statement loop
; takes it up as the next line.
MDL GOTOLN
JSR FINDLINE
BCS GTL1
LDX #ER_LINE
JMP ERROR
LBL GTL1
LDA.W PTR1
SEC
SBC.W #1
STA.W TXTPTR
STZ.W CURLIN
RTS
MDE

; PUSHFRAME: a new frame on CSTACK; PTR1 := its address, type A in byte 0,
; TXTPTR in bytes 1-2, CURLIN in bytes 3-4. "Out of memory Error" when
; CSTACK is full. Clobbers A, B, X, Y.
MDL PUSHFRAME
PHA
LDA.W CSP
CMP.W #CSTKEND
BCC PSF1
JMP MEMERR
LBL PSF1
STA.W PTR1
CLC
ADC.W #FRAMELEN
STA.W CSP
PLA
LDY #0
STA (PTR1),Y
LDX #1
LDA.W TXTPTR
STA.W (PTR1),X
LDX #3
LDA.W CURLIN
STA.W (PTR1),X
RTS
MDE

; GOSUB line.
MDL ST_GOSUB
JSR LINGET
LDA #1
JSR PUSHFRAME
JMP GOTOLN
MDE

; FINDGOSUB: PTR1 := the topmost GOSUB frame; "RETURN without GOSUB Error"
; when there is none. Clobbers A, B, Y.
MDL FINDGOSUB
LDA.W CSP
STA.W PTR1
LBL FGS1
LDA.W PTR1
CMP.W #CSTACK
BNE FGS2
LDX #ER_RETURN
JMP ERROR
LBL FGS2
SEC
SBC.W #FRAMELEN
STA.W PTR1
LDY #0
LDA (PTR1),Y
CMP #1
BNE FGS1
RTS
MDE

; RETURN: back after the last GOSUB; FOR loops opened since are dropped.
MDL ST_RETURN
JSR FINDGOSUB
LDX #1
LDA.W (PTR1),X
STA.W TXTPTR
LDX #3
LDA.W (PTR1),X
STA.W CURLIN
LDA.W PTR1
STA.W CSP
RTS
MDE

; POP: forgets the last GOSUB.
MDL ST_POP
JSR FINDGOSUB
LDA.W PTR1
STA.W CSP
RTS
MDE

; IF expr THEN line | statement; IF expr GOTO line.
MDL ST_IF
JSR FRMNUM
ORA.L #0
BEQ IF9
JSR GETC
CMP #TK_GOTO
BEQ IF2
LDA #TK_THEN
JSR EXPECT
JSR GETC
JSR ISDIGIT
BCC IF3
LBL IF1
JSR LINGET
JMP GOTOLN
LBL IF2
JSR INCTXT
BRA IF1
LBL IF3
PLA                 ; the statement after THEN runs in place of IF
PLA
JMP NEWSTT
LBL IF9
JMP SKIPEOL
MDE

; ON expr GOTO|GOSUB line, line, ...: the n-th line; none when n is out of
; range.
MDL ST_ON
JSR FRMNUM
STA.L NUMACC
JSR GETC
STA ONTOK
CMP #TK_GOTO
BEQ ON1
CMP #TK_GOSUB
BEQ ON1
JMP SYNERR
LBL ON1
JSR INCTXT
LBL ON2
DEC.L NUMACC
BEQ ON4
BMI ON5
; skip one number and its comma
LBL ON3
JSR GETC
JSR ISDIGIT
BCC ON3A
JSR INCTXT
BRA ON3
LBL ON3A
CMP #$2C
BNE ON5
JSR INCTXT
BRA ON2
LBL ON4
JSR LINGET
JSR SKIPSTMT
LDA ONTOK
CMP #TK_GOSUB
BNE ON4A
LDA #1
JSR PUSHFRAME
LBL ON4A
JMP GOTOLN
LBL ON5
JMP SKIPSTMT
MDE

; FOR var = start TO limit [STEP step]: a frame holds the variable, the
; limit, the step and the place after the statement. A FOR of the same
; variable that is still open is dropped with everything above it; the
; search stops at a GOSUB frame, since the loops below it are the caller's
; (the subroutine's NEXT does not reach them either).
MDL ST_FOR
JSR GETVAR
LDA VARTYP
BEQ FOR1
JMP TYPEERR
LBL FOR1
LDA.W VARPTR
STA.W FORVAR
LDA #TK_EQ
JSR EXPECT
JSR FRMNUM
STA.L (FORVAR)
LDA #TK_TO
JSR EXPECT
JSR FRMNUM
STA.L FORLIM
LDA.L #1
STA.L FORSTP
JSR GETC
CMP #TK_STEP
BNE FOR2
JSR INCTXT
JSR FRMNUM
STA.L FORSTP
LBL FOR2
; drop an open loop of the same variable
LDA.W CSP
STA.W PTR1
LBL FOR3
LDA.W PTR1
CMP.W #CSTACK
BEQ FOR5
SEC
SBC.W #FRAMELEN
STA.W PTR1
LDY #0
LDA (PTR1),Y
CMP #1
BEQ FOR5
CMP #2
BNE FOR3
LDX #5
LDA.W (PTR1),X
CMP.W FORVAR
BNE FOR3
LDA.W PTR1
STA.W CSP
LBL FOR5
JSR SKIPSTMT
LDA #2
JSR PUSHFRAME
LDX #5
LDA.W FORVAR
STA.W (PTR1),X
LDX #7
LDA.L FORLIM
STA.L (PTR1),X
LDX #11
LDA.L FORSTP
STA.L (PTR1),X
RTS
MDE

; NEXT [var[,var...]]: steps the loop of the variable (or the innermost) and
; goes back while the limit is not passed. An overflowing step ends the
; loop.
MDL ST_NEXT
STZ.W VARPTR
JSR GETC
JSR ISLETTER
BCC NXT0
JSR GETVAR
LBL NXT0
LDA.W CSP
STA.W PTR1
LBL NXT1
LDA.W PTR1
CMP.W #CSTACK
BNE NXT1B
JMP NXTERR
LBL NXT1B
SEC
SBC.W #FRAMELEN
STA.W PTR1
LDY #0
LDA (PTR1),Y
CMP #2
BEQ NXT1A
JMP NXTERR
LBL NXT1A
LDA.W VARPTR
BEQ NXT2
LDX #5
CMP.W (PTR1),X
BNE NXT1
LBL NXT2
; the frame found: drop those above it
LDA.W PTR1
CLC
ADC.W #FRAMELEN
STA.W CSP
LDX #5
LDA.W (PTR1),X
STA.W FORVAR
LDX #11
LDA.L (PTR1),X
STA.L FORSTP
LDA.L (FORVAR)
CLC
ADC.L FORSTP
BVS NXTDONE
STA.L (FORVAR)
LDX #7
LDA.L (PTR1),X
STA.L TMP1
LDA.L (FORVAR)
JSR SCMP
BEQ NXTLOOP
LDA FORSTP+3
BMI NXT3
BCS NXTDONE         ; step >= 0: ends when var > limit
BRA NXTLOOP
LBL NXT3
BCC NXTDONE         ; step < 0: ends when var < limit
LBL NXTLOOP
LDX #1
LDA.W (PTR1),X
STA.W TXTPTR
LDX #3
LDA.W (PTR1),X
STA.W CURLIN
RTS
LBL NXTDONE
LDA.W PTR1
STA.W CSP
JSR GETC
CMP #$2C
BNE NXT4
JSR INCTXT
JSR GETVAR
JMP NXT0
LBL NXT4
RTS
LBL NXTERR
LDX #ER_NEXT
JMP ERROR
MDE

; LET var = expr (also without LET).
MDL ST_LET
JSR GETVAR
LDA.W VARPTR
PHA.W
LDA VARTYP
PHA
LDA #TK_EQ
JSR EXPECT
JSR FRMEVL
PLA
CMP VALTYP
BEQ LET1
JMP TYPEERR
LBL LET1
PLA.W
STA.W VARPTR
LDA VALTYP
BEQ LET2
LDA.L DESC
JSR STRSAVE
STA.L DESC
LBL LET2
LDA.L DESC
STA.L (VARPTR)
RTS
MDE

; PRINT [items]: numbers, strings, ";" (nothing), "," (next 16-column zone),
; TAB(n), SPC(n); a line end unless the list ends in ";" or ",".
MDL ST_PRINT
LBL PRT1
JSR GETC
BEQ PRTCR
CMP #$3A
BEQ PRTCR
CMP #$3B
BEQ PRTSEMI
CMP #$2C
BEQ PRTCOMMA
CMP #TK_TAB
BEQ PRTTAB
CMP #TK_SPC
BEQ PRTSPC
JSR FRMEVL
LDA VALTYP
BNE PRT2
LDA.L DESC
JSR PRNUM
BRA PRT1
LBL PRT2
LDA.L DESC
JSR PRSTR
BRA PRT1
LBL PRTCR
JMP CROUT
LBL PRTSEMI
JSR INCTXT
LBL PRTSEP
JSR GETC
BEQ PRTEND
CMP #$3A
BEQ PRTEND
BRA PRT1
LBL PRTEND
RTS
LBL PRTCOMMA
JSR INCTXT
LDA CH
AND #$F0
CLC
ADC #16
STA TABCOL
CMP #80
BCC PRTC1
JSR CROUT
BRA PRTSEP
LBL PRTC1
LDA #$20
JSR COUT
LDA CH
CMP TABCOL
BCC PRTC1
BRA PRTSEP
LBL PRTTAB
JSR INCTXT
JSR GETBYTE
CMP #81
BCC PRTT0
LDA #80
LBL PRTT0
CMP #0
BNE PRTT0A
LDA #1
LBL PRTT0A
DEC
STA TABCOL
JSR CHKCLOSE
LBL PRTT1
LDA CH
CMP TABCOL
BCS PRTSEP
LDA #$20
JSR COUT
BRA PRTT1
LBL PRTSPC
JSR INCTXT
JSR GETBYTE
STA TABCOL
JSR CHKCLOSE
LBL PRTS1
LDA TABCOL
BEQ PRTSEP
LDA #$20
JSR COUT
DEC TABCOL
BRA PRTS1
MDE

; LIST [a][-[b]], LIST a,b: the program lines from a to b with their
; keywords. The listing ends at the program's end and at a record that
; does not lie inside the program (RECORDIN: a loaded file need not be a
; program), and a line's text ends with its record; control characters
; show as inverse letters (LSTCHAR).
MDL ST_LIST
STZ.W LINNUM
LDA.W #$FFFF
STA.W LSTEND
JSR GETC
JSR ISDIGIT
BCC LST1
JSR LINGET
LDA.W LINNUM
STA.W LSTEND
JSR GETC
LBL LST1
CMP #$2C
BEQ LST1A
CMP #TK_MINUS
BNE LST2
LBL LST1A
JSR INCTXT
LDA.W #$FFFF
STA.W LSTEND
JSR GETC
JSR ISDIGIT
BCC LST2
LDA.W LINNUM
PHA.W
JSR LINGET
LDA.W LINNUM
STA.W LSTEND
PLA.W
STA.W LINNUM
LBL LST2
LDA.W #PRGSTART
STA.W PTR1
LBL LST3
; the record must hold a number and end inside the program
JSR RECORDIN
BCS LSTDONE
LDX #1
LDA.W (PTR1),X
CMP.W LINNUM
BCC LSTSKIP         ; before the first line asked for
CMP.W LSTEND
BEQ LST5
BCS LSTDONE
LBL LST5
STZ.L NUMACC
STA.W NUMACC
LDA.L NUMACC
JSR PRNUM
LDA #$20
JSR LSTOUT
LDA.W PTR1
CLC
ADC.W #3
STA.W PTR2
LBL LST6
LDA.W PTR2
CMP.W NEXTREC
BCS LST7
LDY #0
LDA (PTR2),Y
BEQ LST7
BMI LST8
JSR LSTCHAR
BRA LST9
LBL LST8
JSR LSTTOKEN
LBL LST9
INC.W PTR2
BRA LST6
LBL LST7
JSR CROUT
LBL LSTSKIP
LDA.W NEXTREC
STA.W PTR1
BRA LST3
LBL LSTDONE
RTS
MDE

; LSTCHAR: prints the character A ($01-$7F) of a line's text. A control
; character (below $20) is shown as its letter in inverse ($01 as "A"), so
; that a listing never moves the cursor, clears the screen or switches the
; glyph set: what follows it, the prompt too, looks as before. INVFLG is
; as it was afterwards. Remembers what it printed in LASTCH. Keeps Y;
; clobbers A, X.
MDL LSTCHAR
CMP #$20
BCC LCH1
JMP LSTOUT
LBL LCH1
ORA #$40
TAX
LDA INVFLG
PHA
LDA #$3F            ; inverse
STA INVFLG
TXA
JSR LSTOUT
PLA
STA INVFLG
RTS
MDE

; LSTOUT: prints A and remembers it in LASTCH. Keeps X, Y.
MDL LSTOUT
STA LASTCH
JMP COUT
MDE

; LSTTOKEN: prints the keyword of token A; commands, separators and the
; word operators get a blank before (unless one was just printed) and after.
; Clobbers A, X, Y, PTR3.
MDL LSTTOKEN
PHA
SEC
SBC #$80
TAX
LDA.W #KWTAB
STA.W PTR3
LBL LTK1
CPX #0
BEQ LTK2
LDY #0
LDA (PTR3),Y
SEC
ADC PTR3
STA PTR3
BCC LTK1A
INC PTR3+1
LBL LTK1A
DEX
BRA LTK1
LBL LTK2
PLA
JSR TOKSPACED
BCC LTK3
LDA LASTCH
CMP #$20
BEQ LTK3
CMP #$3A            ; none after a colon either
BEQ LTK3
LDA #$20
JSR LSTOUT
LBL LTK3
LDY #0
LDA (PTR3),Y
TAX
LBL LTK4
CPX #0
BEQ LTK5
INY
LDA (PTR3),Y
JSR LSTOUT
DEX
BRA LTK4
LBL LTK5
LDY #0
LDA (PTR2),Y
JSR TOKSPACED
BCC LTK6
LDA #$20
JSR LSTOUT
LBL LTK6
RTS
MDE

; TOKSPACED: C set when token A is listed between blanks (commands,
; separators, MOD, AND, OR). Keeps A, X, Y.
MDL TOKSPACED
CMP #TK_PLUS
BCC TSP1
CMP #TK_MOD
BCC TSP2
CMP #TK_OR+1
BCS TSP2
LBL TSP1
SEC
RTS
LBL TSP2
CLC
RTS
MDE
; Zeros up to the entries at $E000: should the code above outgrow its room,
; the count turns negative and the build fails.
LBL ENDA
DSB 0,$E000-ENDA

; ---- entries from the monitor: cold and warm start ----
ORG $E000
JMP BASCOLD
JMP BASWARM

; ============================================================================
; Expressions. A value travels in C:B:A, its type in VALTYP (0 number, $FF
; string descriptor). Numbers wait on the processor stack (PHA.L), strings
; on TEMPST.

; FRMEVL: evaluates the expression at TXTPTR; C:B:A and DESC := its value,
; VALTYP its type. Clobbers A, B, C, X, Y, Z, TMP1, TMP2.
MDL FRMEVL
JSR OREXP
STA.L DESC
RTS
MDE

; Where a function or a statement evaluates its arguments, the routines
; below call OREXP themselves rather than through one another: each return
; address on the way is stack that every level of a nested call needs, and
; 32 levels of parentheses and function calls in any mix must fit.

; FRMNUM: FRMEVL for a number ("Type mismatch Error" for a string); C:B:A
; and DESC := its value.
MDL FRMNUM
JSR OREXP
STA.L DESC
JMP CHKNUM
MDE

; FRMSTR: FRMEVL for a string; C:B:A and DESC := its descriptor.
MDL FRMSTR
JSR OREXP
STA.L DESC
JMP CHKSTR
MDE

; GETBYTE: a number 0-255 into A ("Illegal quantity Error" otherwise).
MDL GETBYTE
JSR OREXP
JSR CHKNUM
JMP CHKBYTE
MDE

; CHKBYTE: "Illegal quantity Error" unless C:B:A is 0-255. Keeps A, B, C.
MDL CHKBYTE
CMP.L #256
BCC CKB1
JMP QTYERR
LBL CKB1
RTS
MDE

; GETWORD: a number 0-65535 into B:A ("Illegal quantity Error" otherwise).
MDL GETWORD
JSR OREXP
JSR CHKNUM
CMP.L #$10000
BCC GTW1
JMP QTYERR
LBL GTW1
RTS
MDE

; CHKNUM: "Type mismatch Error" unless VALTYP is a number. Keeps A, B, C.
MDL CHKNUM
PHA
LDA VALTYP
BNE CKN1
PLA
RTS
LBL CKN1
JMP TYPEERR
MDE

; CHKSTR: "Type mismatch Error" unless VALTYP is a string. Keeps A, B, C.
MDL CHKSTR
PHA
LDA VALTYP
BEQ CKS1
PLA
RTS
LBL CKS1
JMP TYPEERR
MDE

; TOBOOL: C:B:A := 1 when it is not 0. 
MDL TOBOOL
ORA.L #0
BEQ TBL1
LDA.L #1
LBL TBL1
RTS
MDE

; OREXP: and-expressions joined by OR (1 when either is not 0). Every
; nested expression passes here: "Formula too complex Error" when the
; processor stack has less than STKMIN bytes left.
MDL OREXP
TSC
CMP.W #STKLOW+STKMIN
BCS ORX0
LDX #ER_COMPLEX
JMP ERROR
LBL ORX0
JSR ANDEXP
LBL ORX1
PHA
JSR GETC
CMP #TK_OR
BEQ ORX2
PLA
RTS
LBL ORX2
PLA
JSR CHKNUM
JSR INCTXT
JSR TOBOOL
PHA.L
JSR ANDEXP
JSR CHKNUM
JSR TOBOOL
STA.L TMP1
PLA.L
ORA.L TMP1
BRA ORX1
MDE

; ANDEXP: relations joined by AND (1 when both are not 0).
MDL ANDEXP
JSR RELEXP
LBL ANX1
PHA
JSR GETC
CMP #TK_AND
BEQ ANX2
PLA
RTS
LBL ANX2
PLA
JSR CHKNUM
JSR INCTXT
JSR TOBOOL
PHA.L
JSR RELEXP
JSR CHKNUM
JSR TOBOOL
STA.L TMP1
PLA.L
AND.L TMP1
BRA ANX1
MDE

; RELEXP: a sum, or two sums of one type compared by <, =, >, <=, >=, <>;
; the result is 1 or 0.
MDL RELEXP
JSR ADDEXP
PHA
STZ RELOP
LBL RLX1
JSR GETC
CMP #TK_GT
BCC RLX2
CMP #TK_LT+1
BCS RLX2
SEC
SBC #TK_GT          ; 0 >, 1 =, 2 <
TAX
LDA RELBITS,X
ORA RELOP
STA RELOP
JSR INCTXT
BRA RLX1
LBL RLX2
PLA
LDX RELOP
BNE RLX3
RTS
LBL RLX3
LDX VALTYP          ; a string waits on TEMPST, a number on the stack
BEQ RLX3A
JSR TPUSH
BRA RLX3B
LBL RLX3A
PHA.L
LBL RLX3B
LDA VALTYP
PHA
LDA RELOP
PHA
JSR ADDEXP
STA.L TMP1
PLA
STA RELOP
PLA
CMP VALTYP
BEQ RLX4
JMP TYPEERR
LBL RLX4
LDX VALTYP
BNE RLX5
PLA.L
JSR SCMP
BRA RLX6
LBL RLX5
JSR TPOP
STA.L TMP2
JSR STRCMP
LBL RLX6
; Z: equal; C: left >= right
BEQ RLXEQ
BCS RLXGT
LDX #4
BRA RLX7
LBL RLXEQ
LDX #2
BRA RLX7
LBL RLXGT
LDX #1
LBL RLX7
TXA
AND RELOP
STZ VALTYP
STZ.L TMP1
BEQ RLX8
INC TMP1
LBL RLX8
LDA.L TMP1
RTS
LBL RELBITS
DCB 1,2,4
MDE

; SCMP: compares the numbers C:B:A and TMP1, signed: Z set when equal, C set
; when C:B:A >= TMP1. Clobbers A, B, C.
MDL SCMP
SEC
SBC.L TMP1
BEQ SCM9
BVS SCM2
BMI SCM3
LBL SCM1
LDA #1
SEC
RTS
LBL SCM2
BMI SCM1
LBL SCM3
LDA #1
CLC
RTS
LBL SCM9
SEC
RTS
MDE

; STRCMP: compares the strings of TMP2 (left) and TMP1 (right) byte by
; byte: Z set when equal, C set when left >= right. Clobbers A, Y, COUNT8.
MDL STRCMP
LDA TMP2
CMP TMP1
BCC STC1
LDA TMP1
LBL STC1
STA COUNT8          ; the shorter length
LDY #0
LBL STC2
CPY COUNT8
BEQ STC3
LDA (TMP2+1),Y
CMP (TMP1+1),Y
BNE STC4
INY
BRA STC2
LBL STC3
LDA TMP2
CMP TMP1
LBL STC4
RTS
MDE

; ADDEXP: products joined by + and -; + joins strings (the left one waits
; on TEMPST).
MDL ADDEXP
JSR MULEXP
LBL ADX1
PHA
JSR GETC
CMP #TK_PLUS
BEQ ADX2
CMP #TK_MINUS
BEQ ADX4
PLA
RTS
LBL ADX2
PLA
JSR INCTXT
LDX VALTYP
BNE ADX3
PHA.L
JSR MULEXP
JSR CHKNUM
STA.L TMP1
PLA.L
CLC
ADC.L TMP1
BVC ADX1
JMP OVERR
LBL ADX3
JSR TPUSH
JSR MULEXP
LDX VALTYP
BNE ADX3A
JMP TYPEERR
LBL ADX3A
JSR STRCAT
BRA ADX1
LBL ADX4
PLA
JSR CHKNUM
JSR INCTXT
PHA.L
JSR MULEXP
JSR CHKNUM
STA.L TMP1
PLA.L
SEC
SBC.L TMP1
BVC ADX1
JMP OVERR
MDE

; MULEXP: unary terms joined by *, / and MOD.
MDL MULEXP
JSR UNARY
LBL MUX1
PHA
JSR GETC
CMP #TK_MUL
BCC MUX2
CMP #TK_MOD+1
BCS MUX2
TAX
PLA
JSR CHKNUM
JSR INCTXT
PHA.L
PHX
JSR UNARY
JSR CHKNUM
STA.L TMP1
PLX
PLA.L
CPX #TK_MUL
BEQ MUX3
CPX #TK_DIV
BEQ MUX4
PHA.L               ; MOD -1 is 0, also where / -1 overflows
LDA.L TMP1
CMP.L #$FFFFFFFF
BNE MUX5
PLA.L
LDA.L #0
BRA MUX1
LBL MUX5
PLA.L
JSR IDIV
XAX.L               ; the remainder
BRA MUX1
LBL MUX3
JSR IMUL
BRA MUX1
LBL MUX4
JSR IDIV
BRA MUX1
LBL MUX2
PLA
RTS
MDE

; IMUL: C:B:A := C:B:A * TMP1, signed; "Overflow Error" beyond 32 bits.
; Clobbers X, Y, Z, SIGN, TMP2.
MDL IMUL
STA.L TMP2
EOR.L TMP1
STA.L NUMACC
LDA NUMACC+3
STA SIGN
LDA.L TMP2
JSR ABSACC
STA.L TMP2
LDA.L TMP1
JSR ABSACC
MUL.L TMP2
BCS IMU9
JMP SIGNRES
LBL IMU9
JMP OVERR
MDE

; SIGNRES: the unsigned magnitude in C:B:A with the sign in bit 7 of SIGN;
; "Overflow Error" when it does not fit. Clobbers TMP2.
MDL SIGNRES
ORA.L #0
BMI SGR1
LDX SIGN
BPL SGR2
STA.L TMP2
LDA.L #0
SEC
SBC.L TMP2
LBL SGR2
RTS
LBL SGR1
LDX SIGN
BPL SGR9
CMP.L #$80000000
BNE SGR9
RTS                 ; -2147483648
LBL SGR9
JMP OVERR
MDE

; ABSACC: C:B:A := its magnitude (unsigned; -2147483648 gives $80000000).
MDL ABSACC
ORA.L #0
BPL ABA1
STA.L DIG
LDA.L #0
SEC
SBC.L DIG
LBL ABA1
RTS
MDE

; IDIV: C:B:A := C:B:A / TMP1 truncated towards 0, Z:Y:X := the remainder
; (with the dividend's sign); "Division by zero Error", "Overflow Error".
; Clobbers SIGN, TMP2, NUMACC, DIG.
MDL IDIV
PHA.L
LDA.L TMP1
BNE IDV1
JMP DIVERR
LBL IDV1
PLA.L
STA.L TMP2
EOR.L TMP1
STA.L NUMACC
LDA NUMACC+3
STA SIGN
LDA TMP2+3
STA NEGFLG
LDA.L TMP1
JSR ABSACC
STA.L NUMACC
LDA.L TMP2
JSR ABSACC
DIV.L NUMACC
XAX.L
STA.L NUMACC        ; the remainder
XAX.L
JSR SIGNRES
PHA.L
LDA.L NUMACC
LDX NEGFLG
BPL IDV2
STA.L TMP2
LDA.L #0
SEC
SBC.L TMP2
LBL IDV2
XAX.L
PLA.L
RTS
MDE

; DIVERR: "Division by zero Error". Never returns.
MDL DIVERR
LDX #ER_DIVZERO
JMP ERROR
MDE

; UNARY: -term, +term, NOT term, or a primary.
MDL UNARY
JSR GETC
CMP #TK_MINUS
BEQ UNY1
CMP #TK_PLUS
BEQ UNY2
CMP #TK_NOT
BEQ UNY3
JMP PRIMARY
LBL UNY1
JSR INCTXT
JSR GETC
JSR ISDIGIT
BCC UNY1A
STZ VALTYP          ; a negative number: -2147483648 too
JSR NUMPARSE
STA.L TMP1
LDA.L #0
SEC
SBC.L TMP1
RTS
LBL UNY1A
JSR UNARY
JSR CHKNUM
STA.L TMP1
LDA.L #0
SEC
SBC.L TMP1
BVS UNY9
RTS
LBL UNY9
JMP OVERR
LBL UNY2
JSR INCTXT
JSR UNARY
JMP CHKNUM
LBL UNY3
JSR INCTXT
JSR UNARY
JSR CHKNUM
ORA.L #0
BEQ UNY4
LDA.L #0
RTS
LBL UNY4
LDA.L #1
RTS
MDE

; PRIMARY: a number, a quoted string, (expr), a variable or a function.
MDL PRIMARY
JSR GETC
JSR ISDIGIT
BCC PRM1
STZ VALTYP
JSR NUMPARSE
BMI PRMOVER         ; 2147483648 without its minus sign
RTS
LBL PRMOVER
JMP OVERR
LBL PRM1
CMP #$22
BEQ PRMSTR
CMP #TK_FN
BEQ PRMUNDEF
CMP #$28
BEQ PRMPAR
JSR ISLETTER
BCS PRMVAR
CMP #TK_FUN1
BCS PRMFN
JMP SYNERR
LBL PRMUNDEF
JMP FN_UNDEF
LBL PRMPAR
JSR INCTXT
JSR OREXP
PHA.L
JSR CHKCLOSE
PLA.L
RTS
LBL PRMVAR
JSR GETVAR
LDA VARTYP
STA VALTYP
LDA.L (VARPTR)
RTS
LBL PRMSTR
JSR INCTXT
LDA.W TXTPTR
STA.W DESC+1
STZ DESC+3
STZ DESC
LBL PRS3
JSR GETC
BEQ PRS5
CMP #$22
BEQ PRS4
INC DESC
JSR INCTXT
BRA PRS3
LBL PRS4
JSR INCTXT
LBL PRS5
LDA #$FF
STA VALTYP
LDA.L DESC
RTS
LBL PRMFN
JSR INCTXT
CMP #TK_FUN2
BCS PRF2
SEC
SBC #TK_FUN1
ASL
TAX
LDA FUNTAB1,X
STA JMPV
LDA FUNTAB1+1,X
STA JMPV+1
JMP JMPIND
LBL PRF2
SEC
SBC #TK_FUN2
ASL
TAX
LDA FUNTAB2,X
STA JMPV
LDA FUNTAB2+1,X
STA JMPV+1
JMP JMPIND
MDE

; NUMDIGITS: the digits at TXTPTR as a magnitude into C:B:A, at most
; 2147483648 ($80000000, a number only with a minus sign before it); TXTPTR
; after them. C set when the magnitude is larger (TXTPTR then stands among
; the digits); else C clear and N its bit 31. Clobbers X, Y, Z, NUMACC,
; DIG.
MDL NUMDIGITS
STZ.L NUMACC
LBL NMD1
JSR GETC
JSR ISDIGIT
BCC NMD2
AND #$0F
STZ.L DIG
STA DIG
LDA.L NUMACC
MUL.L #10
BCS NMD9
CLC
ADC.L DIG
BCS NMD9
CMP.L #$80000001
BCS NMD9
STA.L NUMACC
JSR INCTXT
BRA NMD1
LBL NMD2
LDA.L NUMACC
CLC
RTS
LBL NMD9
SEC
RTS
MDE

; NUMPARSE: NUMDIGITS for the program's text: "Overflow Error" when the
; magnitude is larger; N is its bit 31.
MDL NUMPARSE
JSR NUMDIGITS
BCS NMP9
RTS
LBL NMP9
JMP OVERR
MDE

; VALPARSE: blanks, an optional sign and digits at TXTPTR (plain text, as
; typed or in DATA) into C:B:A. C set: a number. C clear: none, with V
; clear when no digit was found and V set when the digits are beyond
; -2147483648 .. 2147483647 (the caller says whether that is an error).
MDL VALPARSE
JSR SKIPBLANKS
STZ NEGFLG
CMP #$2D
BNE VLP1
INC NEGFLG
JSR INCTXT
BRA VLP2
LBL VLP1
CMP #$2B
BNE VLP2
JSR INCTXT
LBL VLP2
JSR GETC
JSR ISDIGIT
BCC VLP9
LDA NEGFLG
PHA
JSR NUMDIGITS
PLX
BCS VLP8
CPX #0
BEQ VLP3
STA.L TMP1
LDA.L #0
SEC
SBC.L TMP1
SEC
RTS
LBL VLP3
ORA.L #0
BMI VLP8            ; 2147483648 without its minus sign
SEC
RTS
LBL VLP8
SEP #$40            ; V: out of range
CLC
RTS
LBL VLP9
CLV
CLC
RTS
MDE

; SKIPBLANKS: TXTPTR past blanks; A := the byte there, Z set when it is 0.
; Clobbers Y.
MDL SKIPBLANKS
LBL SKB1
JSR GETC
CMP #$20
BNE SKB2
JSR INCTXT
BRA SKB1
LBL SKB2
CMP #0
RTS
MDE

; ============================================================================
; Variables.

; GETVAR: the variable named at TXTPTR: VARPTR := its cell, VARTYP := 0 or
; $FF; with "(" an element of the array (dimensioned to 10 when used first),
; unless DIMFLG is set. Clobbers A, B, C, X, Y, Z, TMP1, TMP2.
MDL GETVAR
JSR GETC
JSR ISLETTER
BCS GTV1
JMP SYNERR
LBL GTV1
SEC
SBC #$41
STA VIDX
STZ VIDX+1
LDA.W VIDX
MUL.W #37
STA.W VIDX
JSR INCTXT
JSR GETC
JSR ISLETTER
BCC GTV2
SEC
SBC #$40            ; 1-26
BRA GTV3
LBL GTV2
JSR ISDIGIT
BCC GTV5
SEC
SBC #$15            ; "0" gives 27
LBL GTV3
CLC
ADC VIDX
STA VIDX
BCC GTV4
INC VIDX+1
LBL GTV4
JSR INCTXT
; further letters and digits do not count
LBL GTV4A
JSR GETC
JSR ISLETTER
BCS GTV4
JSR ISDIGIT
BCS GTV4
LBL GTV5
STZ VARTYP
JSR GETC
CMP #$24            ; "$"
BNE GTV6
DEC VARTYP
JSR INCTXT
LBL GTV6
ASL.W VIDX
ASL.W VIDX          ; 4 bytes per name
LDA DIMFLG
BNE GTV7
JSR GETC
CMP #$28
BEQ GTVARR
LBL GTV7
LDA.W #NUMVARS
LDX VARTYP
BEQ GTV8
LDA.W #STRVARS
LBL GTV8
CLC
ADC.W VIDX
STA.W VARPTR
RTS
LBL GTVARR
JSR INCTXT
LDA.W VIDX
PHA.W
LDA VARTYP
PHA
JSR FRMNUM
STA.L TMP2
JSR CHKCLOSE
PLA
STA VARTYP
PLA.W
STA.W VIDX
JSR ARRAYADR
LDA.W PTR1
BNE GTV9
; first use without DIM: eleven elements
LDA.L #10
JSR MAKEARRAY
LBL GTV9
; subscript within 0 .. count-1
LDA.L TMP2
BMI GTVBAD
LDX #0
CMP.L (PTR1),X
BCS GTVBAD
ASL.W
ASL.W
CLC
ADC.W #4
CLC
ADC.W PTR1
STA.W VARPTR
RTS
LBL GTVBAD
LDX #ER_SUBSCRIPT
JMP ERROR
MDE

; ARRAYADR: PTR2 := the ARRTAB cell of the name VIDX and type VARTYP, PTR1
; := its contents (0: no array yet). Clobbers A, B.
MDL ARRAYADR
LDA.W #ARRTAB
LDX VARTYP
BEQ ARA1
LDA.W #ARRTAB+2
LBL ARA1
CLC
ADC.W VIDX
STA.W PTR2
LDX #0
LDA.W (PTR2),X
STA.W PTR1
RTS
MDE

; MAKEARRAY: an array of C:B:A + 1 elements for the name in PTR2 (the
; ARRTAB cell): count, then 4 zero bytes per element, above ARYEND; PTR1 :=
; its address. "Illegal quantity Error" below 0; when it does not fit
; below the strings GARBAGE collects, and "Out of memory Error" when it
; still does not. Keeps TMP2.
MDL MAKEARRAY
ORA.L #0
BPL MKA1
JMP QTYERR
LBL MKA1
CMP.L #$3000
BCC MKA2
JMP MEMERR
LBL MKA2
INC.W
STA.L TMP1          ; elements
JSR MKA7
BCC MKA3
JSR GARBAGE
JSR MKA7
BCC MKA3
JMP MEMERR
; B:A := the new ARYEND, C clear when it stays below the strings
LBL MKA7
LDA.W TMP1
ASL.W
ASL.W
CLC
ADC.W #4
CLC
ADC.W ARYEND
BCS MKA8
CMP.W FRETOP
RTS
LBL MKA8
SEC
RTS
LBL MKA3
PHA.W
LDA.W ARYEND
STA.W PTR1
LDX #0
STA.W (PTR2),X
LDA.L TMP1
STA.L (PTR1),X
PLA.W
STA.W ARYEND
LDA.W PTR1
CLC
ADC.W #4
STA.W PTR3
LBL MKA4
LDA.W PTR3
CMP.W ARYEND
BCS MKA5
STZ.L (PTR3)
CLC
ADC.W #4
STA.W PTR3
BRA MKA4
LBL MKA5
RTS
MDE

; DIM name(size)[, name(size)...]: arrays of size + 1 elements.
MDL ST_DIM
LBL DIM1
INC DIMFLG
JSR GETVAR
STZ DIMFLG
JSR CHKOPEN
LDA.W VIDX
PHA.W
LDA VARTYP
PHA
JSR FRMNUM
STA.L TMP2
JSR CHKCLOSE
PLA
STA VARTYP
PLA.W
STA.W VIDX
JSR ARRAYADR
LDA.W PTR1
BEQ DIM2
LDX #ER_REDIM
JMP ERROR
LBL DIM2
LDA.L TMP2
JSR MAKEARRAY
JSR GETC
CMP #$2C
BNE DIM3
JSR INCTXT
BRA DIM1
LBL DIM3
RTS
MDE

; ============================================================================
; Strings.

; TPUSH: the string descriptor in C:B:A onto TEMPST, where a collection
; finds it and moves it with its text; "Formula too complex Error" when
; TEMPST is full. Keeps A, B, C; clobbers X.
MDL TPUSH
LDX TSP
CPX #TEMPLEN
BCC TPU1
LDX #ER_COMPLEX
JMP ERROR
LBL TPU1
STA.L TEMPST,X
INX
INX
INX
INX
STX TSP
RTS
MDE

; TPOP: C:B:A := the descriptor on top of TEMPST, which is dropped.
; Clobbers X.
MDL TPOP
LDX TSP
DEX
DEX
DEX
DEX
STX TSP
LDA.L TEMPST,X
RTS
MDE

; GETSPACE: a block for A bytes (1-255) of text in the string space, its
; trailer saying: this length, no owner; PTR3 := the text, LASTSTR and
; LASTLEN := the block. When it does not fit, GARBAGE collects and the
; block is tried once more; then "Out of memory Error". Keeps X; clobbers
; A, B, C, Y, TRLPTR.
MDL GETSPACE
STA GSLEN
JSR GSP5
BCC GSP1
PHX
JSR GARBAGE
PLX
JSR GSP5
BCC GSP1
JMP MEMERR
LBL GSP1
LDA GSLEN
JSR TRAILERAT
LDY #0
LDA GSLEN
STA (TRLPTR),Y
LDA #0
INY
STA (TRLPTR),Y
INY
STA (TRLPTR),Y
LDA.W PTR3
STA.W LASTSTR
LDA GSLEN
STA LASTLEN
RTS
; the block below FRETOP when it stays above the arrays: C clear, FRETOP and
; PTR3 := its start; C set when it does not fit
LBL GSP5
LDA.W #0
LDA GSLEN
CLC
ADC.W #TRAILER
STA.W GSNEED
LDA.W FRETOP
SEC
SBC.W GSNEED
BCC GSP9
CMP.W ARYEND
BCC GSP9
STA.W FRETOP
STA.W PTR3
CLC
RTS
LBL GSP9
SEC
RTS
MDE

; TRAILERAT: TRLPTR := PTR3 + A, the trailer of the block whose A bytes of
; text start at PTR3. The sum is taken in 16 bits: an 8-bit index past the
; text of 254 or 255 bytes would wrap onto its first bytes. Keeps X, Y;
; clobbers A, B.
MDL TRAILERAT
STA TRLPTR
STZ TRLPTR+1
LDA.W TRLPTR
CLC
ADC.W PTR3
STA.W TRLPTR
RTS
MDE

; STRSAVE: the descriptor in C:B:A as the value of the variable at VARPTR.
; A string of the program text is kept where it is; the block the
; expression made last (LASTSTR, whole) is taken over; any other string is
; copied into a new block. The taken or new block's trailer names VARPTR.
; C:B:A := the kept descriptor. Clobbers X, Y, PTR2, PTR3, TMP1, TRLPTR.
MDL STRSAVE
STA.L TMP1
LDA TMP1
BEQ SSV9
LDA.W TMP1+1
CMP.W #PRGSTART
BCC SSV2            ; the line buffers
CMP.W FRETOP
BCC SSV9            ; the program text
CMP.W LASTSTR
BNE SSV2
LDA TMP1
CMP LASTLEN
BNE SSV2
LDA.W TMP1+1
STA.W PTR3
BRA SSV4
LBL SSV2
LDA.L TMP1
JSR TPUSH           ; the source moves should GETSPACE collect
LDA TMP1
JSR GETSPACE
JSR TPOP
STA.L TMP1
LDA.W TMP1+1
STA.W PTR2
LDY #0
LBL SSV3
LDA (PTR2),Y
STA (PTR3),Y
INY
CPY TMP1
BNE SSV3
LDA.W PTR3
STA.W TMP1+1
LBL SSV4
LDA TMP1            ; the trailer's owner
JSR TRAILERAT
LDY #1
LDA VARPTR
STA (TRLPTR),Y
INY
LDA VARPTR+1
STA (TRLPTR),Y
STZ.W LASTSTR
LBL SSV9
LDA.L TMP1
RTS
MDE

; STRCAT: C:B:A := the string on top of TEMPST (left, popped) followed by
; the one in C:B:A (right), new in the string space; "String too long
; Error" above 255. VALTYP := string. Clobbers X, Y, PTR2, PTR3, DESC,
; COUNT8.
MDL STRCAT
JSR TPUSH           ; both wait on TEMPST while the space is found
LDA TEMPST-8,X      ; X = TSP
CLC
ADC TEMPST-4,X
BCC STA1
JMP LONGERR
LBL STA1
STA DESC
STZ DESC+3
STZ.W DESC+1
BEQ STA4
JSR GETSPACE
LDA.W PTR3
STA.W DESC+1
LDX TSP
LDA.W TEMPST-7,X    ; the left text
STA.W PTR2
LDA TEMPST-8,X
JSR STA5
LDA.W TEMPST-3,X    ; the right text
STA.W PTR2
LDA TEMPST-4,X
JSR STA5
LBL STA4
LDA TSP
SEC
SBC #8
STA TSP
LDA #$FF
STA VALTYP
LDA.L DESC
RTS
; A bytes from PTR2 to PTR3; PTR3 after them. Keeps X.
LBL STA5
STA COUNT8
LDY #0
LBL STA6
CPY COUNT8
BEQ STA7
LDA (PTR2),Y
STA (PTR3),Y
INY
BRA STA6
LBL STA7
TYA
CLC
ADC PTR3
STA PTR3
BCC STA8
INC PTR3+1
LBL STA8
RTS
MDE

; NEWSTR: a string of A bytes (0-255) in the string space: DESC := its
; descriptor, PTR3 := its text, VALTYP := string. Clobbers A, B.
MDL NEWSTR
STA DESC
STZ DESC+3
STZ.W DESC+1
LDX #$FF
STX VALTYP
CMP #0
BEQ NWS1
JSR GETSPACE
LDA.W PTR3
STA.W DESC+1
LBL NWS1
RTS
MDE

; NUMRESULT: a function's number result: VALTYP := 0, C:B:A unchanged.
MDL NUMRESULT
STZ VALTYP
RTS
MDE

; ============================================================================
; Functions. Entered with TXTPTR after the token; C:B:A and VALTYP := the
; result.

; ARGNUM: "(" number ")" into C:B:A.
MDL ARGNUM
JSR CHKOPEN
JSR OREXP
JSR CHKNUM
PHA.L
JSR CHKCLOSE
PLA.L
RTS
MDE

; ARGSTR: "(" string into DESC and TMP2 (the ")" or "," is left).
MDL ARGSTR
JSR CHKOPEN
JSR OREXP
JSR CHKSTR
STA.L DESC
STA.L TMP2
RTS
MDE

; SGN(n): -1, 0 or 1.
MDL FN_SGN
JSR ARGNUM
ORA.L #0
BEQ SGN2
BMI SGN1
LDA.L #1
BRA SGN2
LBL SGN1
LDA.L #$FFFFFFFF
LBL SGN2
JMP NUMRESULT
MDE

; SQR, LOG, EXP, COS, SIN, TAN, ATN and FN: words of functions this
; interpreter does not have: "Undefined function Error".
MDL FN_UNDEF
LDX #ER_UNDEF
JMP ERROR
MDE

; INT(n): n (numbers are whole).
MDL FN_INT
JSR ARGNUM
JMP NUMRESULT
MDE

; ABS(n): the magnitude; "Overflow Error" for -2147483648.
MDL FN_ABS
JSR ARGNUM
JSR ABSACC
ORA.L #0
BPL ABS1
JMP OVERR
LBL ABS1
JMP NUMRESULT
MDE

; FRE(x): the free bytes after a collection: those between the arrays and
; the strings, counted as the banner counts them (FREEGAP less; 0 when
; fewer).
MDL FN_FRE
JSR ARGNUM
JSR GARBAGE
LDA.L #0
LDA.W FRETOP
SEC
SBC.W ARYEND
SEC
SBC.W #FREEGAP
BCS FRE1
LDA.L #0
LBL FRE1
JMP NUMRESULT
MDE

; POS(x): the cursor column, from 0.
MDL FN_POS
JSR ARGNUM
LDA.L #0
LDA CH
JMP NUMRESULT
MDE

; RND(n): a random whole number 0 to n-1; "Illegal quantity Error" for n <
; 1.
MDL FN_RND
JSR ARGNUM
STA.L TMP1
ORA.L #0
BEQ RND9
BMI RND9
COP #$56            ; Random: A, B and C random
AND.L #$7FFFFFFF
DIV.L TMP1
XAX.L
JMP NUMRESULT
LBL RND9
JMP QTYERR
MDE

; PEEK(a): the byte at a (0-65535).
MDL FN_PEEK
JSR CHKOPEN
JSR GETWORD
STA.W PTR1
JSR CHKCLOSE
LDA.L #0
LDY #0
LDA (PTR1),Y
JMP NUMRESULT
MDE

; SCRN(x,y): the colour of a lo-res block (255 outside).
MDL FN_SCRN
JSR GETBYTE
PHA
JSR CHKCOMMA
JSR GETBYTE
PHA
JSR CHKCLOSE
PLA
PLY
COP #$15            ; SCRN: Y = x, A = y
AND.L #$FF
JMP NUMRESULT
MDE

; LEN(s): its length.
MDL FN_LEN
JSR ARGSTR
JSR CHKCLOSE
LDA.L #0
LDA TMP2
JMP NUMRESULT
MDE

; ASC(s): the code of its first character; "Illegal quantity Error" for "".
MDL FN_ASC
JSR ARGSTR
JSR CHKCLOSE
LDA TMP2
BNE ASC1
JMP QTYERR
LBL ASC1
LDA.L #0
LDY #0
LDA (TMP2+1),Y
JMP NUMRESULT
MDE

; CHR$(n): the one-character string of code n (0-255).
MDL FN_CHR
JSR CHKOPEN
JSR GETBYTE
PHA
JSR CHKCLOSE
LDA #1
JSR NEWSTR
PLA
LDY #0
STA (PTR3),Y
LDA.L DESC
RTS
MDE

; STR$(n): the decimal text of n.
MDL FN_STR
JSR ARGNUM
JSR NUMTOSTR
LDA #12
SEC
SBC DIGPOS
JSR NEWSTR
LDX DIGPOS
LDY #0
LBL STR1
CPX #12
BEQ STR2
LDA DIGBUF,X
STA (PTR3),Y
INX
INY
BRA STR1
LBL STR2
LDA.L DESC
RTS
MDE

; VAL(s): the number at the start of s (blanks, sign, digits); 0 when there
; is none. The byte after the text is 0 while VALPARSE reads it there
; (ERROR puts it back should the number overflow).
MDL FN_VAL
JSR ARGSTR
JSR CHKCLOSE
LDA.L #0
LDX TMP2
BEQ VAL3
LDA.W #0
LDA TMP2
CLC
ADC.W TMP2+1
STA.W VALEND
LDY #0
LDA (VALEND),Y
STA VALBYTE
LDA #0
STA (VALEND),Y
LDA.W TXTPTR
PHA.W
LDA.W TMP2+1
STA.W TXTPTR
JSR VALPARSE
BCS VAL2
BVC VAL1
JMP OVERR           ; ERROR puts the byte after the text back
LBL VAL1
LDA.L #0
LBL VAL2
STA.L TMP1
PLA.W
STA.W TXTPTR
LDA VALBYTE
LDY #0
STA (VALEND),Y
STZ.W VALEND
LDA.L TMP1
LBL VAL3
JMP NUMRESULT
MDE

; LEFT$(s,n): the first n characters (n 0-255).
MDL FN_LEFT
JSR STRBYTEARGS
CMP TMP2
BCS LFT1
STA TMP2
LBL LFT1
JMP STRRESULT
MDE

; STRBYTEARGS: "(" string "," byte ")": TMP2 := the descriptor, A := the
; byte. The string waits on TEMPST while the number is evaluated.
MDL STRBYTEARGS
JSR CHKOPEN
JSR OREXP
JSR CHKSTR
JSR TPUSH
JSR CHKCOMMA
JSR OREXP
JSR CHKNUM
JSR CHKBYTE
PHA
JSR CHKCLOSE
PLA
STA COUNT8
JSR TPOP
STA.L TMP2
LDA COUNT8
RTS
MDE

; STRRESULT: the descriptor in TMP2 as a string result.
MDL STRRESULT
LDA #$FF
STA VALTYP
LDA.L TMP2
RTS
MDE

; RIGHT$(s,n): the last n characters (n 0-255).
MDL FN_RIGHT
JSR STRBYTEARGS
CMP TMP2
BCS RGT1
LDA TMP2
SEC
SBC COUNT8          ; characters skipped
CLC
ADC TMP2+1
STA TMP2+1
BCC RGT0
INC TMP2+2
LBL RGT0
LDA COUNT8
STA TMP2
LBL RGT1
JMP STRRESULT
MDE

; MID$(s,i[,n]): n characters (or the rest) from the i-th (i 1-255).
MDL FN_MID
JSR ARGSTR
JSR TPUSH           ; the string waits while the numbers are evaluated
JSR CHKCOMMA
JSR GETBYTE
CMP #0
BNE MID1
JMP QTYERR
LBL MID1
PHA
LDA #255
PHA
JSR GETC
CMP #$2C
BNE MID2
JSR INCTXT
JSR GETBYTE
PLX
PHA
LBL MID2
JSR CHKCLOSE
PLA
STA TABCOL          ; wanted length
PLA
DEC
STA COUNT8          ; characters skipped
JSR TPOP
STA.L TMP2
LDA TMP2
SEC
SBC COUNT8
BCS MID3
LDA #0              ; starts behind the end
STZ COUNT8
LBL MID3
STA TMP2            ; characters left
LDA COUNT8
CLC
ADC TMP2+1
STA TMP2+1
BCC MID4
INC TMP2+2
LBL MID4
LDA TABCOL
CMP TMP2
BCS MID5
STA TMP2
LBL MID5
JMP STRRESULT
MDE

; TIME$, DATE$: the current time (8 characters) and date (10).
MDL FN_TIME
LDA #8
JSR NEWSTR
LDA.W PTR3
STA.W RESPTR
COP #$50            ; TIME$
LDA.L DESC
RTS
MDE
MDL FN_DATE
LDA #10
JSR NEWSTR
LDA.W PTR3
STA.W RESPTR
COP #$51            ; DATE$
LDA.L DESC
RTS
MDE

; HEXBYTE$(n): the two hex digits of n (0-255).
MDL FN_HEXBYTE
JSR CHKOPEN
JSR GETBYTE
PHA
JSR CHKCLOSE
LDA #2
JSR NEWSTR
LDA.W PTR3
STA.W RESPTR
PLA
COP #$54            ; HEXBYTE$
LDA.L DESC
RTS
MDE

; PREFIX$: the current folder (its length taken mod 256, as the service
; writes it).
MDL FN_PREFIX
COP #$52            ; PrefixLen: A = length mod 256
JSR NEWSTR
LDA.W PTR3
STA.W RESPTR
COP #$53            ; PREFIX$
LDA.L DESC
RTS
MDE

; GARBAGE: compacts the string space towards HIMEM in one walk over its
; blocks from the top down. A block stays when the variable its trailer
; names still holds it (the same length and text) or when a descriptor on
; TEMPST points into its text; it moves up over the gaps below the blocks
; kept so far, and its owner's and those descriptors' addresses move with
; it. FRETOP := the lowest kept byte; LASTSTR := 0 (the block made last
; may have moved). Clobbers A, B, C, X, Y and the GC cells.
MDL GARBAGE
LDA.W #HIMEM
STA.W GCSRC
STA.W GCTOP
STZ.W LASTSTR
LBL GAR1
LDA.W GCSRC
CMP.W FRETOP
BEQ GAR0
BCS GAR2
LBL GAR0
JMP GARDONE
LBL GAR2
; the block that ends at GCSRC: trailer, length, owner, text
SEC
SBC.W #TRAILER
STA.W GCTRL
LDA.W #0
LDY #0
LDA (GCTRL),Y
STA.W GCLEN
LDX #1
LDA.W (GCTRL),X
STA.W GCOWN
LDA.W GCTRL
SEC
SBC.W GCLEN
STA.W GCTXT
LDA.W GCTOP
SEC
SBC.W GCSRC
STA.W GCDLT
STZ GCLIVE
; held by its owner?
LDA.W GCOWN
BEQ GAR3
LDA (GCOWN),Y
CMP GCLEN
BNE GAR3
LDA.W (GCOWN),X
CMP.W GCTXT
BNE GAR3
INC GCLIVE
; pointed into from TEMPST? (those descriptors move with it)
LBL GAR3
LDX #0
LBL GAR4
CPX TSP
BCS GAR6
LDA TEMPST,X
BEQ GAR5
LDA.W TEMPST+1,X
CMP.W GCTXT
BCC GAR5
CMP.W GCTRL
BCS GAR5
CLC
ADC.W GCDLT
STA.W TEMPST+1,X
LDA GCLIVE
ORA #2
STA GCLIVE
LBL GAR5
INX
INX
INX
INX
BRA GAR4
LBL GAR6
LDA GCLIVE
BEQ GAR9            ; garbage: left behind
LDA.W GCDLT
BEQ GAR8            ; kept where it is
; up by GCDLT: the trailer first (it lands above the text), then the
; text from its end, as the target lies above the source
LDA.W GCTRL
CLC
ADC.W GCDLT
STA.W GCNTR
LDY #2
LBL GAR7
LDA (GCTRL),Y
STA (GCNTR),Y
DEY
BPL GAR7
LDA.W GCTXT
CLC
ADC.W GCDLT
STA.W GCDST
LDY GCLEN
BEQ GAR7B
LBL GAR7A
DEY
LDA (GCTXT),Y
STA (GCDST),Y
CPY #0
BNE GAR7A
LBL GAR7B
LDA GCLIVE
AND #1
BEQ GAR8
LDX #1
LDA.W GCDST
STA.W (GCOWN),X
LBL GAR8
LDA.W GCTOP
SEC
SBC.W GCLEN
SEC
SBC.W #TRAILER
STA.W GCTOP
LBL GAR9
LDA.W GCTXT
STA.W GCSRC
JMP GAR1
LBL GARDONE
LDA.W GCTOP
STA.W FRETOP
RTS
MDE

; ============================================================================
; DATA, READ, INPUT.

; RESTORE: READ starts again at the first DATA.
MDL ST_RESTORE
JMP RESTOREDATA
MDE

; DATANEXT: DATPTR onto the next DATA value; "Out of DATA Error" at the end
; of the program. It steps from record to record as NEWSTT does, up to the
; end mark. Clobbers A, B, Y, QUOTE.
MDL DATANEXT
LDA DATVAL
BNE DTN9
STZ QUOTE
LDY #0
LBL DTN1
LDA (DATPTR),Y
BEQ DTNREC
LDX QUOTE
BNE DTN2
CMP #TK_DATA
BEQ DTNFOUND
LBL DTN2
CMP #$22
BNE DTN3
LDA QUOTE
EOR #1
STA QUOTE
LBL DTN3
INC.W DATPTR
BRA DTN1
LBL DTNREC
STZ QUOTE
INC.W DATPTR        ; the next record
LDA (DATPTR),Y
BNE DTN4
LDX #ER_DATA
JMP ERROR
LBL DTN4
LDA.W DATPTR
CLC
ADC.W #3
STA.W DATPTR
BRA DTN1
LBL DTNFOUND
INC.W DATPTR
INC DATVAL
LBL DTN9
RTS
MDE

; TEXTITEM: a string item at TXTPTR (plain text): a quoted text, or the
; text up to "," ":" or the end without its trailing blanks; C:B:A := its
; descriptor. Clobbers A, B, C, Y.
MDL TEXTITEM
JSR SKIPBLANKS
CMP #$22
BEQ TXI5
LDA.W TXTPTR
STA.W DESC+1
STZ DESC+3
STZ DESC
STZ COUNT8          ; length without trailing blanks
LBL TXI1
JSR GETC
BEQ TXI3
CMP #$2C
BEQ TXI3
CMP #$3A
BEQ TXI3
INC DESC
CMP #$20
BEQ TXI2
LDA DESC
STA COUNT8
LBL TXI2
JSR INCTXT
BRA TXI1
LBL TXI3
LDA COUNT8
STA DESC
LDA.L DESC
RTS
LBL TXI5
JSR INCTXT
LDA.W TXTPTR
STA.W DESC+1
STZ DESC+3
STZ DESC
LBL TXI6
JSR GETC
BEQ TXI8
CMP #$22
BEQ TXI7
INC DESC
JSR INCTXT
BRA TXI6
LBL TXI7
JSR INCTXT
LBL TXI8
JSR SKIPBLANKS
LDA.L DESC
RTS
MDE

; READITEM: reads one value of type VARTYP at TXTPTR (plain text) into the
; cell VARPTR; an empty value is "" or 0. C clear when a number is
; malformed, with V set when its digits are out of range. Clobbers all
; registers.
MDL READITEM
LDA VARTYP
BNE RDI2
JSR SKIPBLANKS
BEQ RDI0
CMP #$2C
BEQ RDI0
CMP #$3A
BNE RDI0A
LBL RDI0
STZ.L (VARPTR)
SEC
RTS
LBL RDI0A
JSR VALPARSE
BCC RDI9
STA.L (VARPTR)
JSR SKIPBLANKS
BEQ RDI1
CMP #$2C
BEQ RDI1
CMP #$3A
BEQ RDI1
CLV
CLC
RTS
LBL RDI1
SEC
LBL RDI9
RTS
LBL RDI2
JSR TEXTITEM
JSR STRSAVE
STA.L (VARPTR)
SEC
RTS
MDE

; READ var[,var...]: the next DATA values.
MDL ST_READ
LBL RD1
JSR GETVAR
JSR DATANEXT
LDA.W TXTPTR
STA.W SAVTXT
LDA.W DATPTR
STA.W TXTPTR
JSR READITEM
BCS RD2
BVC RD1A
JMP OVERR           ; a DATA value out of range
LBL RD1A
LDA.W SAVTXT        ; the error belongs to the DATA line: report it
STA.W TXTPTR
JMP SYNERR
LBL RD2
STZ DATVAL
JSR GETC
CMP #$2C
BNE RD3
JSR INCTXT
INC DATVAL
LBL RD3
LDA.W TXTPTR
STA.W DATPTR
LDA.W SAVTXT
STA.W TXTPTR
JSR GETC
CMP #$2C
BNE RD4
JSR INCTXT
BRA RD1
LBL RD4
RTS
MDE

; INPUT ["prompt";] var[,var...]: a line is typed and its values, separated
; by commas, assigned; "?" (or the prompt) before the line. An empty line
; gives "" or 0; "??" asks for more when the line ran out after a value;
; "?Reenter" and the prompt again for a malformed number or one out of
; range, and for a typed line that lost a key to the reader's limit;
; "?Extra ignored" when the line holds more than the variables take.
MDL ST_INPUT
LDA.W TXTPTR
STA.W INPSTART
LBL INP0
JSR GETC
CMP #$22
BNE INP1
JSR FRMSTR
JSR PRSTR
LDA #$3B
JSR EXPECT
BRA INP3
LBL INP1
LDA #$3F            ; "?"
JSR COUT
LBL INP3
JSR GETLN
STZ INBUF,X
PHP                 ; C: a key was dropped
JSR CROUT
PLP
BCS INPBAD
LDA.W #INBUF
STA.W SAVTXT
STZ INPMORE
LBL INP4
JSR GETVAR
LDA.W TXTPTR        ; swap: the typed line is read
LDX.W SAVTXT
STA.W SAVTXT
STX.W TXTPTR
JSR GETC
BNE INP5
LDA INPMORE         ; an empty line gives its first variable ""/0
BEQ INP5
; the line is used up: ask for more
LDA.W SAVTXT        ; the program's text pointer waits
PHA.W
LDA #$3F
JSR COUT
JSR COUT
JSR GETLN
STZ INBUF,X
PHP                 ; C: a key was dropped
JSR CROUT
PLP
PLA.W
STA.W SAVTXT
BCS INPBAD
LDA.W #INBUF
STA.W TXTPTR
STZ INPMORE
LBL INP5
JSR READITEM
BCC INPBAD
LDA #1
STA INPMORE
JSR GETC
STA INPEXTRA
CMP #$2C
BNE INP6
JSR INCTXT
LBL INP6
LDA.W TXTPTR        ; swap back
LDX.W SAVTXT
STA.W SAVTXT
STX.W TXTPTR
JSR GETC
CMP #$2C
BNE INP7
JSR INCTXT
BRA INP4
LBL INP7
LDX #INPEXTRAMSG-INPMSGS
LDA INPEXTRA
BNE INPMSG
RTS
LBL INPBAD
LDX #0              ; "?Reenter"
JSR INPMSG
LDA.W INPSTART      ; and the statement from its prompt on
STA.W TXTPTR
JMP INP0
; prints the message at INPMSGS + X and a line end
LBL INPMSG
LDA INPMSGS,X
BEQ INPM1
JSR COUT
INX
BRA INPMSG
LBL INPM1
JMP CROUT
LBL INPMSGS
BCH "?Reenter"
DCB 0
LBL INPEXTRAMSG
BCH "?Extra ignored"
DCB 0
MDE

; ============================================================================
; Memory, screen and graphics statements.

; POKE a,v: the byte v at a (0-65535).
MDL ST_POKE
JSR GETWORD
PHA.W
JSR CHKCOMMA
JSR GETBYTE
STA COUNT8
PLA.W
STA.W PTR1
LDA COUNT8
LDY #0
STA (PTR1),Y
RTS
MDE

; CALL a: calls the machine code at a (0-65535); it returns with RTS.
MDL ST_CALL
JSR GETWORD
STA.W JMPV
JSR JMPIND
RTS
MDE

; HOME: clears the text window, cursor top left.
MDL ST_HOME
LDA #12
JMP COUT
MDE

; HTAB n: cursor column n (1-80).
MDL ST_HTAB
JSR GETBYTE
CMP #81
BCS HTB9
DEC
BMI HTB9
STA CH
RTS
LBL HTB9
JMP QTYERR
MDE

; VTAB n: cursor row n (1-25).
MDL ST_VTAB
JSR GETBYTE
CMP #26
BCS VTB9
DEC
BMI VTB9
STA CV
RTS
LBL VTB9
JMP QTYERR
MDE

; INVERSE, NORMAL: the display flag.
MDL ST_INVERSE
LDA #$3F
STA INVFLG
RTS
MDE
MDL ST_NORMAL
LDA #$FF
STA INVFLG
RTS
MDE

; PR# n, IN# n: output and input slot n.
MDL ST_PRNUM
JSR GETBYTE
COP #$20            ; PR#
RTS
MDE
MDL ST_INNUM
JSR GETBYTE
COP #$30            ; IN#
RTS
MDE

; GR: lo-res graphics with four text lines; TEXT: the full text screen in
; its colours, and lo-res blocks black again.
MDL ST_GR
COP #$10            ; GR
RTS
MDE
MDL ST_TEXT
COP #$11            ; TEXT
LDA #$F0
COP #$0C            ; COLOR: black on white
STZ LOCOLOR
RTS
MDE

; COLOR= n: the lo-res colour (0-15, "Illegal quantity Error" beyond, as
; HCOLOR= has it). The BIOS draws a block in the window's foreground, and
; the text is printed in that colour too: so the text colour is left as it
; is, and PLOT, HLIN and VLIN take the lo-res colour only while they draw
; (LOPEN, TXTPEN). COLOR=15 on white leaves the text readable.
MDL ST_COLOR
JSR GETBYTE
CMP #16
BCC COL1
JMP QTYERR
LBL COL1
STA LOCOLOR
RTS
MDE

; LOPEN: the window's colour for lo-res blocks, LOCOLOR on the text's
; background. TXTCOL is written back at once, so every character printed
; (PrintChar applies TXTCOL) keeps the text colour even if this drawing
; never reaches TXTPEN (an NMI to the monitor). Keeps A, X, Y; TXTKEEP := the
; text colour.
MDL LOPEN
PHA
LDA LOCOLOR
AND #$0F            ; a POKEd cell keeps the background
PHA
LDA TXTCOL
STA TXTKEEP
AND #$F0
ORA $01,S
COP #$0C            ; COLOR
PLA
LDA TXTKEEP
STA TXTCOL
PLA
RTS
MDE

; TXTPEN: the window's colour back to the text colour after LOPEN. Keeps X,
; Y; clobbers A.
MDL TXTPEN
LDA TXTKEEP
COP #$0C            ; COLOR
RTS
MDE

; Graphics: a coordinate outside the screen (lo-res columns 0-79 and rows
; 0-47, hi-res the window's pixels) is "Illegal quantity Error", as a
; negative one is, and nothing is drawn.

; LOX, LOY: a lo-res column or row into A ("Illegal quantity Error"
; outside).
MDL LOX
JSR GETBYTE
CMP #LOWIDTH
BCS LOX9
RTS
LBL LOX9
JMP QTYERR
MDE
MDL LOY
JSR GETBYTE
CMP #LOHEIGHT
BCS LOY9
RTS
LBL LOY9
JMP QTYERR
MDE

; PLOT x,y.
MDL ST_PLOT
JSR LOX
PHA
JSR CHKCOMMA
JSR LOY
PLY
JSR LOPEN
COP #$0D            ; PLOT: Y = x, A = y
JMP TXTPEN
MDE

; HLIN x1,x2 AT y.
MDL ST_HLIN
JSR LOX
PHA
JSR CHKCOMMA
JSR LOX
PHA
LDA #TK_AT
JSR EXPECT
JSR LOY
PLX
STX H2
PLY
JSR LOPEN
COP #$0E            ; HLIN: Y = x1, [$2C] = x2, A = y
JMP TXTPEN
MDE

; VLIN y1,y2 AT x.
MDL ST_VLIN
JSR LOY
PHA
JSR CHKCOMMA
JSR LOY
PHA
LDA #TK_AT
JSR EXPECT
JSR LOX
TAY
PLA
STA V2
PLA
JSR LOPEN
COP #$0F            ; VLIN: Y = x, A = y1, [$2D] = y2
JMP TXTPEN
MDE

; HGR: the hi-res page cleared to black (the text lines stay).
MDL ST_HGR
LDA HCOLOR
PHA
STZ HCOLOR
COP #$46            ; HFill: the top 20 rows' pixels
PLA
STA HCOLOR
RTS
MDE

; HCOLOR= n: the hi-res colour (palette index 0-255).
MDL ST_HCOLOR
JSR GETBYTE
STA HCOLOR
RTS
MDE

; HPLOT x,y [TO x,y ...] and HPLOT TO x,y [TO ...]: points and lines; a
; point outside the window's pixels is "Illegal quantity Error" (HPLOT's
; V), the end of a line too: HPLOT tries it first (drawing the pixel the
; line ends in anyway) and the line then starts at the last point again.
MDL ST_HPLOT
JSR GETC
CMP #TK_TO
BEQ HPL2
JSR HPOINT
COP #$49            ; HPLOT
BVS HPL8
LBL HPL1
JSR GETC
CMP #TK_TO
BNE HPL9
LBL HPL2
JSR INCTXT
JSR HPOINT
PHX.W
PHA.W
LDA.L HLAST
STA.L TMP1
PLA.W
PLX.W
PHX.W
PHA.W
COP #$49            ; HPLOT: the end inside?
BVS HPL8
LDA.L TMP1
STA.L HLAST
PLA.W
PLX.W
COP #$4A            ; HPLOTTO
BRA HPL1
LBL HPL8
JMP QTYERR
LBL HPL9
RTS
MDE

; HPOINT: "x,y" into Y:X (x) and B:A (y). Clobbers everything else.
MDL HPOINT
JSR GETWORD
PHA.W
JSR CHKCOMMA
JSR GETWORD
PLX.W
RTS
MDE

; ============================================================================
; Files. Names are string expressions; an empty or missing name opens the
; service's dialog.

; FILEARG: an optional string argument: A := its length, $5E/$5F := its
; address (A = 0 without argument).
MDL FILEARG
JSR GETC
BEQ FLA1
CMP #$3A
BEQ FLA1
JSR FRMSTR
LDA.W DESC+1
STA.W ARGPTR
LDA DESC
RTS
LBL FLA1
STZ.W ARGPTR
LDA #0
RTS
MDE

; NAMEBUF: an optional string argument into the text buffer (Str2Buf).
MDL NAMEBUF
JSR FILEARG
COP #$44            ; Str2Buf
RTS
MDE

; FILECHECK: reports the error the file service left in $DE.
MDL FILECHECK
LDX FILERR
BEQ FCK1
JMP ERROR
LBL FCK1
RTS
MDE

; CAT ["folder"]: the catalog of the current folder, or a new current
; folder ("..", "...", "." or a name).
MDL ST_CAT
JSR FILEARG
COP #$1F            ; CAT
JSR FILECHECK
JSR CRIFCOL
JSR PRBUF
JMP CROUT
MDE

; PREFIX ["folder"]: shows the current folder, or changes it as CAT does.
MDL ST_PREFIX
JSR FILEARG
CMP #0
BEQ PRF1
COP #$1F            ; CAT with a name: the new current folder
JMP FILECHECK
LBL PRF1
JSR FN_PREFIX
JSR PRSTR
JMP CROUT
MDE

; LOAD ["name"]: the program of name.fpbas replaces the program in memory.
; A file that is no program (its first record no line, and not the end mark
; of an empty program) the service refuses with "File type mismatch Error"
; and puts the program back, so FILECHECK leaves before anything changed.
; Of a program whose later records are damaged, KEEPPROG keeps the lines up
; to the first record that holds none, ends the program there and says so.
MDL ST_LOAD
JSR FILEARG
PHA
LDA.W #PRGSTART
STA.W PRGBEG
PLA
COP #$40            ; LOAD
LDA.W #PRGSTART     ; the program always lives at PRGSTART
STA.W PRGBEG
JSR FILECHECK
JSR KEEPPROG
JSR CLEARVARS
JMP READY
MDE

; SAVE ["name"]: the program into name.fpbas.
MDL ST_SAVE
JSR FILEARG
COP #$41            ; SAVE
JMP FILECHECK
MDE

; DEL ["name"]: deletes the file.
MDL ST_DEL
JSR FILEARG
COP #$43            ; DEL
JMP FILECHECK
MDE

; RENAME ["old", "new"]: renames a file.
MDL ST_RENAME
JSR NAMEBUF
JSR GETC
CMP #$2C
BNE RNM1
JSR INCTXT
LBL RNM1
JSR FILEARG
COP #$45            ; RENAME
JMP FILECHECK
MDE

; BLOAD ["name"][,address]: a binary file at its own or the given address.
MDL ST_BLOAD
JSR NAMEBUF
STZ.W TMP1
JSR GETC
CMP #$2C
BNE BLD1
JSR INCTXT
JSR GETWORD
STA.W TMP1
LBL BLD1
LDA.W TMP1
COP #$4B            ; BLOAD: B/A = address
JMP FILECHECK
MDE

; BSAVE "name",address,length: length bytes from address into name.bin.
MDL ST_BSAVE
JSR NAMEBUF
JSR CHKCOMMA
JSR GETWORD
PHA.W
JSR CHKCOMMA
JSR GETWORD
TAX
XBY
PLA.W               ; B/A = start, Y/X = length
COP #$4C            ; BSAVE
JMP FILECHECK
MDE

; ============================================================================
; Keywords: one length-prefixed entry per token $80-$FF in token order; an
; empty entry is a token without a keyword.
MDL KWTAB
BST "END","FOR","NEXT","DATA","INPUT","DEL","DIM","READ"
BST "GR","TEXT","PR#","IN#","CALL","PLOT","HLIN","VLIN"
BST "HGR","HCOLOR=","HPLOT","HOME","HTAB","VTAB","INVERSE","NORMAL"
BST "POP","ON","COLOR=","LET","GOTO","RUN","IF","RESTORE"
BST "GOSUB","RETURN","REM","STOP","POKE","PRINT","LIST","CLEAR"
BST "NEW","CAT","PREFIX","LOAD","SAVE","RENAME","BLOAD","BSAVE"
BST "DEF"
DCB 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0
BST "TAB(","TO","FN","SPC(","THEN","AT","NOT","STEP"
BST "+","-","*","/","MOD","AND","OR",">","=","<"
BST "SGN","INT","ABS"
DCB 0
BST "FRE","SCRN("
DCB 0
BST "POS","SQR","RND","LOG","EXP","COS","SIN","TAN","ATN"
BST "PEEK","LEN","STR$","VAL","ASC","CHR$","LEFT$","RIGHT$","MID$"
BST "TIME$","DATE$","HEXBYTE$","PREFIX$"
DCB 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0
MDE
; Zeros up to the table at $F580 (the build fails should the code outgrow
; its room).
LBL ENDB
DSB 0,$F580-ENDB

; Routine table of the functions $EB-$FF.
ORG $F580
LBL FUNTAB2
DCW FN_TIME,FN_DATE,FN_HEXBYTE,FN_PREFIX,SYNERR,SYNERR,SYNERR,SYNERR
DCW SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR,SYNERR
DCW SYNERR,SYNERR,SYNERR,SYNERR,SYNERR
; Zeros up to the monitor at $F800.
LBL ENDC
DSB 0,$F800-ENDC

; ============================================================================
; The monitor and the BIOS glue.
;
; Fixed addresses, used by the program runner, the BIOS services and the
; monitor:
;   $F800        MONCOLD  monitor cold start: text screen, banner, prompt loop
;   $F82B        MONITOR  the monitor prompt loop (the monitor's "!" jumps here)
;   $F970 + 3n   output slot n (1-7): COP PutSlot#n, RTS (PR# points $36/$37
;                here); slots 8-15, which the monitor's Ctrl-P also reaches,
;                print on the screen as slot 0 does
;   $F9A0 + 3n   input slot n (1-7): COP GetSlot#n, RTS (IN# points $38/$39
;                here); slots 8-15 (Ctrl-K) read the keyboard as slot 0 does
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
; - The monitor keeps to the page-0 instruction set (PLD pulls four bytes on
;   the 65VU24); behind the run path's STP a COP $7F ends the run as well.
; - The text screen is the 80 x 25 window of the TEXT service, black on white
;   (as the word processor shows its document), cleared, cursor top left.
; - The monitor prompt is "*". A line is read through the input vector and
;   echoed through the output vector; Backspace (8) and Delete (127) take
;   back a character, Return ends the line (not echoed), at most 255
;   characters are kept. A line that lost a key to that limit is refused
;   with "*** Error: Line longer than 255 characters." and a bell, as the
;   monitor refuses a line it cannot read; any other line goes to COP
;   Monitor; its answer in the text buffer is printed through the output
;   vector; when the service sets V the ROM continues at the 24-bit address
;   in the PC cell ($3A-$3C).
; - Keys are waited for by polling KeyAvail.
; - NMI and BRK enter the monitor prompt (the interrupted PC and status stay
;   on the stack); an IRQ returns at once.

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
BCS MONLONG         ; a key was dropped: the line is not the one typed
COP #$1A            ; Monitor: the answer is in the text buffer
PHP                 ; V: go on at the PC cell
JSR PRBUF
PLP
BVC MONITOR
JML [PCCELL]
LBL MONLONG
LDX #0
LBL MONLONG1
LDA LONGLINE,X
BEQ MONITOR
JSR COUT
INX
BRA MONLONG1
LBL LONGLINE
DCB 13
BCH "*** Error: Line longer than 255 characters."
DCB 7,0

; GETLN: one line into INBUF, ended by CR; X := its length (0-255, so the
; CR fits in the page). A key typed while 255 characters wait is dropped,
; and the line is then not the one typed: C set on return says so, and the
; caller refuses the line (C clear: INBUF holds every key typed). The mark
; is kept on the stack, so GETLN needs no cell of its own and relies on
; nothing but X across the input and output vectors. Clobbers A.
LBL GETLN
LDA #0
PHA                 ; $01,S: a key was dropped
LDX #0
LBL GETKEY
COP #$05            ; InvCursor: show the cursor while waiting
LDA #1
STA CURSHOWN
JSR RDKEY
STZ CURSHOWN
COP #$05            ; and take it away
AND #$7F
CMP #13
BEQ GOTLINE
CMP #8
BEQ RUBOUT
CMP #127
BEQ RUBOUT
CPX #255
BNE KEEPKEY
LDA #1              ; full: the key is dropped, and the line with it
STA $01,S
BRA GETKEY
LBL KEEPKEY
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
PLA
CMP #1              ; C := a key was dropped
RTS

; PRBUF: the text buffer through the output vector until it is empty.
; Clobbers A.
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

; NMI and BRK: the cursor a line input showed is taken away, then the
; monitor prompt.
LBL NMI
CLD
JSR HOMEREGS
LDA CURSHOWN
BEQ NMI1
STZ CURSHOWN
COP #$05            ; InvCursor
LBL NMI1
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
COP #$02            ; slots 8-15: the screen
RTS
COP #$02
RTS
COP #$02
RTS
COP #$02
RTS
COP #$02
RTS
COP #$02
RTS
COP #$02
RTS
COP #$02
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
JMP KEYIN           ; slots 8-15: the keyboard
JMP KEYIN
JMP KEYIN
JMP KEYIN
JMP KEYIN
JMP KEYIN
JMP KEYIN
JMP KEYIN

LBL BANNER
BCH "Halvex65"
DCB 0

LBL RESET
CLD
LDX #$FF
TXS
JSR HOMEREGS
STZ CURSHOWN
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
