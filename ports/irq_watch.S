// IrqsDelivered for the g++ build (irq_watch.asm is the Open Watcom twin):
// which of IRQ 2 to 7 deliver while their lines are unmasked for a moment,
// each on a handler of ours that notes its line. A line that was masked
// before is nobody's, and the handler ends its interrupt; one that was open
// belongs to a driver, and its interrupt goes on to that driver's handler
// with every register as it came, so that the driver services its device
// and ends the interrupt itself.
//
// The vectors are read and written in the vector table itself, with
// interrupts off, so that no DOS call is made in between.
	.code16
	.set	FirstVector, 0x0A * 4	// IRQ 2
	.set	Lines, 6
	.set	KeptLines, 0x03		// IRQ 0 and 1 stay as they are
	.set	Wait, 2000

	.text
// A handler per line, each noting its own: the vector tells the line, which
// holds where the in-service register does not (DOSBox marks no master line
// in service for IRQ 9, which the BIOS passes on to INT 0Ah as IRQ 2). AH
// is the line's bit, AL its offset among the saved vectors. DS is not ours
// in a handler, and the flags are kept for the driver's handler too.
IrqStubs:
	.irp	line, 2, 3, 4, 5, 6, 7
	pushw	%ax
	movw	$(1 << (\line + 8) | (\line - 2) * 4), %ax
	jmp	IrqCommon
	.endr
IrqCommon:
	pushfw
	orb	%ah, %cs:IrqsSeen
	testb	%ah, %cs:OwnedLines
	jnz	PassOn
	movb	$0x20, %al		// end of interrupt at the controller
	outb	%al, $0x20
	popfw
	popw	%ax
	iret
// No register is free for the jump, so the line's saved vector is copied to
// one place first; interrupts stay off until the driver's handler turns them
// on, so no other line's interrupt changes it before the jump.
PassOn:
	pushw	%bx
	cbtw
	xchgw	%ax, %bx
	movw	%cs:SavedVectors(%bx), %ax
	movw	%ax, %cs:ChainTarget
	movw	%cs:SavedVectors+2(%bx), %ax
	movw	%ax, %cs:ChainTarget+2
	popw	%bx
	popfw
	popw	%ax
	ljmp	*%cs:ChainTarget
	.set	StubSize, 6

// IrqsDelivered(), regparm: the result in AL; EBX, ESI and EDI are kept,
// ES as the compiler expects it (the same as DS).
	.globl	IrqsDelivered
IrqsDelivered:
	pushl	%esi
	pushl	%edi
	pushl	%ebx
	pushw	%es
	xorw	%ax, %ax
	movw	%ax, %es
	movb	%al, IrqsSeen
	movw	$FirstVector, %di
	movw	$SavedVectors, %si
	movw	$IrqStubs, %bx
	movw	$Lines, %cx
1:	movl	%es:(%di), %eax
	movl	%eax, (%si)
	movw	%bx, %es:(%di)
	movw	%cs, %es:2(%di)
	addw	$4, %di
	addw	$4, %si
	addw	$StubSize, %bx
	loop	1b
	inb	$0x21, %al
	movb	%al, %bl
	notb	%al			// the lines open before are owned
	movb	%al, OwnedLines
	movb	%bl, %al
	andb	$KeptLines, %al
	outb	%al, $0x21
	sti
	movw	$Wait, %cx
2:	inb	$0x21, %al		// about a microsecond each on a real bus
	loop	2b
	cli
	movb	%bl, %al
	outb	%al, $0x21
	movw	$FirstVector, %di
	movw	$SavedVectors, %si
	movw	$Lines, %cx
3:	movl	(%si), %eax
	movl	%eax, %es:(%di)
	addw	$4, %di
	addw	$4, %si
	loop	3b
	popw	%es
	popl	%ebx
	popl	%edi
	popl	%esi
	movzbl	IrqsSeen, %eax
	retl

	.bss
IrqsSeen:
	.byte	0
OwnedLines:
	.byte	0
	.balign	4
SavedVectors:
	.skip	4 * Lines
ChainTarget:
	.skip	4
