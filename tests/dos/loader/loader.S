// LOADER.COM's start-up, its far call into the driver and its INT 21h hook.
//
// The start-up is the harness's (com_start.inc): DOS gives a .COM all free
// memory, and the loader needs a block of its own for the driver, so the
// stack moves into .bss and the memory block shrinks to end there.
#include "tests/dos/harness/com_start.inc"
	.code16
	.set	ConsoleCapacity, 8192
	.set	MostOtherCalls, 16

	.section .startup, "ax"
	.globl	_start
_start:
	ShrinkToBss LoaderStackTop
	calll	LoaderMain
	movb	$0x4C, %ah
	int	$0x21

// CallDriver(): a far call to DriverEntry with every register and the
// flags as RegistersBefore gives them (ESP as it is), as DOS calls a
// driver's routine; what the routine left is stored in RegistersAfter.
// Layout (loader_main.cpp, Registers): EAX EBX ECX EDX ESI EDI EBP ESP,
// then DS ES FS GS SS and the flags.
	.text
	.globl	CallDriver
CallDriver:
	pushal
	pushw	%ds
	pushw	%es
	pushw	%fs
	pushw	%gs
	movl	%esp, SavedStack
	movw	%ss, RegistersBefore+40
	pushw	RegistersBefore+42
	movw	RegistersBefore+34, %es
	movw	RegistersBefore+36, %fs
	movw	RegistersBefore+38, %gs
	movl	RegistersBefore+4, %ebx
	movl	RegistersBefore+8, %ecx
	movl	RegistersBefore+12, %edx
	movl	RegistersBefore+16, %esi
	movl	RegistersBefore+20, %edi
	movl	RegistersBefore+24, %ebp
	movl	RegistersBefore+0, %eax
	movw	RegistersBefore+32, %ds
	popfw
	movl	%esp, %cs:RegistersBefore+28
	lcallw	*%cs:DriverEntry
	pushfw
	popw	%cs:RegistersAfter+42
	movl	%eax, %cs:RegistersAfter+0
	movl	%ebx, %cs:RegistersAfter+4
	movl	%ecx, %cs:RegistersAfter+8
	movl	%edx, %cs:RegistersAfter+12
	movl	%esi, %cs:RegistersAfter+16
	movl	%edi, %cs:RegistersAfter+20
	movl	%ebp, %cs:RegistersAfter+24
	movl	%esp, %cs:RegistersAfter+28
	movw	%ds, %cs:RegistersAfter+32
	movw	%es, %cs:RegistersAfter+34
	movw	%fs, %cs:RegistersAfter+36
	movw	%gs, %cs:RegistersAfter+38
	movw	%ss, %cs:RegistersAfter+40
	movw	%cs, %ax
	movw	%ax, %ds
	cli
	movw	%ax, %ss
	movl	SavedStack, %esp
	sti
	cld
	popw	%gs
	popw	%fs
	popw	%es
	popw	%ds
	popal
	retl

// The driver's INT 21h: functions 02h and 09h are kept as console output,
// not shown; any other is noted by its number (the first MostOtherCalls)
// and passed to DOS, but for 30h when the job has DOS say it is version 4.
	.globl	Int21Hook
Int21Hook:
	// The caller's flags, as the INT pushed them: each bit seen set, and
	// each seen clear, in some call.
	pushw	%bp
	movw	%sp, %bp
	pushw	%ax
	movw	6(%bp), %ax
	orw	%ax, %cs:DosFlagsSet
	notw	%ax
	orw	%ax, %cs:DosFlagsClear
	popw	%ax
	popw	%bp
	cmpb	$0x02, %ah
	je	DisplayCharacter
	cmpb	$0x09, %ah
	je	DisplayString
	pushw	%bx
	movw	%cs:OtherCallCount, %bx
	cmpw	$MostOtherCalls, %bx
	jae	1f
	movb	%ah, %cs:OtherCalls(%bx)
	incw	%cs:OtherCallCount
1:	popw	%bx
	cmpb	$0x30, %ah
	jne	2f
	cmpb	$0, %cs:ReportDos4
	je	2f
	movw	$0x0004, %ax
	iret
2:	ljmpw	*%cs:DosInt21

DisplayCharacter:
	movb	%dl, %al
	call	KeepConsoleByte
	iret

DisplayString:
	pushw	%si
	movw	%dx, %si
1:	movb	(%si), %al
	incw	%si
	cmpb	$'$', %al
	je	2f
	call	KeepConsoleByte
	jmp	1b
2:	popw	%si
	iret

KeepConsoleByte:
	pushw	%bx
	movw	%cs:ConsoleLength, %bx
	cmpw	$ConsoleCapacity, %bx
	jae	1f
	movb	%al, %cs:ConsoleBytes(%bx)
	incw	%cs:ConsoleLength
1:	popw	%bx
	ret

	.bss
	.globl	RegistersBefore, RegistersAfter, DriverEntry, DosInt21, ReportDos4
	.globl	ConsoleBytes, ConsoleLength, OtherCalls, OtherCallCount, DosFlagsSet, DosFlagsClear
	.balign	4
RegistersBefore:
	.skip	44
RegistersAfter:
	.skip	44
DriverEntry:
	.skip	4
DosInt21:
	.skip	4
DosFlagsSet:
	.skip	2
DosFlagsClear:
	.skip	2
SavedStack:
	.skip	4
ConsoleLength:
	.skip	2
OtherCallCount:
	.skip	2
OtherCalls:
	.skip	MostOtherCalls
ReportDos4:
	.skip	1
ConsoleBytes:
	.skip	ConsoleCapacity
	.balign	16
	.skip	4096
LoaderStackTop:
