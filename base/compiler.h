// What the compilers of the shared code spell differently: the host's g++
// or clang, g++ in its 16-bit mode, and Open Watcom's 16-bit wpp. Only what
// truly differs goes here; an unknown compiler stops the build at once.
#pragma once

#if defined(__WATCOMC__)
// Open Watcom has no attributes; "aborts" tells it that no call returns.
#define NO_RETURN __declspec(aborts)
#elif defined(__GNUC__)
#define NO_RETURN [[noreturn]]
#else
#error "unknown compiler: say in base/compiler.h how it spells what differs"
#endif
