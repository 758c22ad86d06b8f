/* COMTAB.SYS: a device driver, which DOS loads at offset 0 of its segment.
   The resident header and answer come first, then the initialisation and
   everything it runs; .bss and the stack are left out of the file. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(DeviceHeader)

SECTIONS
{
    . = 0;
    .resident : {
        KEEP(*(.resident))
    }
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .data : {
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(.init_array .init_array.* .ctors .ctors.*))
        __init_array_end = .;
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
        /* Data that is written before it is read (base/compiler.h). */
        *(.unzeroed)
        /* The initialisation's own stack: DOS's is small. */
        . = ALIGN(4);
        . += 2048;
        __program_end = .;
    }
    /DISCARD/ : {
        *(.eh_frame*)
        *(.comment)
        *(.note*)
    }
}

ASSERT(ResidentEnd <= 64, "more than 64 bytes would stay resident")
ASSERT(__program_end <= 0x10000, "the driver and its stack do not fit in one 64 KB segment")
