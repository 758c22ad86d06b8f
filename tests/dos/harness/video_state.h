// The video side of a start state: the job's mode, rows and page set up,
// the mode's memory filled with a pattern, and the state read back before
// and after the run (the fields of dump.h).
#pragma once

#include <cstdint>

#include "tests/dos/harness/dump.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/job.h"
#include "tests/dos/harness/video_services.h"

namespace VideoStart {

constexpr std::uint16_t BiosData = 0x0040;
constexpr std::uint16_t PageSizeOffset = 0x4C;     // bytes of a page
constexpr std::uint16_t PageStartOffset = 0x4E;    // offset of the active page
constexpr std::uint16_t LastRowOffset = 0x84;
constexpr std::uint8_t MonochromeMode = 7;
constexpr std::uint8_t ColourTextMode = 3;
constexpr std::uint8_t ScanLines350 = 0x01;
constexpr std::uint8_t PatternAttribute = 0x5E;    // yellow on magenta
// BL after the EGA information request from a BIOS without EGA support.
constexpr std::uint8_t NoEgaAnswer = 0x10;

struct Region {
    std::uint16_t segment;
    std::uint16_t paragraphs;
};

// Bit 7 of the mode AH=0Fh reports says only that the mode was set without
// clearing the screen.
constexpr std::uint8_t KeptScreenBit = 0x80;

// The memory a mode shows from: 32 KB of text (every page) at B000h for
// mode 7 or at B800h for the CGA modes; 64 KB at A000h for the EGA and VGA
// graphics modes (one plane of the planar ones, as the CPU reads them).
inline Region VideoRegion(std::uint8_t mode)
{
    mode &= static_cast<std::uint8_t>(~KeptScreenBit);
    if (mode == MonochromeMode)
        return Region{0xB000, 0x800};
    if (mode >= 0x0D)
        return Region{0xA000, 0x1000};
    return Region{0xB800, 0x800};
}

inline std::uint16_t TextSegment(std::uint8_t mode)
{
    return (mode & ~KeptScreenBit) == MonochromeMode ? 0xB000 : 0xB800;
}

inline bool EgaPresent()
{
    std::uint8_t bl;
    asm volatile("movb $0x12, %%ah\n\tmovb $0x10, %%bl\n\tpush %%bp\n\tint $0x10\n\tpop %%bp\n\tmovb %%bl, %0"
                 : "=q"(bl) : : "ax", "bx", "cx", "cc");
    return bl != NoEgaAnswer;
}

// The job's mode, then the font for 43 or 50 rows (a VGA takes 350 scan
// lines before the mode for 43), then the page.
inline void SetUp(const Job& job)
{
    const std::uint8_t mode = job.hasMode ? job.mode : ColourTextMode;
    if (job.rows == 43)
        Video::SelectScanLines(ScanLines350);
    if (job.hasMode || job.rows != 0)
        Video::SetMode(mode);
    if (job.rows != 0)
        Video::LoadFont8x8();
    if (job.hasPage)
        Video::SetActivePage(job.page);
}

inline void Fill()
{
    const Region region = VideoRegion(Video::ReadModeAndPage().mode);
    Far::FillRegion(region.segment, region.paragraphs, PatternAttribute);
}

inline VideoState Read()
{
    const Video::ModeAndPage mode = Video::ReadModeAndPage();
    const Video::Cursor cursor = Video::ReadCursor(mode.page);
    const Region region = VideoRegion(mode.mode);
    VideoState state{};
    state.mode = mode.mode;
    state.columns = mode.columns;
    state.page = mode.page;
    state.lastRow = Far::PeekByte(BiosData, LastRowOffset);
    state.cursorRow = static_cast<std::uint8_t>(cursor.position >> 8);
    state.cursorColumn = static_cast<std::uint8_t>(cursor.position);
    state.cursorStart = static_cast<std::uint8_t>(cursor.shape >> 8);
    state.cursorEnd = static_cast<std::uint8_t>(cursor.shape);
    state.memorySum = Far::WordChecksum(region.segment, static_cast<std::uint16_t>(region.paragraphs * 8));
    std::uint16_t pageWords = Far::PeekWord(BiosData, PageSizeOffset) / 2;
    if (pageWords > region.paragraphs * 8)
        pageWords = static_cast<std::uint16_t>(region.paragraphs * 8);
    state.pageZeroSum = Far::WordChecksum(region.segment, pageWords);
    return state;
}

// The active page's text, 80 columns, as many rows as the mode has up to
// ScreenRows; the rest of out stays as it is.
inline void CopyActivePage(std::uint8_t* out, bool egaPresent, std::uint8_t lastRow)
{
    const std::uint16_t segment = TextSegment(Video::ReadModeAndPage().mode);
    const std::uint16_t start = Far::PeekWord(BiosData, PageStartOffset);
    std::uint16_t rows = egaPresent ? static_cast<std::uint16_t>(lastRow + 1) : 25;
    if (rows < 25)
        rows = 25;
    if (rows > ScreenRows)
        rows = ScreenRows;
    for (std::uint16_t offset = 0; offset < rows * 160; ++offset)
        out[offset] = Far::PeekByte(segment, static_cast<std::uint16_t>(start + offset));
}

} // namespace VideoStart
