// The memory routines that the compiler calls by name even in freestanding
// code: structure copies and zeroing, and the length of a literal that
// base/text.h's block forms ask for (strlen). String instructions, so that the
// compiler cannot turn a loop here back into a call to the same routine;
// they rely on ES = DS and a clear direction flag, as the start-up leaves them.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count)
{
    void* d = destination;
    asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t count)
{
    if (destination <= source)
        return memcpy(destination, source, count);
    char* d = static_cast<char*>(destination) + count - 1;
    const char* s = static_cast<const char*>(source) + count - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return destination;
}

std::size_t strlen(const char* text)
{
    std::size_t count = static_cast<std::size_t>(-1);
    const char* t = text;
    asm volatile("repne scasb" : "+D"(t), "+c"(count) : "a"(0) : "memory");
    return ~count - 1;
}

void* memset(void* destination, int value, std::size_t count)
{
    void* d = destination;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return destination;
}

}
