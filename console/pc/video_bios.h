// The video BIOS services (INT 10h) that the PC console stands on, one small
// function per service, plus the BIOS's own record of the screen's last row.
//
// All work on display page 0, the page DOS leaves active. Rows and columns
// here are the BIOS's, counted from 0. BP is saved around every call since
// some BIOSes, the first PC's among them, destroy it when they scroll, and a
// teletype write can scroll. The compiler's 16-bit mode never uses FS, so FS
// is free for reaching the BIOS data area; ES is never touched, since the
// compiler's string instructions take ES to be DS.
#pragma once

#include <cstdint>

namespace VideoBios {

constexpr std::uint8_t Page = 0;

struct CursorState {
    std::uint8_t row;
    std::uint8_t column;
    std::uint8_t startLine;   // bit 0x20 set: the cursor is hidden
    std::uint8_t endLine;
};

// AH=01h.
inline void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine)
{
    std::uint16_t ax = 0x0100;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "c"(static_cast<std::uint16_t>(startLine << 8 | endLine)));
}

// AH=02h.
inline void SetCursorPosition(std::uint8_t row, std::uint8_t column)
{
    std::uint16_t ax = 0x0200;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "b"(static_cast<std::uint16_t>(Page << 8)),
                   "d"(static_cast<std::uint16_t>(row << 8 | column)));
}

// AH=03h: position in DH/DL, shape in CH/CL.
inline CursorState ReadCursor()
{
    std::uint16_t ax = 0x0300;
    std::uint16_t cx;
    std::uint16_t dx;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax), "=c"(cx), "=d"(dx)
                 : "b"(static_cast<std::uint16_t>(Page << 8)));
    return CursorState{static_cast<std::uint8_t>(dx >> 8), static_cast<std::uint8_t>(dx),
                       static_cast<std::uint8_t>(cx >> 8), static_cast<std::uint8_t>(cx)};
}

// AH=06h with AL=0: blanks the window in the given attribute.
inline void ClearWindow(std::uint8_t attribute, std::uint8_t lastRow, std::uint8_t lastColumn)
{
    std::uint16_t ax = 0x0600;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "b"(static_cast<std::uint16_t>(attribute << 8)), "c"(static_cast<std::uint16_t>(0)),
                   "d"(static_cast<std::uint16_t>(lastRow << 8 | lastColumn)));
}

// AH=08h: the character in AL and its attribute in AH, at the cursor.
inline std::uint16_t ReadCharAndAttribute()
{
    std::uint16_t ax = 0x0800;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "b"(static_cast<std::uint16_t>(Page << 8)));
    return ax;
}

// AH=09h, one cell: character and attribute at the cursor, which stays.
inline void WriteCharAndAttribute(std::uint8_t character, std::uint8_t attribute)
{
    std::uint16_t ax = static_cast<std::uint16_t>(0x0900 | character);
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "b"(static_cast<std::uint16_t>(Page << 8 | attribute)), "c"(static_cast<std::uint16_t>(1)));
}

// AH=0Eh: the character into the cell keeping its attribute, the cursor one
// on; CR, LF, BS and BEL act instead of being shown.
inline void Teletype(std::uint8_t character)
{
    std::uint16_t ax = static_cast<std::uint16_t>(0x0E00 | character);
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "b"(static_cast<std::uint16_t>(Page << 8)));
}

struct VideoMode {
    std::uint8_t mode;
    std::uint8_t columns;
};

// AH=0Fh: the mode in AL, its number of columns in AH.
inline VideoMode ReadVideoMode()
{
    std::uint16_t ax = 0x0F00;
    std::uint16_t bx;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp" : "+a"(ax), "=b"(bx));
    return VideoMode{static_cast<std::uint8_t>(ax), static_cast<std::uint8_t>(ax >> 8)};
}

// AH=12h BL=10h, the EGA information request: a BIOS without EGA support
// leaves BL as it was.
inline bool EgaPresent()
{
    std::uint16_t ax = 0x1200;
    std::uint16_t bx = 0x0010;
    std::uint16_t cx;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp" : "+a"(ax), "+b"(bx), "=c"(cx));
    return static_cast<std::uint8_t>(bx) != 0x10;
}

// 0040:0084, kept by EGA and later BIOSes: the number of the last text row.
inline std::uint8_t LastRowNumber()
{
    std::uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:0x84, %0" : "=q"(value) : "r"(static_cast<std::uint16_t>(0x0040)));
    return value;
}

} // namespace VideoBios
