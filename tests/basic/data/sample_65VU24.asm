;        sample.asm

         ORG  $1000
         INS  Runtime65VU24.sym.asm

BAS  
BAS  ; The runtime's procedures and functions for the 65VU24, as the sample
BAS  ; program calls them; the routines themselves are the runtime library's.
BAS  UNIT RUNTIME65VU24
BAS  PROCEDURE BELL
BAS  ROMCALL $FF3A
BAS  USES RuntimeCalls
BAS  ; The runtime routines both targets share.
BAS  PROCEDURE CLEARSCREEN
BAS  EXTERNAL
BAS  PROCEDURE SWAP(VAR A,B:INTEGER)
BAS  EXTERNAL
BAS  PROCEDURE FILLMEM(PTR DEST:BYTE; COUNT:INTEGER; VALUE:BYTE)
BAS  EXTERNAL
BAS  PROCEDURE ONKEY(PTR CODE:BYTE)
BAS  EXTERNAL
BAS  FUNCTION RANDOM(RANGE:BYTE):BYTE
BAS  EXTERNAL
BAS  PROGRAM SAMPLE
         JSR  RT.STACKINIT
         JMP  PROGRAM
BAS  ARRMEM $30000
BAS  INTEGER I,N,K,MAX
BAS  BYTE CH
BAS  LONGINT SUM
BAS  BOOLEAN DONE
BAS  STRING(20) TXT
BAS  ARRAY INTEGER TABLE(9)
BAS  AUX BYTE FLAG
BAS  DATA BYTE 1,2,3
BAS  DATA STRING "ONE","TWO"
BAS  PROCEDURE LATER
BAS  FORWARD
BAS  PROCEDURE SHOW(S:STRING(20); REGISTER R:BYTE)
BAS  BEGIN
         LBL  SHOW
         JSR  REGISTER.SAVE
         DCB  1
         JSR  LINK.NEWFRAME
         DCW  21
         JSR  PUSH.BYTE
         JSR  POP.BYTE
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
         JSR  PUSH.STRING
         JSR  POP.STRING
         JSR  PRINT.STRING
         LDA  ZP.REGISTER+0
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  PRINTL.BYTE
BAS  IF R=0 THEN EXITPROCEDURE
         LDA  ZP.REGISTER+0
         JSR  PUSH.BYTE
         LDA  #0
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  CEQ.BYTE
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BEQ  ELSE.0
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
BAS  PRIVATE INTEGER SEEN
BAS  BEGIN
         LBL  LIMIT
         JSR  LINK.NEWFRAME
         DCW  10
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+6
         JSR  POP.POINTER
         JSR  STLOC.POINTER
         DCW  0
         JSR  LINK.SAVEPTR
         JSR  CHECKSTACK
BAS  SEEN=SEEN+1
         LDI  VAR+35
         JSR  PUSH.INTEGER
         LDA  #1
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  ADD.INTEGER
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+35
BAS  IF N>MAX THEN EXITFUNCTION
         LDI  VAR+2
         JSR  PUSH.INTEGER
         LDI  VAR+6
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  CGR.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BEQ  ELSE.1
         JSR  LDLOC.INTEGER
         DCW  8
         JMP  LINK.DISPOSE
         LBL  ELSE.1
BAS  RESULT N
         LDI  VAR+2
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
BAS  END
         JMP  LINK.DISPOSE
BAS  PROCEDURE SETUP(PRIVATE START:INTEGER)
BAS  INTEGER J
BAS  BEGIN
         LBL  SETUP
         JSR  LINK.NEWFRAME
         DCW  2
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+37
         JSR  LINK.SAVEPTR
BAS  FOR J=START TO 9
         LDI  VAR+37
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  STLOC.INTEGER
         DCW  0
         LBL  FOR.0
BAS  TABLE(J)=J*2
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  PUSH.INTEGER
         LDA  #2
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  MUL.INTEGER
         JSR  PUSH.INTEGER
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  STARR.INTEGER
         DCW  0
         DCB  3
         DCL  10
BAS  IF J=7 THEN EXITFOR
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  PUSH.INTEGER
         LDA  #7
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CEQ.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BEQ  ELSE.2
         JMP  NEXT.0
         LBL  ELSE.2
BAS  NEXT
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  PUSH.INTEGER
         LDA  #9
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CGE.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BOOLEAN
         BNE  NEXT.0
         JSR  LDLOC.INTEGER
         DCW  0
         JSR  PUSH.INTEGER
         LDA  #1
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  ADD.INTEGER
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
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
         LDA  #20
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         LDA  #0
         JSR  PUSH.BYTE
         JSR  POP.BYTE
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
         JSR  PUSH.STRING
         JSR  POP.STRING
         JSR  STMEM.STRING
         DCW  VAR+14
         DCB  20
BAS  SETUP 0
         LDA  #0
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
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
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  LIMIT
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+4
BAS  SHOW TXT,1
         LDI  #VAR+14
         JSR  PUSH.STRING
         LDA  #1
         JSR  PUSH.BYTE
         JSR  POP.BYTE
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
         JSR  PUSH.POINTER
         JSR  POP.POINTER
         JSR  SWAP
BAS  ONKEY LATER
         JSR  LDNUM.POINTER
         DCW  LATER
         DCB  0
         DCB  100
         DCW  0
         DCW  0
         JSR  PUSH.POINTER
         JSR  POP.POINTER
         JSR  ONKEY
BAS  FILLMEM 49152,10,32
         JSR  LDNUM.POINTER
         DCW  49152
         DCB  0
         DCB  100
         DCW  0
         DCW  0
         JSR  PUSH.POINTER
         LDA  #10
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         LDA  #32
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  FILLMEM
BAS  WHILE N>0
         LBL  WHILE.0
         LDI  VAR+2
         JSR  PUSH.INTEGER
         LDA  #0
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CGR.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BNE  WHILE.DO0
         JMP  ENDWHILE.0
         LBL  WHILE.DO0
BAS  N=N-1
         LDI  VAR+2
         JSR  PUSH.INTEGER
         LDA  #1
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  SUB.INTEGER
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+2
BAS  IF N=2 THEN EXITWHILE
         LDI  VAR+2
         JSR  PUSH.INTEGER
         LDA  #2
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CEQ.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BEQ  ELSE.3
         JMP  ENDWHILE.0
         LBL  ELSE.3
BAS  ENDWHILE
         JMP  WHILE.0
         LBL  ENDWHILE.0
BAS  REPEAT
         LBL  REPEAT.0
BAS  IF K>3 THEN EXITREPEAT ELSE PRINT K;
         LDI  VAR+4
         JSR  PUSH.INTEGER
         LDA  #3
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CGR.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BEQ  ELSE.4
         JMP  UNTIL.0
         BRA  ENDIF.4
         LBL  ELSE.4
         LDI  VAR+4
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  PRINT.INTEGER
         LBL  ENDIF.4
BAS  UNTIL K>=10
         LDI  VAR+4
         JSR  PUSH.INTEGER
         LDA  #10
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CGE.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BNE  UNTIL.0
         JMP  REPEAT.0
         LBL  UNTIL.0
BAS  IF DONE
         LDA  VAR+13
         JSR  PUSH.BOOLEAN
         JSR  POP.BOOLEAN
         BNE  THEN.5
         JMP  ELSE.5
         LBL  THEN.5
BAS  EXITIF
         JMP  ENDIF.5
BAS  ELSE
         JMP  ENDIF.5
         LBL  ELSE.5
BAS  PRINT "BUSY",
         JMP  STR.END.1
         LBL  STR.1
         DCB  4
         BCH  "BUSY"
         LBL  STR.END.1
         LDI  #STR.1
         JSR  PUSH.STRING
         JSR  POP.STRING
         JSR  PRINTC.STRING
BAS  ENDIF
         LBL  ENDIF.5
BAS  CASEOF
BAS  :K=1
         LDI  VAR+4
         JSR  PUSH.INTEGER
         LDA  #1
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CEQ.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BNE  CASE.TRUE.1.1
         JMP  CASE.1.2
         LBL  CASE.TRUE.1.1
BAS  EXITCASE
         JMP  ENDCASE.1
BAS  OTHERWISE
         JMP  ENDCASE.1
         LBL  CASE.1.2
BAS  PRINT K,SUM
         LDI  VAR+4
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  PRINTC.INTEGER
         JSR  LDMEM.LONGINT
         DCW  VAR+9
         JSR  PUSH.LONGINT
         JSR  POP.LONGINT
         JSR  PRINTL.LONGINT
BAS  ENDCASE
         LBL  ENDCASE.1
BAS  FOR I=0 TO 8 STEP 2
         LDI  #0
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+0
         LBL  FOR.1
BAS  SUM=SUM+TABLE(I)
         JSR  LDMEM.LONGINT
         DCW  VAR+9
         JSR  PUSH.LONGINT
         LDI  VAR+0
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         JSR  LDARR.INTEGER
         DCW  0
         DCB  3
         DCL  10
         JSR  PUSH.INTEGER
         JSR  INTEGER2LONGINT
         JSR  POP.LONGINT
         JSR  ADD.LONGINT
         JSR  PUSH.LONGINT
         JSR  POP.LONGINT
         JSR  STMEM.LONGINT
         DCW  VAR+9
BAS  ENDFOR
         LDI  VAR+0
         JSR  PUSH.INTEGER
         LDA  #8
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CGE.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BOOLEAN
         BEQ  FOR.STAY.1
         JMP  NEXT.1
         LBL  FOR.STAY.1
         LDI  VAR+0
         JSR  PUSH.INTEGER
         LDA  #2
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  ADD.INTEGER
         JSR  PUSH.INTEGER
         JSR  POP.INTEGER
         STI  VAR+0
         LDI  VAR+0
         JSR  PUSH.INTEGER
         LDA  #8
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CGR.INTEGER
         JSR  PUSH.BYTE
         LDI  VAR+0
         JSR  PUSH.INTEGER
         LDA  #2
         JSR  PUSH.BYTE
         JSR  BYTE2INTEGER
         JSR  POP.INTEGER
         JSR  CLS.INTEGER
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  OR.BYTE
         JSR  PUSH.BYTE
         JSR  POP.BOOLEAN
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
         JSR  PUSH.BYTE
         LDA  #1
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  ADD.BYTE
         JSR  PUSH.BYTE
         JSR  POP.BYTE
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
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  RANDOM
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         STA  VAR+8
         JSR  DEBUG
BAS  DEBUGOFF
BAS  IF CH=6 THEN EXITPROGRAM
         LDA  VAR+8
         JSR  PUSH.BYTE
         LDA  #6
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  CEQ.BYTE
         JSR  PUSH.BYTE
         JSR  POP.BYTE
         JSR  BOOL.BYTE
         BEQ  ELSE.6
         JMP  EXITTOSHELL
         LBL  ELSE.6
BAS  END
         JMP  EXITTOSHELL
         JMPEXITTOSHELL

         LBL  DATA
         DCB  1,2,3
         BST  "ONE"
         BST  "TWO"
         LBL  ENDOFDATA

         LBL  STARTRUNTIME
         INS  Runtime65VU24.asm

         LBL  VAR
         EQU  ENDOFVAR,VAR+$27