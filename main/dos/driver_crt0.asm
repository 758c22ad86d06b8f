; COMTAB.SYS for Open Watcom (driver_crt0.S is the g++ build's): a DOS
; character device driver, loaded by DOS at offset 0 of a segment of its
; own. The header and the routine that answers every request after the
; first come first (segment RESIDENT, put first by sys.lnk), and are all
; that stays resident; the initialisation, the command line it runs, its
; data and its stack follow, and go back to DOS once it has run. One group
; holds it all, so that every offset is one from the driver's first byte.
        .8086

DGROUP  group RESIDENT, _TEXT, CONST, CONST2, _DATA, _BSS, UNZEROED, BSSEND

StatusOffset    equ 3           ; in every request
BreakOffset     equ 0Eh         ; init: the end of usable memory in, the break address out
LineOffset      equ 12h         ; init: the rest of the DEVICE= line
Done            equ 0100h
EndGivenFrom    equ 5           ; DOS 5 and later fill BreakOffset in

RESIDENT segment byte public 'CODE'
RESIDENT ends
_TEXT   segment byte public 'CODE'
_TEXT   ends
CONST   segment byte public 'DATA'
CONST   ends
CONST2  segment byte public 'DATA'
CONST2  ends
_DATA   segment byte public 'DATA'
_DATA   ends
_BSS    segment word public 'BSS'
        public  _BssStart
_BssStart label byte
BssStart  equ   _BssStart
_BSS    ends
; The zeroed data ends at BssLimit; the data written before it is read
; (UNZEROED, base/compiler.h) follows, then the initialisation's own stack
; (DOS's is small). The link cuts the file where .bss starts
; (cmake/cut-bss.cmake).
UNZEROED segment word public 'BSS'
BssLimit  label byte
UNZEROED ends
BSSEND  segment word stack 'BSS'
        db      2048 dup (?)
        public  ProgramEnd
ProgramEnd label word
BSSEND  ends

        extrn   DriverMain_ : near
        extrn   _DeviceLine : byte
        extrn   _DeviceLineCapacity : word

RESIDENT segment
        assume  cs:DGROUP, ds:nothing, es:nothing, ss:nothing
        public  DeviceHeader
DeviceHeader dw 0FFFFh, 0FFFFh  ; no next driver: DOS links it in
        dw      8000h           ; a character device
        dw      offset DGROUP:Strategy
        dw      offset DGROUP:Interrupt
        db      '$COMTAB$'      ; a name that no one opens as a file
Strategy:
        mov     word ptr cs:Request, bx
        mov     word ptr cs:Request+2, es
        retf
; The first request, the init, goes to Initialise, which then points this
; at Answer for every later one.
Interrupt:
        jmp     word ptr cs:InterruptRoutine
; Done, and nothing else: no flag, no register, no byte of the request
; beyond the status changes.
Answer:
        push    ds
        push    bx
        lds     bx, dword ptr cs:Request
        mov     word ptr [bx+StatusOffset], Done
        pop     bx
        pop     ds
        retf
Request dw 0, 0
InterruptRoutine dw offset DGROUP:Initialise
        public  ResidentEnd
ResidentEnd label byte
RESIDENT ends

_TEXT   segment
        assume  cs:DGROUP, ds:DGROUP, es:nothing, ss:nothing
; The init. DOS's registers and flags go on DOS's stack (20 bytes), to be
; put back as DOS left them; everything after the memory check runs on the
; driver's own stack.
Initialise:
        pushf
        push    ds
        push    es
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        mov     ax, cs
        mov     ds, ax
        cld
        mov     DosStackPointer, sp
        mov     DosStackSegment, ss
        mov     bp, sp
        mov     ax, [bp+18]
        mov     DosFlags, ax
        call    MemoryEnough
        jnc     Enough
        mov     ah, 9
        mov     dx, offset DGROUP:NotEnoughMemoryText
        int     21h
        jmp     Return
; The flags as DOS had them, interrupts on or off, once on our stack.
Enough:
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, offset DGROUP:ProgramEnd
        push    word ptr DosFlags
        popf
        cld
        mov     es, ax
        mov     di, offset DGROUP:BssStart
        mov     cx, offset DGROUP:BssLimit
        sub     cx, di
        xor     al, al
        rep     stosb
; The line's bytes, as many as the buffer holds: DriverMain finds its end.
; Reading past the end of a short line reads only DOS's memory.
        mov     cx, _DeviceLineCapacity
        les     bx, dword ptr Request
        push    ds
        lds     si, es:[bx+LineOffset]
        push    cs
        pop     es
        mov     di, offset DGROUP:_DeviceLine
        rep     movsb
        pop     ds
        call    DriverMain_
Return:
        cli
        mov     ss, DosStackSegment
        mov     sp, DosStackPointer
        les     bx, dword ptr Request
        mov     word ptr es:[bx+StatusOffset], Done
        mov     word ptr es:[bx+BreakOffset], offset DGROUP:ResidentEnd
        mov     es:[bx+BreakOffset+2], cs
        mov     InterruptRoutine, offset DGROUP:Answer
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        pop     es
        pop     ds
        popf
        retf

; Carry set when DOS gives an end of usable memory that is short of
; ProgramEnd, the driver with its zeroed data and its stack. The end is
; taken as given only from DOS 5 on, and only when it lies past the
; driver's first byte (DOS 5 may leave it 0). Every register but DS, SS
; and SP is lost.
MemoryEnough:
        mov     ah, 30h
        int     21h
        cmp     al, EndGivenFrom
        jb      NotGiven
        les     bx, dword ptr Request
        mov     ax, es:[bx+BreakOffset+2]
        mov     bx, es:[bx+BreakOffset]
        call    Linear
        mov     si, ax
        mov     di, dx
        mov     ax, cs
        xor     bx, bx
        call    Linear
        cmp     di, dx
        jb      NotGiven
        ja      Given
        cmp     si, ax
        jbe     NotGiven
Given:
        add     ax, offset DGROUP:ProgramEnd
        adc     dx, 0
        cmp     di, dx
        jne     Compared
        cmp     si, ax
Compared:
        ret
NotGiven:
        clc
        ret

; DX:AX = the address of AX:BX from 0, which takes 20 bits; CX is lost.
Linear:
        mov     dx, ax
        mov     cl, 4
        shl     ax, cl
        mov     cl, 12
        shr     dx, cl
        add     ax, bx
        adc     dx, 0
        ret
_TEXT   ends

CONST   segment
NotEnoughMemoryText db "comtab: not enough memory", 13, 10, "$"
CONST   ends

; In the file, not in .bss: they are written before .bss is zeroed.
_DATA   segment
DosStackPointer dw 0
DosStackSegment dw 0
DosFlags dw 0
_DATA   ends

        end
