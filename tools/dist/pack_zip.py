#!/usr/bin/env python3
"""Packs files into a zip that the same files always turn into the same
bytes: no time stamps but one fixed date, fixed permissions, no extra
fields, the files in the order given, no folder inside the zip.

  pack_zip.py OUT.zip FILE...
"""

import os
import sys
import zipfile

# DOS keeps local time with a two-second grain; any fixed time will do.
FIXED_TIME = (2000, 1, 1, 0, 0, 0)


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out, files = sys.argv[1], sys.argv[2:]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with zipfile.ZipFile(out + ".part", "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=FIXED_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3                    # Unix, so that the mode below counts
            entry.external_attr = 0o100644 << 16
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(out + ".part", out)
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
