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
StubSize        equ 5
WaitCount       equ 2000

_BSS    segment word public 'BSS'
SavedVectors    dw Lines * 2 dup (?)
IrqsSeen        db ?
_BSS    ends

_TEXT   segment byte public 'CODE'
        assume  cs:DGROUP, ds:DGROUP

; A handler per line, each noting its own: the vector tells the line, which
; holds where the in-service register does not (DOSBox marks no master line
; in service for IRQ 9, which the BIOS passes on to INT 0Ah as IRQ 2). DS
; is not ours in a handler.
IrqStubs:
        irp     line, <2, 3, 4, 5, 6, 7>
        push    ax
        mov     al, 1 shl line
        jmp     short IrqCommon
        endm
IrqCommon:
        or      byte ptr cs:IrqsSeen, al
        mov     al, 20h                 ; end of interrupt at the controller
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
        mov     bx, offset DGROUP:IrqStubs
        mov     cx, Lines
Install:
        mov     ax, es:[di]
        mov     [si], ax
        mov     ax, es:[di+2]
        mov     [si+2], ax
        mov     es:[di], bx
        mov     word ptr es:[di+2], cs
        add     di, 4
        add     si, 4
        add     bx, StubSize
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
        pop     es
        pop     di
        pop     si
        pop     cx
        pop     bx
        ret
_TEXT   ends

        end
