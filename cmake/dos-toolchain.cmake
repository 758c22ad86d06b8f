# The DOS target: the host's g++ in its 16-bit mode (32-bit code with operand
# and address prefixes, so a 386 or later), freestanding, no libraries. The
# result is a flat .COM laid out by main/dos/com.ld.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER g++)
# Nothing links without the linker script, so CMake's compiler checks build
# libraries only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-asynchronous-unwind-tables \
-fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics -fomit-frame-pointer \
-mregparm=3 -mpreferred-stack-boundary=2")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie -Wl,--build-id=none -Wl,--gc-sections")
