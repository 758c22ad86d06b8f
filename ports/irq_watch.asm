; IrqsDelivered for the Open Watcom build (irq_watch.S is the g++ twin):
; which of IRQ 2 to 7 deliver while their lines are unmasked for a moment,
; each on a handler of ours that notes its line. A line that was masked
; before is nobody's, and the handler ends its interrupt; one that was open
; belongs to a driver, and its interrupt goes on to that driver's handler
; with every register as it came, so that the driver services its device
; and ends the interrupt itself.
;
; The vectors are read and written in the vector table itself, with
; interrupts off, so that no DOS call is made in between.
        .8086

DGROUP  group _TEXT, _BSS

FirstVector     equ 0Ah * 4             ; IRQ 2
Lines           equ 6
KeptLines       equ 03h                 ; IRQ 0 and 1 stay as they are
StubSize        equ 6
WaitCount       equ 2000

_BSS    segment word public 'BSS'
SavedVectors    dw Lines * 2 dup (?)
ChainTarget     dd ?
IrqsSeen        db ?
OwnedLines      db ?
_BSS    ends

_TEXT   segment byte public 'CODE'
        assume  cs:DGROUP, ds:DGROUP

; A handler per line, each noting its own: the vector tells the line, which
; holds where the in-service register does not (DOSBox marks no master line
; in service for IRQ 9, which the BIOS passes on to INT 0Ah as IRQ 2). AH
; is the line's bit, AL its offset among the saved vectors. DS is not ours
; in a handler, and the flags are kept for the driver's handler too.
IrqStubs:
        irp     line, <2, 3, 4, 5, 6, 7>
        push    ax
        mov     ax, (1 shl (line + 8)) or ((line - 2) * 4)
        jmp     short IrqCommon
        endm
IrqCommon:
        pushf
        or      byte ptr cs:IrqsSeen, ah
        test    byte ptr cs:OwnedLines, ah
        jnz     PassOn
        mov     al, 20h                 ; end of interrupt at the controller
        out     20h, al
        popf
        pop     ax
        iret
; No register is free for the jump, so the line's saved vector is copied to
; one place first; interrupts stay off until the driver's handler turns them
; on, so no other line's interrupt changes it before the jump.
PassOn:
        push    bx
        cbw
        xchg    ax, bx
        mov     ax, word ptr cs:SavedVectors[bx]
        mov     word ptr cs:ChainTarget, ax
        mov     ax, word ptr cs:SavedVectors[bx+2]
        mov     word ptr cs:ChainTarget+2, ax
        pop     bx
        popf
        pop     ax
        jmp     dword ptr cs:ChainTarget

; AL = the lines delivered. AX and DX may change, as every function of the
; program may; BX, CX, SI, DI and ES are kept.
        public  IrqsDelivered_
IrqsDelivered_:
        push    cx
        push    si
        push    di
        push    es
        xor     ax, ax
        mov     IrqsSeen, al
        ; The vectors as found, copied as one block of words (the direction
        ; flag is clear throughout the program), then the stubs put in.
        push    ds
        pop     es
        push    ds
        mov     ds, ax
        mov     si, FirstVector
        mov     di, offset DGROUP:SavedVectors
        mov     cx, Lines * 2
        rep     movsw
        pop     ds
        mov     es, ax
        mov     di, FirstVector
        mov     dx, offset DGROUP:IrqStubs
        mov     cl, Lines
Install:
        mov     ax, dx
        stosw
        mov     ax, cs
        stosw
        add     dx, StubSize
        loop    Install
        in      al, 21h
        mov     ah, al
        not     al                      ; the lines open before are owned
        mov     OwnedLines, al
        mov     al, ah
        and     al, KeptLines
        out     21h, al
        sti
        mov     cx, WaitCount
Waiting:
        in      al, 21h                 ; about a microsecond each on a real bus
        loop    Waiting
        cli
        mov     al, ah
        out     21h, al
        mov     di, FirstVector
        mov     si, offset DGROUP:SavedVectors
        mov     cx, Lines * 2
        rep     movsw
        mov     al, IrqsSeen
        pop     es
        pop     di
        pop     si
        pop     cx
        ret
_TEXT   ends

        end
