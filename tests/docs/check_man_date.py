#!/usr/bin/env python3
"""The manual page's date, on its .TH line, is the day of the source tree's
last commit in UTC, as the DOS release's files are dated (commit_date.py
finds it apart from the build's own way), or the fixed date of a tree
without history.

  check_man_date.py --man comtab.1 --source SOURCE_DIR

Exit status 77 when git is not installed.
"""
import argparse
import re
import sys

from commit_date import NoGit, expected_date


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--man", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    try:
        date, whence = expected_date(args.source)
    except NoGit as error:
        print(error)
        return 77
    expected = "%04d-%02d-%02d" % date[:3]
    with open(args.man, encoding="utf-8") as f:
        heading = re.search(r"^\.TH COMTAB 1 (\S+) ", f.read(), re.M)
    if heading is None:
        print("the manual page has no .TH line with a date")
        return 1
    if heading.group(1) != expected:
        print(f"the manual page is dated {heading.group(1)}, not {expected} ({whence})")
        return 1
    print(f"the manual page is dated {expected}: {whence}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
