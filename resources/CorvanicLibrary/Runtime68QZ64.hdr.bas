; Runtime68QZ64.hdr.bas: the procedures and functions of the 68QZ64 runtime
; library (Runtime68QZ64.asm) as Corvanic programs call them. Declarations
; only: this header compiles to no code.
;
; Numbers are unsigned and wrap around: INTEGER 0 - 1 is 65535.
; Division by zero: x DIV 0 is the type's largest value (255, 65535,
; 4294967295 or 18446744073709551615) and x MOD 0 is x.
; PRINT writes numbers in decimal without padding, BOOLEAN as TRUE or
; FALSE; "," goes on to the next tab stop (every 8 columns).
; A STRING variable keeps at most its declared length; a longer value is
; cut to it.
; AND and OR are logical: a value is true when it is not 0 (a STRING when
; it is not empty), and the result is the BYTE 1 or 0: 12 AND 10 is 1,
; INTEGER 256 AND 256 is 1. The same truth holds in IF, WHILE and UNTIL
; and in a conversion to BOOLEAN.
; A BOOLEAN in arithmetic is computed on its byte value, and a BOOLEAN
; result is bit 0 of it, as a store keeps it: TRUE+TRUE is FALSE, -TRUE
; and TRUE*TRUE are TRUE.
; A number converted to STRING is its decimal digits, a BOOLEAN TRUE or
; FALSE, as PRINT shows them. A STRING converted to a number is the
; number of its digits from the first character up to the first other one,
; wrapped to the type ("12X3" is 12, "70000" as INTEGER 4464; "", "-5"
; and " 12" are 0).
; X^N takes every bit of N: 3^65538 as LONGINT is 815005705.
; The program's end asks for a key on a line of its own and waits for it.
; An array index outside the declared bounds ends the run with
; "*** Feldindex ausserhalb der Grenzen"; variables or arrays that reach
; past main memory end it at the start with "*** Feld reicht ueber den
; Speicher hinaus".
; Addresses are EXTENDED: the whole main memory.
UNIT RUNTIME68QZ64
; The byte at an address.
FUNCTION PEEK(A:EXTENDED):BYTE
EXTERNAL
; Writes the byte V at the address A.
PROCEDURE POKE(A:EXTENDED;V:BYTE)
EXTERNAL
; Writes the INTEGER V at the address A, low byte first.
PROCEDURE DOKE(A:EXTENDED;V:INTEGER)
EXTERNAL
; Calls the machine-code routine at the address A.
PROCEDURE CALL(A:EXTENDED)
EXTERNAL
; The low and the high byte of an INTEGER.
FUNCTION LOBYTE(I:INTEGER):BYTE
EXTERNAL
FUNCTION HIBYTE(I:INTEGER):BYTE
EXTERNAL
; The high word of a LONGINT.
FUNCTION HIWORD(L:LONGINT):INTEGER
EXTERNAL
; Evaluates its argument and drops it.
PROCEDURE VOID(X:POINTER)
EXTERNAL
; A string of the one character with code C.
FUNCTION CHAR(C:BYTE):STRING
EXTERNAL
; A string of N times the character with code C.
FUNCTION REPEATASC(C:BYTE;N:BYTE):STRING
EXTERNAL
; The DATA items in the order written, each read as the type that its DATA
; line names (DATA BYTE items with READBYTE, and so on). RESTORE starts
; again at the first item; reading past the last ends the run with
; "*** Keine DATA mehr". After DATAMEM the items are read from the DATAMEM
; line on and the end is the program's end: there the reader cannot tell
; where the items stop.
FUNCTION READBYTE:BYTE
EXTERNAL
FUNCTION READINTEGER:INTEGER
EXTERNAL
FUNCTION READLONGINT:LONGINT
EXTERNAL
FUNCTION READSTRING:STRING
EXTERNAL
PROCEDURE RESTORE
EXTERNAL
