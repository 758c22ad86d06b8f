; Start-up of COMTAB.COM for Open Watcom (crt0.S is the g++ build's).
; DOS loads a .COM at offset 0100h of a segment that CS, DS, ES and SS share,
; with SP near the top, and jumps to its first byte. One group holds code
; and data, so that every offset the compiler writes is an offset in that
; one segment. The segments are named here in the order they are laid out:
; code, constants, data, then .bss, which the file leaves out and this code
; zeroes. No static constructor is run: the program has none, and the link
; fails should a module ask for one (cmake/no-static-constructors.cmake).
        .8086

DGROUP  group _TEXT, CONST, CONST2, _DATA, _BSS, BSSEND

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
BssStart label byte
_BSS    ends
BSSEND  segment byte public 'BSS'
BssLimit  label byte
BSSEND  ends

        extrn   DosMain_ : near

_TEXT   segment
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP
        org     100h
start:
        cld
        mov     di, offset DGROUP:BssStart
        mov     cx, offset DGROUP:BssLimit
        sub     cx, di
        xor     al, al
        rep     stosb
        jmp     DosMain_
_TEXT   ends

        end     start
