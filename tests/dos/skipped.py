#!/usr/bin/env python3
"""Stands in for a test that cannot run here: prints why and exits 77, which
CTest counts as skipped.

  skipped.py REASON...
"""

import sys

print("skipped: " + " ".join(sys.argv[1:]))
sys.exit(77)
