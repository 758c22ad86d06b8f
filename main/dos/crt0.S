// Start-up of a flat .COM. DOS enters at offset 0100h with CS, DS, ES and SS
// all on the program's segment and SP near the top of it.
//
// Nothing is pushed and nothing is zeroed before the memory DOS gave the
// program is known to hold the program: the file, its zeroed data and its
// own stack, up to __program_end. A parent may give a .COM less than 64 KB
// and still start it with SP at FFFE, past the end of its block.
	.code16
	.section .startup, "ax"
	.globl	_start
_start:
	// The block runs from our PSP (CS) to the segment at PSP offset 2.
	movw	%cs, %ax
	movw	0x0002, %bx
	subw	%ax, %bx
	cmpw	$0x1000, %bx
	jae	1f
	cmpw	$__program_paragraphs, %bx
	jb	NotEnoughMemory
	// The compiler's 16-bit code addresses the stack through ESP, whose top
	// half DOS leaves undefined.
1:	movl	$__program_end, %esp
	cld
	// A word at a time, the odd byte at the end included; what follows
	// .bss (the unzeroed data, the stack) is written before it is read.
	movw	$__bss_start, %di
	movw	$__bss_words, %cx
	xorw	%ax, %ax
	rep stosw
	// Function 25h: INT 23h, the break DOS reports, to our handler; DOS
	// puts the previous handler back from the PSP when the program ends.
	movw	$0x2523, %ax
	movw	$DosBreakHandler, %dx
	int	$0x21
	// A global with a default member initializer can still get a constructor.
	movw	$__init_array_start, %si
1:	cmpw	$__init_array_end, %si
	jae	2f
	calll	*(%si)
	addw	$4, %si
	jmp	1b
2:
	// The compiler's calls push 32-bit return addresses.
	calll	DosMain
	// DosMain never returns; should it, end as EndProgram() does.
	jmp	_Z10EndProgramv

// The stack for the one message goes in the PSP's command tail, which is
// inside the block whatever its size, and which is no longer needed.
NotEnoughMemory:
	movw	$0x0100, %sp
	movb	$0x40, %ah
	movw	$2, %bx
	movw	$NotEnoughMemoryEnd - NotEnoughMemoryText, %cx
	movw	$NotEnoughMemoryText, %dx
	int	$0x21
	movw	$0x4CFF, %ax
	int	$0x21

// A break only leaves its mark: the full-screen program's key wait reads it
// as Ctrl-C, and a command line goes on. Reached through CS, since DOS does
// not promise DS at a break.
	.globl	DosBreakHandler
DosBreakHandler:
	movb	$1, %cs:DosBreakSeen
	iret

	.section .rodata
NotEnoughMemoryText:
	.ascii	"comtab: not enough memory\r\n"
NotEnoughMemoryEnd:

	.bss
	.globl	DosBreakSeen
DosBreakSeen:
	.byte	0
