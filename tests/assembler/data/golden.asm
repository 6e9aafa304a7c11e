; Pelzar report fixture: directives and data with errors among good elements
        ORG $1000
        EQU SIZE,$10
        EQU SIZE=$10          ; the same value again is fine
        EQU SIZE,$11          ; another value is an error
        LBL START
        DCB 1,300,2,"A"       ; 300 does not fit
        DCW $1234,-1,$10000
        DCL $12345678,$123456789
        DCX $1122334455667788
        ORG $1020             ; a gap filled with zeros
        LBL START             ; another address is an error
        DSB $EA,4
        DSB $00,$20
        DSB 256,2             ; the value does not fit: two bytes taken
        STR "HI","THERE"
        CHR "ABC"
        BST "a b"
        BCH "semi;colon"
        STR "A" "B"           ; the comma is missing
        INS golden_inc.asm
        MDL UNUSED            ; never called: skipped
        DCB $FF
        INS nothing.asm
        MDE
        LDI.W #$1234
        PHI.W
        LDA #$10              ; no encoder for instructions
        @BOGUS
        BAS 10 PRINT "HI"
        DCB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20
        ORG $0FFF             ; below the current address
