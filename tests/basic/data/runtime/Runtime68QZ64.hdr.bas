; The runtime's procedures and functions for the 68QZ64, as the sample
; program calls them; the routines themselves are the runtime library's.
UNIT RUNTIME68QZ64
PROCEDURE BELL
ROMCALL $F120
USES RuntimeCalls
