; Start-up of COMTAB.COM for Open Watcom (crt0.S is the g++ build's).
; DOS loads a .COM at offset 0100h of a segment that CS, DS, ES and SS share,
; with SP near the top, and jumps to its first byte. One group holds code
; and data, so that every offset the compiler writes is an offset in that
; one segment. The segments are named here in the order they are laid out:
; code, constants, data, then .bss, which the file leaves out and this code
; zeroes, the data that needs no zeroing since it is written before it is
; read (UNZEROED), and the program's own stack. No static constructor is run: the
; program has none, and the link fails should a module ask for one
; (cmake/no-static-constructors.cmake).
;
; Nothing is pushed and nothing is zeroed before the memory DOS gave the
; program is known to hold it all, up to ProgramEnd: a parent may give a
; .COM less than 64 KB and still start it with SP at FFFE, past its block.
        .8086

DGROUP  group _TEXT, CONST, CONST2, _DATA, _BSS, UNZEROED, BSSEND

; The data in the file is byte-aligned, as wpp packs it (-zp=1), so that no
; padding falls between the segments.

_TEXT   segment byte public 'CODE'
_TEXT   ends
CONST   segment byte public 'DATA'
CONST   ends
CONST2  segment byte public 'DATA'
CONST2  ends
_DATA   segment byte public 'DATA'
_DATA   ends
_BSS    segment word public 'BSS'
        public  _BssStart, _BssLimit
_BssStart label byte
BssStart  equ   _BssStart
        public  _DosBreakSeen
_DosBreakSeen db ?
_BSS    ends
; The zeroed data ends at BssLimit. Neither what follows nor the stack is
; zeroed: nothing reads a byte of either before writing it. What follows is
; every module's UNZEROED data (base/compiler.h), the PC console's copy of
; the page the most of it. wpp stores a variable of a segment of its own
; in the file, zeros and all: the link cuts the file where .bss starts
; (cmake/cut-bss.cmake).
UNZEROED segment word public 'BSS'
_BssLimit label byte
BssLimit  equ   _BssLimit
UNZEROED ends
BSSEND  segment word public 'BSS'
        db      2048 dup (?)
        public  ProgramEnd
ProgramEnd label word
BSSEND  ends

        extrn   DosMain_ : near

_TEXT   segment
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP
        org     100h
start:
        ; The block runs from our PSP (CS) to the segment at PSP offset 2.
        mov     bx, ds:[2]
        mov     ax, cs
        sub     bx, ax
        cmp     bx, 1000h
        jae     Enough
        ; Below 64 KB the block's size in bytes fits a word, and is then
        ; compared with the end as it is, with no rounding up to paragraphs.
        mov     cl, 4
        shl     bx, cl
        cmp     bx, offset DGROUP:ProgramEnd
        jb      NotEnoughMemory
Enough:
        mov     sp, offset DGROUP:ProgramEnd
        cld
        ; A word at a time, the odd byte at the end included: an 8088
        ; stores a word in fewer clocks than two bytes.
        mov     di, offset DGROUP:BssStart
        mov     cx, offset DGROUP:BssLimit + 1
        sub     cx, di
        shr     cx, 1
        xor     ax, ax
        rep     stosw
        ; Function 25h: INT 23h, the break DOS reports, to our handler; DOS
        ; puts the previous handler back from the PSP when the program ends.
        mov     ax, 2523h
        mov     dx, offset DGROUP:BreakHandler
        int     21h
        jmp     DosMain_

; The stack for the one message goes in the PSP's command tail, which is
; inside the block whatever its size, and which is no longer needed.
NotEnoughMemory:
        mov     sp, 100h
        mov     ah, 40h
        mov     bx, 2
        mov     cx, NotEnoughMemoryEnd - NotEnoughMemoryText
        mov     dx, offset DGROUP:NotEnoughMemoryText
        int     21h
        mov     ax, 4CFFh
        int     21h

; A break only leaves its mark: the full-screen program's key wait reads it
; as Ctrl-C, and a command line goes on. Reached through CS, since DOS does
; not promise DS at a break.
BreakHandler:
        mov     byte ptr cs:_DosBreakSeen, 1
        iret

_TEXT   ends

CONST   segment
NotEnoughMemoryText db "comtab: not enough memory", 13, 10
NotEnoughMemoryEnd label byte
CONST   ends

        end     start
