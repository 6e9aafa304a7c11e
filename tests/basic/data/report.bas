' A small program for the report
PROGRAM REPORT
DATA BYTE 1,2
DATA STRING "Größe"

BEGIN
10
LOOP:
END


