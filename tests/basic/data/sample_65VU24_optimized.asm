         ORG  $1000
         INS  Runtime65VU24.sym.asm
BAS  PROCEDURE BELL
BAS  PROCEDURE CLEARSCREEN
BAS  PROCEDURE SWAP(VAR A,B:INTEGER)
BAS  PROCEDURE FILLMEM(PTR DEST:BYTE; COUNT:INTEGER; VALUE:BYTE)
BAS  PROCEDURE ONKEY(PTR CODE:BYTE)
BAS  FUNCTION RANDOM(RANGE:BYTE):BYTE
BAS  PROGRAM SAMPLE
         JSR  RT.STACKINIT
         JMP  PROGRAM
BAS  PROCEDURE LATER
BAS  PROCEDURE SHOW(S:STRING(20); REGISTER R:BYTE)
BAS  BEGIN
         LBL  SHOW
         JSR  REGISTER.SAVE
         DCB  1
         JSR  LINK.NEWFRAME
         DCW  21
         STA  ZP.REGISTER+0
         JSR  POP.STRING
         JSR  STLOC.STRING
         DCW  0
         DCB  20
         JSR  LINK.SAVEPTR
         JSR  CHECKSTACK
BAS  PRINT S;R
         JSR  LDLOC.STRING
         DCW  0
         JSR  PRINT.STRING
         LDA  ZP.REGISTER+0
         JSR  PRINTL.BYTE
BAS  IF R=0 THEN EXITPROCEDURE
         LDA  ZP.REGISTER+0
         CMP  #0
         BNE  ELSE.0
         JSR  REGISTER.RESTORE
         DCB  1
         JMP  LINK.DISPOSE
         LBL  ELSE.0
BAS  PRINT
         JSR  PRINT.CR
BAS  END
         JSR  REGISTER.RESTORE
         DCB  1
         JMP  LINK.DISPOSE
BAS  FUNCTION LIMIT(VAR V:INTEGER; MAX):INTEGER
BAS  BEGIN
         LBL  LIMIT
         JSR  LINK.NEWFRAME
         DCW  10
         STI  VAR+6
         JSR  POP.POINTER
         JSR  STLOC.POINTER
         DCW  0
         JSR  LINK.SAVEPTR
         JSR  CHECKSTACK
BAS  SEEN=SEEN+1
         INC  VAR+35
         BNE  OPT.0
         INC  VAR+36
         LBL  OPT.0
BAS  IF N>MAX THEN EXITFUNCTION
         LDI  VAR+2
         CPY  VAR+7
         BEQ  OPT.1
         BCC  ELSE.1
         BRA  OPT.2
         LBL  OPT.1
         CMP  VAR+6
         BEQ  ELSE.1
         BCC  ELSE.1
         LBL  OPT.2
         JSR  LDLOC.INTEGER
         DCW  8
         JMP  LINK.DISPOSE
         LBL  ELSE.1
BAS  RESULT N
         LDI  VAR+2
BAS  END
         JMP  LINK.DISPOSE
BAS  PROCEDURE SETUP(PRIVATE START:INTEGER)
BAS  BEGIN
         LBL  SETUP
         JSR  LINK.NEWFRAME
         DCW  2
         STI  VAR+37
         JSR  LINK.SAVEPTR
BAS  FOR J=START TO 9
         LDI  VAR+37
         JSR  STLOC.INTEGER
         DCW  0
         LBL  FOR.0
BAS  TABLE(J)=J*2
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  MUL2.INTEGER
         JSR  PUSH.INTEGER
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  STARR.INTEGER
         DCW  0
         DCB  3
         DCL  10
BAS  IF J=7 THEN EXITFOR
         JSR  LDLOC.INTEGER
         DCW  0
         CPY  #0
         BNE  ELSE.2
         CMP  #7
         BNE  ELSE.2
         JMP  NEXT.0
         LBL  ELSE.2
BAS  NEXT
         JSR  LDLOC.INTEGER
         DCW  0
         CPY  #0
         BCC  OPT.4
         BEQ  OPT.3
         BRA  NEXT.0
         LBL  OPT.3
         CMP  #9
         BCS  NEXT.0
         LBL  OPT.4
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  ADD1.INTEGER
         JSR  STLOC.INTEGER
         DCW  0
         JMP  FOR.0
         LBL  NEXT.0
BAS  FILLMEM TABLE,20,0
         JSR  LDNUM.POINTER
         DCW  $0000
         DCB  3
         DCB  102
         DCW  20
         DCW  10
         JSR  PUSH.POINTER
         LDI  #20
         JSR  PUSH.INTEGER
         LDA  #0
         JSR  FILLMEM
BAS  END
         JMP  LINK.DISPOSE
BAS  PROCEDURE LATER
BAS  BEGIN
         LBL  LATER
BAS  INLINE NOP
         NOP  
BAS  RETURN
         RTS  
BAS  END
         RTS  
BAS  BEGIN
         LBL  PROGRAM
BAS  CLEARSCREEN
         JSR  CLEARSCREEN
BAS  TXT="HELLO"
         JMP  STR.END.0
         LBL  STR.0
         DCB  5
         BCH  "HELLO"
         LBL  STR.END.0
         LDI  #STR.0
         JSR  STMEM.STRING
         DCW  VAR+14
         DCB  20
BAS  SETUP 0
         LDI  #0
         JSR  SETUP
BAS  K=LIMIT(N,MAX)
         JSR  LDNUM.POINTER
         DCW  VAR+2
         DCB  0
         DCB  202
         DCW  2
         DCW  1
         JSR  PUSH.POINTER
         LDI  VAR+6
         JSR  LIMIT
         STI  VAR+4
BAS  SHOW TXT,1
         LDI  #VAR+14
         JSR  PUSH.STRING
         LDA  #1
         JSR  SHOW
BAS  SWAP N,K
         JSR  LDNUM.POINTER
         DCW  VAR+2
         DCB  0
         DCB  202
         DCW  2
         DCW  1
         JSR  PUSH.POINTER
         JSR  LDNUM.POINTER
         DCW  VAR+4
         DCB  0
         DCB  202
         DCW  2
         DCW  1
         JSR  SWAP
BAS  ONKEY LATER
         JSR  LDNUM.POINTER
         DCW  LATER
         DCB  0
         DCB  100
         DCW  0
         DCW  0
         JSR  ONKEY
BAS  FILLMEM 49152,10,32
         JSR  LDNUM.POINTER
         DCW  49152
         DCB  0
         DCB  100
         DCW  0
         DCW  0
         JSR  PUSH.POINTER
         LDI  #10
         JSR  PUSH.INTEGER
         LDA  #32
         JSR  FILLMEM
BAS  WHILE N>0
         LBL  WHILE.0
         LDI  VAR+2
         CPY  #0
         BEQ  OPT.5
         BCS  WHILE.DO0
         BRA  OPT.6
         LBL  OPT.5
         CMP  #0
         BEQ  OPT.6
         BCS  WHILE.DO0
         LBL  OPT.6
         JMP  ENDWHILE.0
         LBL  WHILE.DO0
BAS  N=N-1
         LDA  VAR+2
         BNE  OPT.7
         DEC  VAR+3
         LBL  OPT.7
         DEC  VAR+2
BAS  IF N=2 THEN EXITWHILE
         LDI  VAR+2
         CPY  #0
         BNE  ELSE.3
         CMP  #2
         BNE  ELSE.3
         JMP  ENDWHILE.0
         LBL  ELSE.3
BAS  ENDWHILE
         JMP  WHILE.0
         LBL  ENDWHILE.0
BAS  REPEAT
         LBL  REPEAT.0
BAS  IF K>3 THEN EXITREPEAT ELSE PRINT K;
         LDI  VAR+4
         CPY  #0
         BEQ  OPT.8
         BCC  ELSE.4
         BRA  OPT.9
         LBL  OPT.8
         CMP  #3
         BEQ  ELSE.4
         BCC  ELSE.4
         LBL  OPT.9
         JMP  UNTIL.0
         LBL  ELSE.4
         LDI  VAR+4
         JSR  PRINT.INTEGER
         LBL  ENDIF.4
BAS  UNTIL K>=10
         LDI  VAR+4
         CPY  #0
         BCC  OPT.11
         BEQ  OPT.10
         BRA  UNTIL.0
         LBL  OPT.10
         CMP  #10
         BCS  UNTIL.0
         LBL  OPT.11
         JMP  REPEAT.0
         LBL  UNTIL.0
BAS  IF DONE
         LDA  VAR+13
         BNE  THEN.5
         JMP  ELSE.5
         LBL  THEN.5
BAS  EXITIF
         JMP  ENDIF.5
BAS  ELSE
         LBL  ELSE.5
BAS  PRINT "BUSY",
         JMP  STR.END.1
         LBL  STR.1
         DCB  4
         BCH  "BUSY"
         LBL  STR.END.1
         LDI  #STR.1
         JSR  PRINTC.STRING
BAS  ENDIF
         LBL  ENDIF.5
BAS  :K=1
         LDI  VAR+4
         CPY  #0
         BNE  OPT.12
         CMP  #1
         BEQ  CASE.TRUE.1.1
         LBL  OPT.12
         JMP  CASE.1.2
         LBL  CASE.TRUE.1.1
BAS  EXITCASE
         JMP  ENDCASE.1
BAS  OTHERWISE
         LBL  CASE.1.2
BAS  PRINT K,SUM
         LDI  VAR+4
         JSR  PRINTC.INTEGER
         JSR  LDMEM.LONGINT
         DCW  VAR+9
         JSR  PRINTL.LONGINT
BAS  ENDCASE
         LBL  ENDCASE.1
BAS  FOR I=0 TO 8 STEP 2
         STZ  VAR+0
         STZ  VAR+1
         LBL  FOR.1
BAS  SUM=SUM+TABLE(I)
         JSR  LDMEM.LONGINT
         DCW  VAR+9
         JSR  PUSH.LONGINT
         LDI  VAR+0
         JSR  LDARR.INTEGER
         DCW  0
         DCB  3
         DCL  10
         JSR  CLR.LONGINT
         JSR  ADD.LONGINT
         JSR  STMEM.LONGINT
         DCW  VAR+9
BAS  ENDFOR
         LDI  VAR+0
         CPY  #0
         BEQ  OPT.13
         BCS  OPT.14
         BRA  FOR.STAY.1
         LBL  OPT.13
         CMP  #8
         BCC  FOR.STAY.1
         LBL  OPT.14
         JMP  NEXT.1
         LBL  FOR.STAY.1
         LDI  VAR+0
         JSR  PUSH.INTEGER
         LDI  #2
         JSR  ADD.INTEGER
         STI  VAR+0
         JSR  PUSH.INTEGER
         LDI  #8
         JSR  CGR.INTEGER
         JSR  PUSH.BYTE
         LDI  VAR+0
         JSR  PUSH.INTEGER
         LDI  #2
         JSR  CLS.INTEGER
         JSR  OR.BYTE
         JSR  BOOL.BYTE
         BNE  NEXT.1
         JMP  FOR.1
         LBL  NEXT.1
BAS  GOSUB 100
         JSR  LINE.100
BAS  GOSUB BEEP
         JSR  BEEP
BAS  GOTO FINISH
         JMP  FINISH
BAS  100 FLAG=FLAG+1
         LBL  LINE.100
         JSR  LDAUX.BYTE
         DCW  20
         DCB  3
         CLC  
         ADC  #1
         JSR  STAUX.BYTE
         DCW  20
         DCB  3
BAS  RETURN
         RTS  
BAS  BEEP:
         LBL  BEEP
BAS  BELL
         JSR  65338
BAS  POP
         PLI  
BAS  GOTO 200
         JMP  LINE.200
BAS  FINISH:
         LBL  FINISH
BAS  DEBUGON
         JSR  DEBUG
BAS  200 CH=RANDOM(6)
         LBL  LINE.200
         LDA  #6
         JSR  RANDOM
         STA  VAR+8
         JSR  DEBUG
BAS  IF CH=6 THEN EXITPROGRAM
         LDA  VAR+8
         CMP  #6
         BNE  ELSE.6
         JMP  EXITTOSHELL
         LBL  ELSE.6
BAS  END
         JMP  EXITTOSHELL
         LBL  DATA
         DCB  1,2,3
         BST  "ONE"
         BST  "TWO"
         LBL  ENDOFDATA
         LBL  STARTRUNTIME
         INS  Runtime65VU24.asm
         LBL  VAR
         EQU  ENDOFVAR,VAR+$27