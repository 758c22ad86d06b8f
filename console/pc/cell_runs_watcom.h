// The PC console's loops over cells for Open Watcom: those of
// cell_runs_gcc.h as #pragma aux code, pasted in where they are called.
// The comments of cell_runs_gcc.h say what each does and why; the two take
// the same steps in two spellings (with 8086 shifts here, by one bit or by
// CL).
//
// WriteCellRuns's registers: SI the next byte, BP the byte where the row's
// runs stop (TextEnd, or the one that would go to the last column),
// DI the copy's word for SI's cell, DX the cursor, BH the page and BL the
// attribute, AL the byte, AH the attribute in the copy's words, CX the run
// (1 between runs). From "moved" on, after a single cell written, the
// BIOS's cursor is on the cell before DX's, and BiosCursor is set to it
// only on the way out (cell_runs_gcc.h says why).
#pragma once

#include <cstdint>

extern "C" {
extern std::uint8_t CurrentAttribute;
extern std::uint8_t Page;
extern std::uint16_t Cursor;
extern std::uint16_t BiosCursor;
extern std::uint16_t KeptBelow;
extern std::uint16_t PendingBlank;
extern std::uint16_t OwedCells;
extern std::uint16_t KeptCells[];
extern const unsigned char* TextEnd;
}

// The 8086's conditional jumps reach 127 bytes: the way out and the long
// runs lie before the loop, and the second loop leaves by a jump after it.
const unsigned char* WriteCellRuns(const unsigned char* next);
#pragma aux WriteCellRuns = \
    "push bp" \
    "mov dx,Cursor" \
    "cmp dh,23" "ja quit" \
    "mov ax,79" "sub al,dl" "jbe quit" \
    "add ax,si" "cmp ax,TextEnd" "jb limited" "mov ax,TextEnd" \
"limited:" \
    "mov bp,ax" \
    "mov al,160" "mul dh" "xchg ax,di" "mov al,dl" "cbw" "shl ax,1" "add di,ax" "add di,offset KeptCells" \
    "push ds" "pop es" \
    "cmp dx,KeptBelow" "jb kept" \
    "mov cx,bp" "sub cx,si" "xor ax,ax" "push di" "rep stosw" "pop di" \
"kept:" \
    "mov bh,Page" "mov bl,CurrentAttribute" \
    "mov cx,1" \
    "jmp next" \
"back:" \
    "dec si" \
"quit:" \
    "mov Cursor,dx" \
    "pop bp" \
    "jmp done" \
"long2:" \
    "dec dx" "mov BiosCursor,dx" "inc dx" \
"long:" \
    "cmp si,bp" "jae single" \
    "push di" "mov cx,bp" "sub cx,si" "mov di,si" "repe scasb" "je whole" "dec di" \
"whole:" \
    "mov cx,di" "sub cx,si" "inc cx" "pop di" \
    "dec si" \
    "push cx" "repe scasw" "je shown" \
    "dec di" "dec di" "inc cx" "rep stosw" "pop cx" \
    "cmp dx,BiosCursor" "je placed" \
    "mov BiosCursor,dx" "mov ah,2" "int 10h" \
"placed:" \
    "mov al,[si]" "mov ah,9" "int 10h" \
    "jmp advance" \
"shown:" \
    "pop cx" \
"advance:" \
    "add si,cx" "add dx,cx" "mov cx,1" \
    "jmp next" \
"next:" \
    "cmp si,bp" "jae quit" \
    "lodsb" \
    "cmp al,20h" "jb back" \
    "mov ah,bl" \
    "cmp al,[si]" "je long" \
"single:" \
    "scasw" "je shown1" \
    "mov -2[di],ax" \
    "cmp dx,BiosCursor" "je placed1" \
    "mov ah,2" "int 10h" \
"placed1:" \
    "mov al,-1[si]" "mov ah,9" "int 10h" \
    "inc dx" \
    "cmp si,bp" "jae left" \
"moved:" \
    "lodsb" \
    "cmp al,20h" "jb back2" \
    "mov ah,bl" \
    "cmp al,[si]" "je long2" \
    "scasw" "je shown2" \
    "mov -2[di],ax" \
    "mov ah,2" "int 10h" \
    "mov al,-1[si]" "mov ah,9" "int 10h" \
    "inc dx" \
    "cmp si,bp" "jb moved" \
"left:" \
    "dec dx" "mov BiosCursor,dx" "inc dx" \
    "jmp next" \
"shown2:" \
    "dec di" "dec di" \
"back2:" \
    "dec si" \
    "jmp left" \
"shown1:" \
    "inc dx" \
    "jmp next" \
"done:" \
    __parm [__si] __value [__si] __modify [__ax __bx __cx __dx __di __es]

// OweBlanks of cell_runs_gcc.h.
void OweBlanks(std::uint16_t* cells, std::uint16_t rows, std::uint16_t blank);
#pragma aux OweBlanks = \
    "mov dh,byte ptr KeptBelow+1" \
    "mov cl,byte ptr OwedCells" "and cl,byte ptr PendingBlank" "jz known" "xor dh,dh" \
"known:" \
    "mov OwedCells,ax" \
    "push ds" "pop es" \
    "or dh,dh" "jnz marks" \
    "mov al,80" "mul dl" "xchg ax,cx" "mov ax,OwedCells" "mov di,si" "rep stosw" "jmp done" \
"marks:" \
    "mov byte ptr OwedCells,0" \
"row:" \
    "mov di,si" "mov cx,80" \
    "or dh,dh" "jz owe" \
    "dec dh" \
    "add di,158" "std" "repe scasw" "cld" \
    "je next" \
    "inc cx" \
    "mov di,si" "repe scasw" \
    "dec di" "dec di" "inc cx" \
"owe:" \
    "mov al,byte ptr OwedCells" "rep stosw" "mov al,20h" \
"next:" \
    "add si,160" \
    "dec dl" "jnz row" \
"done:" \
    __parm [__si] [__dx] [__ax] __modify [__ax __cx __dx __si __di __es]

// WriteOwedBlanks of cell_runs_gcc.h.
void WriteOwedBlanks(std::uint16_t* cells, std::uint16_t count, std::uint16_t pageAndAttribute);
#pragma aux WriteOwedBlanks = \
    "push ds" "pop es" \
    "mov ax,OwedCells" \
"next:" \
    "repne scasw" "jne done" \
    "lea si,-2[di]" \
    "repe scasw" "je counted" \
    "dec di" "dec di" "inc cx" \
"counted:" \
    "push cx" "push di" \
    "mov cx,di" "sub cx,si" "shr cx,1" \
    "mov ax,si" "sub ax,offset KeptCells" "shr ax,1" "mov dl,80" "div dl" \
    "mov dh,al" "mov dl,ah" "mov BiosCursor,dx" \
    "mov ah,2" "int 10h" \
    "mov al,20h" "mov ah,9" "int 10h" \
    "mov ax,OwedCells" \
    "or al,al" "jnz written" \
    "mov di,si" "mov al,20h" "rep stosw" "xor al,al" \
"written:" \
    "pop di" "pop cx" \
    "jcxz done" "jmp next" \
"done:" \
    __parm [__di] [__cx] [__bx] __modify [__ax __cx __dx __si __di __es]

// KeptChars of cell_runs_gcc.h.
void KeptChars(unsigned char* into, const std::uint16_t* cells, std::uint16_t count, std::uint8_t owed);
#pragma aux KeptChars = \
    "push ds" "pop es" \
    "jcxz done" \
"next:" \
    "lodsw" "or al,al" "jnz put" "mov al,dl" \
"put:" \
    "stosb" "loop next" \
"done:" \
    __parm [__di] [__si] [__cx] [__dl] __modify [__ax __cx __si __di __es]
