// The video BIOS services (INT 10h) that the PC console stands on, for g++:
// one small function per service, plus the BIOS's own record of the
// screen's last row. video_bios_watcom.h has the same functions for
// Open Watcom.
//
// Every service that takes a display page is given the page the program
// found active: cursor moves and cell writes on any other page would go
// where nobody looks. Rows and columns are the BIOS's, counted from 0, and
// travel as the BIOS takes them: a position as one word with the row in
// the high byte, a cursor shape as one word with the start line in the
// high byte.
//
// The function number is loaded inside each template as a byte: the
// compiler would load it as a 32-bit constant, which costs more in 16-bit
// code. BP is saved around the calls that can scroll (the clear and the
// teletype), since some BIOSes, the first PC's among them, destroy it when
// they scroll; the others keep it in the text modes the program runs in.
// FS reaches the BIOS data area: the compiler's 16-bit code never uses FS,
// while its string instructions take ES to be DS, so ES is never touched.
#pragma once

#include <cstdint>

// AH=01h: CH start line (bit 0x20 hides the cursor), CL end line.
inline void VideoSetCursorShape(std::uint16_t shape)
{
    asm volatile("movb $0x01, %%ah\n\tint $0x10" : : "c"(shape) : "ax");
}

// AH=02h.
inline void VideoSetCursorPosition(std::uint16_t position, std::uint8_t page)
{
    asm volatile("movb $0x02, %%ah\n\tmovb %b1, %%bh\n\tint $0x10"
                 : : "d"(position), "q"(page) : "ax", "bx");
}

// AH=03h gives both position (DX) and shape (CX); each is asked for alone.
inline std::uint16_t VideoReadCursorPosition(std::uint8_t page)
{
    std::uint16_t position;
    asm volatile("movb $0x03, %%ah\n\tmovb %b1, %%bh\n\tint $0x10"
                 : "=d"(position) : "q"(page) : "ax", "bx", "cx");
    return position;
}

// The shape is one for all pages; page 0's position comes with it, unused.
inline std::uint16_t VideoReadCursorShape()
{
    std::uint16_t shape;
    asm volatile("movb $0x03, %%ah\n\txorb %%bh, %%bh\n\tint $0x10"
                 : "=c"(shape) : : "ax", "bx", "dx");
    return shape;
}

// AH=06h with AL=0: blanks the window of the active page from the top left
// corner to lowerRight in the given attribute.
inline void VideoClearWindow(std::uint8_t attribute, std::uint16_t lowerRight)
{
    asm volatile("movw $0x0600, %%ax\n\txorw %%cx, %%cx\n\tpush %%bp\n\tint $0x10\n\tpop %%bp"
                 : : "b"(static_cast<std::uint16_t>(attribute << 8)), "d"(lowerRight) : "ax", "cx");
}

// AH=08h: the character in the low byte and its attribute in the high byte,
// at the cursor.
inline std::uint16_t VideoReadCharAndAttribute(std::uint8_t page)
{
    std::uint16_t cell;
    asm volatile("movb $0x08, %%ah\n\tmovb %b1, %%bh\n\tint $0x10"
                 : "=a"(cell) : "q"(page) : "bx");
    return cell;
}

// AH=09h: count copies of the character in the attribute from the cursor
// on, across rows; the cursor stays.
inline void VideoWriteCells(std::uint8_t character, std::uint8_t attribute, std::uint8_t page, std::uint16_t count)
{
    std::uint16_t ax;
    asm volatile("movb $0x09, %%ah\n\tint $0x10"
                 : "=a"(ax)
                 : "0"(character), "b"(static_cast<std::uint16_t>(page << 8 | attribute)), "c"(count));
}

// AH=0Eh: the character into the cell keeping its attribute, the cursor one
// on; CR, LF, BS and BEL act instead of being shown.
inline void VideoTeletype(std::uint8_t character, std::uint8_t page)
{
    std::uint16_t ax;
    asm volatile("movb $0x0E, %%ah\n\tmovb %b2, %%bh\n\tpush %%bp\n\tint $0x10\n\tpop %%bp"
                 : "=a"(ax) : "0"(character), "q"(page) : "bx");
}

// AH=0Fh: the mode in the low byte, its number of columns in the high byte.
inline std::uint16_t VideoReadMode()
{
    std::uint16_t ax;
    asm volatile("movb $0x0F, %%ah\n\tint $0x10" : "=a"(ax) : : "bx");
    return ax;
}

// The same call's BH: the active display page.
inline std::uint8_t VideoActivePage()
{
    std::uint16_t bx;
    asm volatile("movb $0x0F, %%ah\n\tint $0x10" : "=b"(bx) : : "ax");
    return static_cast<std::uint8_t>(bx >> 8);
}

// AH=12h BL=10h, the EGA information request: BL comes back as 10h from a
// BIOS without EGA support, which leaves it as it was.
inline std::uint8_t VideoEgaInformation()
{
    std::uint8_t bl;
    asm volatile("movb $0x12, %%ah\n\tmovb $0x10, %%bl\n\tint $0x10\n\tmovb %%bl, %0"
                 : "=q"(bl) : : "ax", "bx", "cx");
    return bl;
}

// 0040:0084, kept by EGA and later BIOSes: the number of the last text row.
inline std::uint8_t VideoLastRowNumber()
{
    std::uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:0x84, %0" : "=q"(value) : "r"(static_cast<std::uint16_t>(0x0040)));
    return value;
}
