// Start-up of a flat .COM. DOS enters at offset 0100h with CS, DS, ES and SS
// all on the program's segment and SP near the top of it.
	.code16
	.section .startup, "ax"
	.globl	_start
_start:
	// The compiler's 16-bit code addresses the stack through ESP, whose top
	// half DOS leaves undefined.
	movzwl	%sp, %esp
	cld
	// DOS loads only the file; .bss lies beyond it and must be zeroed here.
	movw	$__bss_start, %di
	movw	$__bss_end, %cx
	subw	%di, %cx
	xorb	%al, %al
	rep stosb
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
