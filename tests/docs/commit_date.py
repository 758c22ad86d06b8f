"""The date the release's files must carry, found apart from the packers'
own way: the committer date of HEAD as git shows it in ISO 8601 with its
zone, taken to UTC, when the source folder holds a .git of its own; the
fixed date of a tree without history otherwise.
"""

import datetime
import os
import subprocess

TREE_WITHOUT_HISTORY = (2000, 1, 1, 0, 0, 0)


class NoGit(Exception):
    """The source is a checkout, but git cannot tell its last commit."""


def expected_date(source):
    """(year, month, day, hour, minute, second), the second made even as a
    DOS directory entry and a zip keep it, and a line saying whence."""
    if not os.path.exists(os.path.join(source, ".git")):
        return TREE_WITHOUT_HISTORY, "no .git in the source folder: the fixed date"
    try:
        done = subprocess.run(["git", "-C", source, "show", "-s", "--format=%cI", "HEAD"],
                              capture_output=True, text=True)
    except OSError as error:
        raise NoGit(f"git is not installed (Debian package git): {error}")
    if done.returncode != 0:
        raise NoGit(f"git show failed: {done.stderr.strip()}")
    moment = datetime.datetime.fromisoformat(done.stdout.strip()).astimezone(datetime.timezone.utc)
    date = (moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second // 2 * 2)
    return date, f"the last commit, {done.stdout.strip()}"


def epoch(date):
    """Seconds since 1970 of a UTC date."""
    return int(datetime.datetime(*date, tzinfo=datetime.timezone.utc).timestamp())
