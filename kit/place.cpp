// Placement helpers over the console.
#include "kit/place.h"

#include "console/console.h"

namespace {
const std::int16_t ScreenCentre = 41;
}

std::int16_t CentreColumn(const Text& text)
{
    // A length is never negative: the halving is a shift.
    // The half negated and then the centre added: the 8086 build needs no
    // second register for the subtraction.
    return static_cast<std::int16_t>(-static_cast<std::int16_t>(text.length >> 1) + ScreenCentre);
}

void PrintCentred(std::int16_t row, const Text& text)
{
    MoveCursor(row, CentreColumn(text));
    WriteText(text);
}

void PadToWidth(std::int16_t width, Text& text)
{
    // A blank on each side per step while the text is short of width, and
    // only as long as both fit: all the steps at once, one block each.
    if (static_cast<std::int16_t>(text.length) >= width)
        return;
    std::uint16_t side = static_cast<std::uint16_t>((width - text.length + 1) >> 1);
    const std::uint16_t fits = static_cast<std::uint16_t>((Text::Capacity - text.length) >> 1);
    if (side > fits)
        side = fits;
    CopyBytesUp(text.bytes + side, text.bytes, text.length);
    FillBytes(text.bytes, ' ', side);
    // The blanks after fit, as side was cut to: filled in place, with no
    // call to AppendRun to check again.
    FillBytes(text.bytes + text.length + side, ' ', side);
    text.length = static_cast<std::uint16_t>(text.length + 2 * side);
}

// The masked values are never negative, so the division by 16 is the
// shift, which the 8086 build does without the sign fix-up a signed
// division needs. The blink bit is tested and set as 16, not shifted down
// three places: the 8086 build would load a count for the shift and add.
void SplitAttribute(std::int16_t& foreground, std::int16_t& background, std::int16_t attribute)
{
    const std::uint16_t bits = static_cast<std::uint16_t>(attribute);
    std::uint16_t colour = static_cast<std::uint16_t>(bits & 15);
    if ((bits & 0x80) != 0)
        colour |= 16;
    foreground = static_cast<std::int16_t>(colour);
    background = static_cast<std::int16_t>((bits & 0x70) >> 4);
}
