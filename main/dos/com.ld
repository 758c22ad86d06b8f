/* A flat .COM: DOS loads the file at offset 0100h of a segment that CS, DS,
   ES and SS share, and jumps to its first byte. So the start-up code comes
   first, every address is an offset from 0100h, and .bss is left out of the
   file for the start-up code to zero. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .data : {
        *(.data .data.*)
        /* Static constructors: the start-up code calls each in turn. */
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(.init_array .init_array.* .ctors .ctors.*))
        __init_array_end = .;
    }
    .bss (NOLOAD) : {
        . = ALIGN(2);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
        /* Data that is written before it is read, which the start-up
           code therefore leaves as DOS gave it. */
        *(.unzeroed)
        /* The program's own stack, above its zeroed data: the start-up
           code puts SP at its top once it knows the block DOS gave holds
           it all. */
        . = ALIGN(2);
        . += 2048;
        __program_end = .;
    }
    __program_paragraphs = (__program_end + 15) / 16;
    __bss_words = (__bss_end - __bss_start + 1) / 2;
    /DISCARD/ : {
        *(.eh_frame*)
        *(.comment)
        *(.note*)
    }
}

ASSERT(__program_end <= 0x10000, "the program and its stack do not fit in one 64 KB segment")
