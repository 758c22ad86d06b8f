#!/usr/bin/env python3
"""Checks the 360 KB floppy image that `make dist` writes, made here into a
scratch folder, read back by other hands than the writer's.

  check_floppy.py mtools --com COMTAB.COM --sys COMTAB.SYS --text COMTAB.TXT --write make_floppy.py
                         --source DIR --label COMTAB --version V --image-name NAME --out DIR
  check_floppy.py dosbox ... --host-program comtab    (the same options)
  check_floppy.py boot ...                             (the same options)

mtools: the image is written twice, a second apart and from fresh copies of
the files, and must come out the same bytes; then mtools (minfo, mdir,
mcopy) must read in it the geometry of a DOS 2.0 360 KB disk, the label,
every file byte for byte with the last commit's date, and the free space
that is left.

The FAT is also read here: each file's chain of clusters must hold as
many clusters as its size needs and end there, no cluster in two chains,
every other one free; fsck.fat (dosfstools) must find nothing to mend; and
a file that fills the disk to its last cluster must be written, one a byte
longer refused.

boot: QEMU starts a PC from the image, as one would from the floppy: the
boot sector must show its message on the screen (read from video memory
through QEMU's monitor) and, after a key, try the boot drives again.

dosbox: DOSBox mounts the image as drive A:, runs A:COMTAB.COM /? and
copies the files back to its C: drive; the usage must be the host
program's with CR LF ends, the copies the files, and DIR A: must list them
with their sizes and dates and the free space.

With --no-com REASON in place of --com (no 8086 COMTAB.COM was built), or
without mtools, fsck.fat, dosbox, qemu-system-i386 or git: exit 77, which
CTest counts as skipped.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from commit_date import NoGit, epoch, expected_date
from written_twice import write_twice

# A file DOSBox wrote, found as the DOSBox driver finds one (DOS may have
# upper-cased its name).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "dos"))
from run_dosbox import read_dos_file  # noqa: E402

SKIPPED = 77

# The disk as DOS 2.0 formats a double-sided 5.25" 360 KB floppy.
SECTOR_BYTES = 512
SECTORS = 720
GEOMETRY = {
    "sector size": "512 bytes",
    "cluster size": "2 sectors",
    "reserved (boot) sectors": "1",
    "fats": "2",
    "max available root directory slots": "112",
    "small size": "720 sectors",
    "media descriptor byte": "0xfd",
    "sectors per fat": "2",
    "sectors per track": "9",
    "heads": "2",
    "hidden sectors": "0",
}
CLUSTER_BYTES = 2 * SECTOR_BYTES
# Boot sector, two FATs of 2 sectors, 112 entries of 32 bytes, the rest
# clusters.
DATA_CLUSTERS = (SECTORS - 1 - 2 * 2 - 112 * 32 // SECTOR_BYTES) // 2


ROOT_OFFSET = (1 + 2 * 2) * SECTOR_BYTES
ROOT_ENTRIES = 112
END_OF_CHAIN = 0xFF8     # 12-bit entries from here on end a chain
# The boot sector's message, line by line, as a PC started from the disk
# must show it.
BOOT_MESSAGE = ["This disk holds COMTAB for DOS; it cannot start the PC.",
                "Start DOS from another disk, then type A:COMTAB",
                "Take this disk out and press a key to start again."]


def fat_entry(fat, cluster):
    at = cluster * 3 // 2
    pair = fat[at] | fat[at + 1] << 8
    return pair >> 4 if cluster % 2 else pair & 0xFFF


def fat_problems(image):
    """Each file's cluster chain read from the first FAT, against its size."""
    fat = image[SECTOR_BYTES:3 * SECTOR_BYTES]
    problems = []
    if fat[:3] != b"\xFD\xFF\xFF":
        problems.append(f"the FAT starts {fat[:3].hex(' ')}, not the media byte FD and FF FF")
    used = {}
    for i in range(ROOT_ENTRIES):
        entry = image[ROOT_OFFSET + 32 * i:ROOT_OFFSET + 32 * (i + 1)]
        if entry[0] in (0, 0xE5) or entry[11] & 0x08:
            continue
        name = entry[:11].decode("ascii", "replace")
        cluster = entry[26] | entry[27] << 8
        size = int.from_bytes(entry[28:32], "little")
        needed = -(-size // CLUSTER_BYTES)
        chain = []
        while 2 <= cluster < DATA_CLUSTERS + 2 and len(chain) <= DATA_CLUSTERS:
            if cluster in used:
                problems.append(f"{name}: cluster {cluster} is also in {used[cluster]}'s chain")
                break
            used[cluster] = name
            chain.append(cluster)
            cluster = fat_entry(fat, cluster)
        else:
            if needed and cluster < END_OF_CHAIN:
                problems.append(f"{name}: its chain goes to {cluster:03X}, neither a cluster nor its end")
        if len(chain) != needed:
            problems.append(f"{name}: {len(chain)} clusters in its chain for {size} bytes, not {needed}")
    for cluster in range(2, DATA_CLUSTERS + 2):
        if cluster not in used and fat_entry(fat, cluster) != 0:
            problems.append(f"cluster {cluster} is in no file's chain but not free")
    return problems


def fsck_problems(image):
    """fsck.fat, without mending (-n), must find nothing to say beyond its
    summary."""
    done = subprocess.run(["fsck.fat", "-n", image], capture_output=True, text=True)
    lines = [line for line in done.stdout.splitlines()[1:] if not re.match(r"^(Checking we can|\S+: \d+ files)", line)]
    if done.returncode != 0 or lines:
        return [f"fsck.fat -n: exit {done.returncode}:\n{done.stdout}{done.stderr}"]
    return []


def fit_problems(options):
    """A file of every cluster the disk has is written; a byte more is not."""
    problems = []
    stage = os.path.join(options.out, "fit")
    os.makedirs(stage, exist_ok=True)
    for extra, fits in ((0, True), (1, False)):
        path = os.path.join(stage, "FULL.BIN")
        with open(path, "wb") as f:
            f.write(bytes(range(256)) * (DATA_CLUSTERS * CLUSTER_BYTES // 256) + b"\x01" * extra)
        image = os.path.join(stage, "full.img")
        if os.path.exists(image):
            os.remove(image)
        done = subprocess.run([sys.executable, options.write, "--source", options.source, "--label", options.label,
                               image, path], capture_output=True, text=True)
        if fits and done.returncode != 0:
            problems.append(f"a file of all {DATA_CLUSTERS} clusters was refused: {done.stdout}{done.stderr}")
        elif fits:
            with open(image, "rb") as f:
                written = f.read()
            if len(written) != SECTORS * SECTOR_BYTES:
                problems.append(f"the full disk's image is {len(written)} bytes")
            problems += [f"the full disk: {p}" for p in fat_problems(written)]
        elif done.returncode == 0 or "does not fit" not in done.stdout + done.stderr:
            problems.append(f"a file a byte past the disk's {DATA_CLUSTERS} clusters was not refused "
                            f"(exit {done.returncode}): {done.stdout}{done.stderr}")
    return problems


def free_bytes(files):
    used = sum(-(-len(data) // CLUSTER_BYTES) for data in files.values())
    return (DATA_CLUSTERS - used) * CLUSTER_BYTES


def write_image(options, image, stage):
    """Writes the image from copies of the files, made just now, so that
    their own dates are new."""
    os.makedirs(stage, exist_ok=True)
    copies = []
    for source in (options.com, options.sys, options.text):
        copy = os.path.join(stage, os.path.basename(source))
        shutil.copyfile(source, copy)
        copies.append(copy)
    done = subprocess.run([sys.executable, options.write, "--source", options.source, "--label", options.label,
                           image, *copies], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"writing the image failed: {done.stdout}{done.stderr}")
    with open(image, "rb") as f:
        return f.read()


def mtools_env(folder):
    """No configuration of the machine's, and local time as UTC, which is
    how the release's dates are written."""
    empty = os.path.join(folder, "mtoolsrc")
    open(empty, "w").close()
    return dict(os.environ, MTOOLSRC=empty, HOME=folder, TZ="UTC0", LC_ALL="C")


def mtool(env, *command):
    done = subprocess.run(list(command), capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)}: exit {done.returncode}\n{done.stdout}{done.stderr}")
    return done.stdout


def mtools_problems(options, files, date):
    problems = []
    first, first_bytes, same = write_twice(options.out, options.image_name,
                                           lambda image, stage: write_image(options, image, stage))
    if not same:
        problems.append("writing the same files twice gave different images")
    if len(first_bytes) != SECTORS * SECTOR_BYTES:
        problems.append(f"the image is {len(first_bytes)} bytes, not {SECTORS * SECTOR_BYTES}")
    if first_bytes[510:512] != b"\x55\xAA":
        problems.append("the boot sector does not end with 55h AAh")
    if first_bytes[512:1536] != first_bytes[1536:2560]:
        problems.append("the two FATs differ")
    problems += fat_problems(first_bytes) + fsck_problems(first) + fit_problems(options)

    env = mtools_env(options.out)
    info = mtool(env, "minfo", "-i", first, "::")
    for field, value in GEOMETRY.items():
        found = re.search(rf"^{re.escape(field)}: (.*)$", info, re.M)
        if not found or found.group(1).strip() != value:
            problems.append(f"minfo: {field} is {found.group(1) if found else 'missing'}, not {value}")
    label = options.label.ljust(11)
    if f'disk label="{label}"' not in info:
        problems.append(f"minfo: the boot sector's label is not {label!r}")
    if 'disk type="FAT12   "' not in info:
        problems.append("minfo: the boot sector does not say FAT12")

    listing = mtool(env, "mdir", "-i", first, "::")
    if not re.search(rf"^ Volume in drive : is {re.escape(options.label)} *$", listing, re.M):
        problems.append(f"mdir: the volume label is not {options.label}")
    # mdir gives the minute, not the second: mcopy -m below gives that.
    when = "%04d-%02d-%02d %d:%02d" % date[:5]
    found = [(f"{base}.{extension}", int(size), f"{day} {clock}") for base, extension, size, day, clock
             in re.findall(r"^(\S+) +(\S+) +(\d+) (\d{4}-\d\d-\d\d) +(\d+:\d\d)", listing, re.M)]
    expected = [(name, len(data), when) for name, data in files.items()]
    if found != expected:
        problems.append(f"mdir lists {found}, not {expected}")
    free = re.search(r"^ *([\d ]+) bytes free", listing, re.M)
    if not free or int(free.group(1).replace(" ", "")) != free_bytes(files):
        problems.append(f"mdir: free space {free.group(1) if free else 'missing'}, not {free_bytes(files)} bytes")

    back = os.path.join(options.out, "read-back")
    shutil.rmtree(back, ignore_errors=True)
    os.makedirs(back)
    for name, data in files.items():
        copy = os.path.join(back, name)
        mtool(env, "mcopy", "-n", "-m", "-i", first, f"::{name}", copy)   # -m: the entry's date on the copy
        with open(copy, "rb") as f:
            if f.read() != data:
                problems.append(f"{name} on the image differs from the built one")
        if int(os.stat(copy).st_mtime) != epoch(date):
            problems.append(f"{name} is dated {time.strftime('%Y-%m-%d %H:%M:%S', time.gmtime(os.stat(copy).st_mtime))}"
                            " UTC on the image, not %04d-%02d-%02d %02d:%02d:%02d" % date)
    print(listing.rstrip())
    return problems


DOSBOX_CONFIG = """[sdl]
fullscreen=false
output=surface
waitonerror=false
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
@echo off
mount c "{folder}"
imgmount a "{image}" -t floppy
a:
COMTAB.COM /? > C:\\USAGE.TXT
IF NOT ERRORLEVEL 1 ECHO 0> C:\\LEVEL.TXT
COPY A:\\COMTAB.COM C:\\COM.BIN
COPY A:\\COMTAB.SYS C:\\SYS.BIN
COPY A:\\COMTAB.TXT C:\\TXT.BIN
DIR A:\\ > C:\\DIR.TXT
exit
"""


def dosbox_problems(options, files, date, dosbox):
    problems = []
    os.makedirs(options.out, exist_ok=True)
    image = os.path.join(options.out, options.image_name)
    write_image(options, image, os.path.join(options.out, "stage"))
    usage = subprocess.run([options.host_program, "/?"], capture_output=True).stdout.replace(b"\n", b"\r\n")
    folder = tempfile.mkdtemp(prefix="comtab-floppy-")
    try:
        config = os.path.join(folder, "dosbox.conf")
        with open(config, "w") as f:
            f.write(DOSBOX_CONFIG.format(folder=folder, image=os.path.abspath(image)))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=folder)
        try:
            done = subprocess.run([dosbox, "-conf", config], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            log = done.stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            return ["DOSBox did not finish within 60 s"]
        written = read_dos_file(folder, "USAGE.TXT")
        if written is None:
            problems.append(f"COMTAB.COM /? wrote nothing from A: (was the image mounted?)\n{log}")
        elif written != usage:
            problems.append(f"A:COMTAB.COM /? wrote {written!r}, not {usage!r}")
        # DOSBox makes the file of a line's redirection before its IF is
        # weighed: the text in it tells.
        if (read_dos_file(folder, "LEVEL.TXT") or b"").strip() != b"0":
            problems.append("A:COMTAB.COM /? ended with an ERRORLEVEL other than 0")
        for copy, name in (("COM.BIN", "COMTAB.COM"), ("SYS.BIN", "COMTAB.SYS"), ("TXT.BIN", "COMTAB.TXT")):
            if read_dos_file(folder, copy) != files[name]:
                problems.append(f"COPY A:\\{name} gave other bytes than the built one")
        listing = (read_dos_file(folder, "DIR.TXT") or b"").decode("cp437")
        year, month, day, hour, minute = date[:5]
        # DOSBox writes the date in its country's order, day or month first.
        dates = {f"{month:02d}-{day:02d}-{year}", f"{day:02d}-{month:02d}-{year}"}
        for name, data in files.items():
            base, extension = name.split(".")
            line = re.search(rf"^{base} +{extension} +([\d,.]+) +(\S+) +(\d+):(\d\d)", listing, re.M)
            if not line:
                problems.append(f"DIR A:\\ does not list {name}:\n{listing}")
                continue
            if int(re.sub(r"[,.]", "", line.group(1))) != len(data):
                problems.append(f"DIR A:\\ gives {name} {line.group(1)} bytes, not {len(data)}")
            if line.group(2) not in dates or (int(line.group(3)), int(line.group(4))) != (hour, minute):
                problems.append(f"DIR A:\\ dates {name} {line.group(2)} {line.group(3)}:{line.group(4)}, "
                                f"not {year}-{month:02d}-{day:02d} {hour}:{minute:02d}")
        free = re.search(r"([\d,.]+) Bytes free", listing)
        if not free or int(re.sub(r"[,.]", "", free.group(1))) != free_bytes(files):
            problems.append(f"DIR A:\\ gives {free.group(1) if free else 'no'} bytes free, not {free_bytes(files)}")
        print(listing.rstrip())
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return problems


def boot_screen(qemu, image, seconds, wanted):
    """Starts a PC from the image with QEMU, no display, and for each step
    of wanted ({"key": a key for the monitor's sendkey, typed first, if
    any; "until": a test of the rows}) reads the text screen (B800:0000)
    through the monitor until the test holds or the time is up; gives the
    last rows read, blanks at their ends dropped."""
    folder = tempfile.mkdtemp(prefix="comtab-boot-")
    memory = os.path.join(folder, "screen.bin")
    # The monitor's echo goes to a file, which no pipe's size can stop.
    log = open(os.path.join(folder, "monitor.log"), "w")
    machine = subprocess.Popen([qemu, "-display", "none", "-nodefaults", "-vga", "std", "-m", "1",
                                "-drive", f"file={image},if=floppy,format=raw,readonly=on", "-boot", "a",
                                "-no-reboot", "-monitor", "stdio"],
                               stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT, text=True)
    rows = []
    try:
        started = time.monotonic()
        for step in wanted:
            if step.get("key"):
                machine.stdin.write(f"sendkey {step['key']}\n")
            while True:
                if os.path.exists(memory):
                    os.remove(memory)
                machine.stdin.write(f"pmemsave 0xb8000 4000 \"{memory}\"\n")
                machine.stdin.flush()
                asked = time.monotonic()
                while not (os.path.exists(memory) and os.path.getsize(memory) == 4000):
                    if machine.poll() is not None or time.monotonic() - asked > 10:
                        with open(log.name) as f:
                            raise SystemExit(f"QEMU wrote no screen (exit {machine.poll()}): ...{f.read()[-300:]}")
                    time.sleep(0.02)
                with open(memory, "rb") as f:
                    text = f.read()[0::2].decode("cp437")
                rows = [text[80 * r:80 * (r + 1)].rstrip() for r in range(25)]
                if step["until"](rows) or time.monotonic() - started > seconds:
                    break
                time.sleep(0.1)
    finally:
        if machine.poll() is None:
            machine.communicate("quit\n", timeout=30)
        log.close()
        shutil.rmtree(folder, ignore_errors=True)
    return rows


def boot_problems(options, qemu):
    os.makedirs(options.out, exist_ok=True)
    image = os.path.join(options.out, options.image_name)
    write_image(options, image, os.path.join(options.out, "stage"))

    def shown(rows):
        return [row for row in rows if row]

    def messages(count):
        return lambda rows: sum(row == BOOT_MESSAGE[-1] for row in rows) >= count

    # The BIOS's own lines come first; from the boot sector, its message
    # after a blank line, and again after a key, once the drives are tried
    # again.
    rows = boot_screen(qemu, image, 10, [{"until": messages(1)}, {"key": "ret", "until": messages(2)}])
    lines = shown(rows)
    problems = []
    messages_at = [i for i, row in enumerate(rows) if row == BOOT_MESSAGE[0]]
    if len(messages_at) != 2:
        problems.append(f"the boot sector's message shows {len(messages_at)} times, not twice (once more after a key):\n"
                        + "\n".join(lines))
    for at in messages_at:
        if rows[at - 1] != "" or rows[at:at + 3] != BOOT_MESSAGE:
            problems.append(f"the boot sector's message at row {at + 1} is not the three lines after a blank one:\n"
                            + "\n".join(lines))
    print("\n".join(lines))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reader", choices=("mtools", "dosbox", "boot"))
    for option in ("--text", "--write", "--source", "--label", "--version", "--image-name", "--out"):
        parser.add_argument(option, required=True)
    parser.add_argument("--host-program", help="comtab, whose /? the DOS program's must match (dosbox)")
    parser.add_argument("--sys", help="COMTAB.SYS, shipped beside COMTAB.COM (needed with --com)")
    program = parser.add_mutually_exclusive_group(required=True)
    program.add_argument("--com")
    program.add_argument("--no-com", nargs="+", metavar="REASON")
    options = parser.parse_args()
    if options.no_com:
        print("skipped: the floppy image, which needs the 8086 COMTAB.COM: " + " ".join(options.no_com))
        return SKIPPED
    if options.reader == "mtools":
        missing = [tool for tool in ("minfo", "mdir", "mcopy") if shutil.which(tool) is None]
        if missing:
            print(f"skipped: {' '.join(missing)} not found: mtools (Debian package mtools) is not installed; "
                  "make test installs it (.ci/install-deps)")
            return SKIPPED
        if shutil.which("fsck.fat") is None:
            print("skipped: fsck.fat (Debian package dosfstools) is not installed; make test installs it "
                  "(.ci/install-deps)")
            return SKIPPED
    elif options.reader == "boot":
        qemu = shutil.which("qemu-system-i386")
        if qemu is None:
            print("skipped: qemu-system-i386 (Debian package qemu-system-x86) is not installed; make test "
                  "installs it (.ci/install-deps)")
            return SKIPPED
    else:
        dosbox = shutil.which("dosbox")
        if dosbox is None:
            print("skipped: dosbox (Debian package dosbox) is not installed; make test installs it (.ci/install-deps)")
            return SKIPPED
        if not options.host_program:
            parser.error("dosbox needs --host-program")
    try:
        date, whence = expected_date(options.source)
    except NoGit as error:
        print(f"skipped: the image's dates need the last commit's: {error}")
        return SKIPPED

    problems = []
    expected_name = f"comtab-{options.version}-360k.img"
    if options.image_name != expected_name:
        problems.append(f"the image is named {options.image_name}, not {expected_name}")
    files = {}
    for path in (options.com, options.sys, options.text):
        with open(path, "rb") as f:
            files[os.path.basename(path)] = f.read()
    print("files must be dated %04d-%02d-%02d %02d:%02d:%02d UTC: " % date + whence)
    if options.reader == "mtools":
        problems += mtools_problems(options, files, date)
    elif options.reader == "boot":
        problems += boot_problems(options, qemu)
    else:
        problems += dosbox_problems(options, files, date, dosbox)
    for problem in problems:
        print(problem)
    print(f"floppy image ({options.reader}): {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
