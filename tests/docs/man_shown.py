"""The manual page as man shows it: groff's plain text, 78 columns, no
hyphenation (a word cut across two lines would hide it from the checks).
None when groff is not installed."""
import shutil
import subprocess


def man_shown(page):
    groff = shutil.which("groff")
    if groff is None:
        return None
    return subprocess.run([groff, "-man", "-Tutf8", "-P-cbou", "-rLL=78n", "-rHY=0", page],
                          capture_output=True, text=True, check=True).stdout
