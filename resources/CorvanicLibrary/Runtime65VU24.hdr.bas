; Runtime65VU24.hdr.bas: the runtime's procedures and functions as Corvanic
; programs for the 65VU24 call them. Declarations only.
UNIT RUNTIME65VU24
