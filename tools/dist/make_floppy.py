#!/usr/bin/env python3
"""Writes a 360 KB floppy image holding the given files, as DOS 2.0 and
every later DOS reads one: a FAT12 volume with its volume label, the files
in the order given in one folder, each dated by the last commit of the
source tree (a fixed date without git history, see release_date.py). The
same files and the same commit always give the same bytes.

  make_floppy.py --source DIR --label NAME OUT.img FILE...

It is written here rather than with a formatting tool so that `make dist`
needs nothing but Python, and so that nothing in the image (serial number,
dates, the boot sector, unused bytes) is left to a tool's choice.
"""

import argparse
import os
import struct
import sys

from release_date import release_time

# The 360 KB double-sided 5.25" disk of DOS 2.0: 40 tracks of 9 sectors on
# each of 2 sides. DOS 2.0's own driver knows this format by its media byte,
# FDh, in the first byte of the FAT; later ones read the BPB, which agrees.
SECTOR_BYTES = 512
SECTORS_PER_CLUSTER = 2
RESERVED_SECTORS = 1
FAT_COUNT = 2
ROOT_ENTRIES = 112
TOTAL_SECTORS = 720
MEDIA = 0xFD
SECTORS_PER_FAT = 2
SECTORS_PER_TRACK = 9
HEADS = 2

ENTRY_BYTES = 32
ROOT_SECTORS = ROOT_ENTRIES * ENTRY_BYTES // SECTOR_BYTES
FIRST_DATA_SECTOR = RESERVED_SECTORS + FAT_COUNT * SECTORS_PER_FAT + ROOT_SECTORS
CLUSTER_BYTES = SECTORS_PER_CLUSTER * SECTOR_BYTES
CLUSTER_COUNT = (TOTAL_SECTORS - FIRST_DATA_SECTOR) // SECTORS_PER_CLUSTER
END_OF_CHAIN = 0xFFF

# Every cluster number, 2 to the last, must have its 12 bits in the FAT.
assert (CLUSTER_COUNT + 2) * 3 // 2 <= SECTORS_PER_FAT * SECTOR_BYTES

ATTRIBUTE_VOLUME_LABEL = 0x08
ATTRIBUTE_ARCHIVE = 0x20    # as DOS marks a file just copied

# Characters DOS takes in a file name or a label.
NAME_CHARACTERS = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^_`{}~")


def dos_name(name):
    """NAME.EXT as the 11 bytes of a directory entry."""
    base, dot, extension = name.partition(".")
    raw = (base + extension).encode("ascii")
    if not 1 <= len(base) <= 8 or len(extension) > 3 or "." in extension or not set(raw) <= NAME_CHARACTERS:
        raise SystemExit(f"{name} is no DOS file name (upper-case NAME.EXT, at most 8 and 3 characters)")
    return base.encode("ascii").ljust(8) + extension.encode("ascii").ljust(3)


def dos_label(label):
    raw = label.encode("ascii")
    if not 1 <= len(raw) <= 11 or not set(raw) <= NAME_CHARACTERS | {ord(" ")}:
        raise SystemExit(f"{label} is no DOS volume label (at most 11 upper-case characters)")
    return raw.ljust(11)


def dos_date_time(date_time):
    """The 16-bit date and time of a directory entry; the time has a
    two-second grain, so an odd second is dropped."""
    year, month, day, hour, minute, second = date_time
    return (year - 1980) << 9 | month << 5 | day, hour << 11 | minute << 5 | second // 2


def boot_sector(label, serial):
    """The BPB, then a loader that only says that this disk starts nothing:
    started from it, a PC shows the message and, after a key, tries its
    boot drives again."""
    sector = bytearray(SECTOR_BYTES)
    code_offset = 0x3E
    sector[0:3] = bytes((0xEB, code_offset - 2, 0x90))     # jmp short to the loader; nop
    sector[3:11] = b"COMTAB  "                             # the name of what wrote it
    struct.pack_into("<HBHBHHBHHHII", sector, 0x0B,
                     SECTOR_BYTES, SECTORS_PER_CLUSTER, RESERVED_SECTORS, FAT_COUNT, ROOT_ENTRIES,
                     TOTAL_SECTORS, MEDIA, SECTORS_PER_FAT, SECTORS_PER_TRACK, HEADS,
                     0,          # hidden sectors: a floppy starts at its first sector
                     0)          # the 32-bit sector count, for volumes past 65535 sectors
    # DOS 4.0's extension, which older DOS passes over: the drive, the
    # signature 29h, the serial number, the label and the file system.
    struct.pack_into("<BBBI11s8s", sector, 0x24, 0x00, 0, 0x29, serial, label, b"FAT12   ")

    message = (b"\r\nThis disk holds COMTAB for DOS; it cannot start the PC.\r\n"
               b"Start DOS from another disk, then type A:COMTAB\r\n"
               b"Take this disk out and press a key to start again.\r\n\0")
    load = 0x7C00                       # where the BIOS reads a boot sector to, at 0000:7C00
    code = bytearray()
    code += bytes((0x31, 0xC0))         # xor ax,ax
    code += bytes((0x8E, 0xD8))         # mov ds,ax
    message_at = len(code)              # mov si,message (filled in below)
    code += bytes((0xBE, 0, 0))
    code += bytes((0xFC,))              # cld
    next_byte = len(code)
    code += bytes((0xAC,))              # next: lodsb
    code += bytes((0x08, 0xC0))         # or al,al
    jump_to_wait = len(code)
    code += bytes((0x74, 0))            # jz wait
    code += bytes((0xB4, 0x0E))         # mov ah,0Eh: the BIOS teletype
    code += bytes((0xBB, 0x07, 0x00))   # mov bx,0007h: page 0, grey in graphics modes
    code += bytes((0xCD, 0x10))         # int 10h
    code += bytes((0xEB, (next_byte - (len(code) + 2)) & 0xFF))   # jmp next
    code[jump_to_wait + 1] = len(code) - (jump_to_wait + 2)
    code += bytes((0x31, 0xC0))         # wait: xor ax,ax
    code += bytes((0xCD, 0x16))         # int 16h: wait for a key
    code += bytes((0xCD, 0x19))         # int 19h: the BIOS's bootstrap again
    struct.pack_into("<H", code, message_at + 1, load + code_offset + len(code))
    code += message
    if code_offset + len(code) > SECTOR_BYTES - 2:
        raise SystemExit("the boot sector's message is too long")
    sector[code_offset:code_offset + len(code)] = code
    sector[510:512] = b"\x55\xAA"
    return sector


def set_fat_entry(fat, cluster, value):
    """Two 12-bit entries share three bytes, the even one in the low bits."""
    at = cluster * 3 // 2
    pair = fat[at] | fat[at + 1] << 8
    if cluster % 2 == 0:
        pair = (pair & 0xF000) | value
    else:
        pair = (pair & 0x000F) | value << 4
    fat[at], fat[at + 1] = pair & 0xFF, pair >> 8


def directory_entry(name11, attribute, date, time, cluster, size):
    """The date and time written (at 16h and 18h) are what DOS shows. The
    creation date and time and the access date (0Eh to 13h), which DOS 2.0
    keeps zero and ignores as every DOS does, are set to the same: some
    readers, DOSBox's among them, list those instead."""
    return struct.pack("<11sBBBHHHHHHHI", name11, attribute, 0, 0, time, date, date, 0, time, date,
                       cluster, size)


def floppy_image(label, files, date_time):
    """files: (name, bytes) in their order. Each file's clusters follow the
    one before's; unused clusters and slots stay zero."""
    date, time = dos_date_time(date_time)
    image = bytearray(TOTAL_SECTORS * SECTOR_BYTES)
    # The serial number is made, as DOS makes it, from when the disk was
    # written, here the release's date, so that it too is reproducible.
    image[0:SECTOR_BYTES] = boot_sector(dos_label(label), date << 16 | time)

    fat = bytearray(SECTORS_PER_FAT * SECTOR_BYTES)
    fat[0:3] = bytes((MEDIA, 0xFF, 0xFF))       # entries 0 and 1: the media byte, then all ones
    entries = [directory_entry(dos_label(label), ATTRIBUTE_VOLUME_LABEL, date, time, 0, 0)]
    next_cluster = 2
    for name, data in files:
        count = -(-len(data) // CLUSTER_BYTES)
        if next_cluster + count > CLUSTER_COUNT + 2:
            raise SystemExit(f"{name} does not fit on the disk")
        first = next_cluster if count else 0
        for cluster in range(next_cluster, next_cluster + count):
            set_fat_entry(fat, cluster, cluster + 1 if cluster + 1 < next_cluster + count else END_OF_CHAIN)
            start = (FIRST_DATA_SECTOR + (cluster - 2) * SECTORS_PER_CLUSTER) * SECTOR_BYTES
            piece = data[(cluster - first) * CLUSTER_BYTES:(cluster - first + 1) * CLUSTER_BYTES]
            image[start:start + len(piece)] = piece
        next_cluster += count
        entries.append(directory_entry(dos_name(name), ATTRIBUTE_ARCHIVE, date, time, first, len(data)))
    if len(entries) > ROOT_ENTRIES:
        raise SystemExit("too many files for the root folder")
    if len({e[:11] for e in entries[1:]}) != len(entries) - 1:
        raise SystemExit("two files of the same name")

    for copy in range(FAT_COUNT):
        start = (RESERVED_SECTORS + copy * SECTORS_PER_FAT) * SECTOR_BYTES
        image[start:start + len(fat)] = fat
    root = (RESERVED_SECTORS + FAT_COUNT * SECTORS_PER_FAT) * SECTOR_BYTES
    image[root:root + ENTRY_BYTES * len(entries)] = b"".join(entries)
    return bytes(image)


def main():
    parser = argparse.ArgumentParser(description="Writes the DOS release's 360 KB floppy image.")
    parser.add_argument("--source", required=True, help="the source tree, whose last commit dates the files")
    parser.add_argument("--label", required=True, help="the volume label")
    parser.add_argument("out")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    date_time, found = release_time(options.source)
    files = []
    for path in options.files:
        with open(path, "rb") as f:
            files.append((os.path.basename(path), f.read()))
    image = floppy_image(options.label, files, date_time)
    os.makedirs(os.path.dirname(os.path.abspath(options.out)), exist_ok=True)
    with open(options.out + ".tmp", "wb") as f:
        f.write(image)
    os.replace(options.out + ".tmp", options.out)
    print(f"wrote {options.out}, dated %04d-%02d-%02d %02d:%02d (%s)" % (*date_time[:5], found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
