"""The date a release's files carry, in the zip and on the floppy image: the
time of the last commit, so that building the same commit again, anywhere
and at any hour, gives the same bytes, while a new release still shows a new
date in a DOS directory listing.

DOS keeps local time without a zone; the commit's time is taken in UTC, so
that the builder's own zone cannot change the bytes.
"""

import datetime
import os
import subprocess

# A tree without its git history (a source tarball, an export) has no last
# commit to go by: its files get this fixed date instead, the same for every
# such build, so that they too are reproducible.
FIXED_TIME = (2000, 1, 1, 0, 0, 0)

# The range of a DOS date: 1980 to 2107.
DOS_FIRST = (1980, 1, 1, 0, 0, 0)
DOS_LAST = (2107, 12, 31, 23, 59, 58)


def _git(source_dir, *arguments):
    try:
        done = subprocess.run(["git", "-C", source_dir, *arguments], capture_output=True, text=True)
    except OSError:
        return None
    return done.stdout.strip() if done.returncode == 0 else None


def last_commit_time(source_dir):
    """Seconds since 1970 of the last commit of the checkout whose top is
    source_dir, or None. A folder that is only somewhere inside another
    checkout (a tarball unpacked into one's home directory kept in git, or
    a build folder) is no checkout of its own: that outer history says
    nothing of these files."""
    top = _git(source_dir, "rev-parse", "--show-toplevel")
    if top is None or os.path.realpath(top) != os.path.realpath(source_dir):
        return None
    stamp = _git(source_dir, "log", "-1", "--format=%ct")
    return int(stamp) if stamp and stamp.isdigit() else None


def release_time(source_dir):
    """(year, month, day, hour, minute, second) and where it came from. The
    seconds are kept as they are; each format drops the odd one itself."""
    stamp = last_commit_time(source_dir)
    if stamp is None:
        return FIXED_TIME, "a fixed date: no git history at " + source_dir
    moment = datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc)
    found = (moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second)
    return min(max(found, DOS_FIRST), DOS_LAST), "the last commit's date"
