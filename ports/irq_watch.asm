; IrqsDelivered for the Open Watcom build (irq_watch.S is the g++ twin):
; which of IRQ 2 to 7 deliver while their lines are unmasked for a moment,
; each on a handler of ours that notes its line and ends the interrupt.
;
; The vectors are read and written in the vector table itself, with
; interrupts off, so that no DOS call is made in between.
        .8086

DGROUP  group _TEXT, _BSS

FirstVector     equ 0Ah * 4             ; IRQ 2
Lines           equ 6
KeptLines       equ 03h                 ; IRQ 0 and 1 stay as they are
WaitCount       equ 2000

_BSS    segment word public 'BSS'
SavedVectors    dw Lines * 2 dup (?)
IrqsSeen        db ?
_BSS    ends

_TEXT   segment byte public 'CODE'
        assume  cs:DGROUP, ds:DGROUP

; One handler for the six lines: the controller's in-service register says
; which line it is serving, as no line of a higher priority can be in
; service while the program itself runs. DS is not ours in a handler.
IrqHandler:
        push    ax
        mov     al, 0Bh                 ; the next read gives in-service
        out     20h, al
        in      al, 20h
        or      byte ptr cs:IrqsSeen, al
        mov     al, 20h                 ; end of interrupt
        out     20h, al
        pop     ax
        iret

; AL = the lines delivered. AX and DX may change, as every function of the
; program may; BX, CX, SI, DI and ES are kept.
        public  IrqsDelivered_
IrqsDelivered_:
        push    bx
        push    cx
        push    si
        push    di
        push    es
        xor     ax, ax
        mov     es, ax
        mov     IrqsSeen, al
        mov     di, FirstVector
        mov     si, offset DGROUP:SavedVectors
        mov     cx, Lines
Install:
        mov     ax, es:[di]
        mov     [si], ax
        mov     ax, es:[di+2]
        mov     [si+2], ax
        mov     word ptr es:[di], offset DGROUP:IrqHandler
        mov     word ptr es:[di+2], cs
        add     di, 4
        add     si, 4
        loop    Install
        in      al, 21h
        mov     ah, al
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
        mov     cx, Lines
Restore:
        mov     ax, [si]
        mov     es:[di], ax
        mov     ax, [si+2]
        mov     es:[di+2], ax
        add     di, 4
        add     si, 4
        loop    Restore
        mov     al, IrqsSeen
        and     al, not KeptLines
        pop     es
        pop     di
        pop     si
        pop     cx
        pop     bx
        ret
_TEXT   ends

        end
