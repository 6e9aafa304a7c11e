; The runtime's procedures and functions for the 65VU24, as the sample
; program calls them; the routines themselves are the runtime library's.
UNIT RUNTIME65VU24
PROCEDURE BELL
ROMCALL $FF3A
USES RuntimeCalls
