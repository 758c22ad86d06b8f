// Memory outside the harness's segment, reached through FS, which the
// compiler's 16-bit code never uses (its string instructions take ES to be
// DS, so ES is left alone).
#pragma once

#include <cstdint>

namespace Far {

inline std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset)
{
    std::uint8_t byte;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "b"(offset) : "memory");
    return byte;
}

inline std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset)
{
    std::uint16_t word;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(word) : "r"(segment), "b"(offset) : "memory");
    return word;
}

inline void PokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t byte)
{
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(segment), "b"(offset), "q"(byte) : "memory");
}

inline void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word)
{
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)" : : "r"(segment), "b"(offset), "r"(word) : "memory");
}

// The pattern that the harness fills memory with before a run, so that any
// write shows: word i of a region is `high` over the letters A to Z in
// turn, a non-blank character in an attribute in text modes.
class Pattern {
public:
    explicit Pattern(std::uint8_t high) : high_(high) {}
    std::uint16_t Next()
    {
        const std::uint16_t word = static_cast<std::uint16_t>(high_ << 8 | letter_);
        letter_ = letter_ == 'Z' ? 'A' : static_cast<std::uint8_t>(letter_ + 1);
        return word;
    }

private:
    std::uint8_t high_;
    std::uint8_t letter_ = 'A';
};

constexpr std::uint16_t WordsPerParagraph = 8;

// Regions go by paragraphs, so that one may pass 64 KB.
inline void FillRegion(std::uint16_t segment, std::uint16_t paragraphs, std::uint8_t high)
{
    Pattern pattern(high);
    for (std::uint16_t p = 0; p < paragraphs; ++p)
        for (std::uint16_t w = 0; w < WordsPerParagraph; ++w)
            PokeWord(static_cast<std::uint16_t>(segment + p), static_cast<std::uint16_t>(w * 2), pattern.Next());
}

inline bool RegionHoldsPattern(std::uint16_t segment, std::uint16_t paragraphs, std::uint8_t high)
{
    Pattern pattern(high);
    for (std::uint16_t p = 0; p < paragraphs; ++p)
        for (std::uint16_t w = 0; w < WordsPerParagraph; ++w)
            if (PeekWord(static_cast<std::uint16_t>(segment + p), static_cast<std::uint16_t>(w * 2)) != pattern.Next())
                return false;
    return true;
}

// The checksum of dump.h, taken as a running sum of running sums: the
// running sum of words is added in after each word, so that word i counts
// n - i + 1 times.
inline std::uint32_t WordChecksum(std::uint16_t segment, std::uint16_t words)
{
    std::uint32_t sum = 0;
    std::uint32_t weighted = 0;
    for (std::uint16_t p = 0; words != 0; ++p)
        for (std::uint16_t w = 0; w < WordsPerParagraph && words != 0; ++w, --words) {
            sum += PeekWord(static_cast<std::uint16_t>(segment + p), static_cast<std::uint16_t>(w * 2));
            weighted += sum;
        }
    return weighted;
}

} // namespace Far
