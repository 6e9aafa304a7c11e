;        sample.asm

         ORG  $10000
         INS  Runtime68QZ64.sym.asm

BAS  
BAS  ; The runtime's procedures and functions for the 68QZ64, as the sample
BAS  ; program calls them; the routines themselves are the runtime library's.
BAS  UNIT RUNTIME68QZ64
BAS  PROCEDURE BELL
BAS  ROMCALL $F120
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
         JMPPROGRAM
BAS  ARRMEM $30000
         EQUARRAY,$30000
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
         LBLSHOW
         PUSHM.X<R3>
         LINK#21,RD,RC
         EXG.XRD,-8(RC)
         PUSHD.BR0
         POPD.BR0
         MOVE.BR0,R3
         JSRPOP.STRING
         LEA0(RC),R1
         MOVE.B#20,R2
         JSRMOVE.STRING
         EXG.XRD,-8(RC)
         JSRCHECKSTACK
BAS  PRINT S;R
         LEA0(RC),R0
         JSRPUSH.STRING
         JSRPOP.STRING
         JSRPRINT.STRING
         MOVE.BR3,R0
         PUSHD.BR0
         POPD.BR0
         JSRPRINTL.BYTE
BAS  IF R=0 THEN EXITPROCEDURE
         MOVE.BR3,R0
         PUSHD.BR0
         MOVE.B#0,R0
         PUSHD.BR0
         POPD.BR0
         JSRCEQ.BYTE
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BEQELSE.0
         POPM.X<R3>
         UNLINKRD,RC
         RTS
         LBLELSE.0
BAS  PRINT
         JSRBIOS_PrintReturn
BAS  END
         POPM.X<R3>
         UNLINKRD,RC
         RTS
BAS  FUNCTION LIMIT(VAR V:INTEGER; MAX):INTEGER
BAS  PRIVATE INTEGER SEEN
BAS  BEGIN
         LBLLIMIT
         LINK#26,RD,RC
         EXG.XRD,-8(RC)
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+6
         JSRPOP.POINTER
         MOVE.XR0,0(RC)
         MOVE.XR1,8(RC)
         MOVE.XR2,16(RC)
         EXG.XRD,-8(RC)
         JSRCHECKSTACK
         CLR.XR0
         MOVE.WR0,24(RC)
BAS  SEEN=SEEN+1
         MOVE.WVAR+35,R0
         PUSHD.WR0
         MOVE.B#1,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         PUSHD.WR0
         POPD.WR0
         POPD.WR1
         ADD.WR1,R0
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+35
BAS  IF N>MAX THEN EXITFUNCTION
         MOVE.WVAR+2,R0
         PUSHD.WR0
         MOVE.WVAR+6,R0
         PUSHD.WR0
         POPD.WR0
         JSRCGR.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BEQELSE.1
         MOVE.W24(RC),R0
         UNLINKRD,RC
         RTS
         LBLELSE.1
BAS  RESULT N
         MOVE.WVAR+2,R0
         PUSHD.WR0
         POPD.WR0
BAS  END
         UNLINKRD,RC
         RTS
BAS  PROCEDURE SETUP(PRIVATE START:INTEGER)
BAS  INTEGER J
BAS  BEGIN
         LBLSETUP
         LINK#2,RD,RC
         EXG.XRD,-8(RC)
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+37
         EXG.XRD,-8(RC)
         CLR.W0(RC)
BAS  FOR J=START TO 9
         MOVE.WVAR+37,R0
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,0(RC)
         LBLFOR.0
BAS  TABLE(J)=J*2
         MOVE.W0(RC),R0
         PUSHD.WR0
         MOVE.B#2,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         PUSHD.WR0
         POPD.WR0
         POPD.WR1
         MULU.WR1,R0
         PUSHD.WR0
         MOVE.W0(RC),R0
         PUSHD.WR0
         JSRINTEGER2EXTENDED
         POPD.XR0
         MOVE.X#ARRAY+0,R1
         CMP.X#10,R0
         BCC.LRT.INDEXERROR
         POPD.W(R1,R0*#2)
BAS  IF J=7 THEN EXITFOR
         MOVE.W0(RC),R0
         PUSHD.WR0
         MOVE.B#7,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCEQ.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BEQELSE.2
         JMPNEXT.0
         LBLELSE.2
BAS  NEXT
         MOVE.W0(RC),R0
         PUSHD.WR0
         MOVE.B#9,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCGE.INTEGER
         PUSHD.BR0
         POPD.BR0
         BNENEXT.0
         MOVE.W0(RC),R0
         PUSHD.WR0
         MOVE.B#1,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         PUSHD.WR0
         POPD.WR0
         POPD.WR1
         ADD.WR1,R0
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,0(RC)
         BRA.WFOR.0
         LBLNEXT.0
BAS  FILLMEM TABLE,20,0
         MOVE.X#$30000,R0
         MOVE.X#85899345930,R1
         MOVE.X#:W:102,R2
         JSRPUSH.POINTER
         MOVE.B#20,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         MOVE.B#0,R0
         PUSHD.BR0
         POPD.BR0
         JSRFILLMEM
BAS  END
         UNLINKRD,RC
         RTS
BAS  PROCEDURE LATER
BAS  BEGIN
         LBLLATER
BAS  INLINE NOP
         NOP
BAS  RETURN
         RTS
BAS  END
         RTS
BAS  BEGIN
         LBLPROGRAM
BAS  CLEARSCREEN
         JSRCLEARSCREEN
BAS  TXT="HELLO"
         JMPSTR.END.0
         LBLSTR.0
         DCB5
         BCH"HELLO"
         LBLSTR.END.0
         MOVE.X#:L:STR.0,R0
         JSRPUSH.STRING
         JSRPOP.STRING
         MOVE.X#:L:VAR+14,R1
         MOVE.B#20,R2
         JSRMOVE.STRING
BAS  SETUP 0
         MOVE.B#0,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRSETUP
BAS  K=LIMIT(N,MAX)
         MOVE.X#VAR+2,R0
         MOVE.X#8589934593,R1
         MOVE.X#:W:202,R2
         JSRPUSH.POINTER
         MOVE.WVAR+6,R0
         PUSHD.WR0
         POPD.WR0
         JSRLIMIT
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+4
BAS  SHOW TXT,1
         MOVE.X#:L:VAR+14,R0
         JSRPUSH.STRING
         MOVE.B#1,R0
         PUSHD.BR0
         POPD.BR0
         JSRSHOW
BAS  SWAP N,K
         MOVE.X#VAR+2,R0
         MOVE.X#8589934593,R1
         MOVE.X#:W:202,R2
         JSRPUSH.POINTER
         MOVE.X#VAR+4,R0
         MOVE.X#8589934593,R1
         MOVE.X#:W:202,R2
         JSRPUSH.POINTER
         JSRPOP.POINTER
         JSRSWAP
BAS  ONKEY LATER
         MOVE.X#LATER,R0
         MOVE.X#0,R1
         MOVE.X#:W:100,R2
         JSRPUSH.POINTER
         JSRPOP.POINTER
         JSRONKEY
BAS  FILLMEM 49152,10,32
         MOVE.X#49152,R0
         MOVE.X#0,R1
         MOVE.X#:W:100,R2
         JSRPUSH.POINTER
         MOVE.B#10,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         MOVE.B#32,R0
         PUSHD.BR0
         POPD.BR0
         JSRFILLMEM
BAS  WHILE N>0
         LBLWHILE.0
         MOVE.WVAR+2,R0
         PUSHD.WR0
         MOVE.B#0,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCGR.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BNEWHILE.DO0
         JMPENDWHILE.0
         LBLWHILE.DO0
BAS  N=N-1
         MOVE.WVAR+2,R0
         PUSHD.WR0
         MOVE.B#1,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         PUSHD.WR0
         POPD.WR1
         POPD.WR0
         SUB.WR1,R0
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+2
BAS  IF N=2 THEN EXITWHILE
         MOVE.WVAR+2,R0
         PUSHD.WR0
         MOVE.B#2,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCEQ.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BEQELSE.3
         JMPENDWHILE.0
         LBLELSE.3
BAS  ENDWHILE
         JMPWHILE.0
         LBLENDWHILE.0
BAS  REPEAT
         LBLREPEAT.0
BAS  IF K>3 THEN EXITREPEAT ELSE PRINT K;
         MOVE.WVAR+4,R0
         PUSHD.WR0
         MOVE.B#3,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCGR.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BEQELSE.4
         JMPUNTIL.0
         BRAENDIF.4
         LBLELSE.4
         MOVE.WVAR+4,R0
         PUSHD.WR0
         POPD.WR0
         JSRPRINT.INTEGER
         LBLENDIF.4
BAS  UNTIL K>=10
         MOVE.WVAR+4,R0
         PUSHD.WR0
         MOVE.B#10,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCGE.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BNEUNTIL.0
         JMPREPEAT.0
         LBLUNTIL.0
BAS  IF DONE
         MOVE.BVAR+13,R0
         PUSHD.BR0
         POPD.BR0
         BNETHEN.5
         JMPELSE.5
         LBLTHEN.5
BAS  EXITIF
         JMPENDIF.5
BAS  ELSE
         JMPENDIF.5
         LBLELSE.5
BAS  PRINT "BUSY",
         JMPSTR.END.1
         LBLSTR.1
         DCB4
         BCH"BUSY"
         LBLSTR.END.1
         MOVE.X#:L:STR.1,R0
         JSRPUSH.STRING
         JSRPOP.STRING
         JSRPRINTC.STRING
BAS  ENDIF
         LBLENDIF.5
BAS  CASEOF
BAS  :K=1
         MOVE.WVAR+4,R0
         PUSHD.WR0
         MOVE.B#1,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCEQ.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BNECASE.TRUE.1.1
         JMPCASE.1.2
         LBLCASE.TRUE.1.1
BAS  EXITCASE
         JMPENDCASE.1
BAS  OTHERWISE
         JMPENDCASE.1
         LBLCASE.1.2
BAS  PRINT K,SUM
         MOVE.WVAR+4,R0
         PUSHD.WR0
         POPD.WR0
         JSRPRINTC.INTEGER
         MOVE.LVAR+9,R0
         PUSHD.LR0
         POPD.LR0
         JSRPRINTL.LONGINT
BAS  ENDCASE
         LBLENDCASE.1
BAS  FOR I=0 TO 8 STEP 2
         MOVE.W#0,R0
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+0
         LBLFOR.1
BAS  SUM=SUM+TABLE(I)
         MOVE.LVAR+9,R0
         PUSHD.LR0
         MOVE.WVAR+0,R0
         PUSHD.WR0
         JSRINTEGER2EXTENDED
         POPD.XR0
         MOVE.X#ARRAY+0,R1
         CMP.X#10,R0
         BCC.LRT.INDEXERROR
         MOVE.W(R1,R0*#2),R0
         PUSHD.WR0
         JSRINTEGER2LONGINT
         POPD.LR0
         PUSHD.LR0
         POPD.LR0
         POPD.LR1
         ADD.LR1,R0
         PUSHD.LR0
         POPD.LR0
         MOVE.LR0,VAR+9
BAS  ENDFOR
         MOVE.WVAR+0,R0
         PUSHD.WR0
         MOVE.B#8,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCGE.INTEGER
         PUSHD.BR0
         POPD.BR0
         BEQFOR.STAY.1
         JMPNEXT.1
         LBLFOR.STAY.1
         MOVE.WVAR+0,R0
         PUSHD.WR0
         MOVE.B#2,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         PUSHD.WR0
         POPD.WR0
         POPD.WR1
         ADD.WR1,R0
         PUSHD.WR0
         POPD.WR0
         MOVE.WR0,VAR+0
         MOVE.WVAR+0,R0
         PUSHD.WR0
         MOVE.B#8,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCGR.INTEGER
         PUSHD.BR0
         MOVE.WVAR+0,R0
         PUSHD.WR0
         MOVE.B#2,R0
         PUSHD.BR0
         JSRBYTE2INTEGER
         POPD.WR0
         JSRCLS.INTEGER
         PUSHD.BR0
         POPD.BR0
         JSROR.BYTE
         PUSHD.BR0
         POPD.BR0
         BNENEXT.1
         BRA.WFOR.1
         LBLNEXT.1
BAS  GOSUB 100
         JSRLINE.100
BAS  GOSUB BEEP
         JSRBEEP
BAS  GOTO FINISH
         JMPFINISH
BAS  100 FLAG=FLAG+1
         LBLLINE.100
         MOVE.BARRAY+20,R0
         PUSHD.BR0
         MOVE.B#1,R0
         PUSHD.BR0
         POPD.BR0
         PUSHD.BR0
         POPD.BR0
         POPD.BR1
         ADD.BR1,R0
         PUSHD.BR0
         POPD.BR0
         MOVE.BR0,ARRAY+20
BAS  RETURN
         RTS
BAS  BEEP:
         LBLBEEP
BAS  BELL
         JSR61728
BAS  POP
         POP.XR0
BAS  GOTO 200
         JMPLINE.200
BAS  FINISH:
         LBLFINISH
BAS  DEBUGON
         JSR  DEBUG
BAS  200 CH=RANDOM(6)
         LBLLINE.200
         MOVE.B#6,R0
         PUSHD.BR0
         POPD.BR0
         JSRRANDOM
         PUSHD.BR0
         POPD.BR0
         MOVE.BR0,VAR+8
         JSR  DEBUG
BAS  DEBUGOFF
BAS  IF CH=6 THEN EXITPROGRAM
         MOVE.BVAR+8,R0
         PUSHD.BR0
         MOVE.B#6,R0
         PUSHD.BR0
         POPD.BR0
         JSRCEQ.BYTE
         PUSHD.BR0
         POPD.BR0
         JSRBOOL.BYTE
         BEQELSE.6
         JMPEXITTOSHELL
         LBLELSE.6
BAS  END
         JMPEXITTOSHELL
         JMPEXITTOSHELL

         LBL  DATA
         DCB  1,2,3
         BST  "ONE"
         BST  "TWO"
         LBL  ENDOFDATA

         LBL  STARTRUNTIME
         INS  Runtime68QZ64.asm

         LBL  VAR
         EQU  ENDOFVAR,VAR+$27
         EQU  ENDOFARRAY,ARRAY+21