// The harness's interrupt hooks and the EXEC call, with the state they share
// with harness_main.cpp (declared in hooks.h).
//
// The hooks run while the child program has DS, ES and SS, so they reach
// their state through CS, which is the harness's own segment. Neither hook
// uses more than two words of the child's stack.
	.code16

	.set	Extended, 0x01		// key flags, as in hooks.h
	.set	TypedAhead, 0x02
	.set	ZeroFlag, 0x40

	.data
	.globl	HookKeys, HookKeyCount, HookNextKey, HookIdlePolls, HookIdleLimit
	.globl	HookKeysRanOut, HookBells, OldDosVector, OldVideoVector
	.balign	4
OldDosVector:	.long	0		// offset, then segment
OldVideoVector:	.long	0
HookKeyCount:	.word	0
HookNextKey:	.word	0
HookIdlePolls:	.word	0
HookIdleLimit:	.word	0
HookBells:	.word	0
HookKeysRanOut:	.byte	0
EmptyServed:	.byte	0
ScanPending:	.byte	0
	.balign	2
HookKeys:	.skip	2 * 256		// code, flags

	.text
// INT 21h. Function 06h with DL=0FFh is answered from the script; every
// other call goes on to DOS by a far jump, so that the caller's frame is the
// one DOS sees: DOSBox returns ZF and CF by editing the stacked FLAGS.
	.globl	DosHook
DosHook:
	cmpb	$0x06, %ah
	jne	1f
	cmpb	$0xFF, %dl
	je	ServeKey
1:	ljmp	*%cs:OldDosVector

// The arrival rule of the host test console: a key pressed while the
// program waits is preceded by one empty answer; type-ahead is not; an
// extended key gives 0 and its scan code on the very next call. Once the
// script is used up, the program gets empty answers until the limit, and is
// then ended from here.
ServeKey:
	pushw	%bp
	movw	%sp, %bp		// 2(%bp) IP, 4(%bp) CS, 6(%bp) FLAGS
	pushw	%bx
	movw	%cs:HookNextKey, %bx
	addw	%bx, %bx
	cmpb	$0, %cs:ScanPending
	jne	.Lscan
	movw	%cs:HookNextKey, %ax
	cmpw	%cs:HookKeyCount, %ax
	jae	.Lidle
	movw	%cs:HookKeys(%bx), %ax	// AL code, AH flags
	testb	$TypedAhead, %ah
	jnz	.Ldeliver
	cmpb	$0, %cs:EmptyServed
	jne	.Ldeliver
	movb	$1, %cs:EmptyServed
	jmp	.Lnothing
.Ldeliver:
	movb	$0, %cs:EmptyServed
	testb	$Extended, %ah
	jz	.Ltaken
	movb	$1, %cs:ScanPending
	xorb	%al, %al
	jmp	.Lkey
.Lscan:
	movb	$0, %cs:ScanPending
	movw	%cs:HookKeys(%bx), %ax
.Ltaken:
	incw	%cs:HookNextKey
.Lkey:
	andw	$~ZeroFlag, 6(%bp)
	jmp	.Lreturn
.Lidle:
	incw	%cs:HookIdlePolls
	movw	%cs:HookIdlePolls, %ax
	cmpw	%cs:HookIdleLimit, %ax
	ja	.Lend
.Lnothing:
	xorb	%al, %al
	orw	$ZeroFlag, 6(%bp)
.Lreturn:
	movb	$0x06, %ah
	popw	%bx
	popw	%bp
	iret
.Lend:
	movb	$1, %cs:HookKeysRanOut
	popw	%bx
	popw	%bp
	movw	$0x4C00, %ax
	ljmp	*%cs:OldDosVector

// INT 10h: counts teletype bells, then lets the BIOS do everything.
	.globl	VideoHook
VideoHook:
	cmpw	$0x0E07, %ax
	jne	1f
	incw	%cs:HookBells
1:	ljmp	*%cs:OldVideoVector

// std::uint16_t RunChild(const char* path, ExecParameters* parameters),
// with path in EAX and parameters in EDX (regparm). Returns 0, or the DOS
// error code. Some DOS versions return from EXEC with every register but CS
// and IP changed, so all of them are saved here and the stack is restored
// through CS.
	.data
SavedStack:	.long	0
SavedStackSegment: .word 0
ExecResult:	.word	0
	.text
	.globl	RunChild
RunChild:
	pushal
	pushw	%ds
	pushw	%es
	movl	%esp, %cs:SavedStack
	movw	%ss, %cs:SavedStackSegment
	movw	%dx, %bx
	movw	%ax, %dx
	movw	$0x4B00, %ax
	int	$0x21
	movw	%cs:SavedStackSegment, %ss	// no interrupt before the next move
	movl	%cs:SavedStack, %esp
	popw	%es
	popw	%ds
	jc	1f
	xorw	%ax, %ax
1:	movw	%ax, %cs:ExecResult
	popal
	movzwl	%cs:ExecResult, %eax
	cld
	retl
