// Start-up of HARNESS.COM. Like the program's own start-up, but DOS gives a
// .COM all free memory, and EXEC needs some of it back: the stack moves into
// the harness's own .bss and the memory block shrinks to end there.
	.code16
	.section .startup, "ax"
	.globl	_start
_start:
	cld
	movw	$__bss_start, %di
	movw	$__bss_end, %cx
	subw	%di, %cx
	xorb	%al, %al
	rep stosb
	movl	$HarnessStackTop, %esp
	// Function 4Ah on the block at ES (our PSP): keep up to the end of .bss.
	movw	$__bss_end + 15, %bx
	shrw	$4, %bx
	movb	$0x4A, %ah
	int	$0x21
	movw	$__init_array_start, %si
1:	cmpw	$__init_array_end, %si
	jae	2f
	calll	*(%si)
	addw	$4, %si
	jmp	1b
2:
	calll	HarnessMain
	movb	$0x4C, %ah
	int	$0x21

	.bss
	.balign	16
	.skip	4096
HarnessStackTop:
