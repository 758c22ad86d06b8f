"""Writing a release file twice, more than a second apart, so that a date
or any other passing state that leaks into its bytes shows as a
difference between the two."""

import os
import time


def write_twice(out, name, write):
    """Calls write(path, stage_folder), which returns the bytes written,
    for out/first/name and then out/second/name, each with a staging
    folder of its own. Returns the first path, its bytes, and whether the
    second write gave the same bytes."""
    os.makedirs(out, exist_ok=True)
    first = os.path.join(out, "first", name)
    first_bytes = write(first, os.path.join(out, "stage1"))
    time.sleep(1.1)
    second_bytes = write(os.path.join(out, "second", name), os.path.join(out, "stage2"))
    return first, first_bytes, first_bytes == second_bytes
