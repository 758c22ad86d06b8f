#!/usr/bin/env python3
"""Packs files into a zip that the same files always turn into the same
bytes: every entry dated by the last commit of the source tree (a fixed
date without git history, see release_date.py), fixed permissions, no extra
fields, the files in the order given, no folder inside the zip.

  pack_zip.py --source DIR OUT.zip FILE...
"""

import argparse
import os
import sys
import zipfile

from release_date import release_time


def main():
    parser = argparse.ArgumentParser(description="Packs the DOS release zip.")
    parser.add_argument("--source", required=True, help="the source tree, whose last commit dates the entries")
    parser.add_argument("out")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    date_time, found = release_time(options.source)
    os.makedirs(os.path.dirname(os.path.abspath(options.out)), exist_ok=True)
    with zipfile.ZipFile(options.out + ".tmp", "w") as archive:
        for path in options.files:
            # zip keeps DOS's two-second grain: zipfile drops an odd second.
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=date_time)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3                    # Unix, so that the mode below counts
            entry.external_attr = 0o100644 << 16
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(options.out + ".tmp", options.out)
    print(f"wrote {options.out}, dated %04d-%02d-%02d %02d:%02d (%s)" % (*date_time[:5], found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
