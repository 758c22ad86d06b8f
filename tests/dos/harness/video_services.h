// The video BIOS services (INT 10h) the harness uses to put the PC in a
// start state and to read it back, one function each. Unlike the
// program's own (console/pc/video_bios_gcc.h), these name the page, since
// the harness looks at whichever page is active. BP is saved around every
// call, as some BIOSes destroy it.
#pragma once

#include <cstdint>

namespace Video {

// AH=00h.
inline void SetMode(std::uint8_t mode)
{
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp" : : "a"(static_cast<std::uint16_t>(mode)) : "bx", "cx", "dx", "cc");
}

// AH=12h BL=30h: the scan lines of the next text mode set (AL=01h: 350,
// which with the 8x8 font gives 43 rows on a VGA).
inline void SelectScanLines(std::uint8_t choice)
{
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : : "a"(static_cast<std::uint16_t>(0x1200 | choice)), "b"(static_cast<std::uint16_t>(0x30))
                 : "cx", "dx", "cc");
}

// AX=1112h BL=0: the ROM's 8x8 font into block 0, the rows recounted.
inline void LoadFont8x8()
{
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : : "a"(static_cast<std::uint16_t>(0x1112)), "b"(static_cast<std::uint16_t>(0))
                 : "cx", "dx", "cc");
}

// AH=05h.
inline void SetActivePage(std::uint8_t page)
{
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp" : : "a"(static_cast<std::uint16_t>(0x0500 | page)) : "bx", "cx", "dx", "cc");
}

struct ModeAndPage {
    std::uint8_t mode, columns, page;
};

// AH=0Fh: the mode in AL, its columns in AH, the active page in BH.
inline ModeAndPage ReadModeAndPage()
{
    std::uint16_t ax = 0x0F00;
    std::uint16_t bx;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp" : "+a"(ax), "=b"(bx) : : "cx", "dx", "cc");
    return ModeAndPage{static_cast<std::uint8_t>(ax), static_cast<std::uint8_t>(ax >> 8),
                       static_cast<std::uint8_t>(bx >> 8)};
}

struct Cursor {
    std::uint16_t position;   // row in the high byte
    std::uint16_t shape;      // start line in the high byte
};

// AH=03h for a page: its cursor's position and the shape.
inline Cursor ReadCursor(std::uint8_t page)
{
    std::uint16_t ax = 0x0300;
    std::uint16_t position;
    std::uint16_t shape;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax), "=d"(position), "=c"(shape) : "b"(static_cast<std::uint16_t>(page << 8)) : "cc");
    return Cursor{position, shape};
}

} // namespace Video
