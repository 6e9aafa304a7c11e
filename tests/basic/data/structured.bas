' Every structured statement once, nested.
PROGRAM STRUCTURED
INTEGER I, J, SUM
BOOLEAN DONE
ARRAY INTEGER T(9)
BEGIN
  SUM = 0
  FOR I = 0 TO 9
    T(I) = I * 2
  NEXT
  FOR I = 9 DOWNTO 0 STEP -3
    IF T(I) > 4
      SUM = SUM + T(I)
    ELSE
      SUM = SUM - 1
    ENDIF
  ENDFOR
  REPEAT
    J = J + 1
    CASE OF
    : J = 1
      DONE = 0
    : J >= 5
      DONE = 1
    OTHERWISE
      IF DONE THEN SUM = SUM + 1 ELSE SUM = SUM - 1
    ENDCASE
  UNTIL DONE
  WHILE SUM > 0
    SUM = SUM DIV 2
  ENDWHILE
END
