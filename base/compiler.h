// What the compilers of the shared code spell differently: the host's g++
// or clang, g++ in its 16-bit mode, and Open Watcom's 16-bit wpp. Only what
// truly differs goes here; an unknown compiler stops the build at once.
//
// The block moves: wpp makes a loop of its own of eight instructions a byte
// and has no library to call, so it gets the 8086's string instructions as
// code pasted in (ES on DS, which a .COM's small model shares; the direction
// flag clear, as the start-up leaves it and every call gives it back); g++
// turns its builtins into the same instructions or into the memory
// routines (main/dos/memory_routines.cpp in the 16-bit build).
#pragma once

#include <cstdint>

#if defined(__WATCOMC__)
// Open Watcom has no attributes; "aborts" tells it that no call returns.
#define NO_RETURN __declspec(aborts)
// wpp expands no function anyway (main/dos/watcom_pragmas.h).
#define NOT_INLINED
// A definition at module level that every use writes before it reads: in
// the segment that crt0.asm does not zero.
#define UNZEROED(definition) _Pragma("data_seg(\"UNZEROED\", \"BSS\")") definition; _Pragma("data_seg()")

// The bytes before a literal's terminating zero, in CX, where the scan
// leaves its count: AppendBytes, the one caller, wants it in BX anyway.
std::uint16_t LiteralLength(const char* literal);
#pragma aux LiteralLength = "push ds" "pop es" "mov cx,0FFFFh" "xor al,al" "repne scasb" "not cx" \
    "dec cx" __parm [__di] __value [__cx] __modify [__ax __di __es]

// count bytes from source to destination, lowest first: the two must not
// overlap unless destination lies below source.
void CopyBytes(void* destination, const void* source, std::uint16_t count);
#pragma aux CopyBytes = "push ds" "pop es" "rep movsb" \
    __parm [__di] [__si] [__cx] __modify [__cx __si __di __es]

// count bytes from source to destination, highest first, for a destination
// above a source it may overlap.
void CopyBytesUp(void* destination, const void* source, std::uint16_t count);
#pragma aux CopyBytesUp = "push ds" "pop es" "add si,cx" "dec si" "add di,cx" "dec di" "std" "rep movsb" "cld" \
    __parm [__di] [__si] [__cx] __modify [__cx __si __di __es]

void FillBytes(void* destination, unsigned char byte, std::uint16_t count);
#pragma aux FillBytes = "push ds" "pop es" "rep stosb" \
    __parm [__di] [__al] [__cx] __modify [__cx __di __es]

void FillWords(std::uint16_t* destination, std::uint16_t word, std::uint16_t count);
#pragma aux FillWords = "push ds" "pop es" "rep stosw" \
    __parm [__di] [__ax] [__cx] __modify [__cx __di __es]

// How many of count bytes from source lie past the first that equals byte:
// 0 when none does, as when the last one does.
std::uint16_t BytesPastFirst(const void* source, unsigned char byte, std::uint16_t count);
#pragma aux BytesPastFirst = "push ds" "pop es" "repne scasb" \
    __parm [__di] [__al] [__cx] __value [__cx] __modify [__di __es]

#elif defined(__GNUC__)
#define NO_RETURN [[noreturn]]
// A helper that g++ would otherwise copy into each of its many callers.
#define NOT_INLINED __attribute__((noinline))
// A definition at module level that every use writes before it reads: in
// the 16-bit build, past the .bss that the start-up zeroes (com.ld), where
// it is left as the memory held it; on the host, as any other.
#if defined(__i386__) && __STDC_HOSTED__ == 0
#define UNZEROED(definition) __attribute__((section(".unzeroed"))) definition
#else
#define UNZEROED(definition) definition
#endif

inline std::uint16_t LiteralLength(const char* literal)
{
    return static_cast<std::uint16_t>(__builtin_strlen(literal));
}
inline void CopyBytes(void* destination, const void* source, std::uint16_t count)
{
    __builtin_memcpy(destination, source, count);
}
inline void CopyBytesUp(void* destination, const void* source, std::uint16_t count)
{
    __builtin_memmove(destination, source, count);
}
inline void FillBytes(void* destination, unsigned char byte, std::uint16_t count)
{
    __builtin_memset(destination, byte, count);
}
// g++ has no builtin for these. In its 16-bit build each is the 8086's
// string instruction, as for wpp (g++ -m16 -ffreestanding: a 32-bit
// compiler for 16-bit code, whose string instructions take CX and DI);
// the host build takes the loops.
#if defined(__i386__) && __STDC_HOSTED__ == 0
inline void FillWords(std::uint16_t* destination, std::uint16_t word, std::uint16_t count)
{
    asm volatile("rep stosw" : "+D"(destination), "+c"(count) : "a"(word) : "memory");
}
inline std::uint16_t BytesPastFirst(const void* source, unsigned char byte, std::uint16_t count)
{
    asm volatile("repne scasb" : "+D"(source), "+c"(count) : "a"(byte) : "cc", "memory");
    return count;
}
#else
inline void FillWords(std::uint16_t* destination, std::uint16_t word, std::uint16_t count)
{
    while (count-- != 0)
        *destination++ = word;
}
inline std::uint16_t BytesPastFirst(const void* source, unsigned char byte, std::uint16_t count)
{
    const unsigned char* next = static_cast<const unsigned char*>(source);
    while (count != 0) {
        --count;
        if (*next++ == byte)
            break;
    }
    return count;
}
#endif

#else
#error "unknown compiler: say in base/compiler.h how it spells what differs"
#endif
