// The PC console's loops over cells, in assembly, for g++: WriteText's
// runs, a clear's owed blanks and their writing out, and the characters of
// a run of the copy read back; cell_runs_watcom.h has the same for Open
// Watcom.
//
// WriteCellRuns: WriteText's inner loop, as the 8088 should run it. Each
// screen writes a few hundred runs of cells, and wpp keeps every value of
// such a loop on the stack around the BIOS calls, spending about eighty
// instructions a run; a single cell takes under twenty here. cell_runs_watcom.h
// is the same loop for Open Watcom.
//
// From next on, up to TextEnd (the end of the text WriteText writes, where
// wpp would otherwise keep it on the stack, in a frame of its own for a
// single word), it writes each run of equal bytes as one cell
// write (AH=09h) at the console's cursor in the current attribute, and
// moves the cursor past it, as long as the bytes can go as cells: bytes of
// 20h and up, on rows 1 to 24 and short of column 80 (the teletype takes
// the others, since it wraps and scrolls). Where the kept copy covers the
// cursor, a run the copy says the page already shows is not written, and
// the others go into the copy; the BIOS's cursor is placed only where it is
// not already. It returns the first byte it did not write: TextEnd, or a
// byte for the teletype.
//
// A run stays on its row, so DI walks the copy's words beside SI's bytes.
// Where the copy does not cover the row, its words there are zeroed first,
// which no cell matches (a cell's byte is 20h and up), and are then
// written as on any other row: nothing reads them. DS = ES and a clear
// direction flag, as the start-up leaves them; INT 10h keeps BX, CX, DX,
// SI and DI.
#pragma once

#include <cstdint>

// Only the loops here read and set OwedCells: it is an operand of theirs as
// well, so that g++ keeps and places it, which with the program's whole
// code in view it would not do for a name in assembly alone.
extern "C" std::uint16_t OwedCells;

inline const unsigned char* WriteCellRuns(const unsigned char* next)
{
    asm volatile(
        "pushw %%bp\n\t"
        "movw Cursor, %%dx\n\t"
        // Rows 1 to 24, columns 1 to 79: BP, the first byte that would go
        // to column 80, or the end.
        "cmpb $23, %%dh\n\t"
        "ja 9f\n\t"
        "movw $79, %%ax\n\t"
        "subb %%dl, %%al\n\t"
        "jbe 9f\n\t"
        "addw %%si, %%ax\n\t"
        "cmpw TextEnd, %%ax\n\t"
        "jb 1f\n\t"
        "movw TextEnd, %%ax\n"
        "1:\tmovw %%ax, %%bp\n\t"
        // DI: the cursor's word in the copy, the row times 160 bytes (a
        // multiply, once a call, is shorter than the shifts).
        "movb $160, %%al\n\t"
        "mulb %%dh\n\t"
        "xchgw %%ax, %%di\n\t"
        "movb %%dl, %%al\n\t"
        "cbtw\n\t"
        "shlw $1, %%ax\n\t"
        "addw %%ax, %%di\n\t"
        "addw $KeptCells, %%di\n\t"
        "cmpw KeptBelow, %%dx\n\t"
        "jb 2f\n\t"
        "movw %%bp, %%cx\n\t"
        "subw %%si, %%cx\n\t"
        "xorw %%ax, %%ax\n\t"
        "pushw %%di\n\t"
        "rep stosw\n\t"
        "popw %%di\n"
        "2:\tmovb Page, %%bh\n\t"
        "movb CurrentAttribute, %%bl\n\t"
        "movw $1, %%cx\n"
        // The next run: its byte, and a single cell unless the next byte
        // is the same.
        "3:\tcmpw %%bp, %%si\n\t"
        "jae 9f\n\t"
        "lodsb\n\t"
        "cmpb $0x20, %%al\n\t"
        "jb 8f\n\t"
        "movb %%bl, %%ah\n\t"
        "cmpb (%%si), %%al\n\t"
        "je 10f\n"
        // A single cell: nothing to write where the copy has it already;
        // else the BIOS's cursor where it goes, then the cell (the cursor
        // move may lose AL).
        "4:\tscasw\n\t"
        "je 11f\n\t"
        "movw %%ax, -2(%%di)\n\t"
        "cmpw BiosCursor, %%dx\n\t"
        "je 5f\n\t"
        "movb $2, %%ah\n\t"
        "int $0x10\n"
        "5:\tmovb -1(%%si), %%al\n\t"
        "movb $9, %%ah\n\t"
        "int $0x10\n\t"
        "incw %%dx\n\t"
        "cmpw %%bp, %%si\n\t"
        "jae 17f\n"
        // Once a cell is written, the BIOS's cursor stays behind the
        // console's until the row's runs end (runs only go right), so that
        // no single cell need ask where it is, nor say so: the same loop,
        // without, and BiosCursor is set once on the way out, to the last
        // cell written. (A longer run then asks, in the loop above.)
        "15:\tlodsb\n\t"
        "cmpb $0x20, %%al\n\t"
        "jb 18f\n\t"
        "movb %%bl, %%ah\n\t"
        "cmpb (%%si), %%al\n\t"
        "je 19f\n\t"
        "scasw\n\t"
        "je 16f\n\t"
        "movw %%ax, -2(%%di)\n\t"
        "movb $2, %%ah\n\t"
        "int $0x10\n\t"
        "movb -1(%%si), %%al\n\t"
        "movb $9, %%ah\n\t"
        "int $0x10\n\t"
        "incw %%dx\n\t"
        "cmpw %%bp, %%si\n\t"
        "jb 15b\n"
        "17:\tdecw %%dx\n\t"
        "movw %%dx, BiosCursor\n\t"
        "incw %%dx\n\t"
        "jmp 3b\n"
        // A cell the copy has already, or a byte for the teletype: the
        // loop above takes it again.
        "16:\tdecw %%di\n\t"
        "decw %%di\n"
        "18:\tdecw %%si\n\t"
        "jmp 17b\n"
        "11:\tincw %%dx\n\t"
        "jmp 3b\n"
        "19:\tdecw %%dx\n\t"
        "movw %%dx, BiosCursor\n\t"
        "incw %%dx\n"
        // A longer run (CX), those equal up to BP; in the copy, equal
        // throughout, nothing to write, else from the first that differs.
        "10:\tcmpw %%bp, %%si\n\t"
        "jae 4b\n\t"
        "pushw %%di\n\t"
        "movw %%bp, %%cx\n\t"
        "subw %%si, %%cx\n\t"
        "movw %%si, %%di\n\t"
        "repe scasb\n\t"
        "je 12f\n\t"
        "decw %%di\n"
        "12:\tmovw %%di, %%cx\n\t"
        "subw %%si, %%cx\n\t"
        "incw %%cx\n\t"
        "popw %%di\n\t"
        "decw %%si\n\t"
        "pushw %%cx\n\t"
        "repe scasw\n\t"
        "je 13f\n\t"
        "decw %%di\n\t"
        "decw %%di\n\t"
        "incw %%cx\n\t"
        "rep stosw\n\t"
        "popw %%cx\n\t"
        "cmpw BiosCursor, %%dx\n\t"
        "je 6f\n\t"
        "movw %%dx, BiosCursor\n\t"
        "movb $2, %%ah\n\t"
        "int $0x10\n"
        "6:\tmovb (%%si), %%al\n\t"
        "movb $9, %%ah\n\t"
        "int $0x10\n\t"
        "jmp 7f\n"
        "13:\tpopw %%cx\n"
        "7:\taddw %%cx, %%si\n\t"
        "addw %%cx, %%dx\n\t"
        "movw $1, %%cx\n\t"
        "jmp 3b\n"
        "8:\tdecw %%si\n"
        "9:\tmovw %%dx, Cursor\n\t"
        "popw %%bp"
        : "+S"(next)
        :
        : "ax", "bx", "cx", "dx", "di", "memory", "cc");
    return next;
}

// The blanks a clear owes the copy's first rows (rows, at least one)
// from cells on: each cell of them gets OwedCells, which WriteOwedBlanks
// then writes as a blank wherever nothing else has been written
// meanwhile; but in the first rows the copy knows (KeptBelow's high byte,
// which may say more than there are rows), only from each row's first
// cell that is not blank already to its last, and nothing in a row that
// is blank throughout. OwedCells becomes the blank's attribute with a
// character 0 where the copy knows rows, else the blank itself; and the
// copy knows none while the blank that the last clear put in it is still
// owed.
inline void OweBlanks(std::uint16_t* cells, std::uint16_t rows, std::uint16_t blank)
{
    asm volatile(
        "movb KeptBelow+1, %%dh\n\t"
        "movb OwedCells, %%cl\n\t"
        "andb PendingBlank, %%cl\n\t"
        "jz 4f\n\t"
        "xorb %%dh, %%dh\n"
        "4:\tmovw %%ax, OwedCells\n\t"
        "orb %%dh, %%dh\n\t"
        "jnz 5f\n\t"
        // Nothing known: the rows' cells all hold the blank, in one move.
        "movb $80, %%al\n\t"
        "mulb %%dl\n\t"
        "xchgw %%ax, %%cx\n\t"
        "movw OwedCells, %%ax\n\t"
        "movw %%si, %%di\n\t"
        "rep stosw\n\t"
        "jmp 6f\n"
        "5:\tmovb $0, OwedCells\n"
        "1:\tmovw %%si, %%di\n\t"
        "movw $80, %%cx\n\t"
        "orb %%dh, %%dh\n\t"
        "jz 2f\n\t"
        "decb %%dh\n\t"
        // From the row's last cell back: CX stops at the last that is not
        // blank, then forward from the first, as far as that one.
        "addw $158, %%di\n\t"
        "std\n\t"
        "repe scasw\n\t"
        "cld\n\t"
        "je 3f\n\t"
        "incw %%cx\n\t"
        "movw %%si, %%di\n\t"
        "repe scasw\n\t"
        "decw %%di\n\t"
        "decw %%di\n\t"
        "incw %%cx\n"
        "2:\tmovb OwedCells, %%al\n\t"
        "rep stosw\n\t"
        "movb $0x20, %%al\n"
        "3:\taddw $160, %%si\n\t"
        "decb %%dl\n\t"
        "jnz 1b\n"
        "6:"
        : "+S"(cells), "+d"(rows), "+a"(blank), "+m"(OwedCells)
        :
        : "cx", "di", "memory", "cc");
}

// The blanks owed to the copy's cells from cells on (count words, from the
// copy's first on): each run of words equal to OwedCells is written as
// blanks in its attribute, in one call, and goes into the copy as such
// where it is not already (a character 0, not 20h). Runs go on across
// rows, as AH=09h does. BH is the page, BL the attribute.
inline void WriteOwedBlanks(std::uint16_t* cells, std::uint16_t count, std::uint16_t pageAndAttribute)
{
    asm volatile(
        "movw OwedCells, %%ax\n"
        "1:\trepne scasw\n\t"
        "jne 3f\n\t"
        // A run from SI, as far as the words stay owed.
        "leaw -2(%%di), %%si\n\t"
        "repe scasw\n\t"
        "je 2f\n\t"
        "decw %%di\n\t"
        "decw %%di\n\t"
        "incw %%cx\n"
        "2:\tpushw %%cx\n\t"
        "pushw %%di\n\t"
        "movw %%di, %%cx\n\t"
        "subw %%si, %%cx\n\t"
        "shrw $1, %%cx\n\t"
        // Its place: row and column of its first word.
        "movw %%si, %%ax\n\t"
        "subw $KeptCells, %%ax\n\t"
        "shrw $1, %%ax\n\t"
        "movb $80, %%dl\n\t"
        "divb %%dl\n\t"
        "movb %%al, %%dh\n\t"
        "movb %%ah, %%dl\n\t"
        "movw %%dx, BiosCursor\n\t"
        "movb $2, %%ah\n\t"
        "int $0x10\n\t"
        "movb $0x20, %%al\n\t"
        "movb $9, %%ah\n\t"
        "int $0x10\n\t"
        // INT 10h need not keep AX.
        "movw OwedCells, %%ax\n\t"
        "orb %%al, %%al\n\t"
        "jnz 4f\n\t"
        "movw %%si, %%di\n\t"
        "movb $0x20, %%al\n\t"
        "rep stosw\n\t"
        "xorb %%al, %%al\n"
        "4:\tpopw %%di\n\t"
        "popw %%cx\n\t"
        "jcxz 3f\n\t"
        "jmp 1b\n"
        "3:"
        : "+D"(cells), "+c"(count)
        : "b"(pageAndAttribute), "m"(OwedCells)
        : "ax", "dx", "si", "memory", "cc");
}

// The characters of count words of the copy from cells on, into into; a
// character 0 becomes owed: the blank it stands for while a clear still
// owes its blanks, else 0 again.
inline void KeptChars(unsigned char* into, const std::uint16_t* cells, std::uint16_t count, std::uint8_t owed)
{
    asm volatile(
        "jcxz 2f\n"
        "1:\tlodsw\n\t"
        "orb %%al, %%al\n\t"
        "jnz 3f\n\t"
        "movb %%dl, %%al\n"
        "3:\tstosb\n\t"
        "loop 1b\n"
        "2:"
        : "+D"(into), "+S"(cells), "+c"(count)
        : "d"(owed)
        : "ax", "memory", "cc");
}
