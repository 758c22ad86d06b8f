// The video BIOS services (INT 10h) that the PC console stands on, for
// Open Watcom: the functions of video_bios_gcc.h as #pragma aux code, which
// the compiler pastes in at each call with its arguments already in the
// registers the BIOS reads.
//
// Every service that takes a display page is given the page the program
// found active (video_bios_gcc.h says why). Rows and columns are the
// BIOS's, counted from 0; a position is one word with the row in the high
// byte, a cursor shape one word with the start line in the high byte. BP is
// saved around the calls that can scroll (the clear and the teletype),
// since some BIOSes, the first PC's among them, destroy it when they
// scroll; the others keep it in the text modes the program runs in.
#pragma once

#include <cstdint>

// AH=01h: CH start line (bit 0x20 hides the cursor), CL end line.
void VideoSetCursorShape(std::uint16_t shape);
#pragma aux VideoSetCursorShape = "mov ah,1" "int 10h" \
    __parm [__cx] __modify [__ax]

// AH=02h.
void VideoSetCursorPosition(std::uint16_t position, std::uint8_t page);
#pragma aux VideoSetCursorPosition = "mov ah,2" "int 10h" \
    __parm [__dx] [__bh] __modify [__ax]

// AH=03h gives both position (DX) and shape (CX); each is asked for alone.
std::uint16_t VideoReadCursorPosition(std::uint8_t page);
#pragma aux VideoReadCursorPosition = "mov ah,3" "int 10h" \
    __parm [__bh] __value [__dx] __modify [__ax __cx]

// The shape is one for all pages; page 0's position comes with it, unused.
std::uint16_t VideoReadCursorShape();
#pragma aux VideoReadCursorShape = "mov ah,3" "xor bh,bh" "int 10h" \
    __value [__cx] __modify [__ax __bh __dx]

// AH=06h with AL=0: blanks the window of the active page from the top left
// corner to lowerRight in the given attribute.
void VideoClearWindow(std::uint8_t attribute, std::uint16_t lowerRight);
#pragma aux VideoClearWindow = "mov ax,0600h" "xor cx,cx" "push bp" "int 10h" "pop bp" \
    __parm [__bh] [__dx] __modify [__ax __cx]

// AH=08h: the character in the low byte and its attribute in the high byte,
// at the cursor.
std::uint16_t VideoReadCharAndAttribute(std::uint8_t page);
#pragma aux VideoReadCharAndAttribute = "mov ah,8" "int 10h" \
    __parm [__bh] __value [__ax]

// AH=09h: count copies of the character in the attribute from the cursor
// on, across rows; the cursor stays.
void VideoWriteCells(std::uint8_t character, std::uint8_t attribute, std::uint8_t page, std::uint16_t count);
#pragma aux VideoWriteCells = "mov ah,9" "int 10h" \
    __parm [__al] [__bl] [__bh] [__cx] __modify [__ah]

// AH=0Eh: the character into the cell keeping its attribute, the cursor one
// on; CR, LF, BS and BEL act instead of being shown.
void VideoTeletype(std::uint8_t character, std::uint8_t page);
#pragma aux VideoTeletype = "mov ah,0Eh" "push bp" "int 10h" "pop bp" \
    __parm [__al] [__bh] __modify [__ax]

// AH=0Fh: the mode in the low byte, its number of columns in the high byte.
std::uint16_t VideoReadMode();
#pragma aux VideoReadMode = "mov ah,0Fh" "int 10h" \
    __value [__ax] __modify [__bh]

// The same call's BH: the active display page.
std::uint8_t VideoActivePage();
#pragma aux VideoActivePage = "mov ah,0Fh" "int 10h" \
    __value [__bh] __modify [__ax __bl]

// AH=12h BL=10h, the EGA information request: BL comes back as 10h from a
// BIOS without EGA support, which leaves it as it was.
std::uint8_t VideoEgaInformation();
#pragma aux VideoEgaInformation = "mov ah,12h" "mov bl,10h" "int 10h" \
    __value [__bl] __modify [__ax __bh __cx]

// 0040:0084, kept by EGA and later BIOSes: the number of the last text row.
// ES reaches it; the compiler loads ES itself wherever it needs it.
std::uint8_t VideoLastRowNumber();
#pragma aux VideoLastRowNumber = "mov ax,40h" "mov es,ax" "mov al,es:[84h]" \
    __value [__al] __modify [__ax __es]
