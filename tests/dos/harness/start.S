// Start-up of HARNESS.COM. Like the program's own start-up, but DOS gives a
// .COM all free memory, and EXEC needs some of it back: the stack moves into
// the harness's own .bss and the memory block shrinks to end there
// (com_start.inc, which LOADER.COM starts with too).
#include "tests/dos/harness/com_start.inc"
	.code16
	.section .startup, "ax"
	.globl	_start
_start:
	ShrinkToBss HarnessStackTop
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
