// The harness's interrupt hooks and the EXEC calls, with the state they
// share with harness_main.cpp (declared in hooks.h).
//
// The hooks run while the child program has DS, ES and SS, so they reach
// their state through CS, which is the harness's own segment. Apart from
// the INT 23h they raise for the child, which its handler may use as it
// likes, no hook uses more than five words of the child's stack, the
// owner's handler six.
	.code16

	.set	Extended, 0x01		// key flags, as in hooks.h
	.set	TypedAhead, 0x02
	.set	Break, 0x04
	.set	CarryFlag, 0x01
	.set	ZeroFlag, 0x40
	.set	McbSize, 16
	.set	PrefixStack, 0x2E	// in a prefix: SS:SP at its last INT 21h
	.set	MaxVideoSegments, 257	// as in hooks.h
	.set	MaxTracedSegments, 12	// as in hooks.h
	.set	TraceIpLimit, 0x3000
	.set	TraceParagraphs, 0x601	// TraceIpLimit + 1 words, rounded up
	.set	TrapFlag, 0x0100

	.data
	.globl	HookKeys, HookKeyCount, HookNextKey, HookIdlePolls, HookIdleLimit
	.globl	HookKeysRanOut, HookBells, OldDosVector, OldVideoVector
	.globl	HookBreakAtWrite, HookBreaks, HookBreaksReturned, HookBreakEnded
	.globl	HookChildSegment, HookChildTop
	.globl	HookVideoCalls, HookLogSegment, HookLogRoom, HookSegmentCount, HookSegmentStarts
	.globl	HookMarkerMcb, HookMarkerMcbCopy, HookMcbChecked, HookMcbDamaged
	.globl	HookEndSeen, HookEndFlags
	.globl	HookOwnerBase, HookOwnerSlot, HookOwnerBit, HookOwnerSending
	.globl	HookOwnerCalls, HookOwnerPassed, HookOwnerOutOfService, HookOwnerFlagsChanged
	.globl	HookTrace, HookTraceCode, HookTraceBlock, HookTraceSegment, HookTraceOverflow
	.globl	HookTraceCounts, HookTraceAtLastCall
	.balign	4
OldDosVector:	.long	0		// offset, then segment
OldVideoVector:	.long	0
HookKeyCount:	.word	0
HookNextKey:	.word	0
HookIdlePolls:	.word	0
HookIdleLimit:	.word	0
HookBells:	.word	0
HookChildSegment: .word	0
HookChildTop:	.word	0
HookMarkerMcb:	.word	0
BreakStack:	.word	0
BreakFlags:	.word	0
HookEndFlags:	.word	0
HookOwnerBase:	.word	0
HookOwnerSlot:	.word	0
HookOwnerCalls:	.word	0
HookOwnerPassed: .word	0
HookOwnerOutOfService: .word 0
HookOwnerFlagsChanged: .word 0
HookOwnerBit:	.byte	0
HookOwnerSending: .byte	0
HookKeysRanOut:	.byte	0
EmptyServed:	.byte	0
ScanPending:	.byte	0
HookBreakAtWrite: .byte	0
HookBreaks:	.byte	0
HookBreaksReturned: .byte 0
HookBreakEnded:	.byte	0
HookMcbChecked:	.byte	0
HookMcbDamaged:	.byte	0
HookEndSeen:	.byte	0
	.balign	2
HookMarkerMcbCopy: .skip McbSize
HookKeys:	.skip	2 * 256		// code, flags
HookVideoCalls:	.long	0
HookLogSegment:	.word	0		// the next call's paragraph
HookLogRoom:	.word	0		// calls the log has room for
HookSegmentCount: .word	1		// the first starts at call 0
LoggedKeys:	.word	0		// HookNextKey at the last call
LogOffset:	.word	0		// the next call's: 0 or 8
CallerBx:	.word	0
HookTrace:	.byte	0		// trace the child's instructions
HookTraceOverflow: .byte 0
HookTraceCode:	.word	0		// the child's code segment
HookTraceBlock:	.word	0		// the current segment's histogram
HookTraceSegment: .word	0		// the current segment, from 0
TracedIp:	.word	0		// where the trap came back to last,
TracedCx:	.word	0		// and the child's CX then
	.balign	4
HookTraceCounts: .skip	4 * MaxTracedSegments
HookTraceAtLastCall: .skip 4 * MaxTracedSegments

	.bss
	.balign	2
HookSegmentStarts: .skip 2 * MaxVideoSegments

	.text
// A break for the child, as DOS reports one: INT 23h with the child's
// registers, on its stack with its INT 21h frame on top. Its handler
// returning by IRET, or by RETF with the carry clear, means go on (to
// `resume`); RETF with the carry set means end the program.
	.macro	BREAK_FOR_CHILD resume
	movw	%sp, %cs:BreakStack
	incb	%cs:HookBreaks
	int	$0x23
	cmpw	%cs:BreakStack, %sp
	je	1f
	popw	%cs:BreakFlags
	testb	$CarryFlag, %cs:BreakFlags
	jnz	BreakEndsChild
1:	incb	%cs:HookBreaksReturned
	jmp	\resume
	.endm

// INT 21h. Function 06h with DL=0FFh is answered from the script; a write
// may get a break first; the end of the child checks the marker's MCB.
// Every other call goes on to DOS by a far jump, so that the caller's frame
// is the one DOS sees: DOSBox returns ZF and CF by editing the stacked FLAGS.
	.globl	DosHook
DosHook:
	cmpw	$0, %cs:HookChildSegment
	jne	CallOfChild
	// The first call of the child, not one of the harness's own (EXEC,
	// the vectors): a .COM's CS is its prefix.
	pushw	%bp
	movw	%sp, %bp		// 2(%bp) IP, 4(%bp) CS, 6(%bp) FLAGS
	pushw	%ax
	pushw	%ds
	movw	%cs, %ax
	cmpw	%ax, 4(%bp)
	je	1f
	movw	4(%bp), %ax
	movw	%ax, %cs:HookChildSegment
	movw	%ax, %ds
	movw	2, %ax
	movw	%ax, %cs:HookChildTop
1:	popw	%ds
	popw	%ax
	popw	%bp
CallOfChild:
	cmpb	$0x06, %ah
	jne	1f
	cmpb	$0xFF, %dl
	je	ServeKey
1:	cmpb	$0x40, %ah
	je	Write
	cmpb	$0x4C, %ah
	je	ChildEnds
	testb	%ah, %ah
	je	ChildEnds
ToDos:	ljmp	*%cs:OldDosVector

// The child ends by its own call: the FLAGS it pushed are kept, for
// whether it left interrupts enabled.
ChildEnds:
	pushw	%bp
	movw	%sp, %bp		// 2(%bp) IP, 4(%bp) CS, 6(%bp) FLAGS
	pushw	%ax
	movw	6(%bp), %ax
	movw	%ax, %cs:HookEndFlags
	movb	$1, %cs:HookEndSeen
	popw	%ax
	popw	%bp
	jmp	Ending

Write:
	cmpb	$0, %cs:HookBreakAtWrite
	je	ToDos
	movb	$0, %cs:HookBreakAtWrite
	BREAK_FOR_CHILD ToDos

// The child ends (function 4Ch or 00h): DOS is about to walk the memory
// chain past its block, which stops DOSBox outright should the MCB after
// it be damaged. So it is compared with the copy and put back first.
Ending:
	cmpw	$0, %cs:HookMarkerMcb
	je	ToDos
	cmpb	$0, %cs:HookMcbChecked
	jne	ToDos
	movb	$1, %cs:HookMcbChecked
	pushw	%ds
	pushw	%es
	pushw	%si
	pushw	%di
	pushw	%cx
	pushw	%cs
	popw	%ds
	movw	%cs:HookMarkerMcb, %es
	movw	$HookMarkerMcbCopy, %si
	xorw	%di, %di
	movw	$McbSize, %cx
	cld
	repe cmpsb
	je	1f
	movb	$1, %cs:HookMcbDamaged
	movw	$HookMarkerMcbCopy, %si
	xorw	%di, %di
	movw	$McbSize, %cx
	rep movsb
1:	popw	%cx
	popw	%di
	popw	%si
	popw	%es
	popw	%ds
	jmp	ToDos

// A break that ends the child the way DOS does.
BreakEndsChild:
	movb	$1, %cs:HookBreakEnded
	movw	$0x4C00, %ax
	jmp	Ending

// The arrival rule of the host test console: a key pressed while the
// program waits is preceded by one empty answer; type-ahead is not; an
// extended key gives 0 and its scan code on the very next call; a break
// arrives as a pressed key does, and is then answered with no key. Once the
// script is used up, the program gets empty answers until the limit, and is
// then ended from here.
ServeKey:
	pushw	%bp
	movw	%sp, %bp		// 2(%bp) IP, 4(%bp) CS, 6(%bp) FLAGS
	pushw	%bx
	pushw	%ax			// the child's, for a break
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
	testb	$Break, %ah
	jnz	.Lbreak
	testb	$Extended, %ah
	jz	.Ltaken
	movb	$1, %cs:ScanPending
	xorb	%al, %al
	jmp	.Lkey
.Lscan:
	movb	$0, %cs:ScanPending
	movw	%cs:HookKeys(%bx), %ax
.Ltaken:
	cmpw	$MaxTracedSegments - 1, %cs:HookTraceSegment
	jae	1f
	incw	%cs:HookTraceSegment
	addw	$TraceParagraphs, %cs:HookTraceBlock
1:	incw	%cs:HookNextKey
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
	addw	$2, %sp			// the child's AX
	popw	%bx
	popw	%bp
	iret
.Lbreak:
	incw	%cs:HookNextKey
	popw	%ax
	popw	%bx
	popw	%bp
	BREAK_FOR_CHILD .Lnokey
.Lnokey:
	pushw	%bp
	movw	%sp, %bp
	pushw	%bx
	pushw	%ax
	jmp	.Lnothing
.Lend:
	movb	$1, %cs:HookKeysRanOut
	addw	$2, %sp
	popw	%bx
	popw	%bp
	movw	$0x4C00, %ax
	jmp	Ending

// INT 23h: the child has not taken breaks over, so DOS ends it. (DOSBox's
// own vector leads to an INT 20h in its shell's prefix, which ends the
// program as if it had ended normally.)
	.globl	BreakHandler
BreakHandler:
	movb	$1, %cs:HookBreakEnded
	movw	$0x4C00, %ax
	int	$0x21

// INT 10h: counts teletype bells and logs the call (AX, BX, CX and DX as
// the child passed them) while the log has room, then lets the BIOS do
// everything. The log is a block of its own, two calls a paragraph. The
// first call after a key was taken starts a new segment of it: the calls
// that draw what the next wait shows.
	.globl	VideoHook
VideoHook:
	cmpw	$0x0E07, %ax
	jne	1f
	incw	%cs:HookBells
1:	movw	%bx, %cs:CallerBx
	movw	%cs:HookNextKey, %bx
	cmpw	%bx, %cs:LoggedKeys
	je	2f
	movw	%bx, %cs:LoggedKeys
	movw	%cs:HookSegmentCount, %bx
	cmpw	$MaxVideoSegments, %bx
	jae	2f
	incw	%cs:HookSegmentCount
	addw	%bx, %bx
	pushw	%cs:HookVideoCalls
	popw	%cs:HookSegmentStarts(%bx)
2:	pushw	%ax
	movw	%cs:HookTraceSegment, %bx
	shlw	$2, %bx
	movw	%cs:HookTraceCounts(%bx), %ax
	movw	%ax, %cs:HookTraceAtLastCall(%bx)
	movw	%cs:HookTraceCounts + 2(%bx), %ax
	movw	%ax, %cs:HookTraceAtLastCall + 2(%bx)
	popw	%ax
	addw	$1, %cs:HookVideoCalls
	adcw	$0, %cs:HookVideoCalls + 2
	cmpw	$0, %cs:HookLogRoom
	je	3f
	decw	%cs:HookLogRoom
	pushw	%es
	movw	%cs:HookLogSegment, %bx
	movw	%bx, %es
	movw	%cs:LogOffset, %bx
	movw	%ax, %es:(%bx)
	pushw	%cs:CallerBx
	popw	%es:2(%bx)
	movw	%cx, %es:4(%bx)
	movw	%dx, %es:6(%bx)
	popw	%es
	xorw	$8, %cs:LogOffset
	jnz	3f
	incw	%cs:HookLogSegment
3:	movw	%cs:CallerBx, %bx
	ljmp	*%cs:OldVideoVector

// INT 1, the single step, while the child runs with TF set: every
// instruction of the child's code segment is counted, for the segment of
// keys it belongs to (the next starts when a key is taken), and so is the
// address the trap returns to in that segment's histogram, one word for
// each offset below TraceIpLimit and one for the rest (a word that wraps
// sets HookTraceOverflow). INT clears TF, so neither the BIOS, DOS nor the
// hooks are counted; the instruction after each INT is the one the trap
// never returns to.
//
// DOSBox traps after each iteration of a REP MOVS or STOS, but runs a REPE
// or REPNE SCAS or CMPS to its end before it traps: such an instruction,
// the one the trap came back to last time, has its iterations beyond the
// first counted here, from CX then and now, at its own offset, so that
// every string instruction counts once an iteration.
	.globl	TraceHook
TraceHook:
	pushw	%bp
	movw	%sp, %bp		// 2(%bp) IP, 4(%bp) CS
	pushw	%ax
	pushw	%bx
	pushw	%ds
	movw	4(%bp), %ax
	cmpw	%cs:HookTraceCode, %ax
	jne	2f
	movw	%ax, %ds
	movw	%cs:TracedIp, %bx
	movw	(%bx), %ax
	andb	$0xFE, %al		// REPNE F2h, REPE F3h
	andb	$0xF6, %ah		// CMPS A6h A7h, SCAS AEh AFh
	cmpw	$0xA6F2, %ax
	jne	3f
	movw	%cs:TracedCx, %ax
	subw	%cx, %ax		// the iterations
	jbe	3f
	decw	%ax
	jz	3f
	call	CountTraced
3:	movw	2(%bp), %bx
	movw	%bx, %cs:TracedIp
	movw	%cx, %cs:TracedCx
	movw	$1, %ax
	call	CountTraced
2:	popw	%ds
	popw	%bx
	popw	%ax
	popw	%bp
	iret

// AX more instructions at offset BX of the current segment's histogram.
CountTraced:
	pushw	%bx
	movw	%cs:HookTraceSegment, %bx
	shlw	$2, %bx
	addw	%ax, %cs:HookTraceCounts(%bx)
	adcw	$0, %cs:HookTraceCounts + 2(%bx)
	popw	%bx
	cmpw	$TraceIpLimit, %bx
	jb	1f
	movw	$TraceIpLimit, %bx
1:	shlw	$1, %bx
	pushw	%ax
	movw	%cs:HookTraceBlock, %ax
	movw	%ax, %ds
	popw	%ax
	addw	%ax, (%bx)
	jnc	2f
	movb	$1, %cs:HookTraceOverflow
2:	retw

// The interrupt handler of a resident driver of the harness's own, on the
// line of its UART: it counts its calls and what each found, services the
// UART (its identification, received data, line and modem status, and the
// next byte while it is sending) and ends the interrupt. What a driver's
// handler can rely on is checked: the flags as the interrupt left them (the
// frame's, IF and TF clear) and its line in service at the master. A call
// while its vector is not its own was passed on by whoever holds it.
	.set	SavedFlags, -2		// from BP
	.set	FrameFlags, 6
	.set	InterruptMask, 0x0300	// IF and TF
	.set	ThreIdentified, 0x02
	.globl	OwnerHook
OwnerHook:
	pushw	%bp
	movw	%sp, %bp
	pushfw
	pushw	%ax
	pushw	%bx
	pushw	%dx
	pushw	%es
	incw	%cs:HookOwnerCalls
	movw	SavedFlags(%bp), %ax
	xorw	FrameFlags(%bp), %ax
	testw	$~InterruptMask, %ax
	jz	1f
	incw	%cs:HookOwnerFlagsChanged
1:	movb	$0x0B, %al		// read the in-service register
	outb	%al, $0x20
	inb	$0x20, %al
	movb	%al, %ah
	movb	$0x0A, %al		// and back to the requests, as the BIOS leaves it
	outb	%al, $0x20
	testb	%cs:HookOwnerBit, %ah
	jnz	2f
	incw	%cs:HookOwnerOutOfService
2:	xorw	%ax, %ax
	movw	%ax, %es
	movw	%cs:HookOwnerSlot, %bx
	cmpw	$OwnerHook, %es:(%bx)
	jne	3f
	movw	%cs, %ax
	cmpw	%ax, %es:2(%bx)
	je	4f
3:	incw	%cs:HookOwnerPassed
4:	movw	%cs:HookOwnerBase, %dx
	addw	$2, %dx
	inb	%dx, %al		// identification
	subw	$2, %dx
	cmpb	$0, %cs:HookOwnerSending
	je	5f
	andb	$0x0F, %al
	cmpb	$ThreIdentified, %al
	jne	5f
	outb	%al, %dx		// the next byte
5:	inb	%dx, %al		// received data
	addw	$5, %dx
	inb	%dx, %al		// line status
	incw	%dx
	inb	%dx, %al		// modem status
	movb	$0x20, %al
	outb	%al, $0x20
	popw	%es
	popw	%dx
	popw	%bx
	popw	%ax
	popfw
	popw	%bp
	iret

// std::uint16_t ExecChild(const char* path, ExecParameters* parameters,
// std::uint16_t function), with path in EAX, parameters in EDX and function
// in ECX (regparm). Returns 0, or the DOS error code. Some DOS versions
// return from EXEC with every register but CS and IP changed, so all of
// them are saved here and the stack is restored through CS.
	.data
SavedStack:	.long	0
SavedStackSegment: .word 0
ExecResult:	.word	0
ChildStack:	.word	0, 0		// SP, then SS
ChildCode:	.word	0, 0		// IP, then CS
	.text
	.globl	ExecChild
ExecChild:
	pushal
	pushw	%ds
	pushw	%es
	movl	%esp, %cs:SavedStack
	movw	%ss, %cs:SavedStackSegment
	movw	%dx, %bx
	movw	%ax, %dx
	movw	%cx, %ax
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

// void StartChild(const ChildEntry* entry), entry in EAX (regparm). DOS
// ends the child by going to its prefix's terminate address (ChildEnded)
// on the stack kept in the parent's prefix (ours, which CS is) at 2Eh,
// after popping the registers of the parent's last INT 21h from it and
// writing its own frame there: that stack is pointed at room below the
// harness's, which it thus leaves alone.
	.globl	StartChild, ChildEnded
StartChild:
	pushal
	pushw	%ds
	pushw	%es
	movl	%esp, %cs:SavedStack
	movw	%ss, %cs:SavedStackSegment
	movw	%sp, %bx
	subw	$64, %bx
	movw	%bx, %cs:PrefixStack
	movw	%ss, %cs:PrefixStack + 2
	movw	%ax, %si
	movw	(%si), %ax
	movw	%ax, %cs:ChildStack + 2
	movw	2(%si), %ax
	movw	%ax, %cs:ChildStack
	movw	4(%si), %ax
	movw	%ax, %cs:ChildCode + 2
	movw	6(%si), %ax
	movw	%ax, %cs:ChildCode
	// As DOS starts a .COM: DS and ES on its prefix, AX 0 for two valid
	// drive letters in the prefix's FCBs.
	movw	%cs:ChildCode + 2, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%cs:ChildStack + 2, %ss		// no interrupt before the next move
	movw	%cs:ChildStack, %sp
	// Traced, the child is entered by an IRET that sets TF with IF.
	cmpb	$0, %cs:HookTrace
	je	1f
	pushw	$0x0200 | TrapFlag | 0x0002
	pushw	%cs:ChildCode + 2
	pushw	%cs:ChildCode
1:	xorw	%ax, %ax
	xorw	%bx, %bx
	movw	$0x00FF, %cx
	movw	%ds, %dx
	xorw	%si, %si
	xorw	%di, %di
	xorw	%bp, %bp
	cmpb	$0, %cs:HookTrace
	jne	2f
	ljmp	*%cs:ChildCode
2:	iret
ChildEnded:
	movw	%cs:SavedStackSegment, %ss
	movl	%cs:SavedStack, %esp
	popw	%es
	popw	%ds
	popal
	cld
	retl
