// COMTAB.SYS for g++ (driver_crt0.asm is the Open Watcom twin): a DOS
// character device driver, loaded by DOS at offset 0 of a segment of its
// own. The header and the routine that answers every request after the
// first come first, and are all that stays resident; the initialisation,
// the command line it runs, its data and its stack follow, and go back to
// DOS once it has run.
	.code16
	.set	StatusOffset, 3		// in every request
	.set	BreakOffset, 0x0E	// init: the end of usable memory in, the break address out
	.set	LineOffset, 0x12	// init: the rest of the DEVICE= line
	.set	Done, 0x0100
	.set	EndGivenFrom, 5		// DOS 5 and later fill BreakOffset in

	.section .resident, "ax"
	.globl	DeviceHeader
DeviceHeader:
	.word	0xFFFF, 0xFFFF		// no next driver: DOS links it in
	.word	0x8000			// a character device
	.word	Strategy
	.word	Interrupt
	.ascii	"$COMTAB$"		// a name that no one opens as a file
Strategy:
	movw	%bx, %cs:Request
	movw	%es, %cs:Request+2
	lret
// The first request, the init, goes to Initialise, which then points this
// at Answer for every later one.
Interrupt:
	jmp	*%cs:InterruptRoutine
// Done, and nothing else: no flag, no register, no byte of the request
// beyond the status changes.
Answer:
	pushw	%ds
	pushw	%bx
	ldsw	%cs:Request, %bx
	movw	$Done, StatusOffset(%bx)
	popw	%bx
	popw	%ds
	lret
Request:
	.word	0, 0
InterruptRoutine:
	.word	Initialise
	.globl	ResidentEnd
ResidentEnd:

// The init. DOS's registers and flags go on DOS's stack (42 bytes), to be
// put back as DOS left them; everything after the memory check runs on the
// driver's own stack.
	.section .startup, "ax"
Initialise:
	pushfw
	pushw	%ds
	pushw	%es
	pushw	%fs
	pushw	%gs
	pushal
	movw	%cs, %ax
	movw	%ax, %ds
	movw	%ax, %es
	cld
	movl	%esp, DosStackPointer
	movw	%ss, DosStackSegment
	// Through BP: the top half of ESP is DOS's, not promised to be 0.
	movw	%sp, %bp
	movw	40(%bp), %ax
	movw	%ax, DosFlags
	call	MemoryEnough
	jnc	1f
	movb	$0x09, %ah
	movw	$NotEnoughMemoryText, %dx
	int	$0x21
	jmp	Return
	// The flags as DOS had them, interrupts on or off, once on our stack.
1:	cli
	movw	%cs, %ax
	movw	%ax, %ss
	movl	$__program_end, %esp
	pushw	DosFlags
	popfw
	cld
	movw	$__bss_start, %di
	movw	$__bss_end, %cx
	subw	%di, %cx
	xorb	%al, %al
	rep stosb
	// A global with a default member initializer can still get a constructor.
	movw	$__init_array_start, %si
2:	cmpw	$__init_array_end, %si
	jae	3f
	calll	*(%si)
	addw	$4, %si
	jmp	2b
	// The line's bytes, as many as the buffer holds: DriverMain finds its
	// end. Reading past the end of a short line reads only DOS's memory.
3:	movw	DeviceLineCapacity, %cx
	lesw	Request, %bx
	pushw	%ds
	ldsw	%es:LineOffset(%bx), %si
	pushw	%cs
	popw	%es
	movw	$DeviceLine, %di
	rep movsb
	popw	%ds
	calll	DriverMain
Return:
	cli
	movw	DosStackSegment, %ss
	movl	DosStackPointer, %esp
	lesw	Request, %bx
	movw	$Done, %es:StatusOffset(%bx)
	movw	$ResidentEnd, %es:BreakOffset(%bx)
	movw	%cs, %es:BreakOffset+2(%bx)
	movw	$Answer, InterruptRoutine
	popal
	popw	%gs
	popw	%fs
	popw	%es
	popw	%ds
	popfw
	lret

// Carry set when DOS gives an end of usable memory that is short of
// __program_end, the driver with its zeroed data and its stack. The end is
// taken as given only from DOS 5 on, and only when it lies past the
// driver's first byte (DOS 5 may leave it 0). AX to EDX are lost.
MemoryEnough:
	movb	$0x30, %ah
	int	$0x21
	cmpb	$EndGivenFrom, %al
	jb	1f
	lesw	Request, %bx
	movzwl	%es:BreakOffset+2(%bx), %eax
	shll	$4, %eax
	movzwl	%es:BreakOffset(%bx), %edx
	addl	%edx, %eax
	xorl	%edx, %edx
	movw	%cs, %dx
	shll	$4, %edx
	cmpl	%edx, %eax
	jbe	1f
	addl	$__program_end, %edx
	cmpl	%edx, %eax
	ret
1:	clc
	ret

	.section .rodata
NotEnoughMemoryText:
	.ascii	"comtab: not enough memory\r\n$"

// In the file, not in .bss: they are written before .bss is zeroed.
	.data
DosStackPointer:
	.long	0
DosStackSegment:
	.word	0
DosFlags:
	.word	0
