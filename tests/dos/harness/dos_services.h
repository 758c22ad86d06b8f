// The DOS services (INT 21h) the harness uses, one function each. ES is
// restored wherever DOS hands a result back in it.
#pragma once

#include <cstdint>

namespace Dos {

// Function 35h: the vector as a far pointer, offset in the low word.
inline std::uint32_t GetVector(std::uint8_t number)
{
    std::uint16_t ax = static_cast<std::uint16_t>(0x3500 | number);
    std::uint16_t offset;
    std::uint16_t segment;
    asm volatile("push %%es\n\tint $0x21\n\tmov %%es, %1\n\tpop %%es" : "+a"(ax), "=r"(segment), "=b"(offset));
    return static_cast<std::uint32_t>(segment) << 16 | offset;
}

// Function 25h: the vector to a far pointer, offset in the low word.
inline void SetVector(std::uint8_t number, std::uint32_t handler)
{
    std::uint16_t ax = static_cast<std::uint16_t>(0x2500 | number);
    asm volatile("push %%ds\n\tmov %w2, %%ds\n\tint $0x21\n\tpop %%ds"
                 : "+a"(ax)
                 : "d"(static_cast<std::uint16_t>(handler)), "r"(static_cast<std::uint16_t>(handler >> 16)));
}

inline std::uint16_t CodeSegment()
{
    std::uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

// Functions 3Ch (create) and 3Dh (open, for reading unless told): a
// handle, or -1.
inline std::int16_t CreateFile(const char* path)
{
    std::uint16_t ax = 0x3C00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "c"(static_cast<std::uint16_t>(0)), "d"(path) : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

namespace Access {
constexpr std::uint8_t Read = 0;
constexpr std::uint8_t ReadWrite = 2;
}

inline std::int16_t OpenFile(const char* path, std::uint8_t access = Access::Read)
{
    std::uint16_t ax = static_cast<std::uint16_t>(0x3D00 | access);
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(path) : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

// Functions 3Fh (read) and 40h (write): the bytes moved, or -1.
inline std::int16_t ReadFile(std::int16_t handle, void* buffer, std::uint16_t count)
{
    std::uint16_t ax = 0x3F00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

inline std::int16_t WriteFile(std::int16_t handle, const void* buffer, std::uint16_t count)
{
    std::uint16_t ax = 0x4000;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

// Function 40h once more, for what a refused write says: 0 when the bytes
// went out, else DOS's error code.
inline std::uint16_t WriteError(std::int16_t handle, const void* buffer, std::uint16_t count)
{
    std::uint16_t ax = 0x4000;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    return failed ? ax : 0;
}

// Function 45h: a second handle for the file of `handle`, or -1.
inline std::int16_t DuplicateHandle(std::int16_t handle)
{
    std::uint16_t ax = 0x4500;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle));
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

// Function 46h: makes handle `to` refer to the file of handle `from`.
inline bool ForceDuplicate(std::int16_t from, std::int16_t to)
{
    std::uint16_t ax = 0x4600;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(from), "c"(to));
    return !failed;
}

// Function 3Eh.
inline void CloseFile(std::int16_t handle)
{
    std::uint16_t ax = 0x3E00;
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle));
}

// Function 4Dh: the last child's exit code in the low byte, how it ended
// (0 normal, 1 Ctrl-C, 2 critical error, 3 resident) in the high byte.
inline std::uint16_t ChildReturnCode()
{
    std::uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax));
    return ax;
}

// Function 48h: a block of that many paragraphs, its segment, or 0.
inline std::uint16_t Allocate(std::uint16_t paragraphs)
{
    std::uint16_t ax = 0x4800;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs), "=@ccc"(failed));
    return failed ? 0 : ax;
}

// Function 48h asked for all of memory, which it refuses, telling the
// paragraphs of the largest free block.
inline std::uint16_t LargestFreeBlock()
{
    std::uint16_t ax = 0x4800;
    std::uint16_t paragraphs = 0xFFFF;
    asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs) : : "cc");
    return paragraphs;
}

// Function 49h.
inline bool Free(std::uint16_t segment)
{
    std::uint16_t ax = 0x4900;
    bool failed;
    asm volatile("push %%es\n\tmov %w2, %%es\n\tint $0x21\n\tpop %%es" : "+a"(ax), "=@ccc"(failed) : "r"(segment));
    return !failed;
}

// Function 4Ah: the block at segment to that many paragraphs.
inline bool Resize(std::uint16_t segment, std::uint16_t paragraphs)
{
    std::uint16_t ax = 0x4A00;
    bool failed;
    asm volatile("push %%es\n\tmov %w3, %%es\n\tint $0x21\n\tpop %%es"
                 : "+a"(ax), "+b"(paragraphs), "=@ccc"(failed) : "r"(segment));
    return !failed;
}

// Function 58h: AL=00h gets the allocation strategy, AL=01h sets it.
namespace Strategy {
constexpr std::uint16_t BestFit = 1;
}

inline std::uint16_t AllocationStrategy()
{
    std::uint16_t ax = 0x5800;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    return ax;
}

inline void SetAllocationStrategy(std::uint16_t strategy)
{
    std::uint16_t ax = 0x5801;
    asm volatile("int $0x21" : "+a"(ax) : "b"(strategy) : "cc");
}

} // namespace Dos
