#!/bin/sh
# Makes the README's pictures: each scenario of docs/screenshots.txt runs in
# DOSBox under the DOS test harness, and the text screen it leaves there is
# drawn as docs/NAME.png. Run through `make screenshots`, which builds the
# DOS programs and comtab_screenshot first.
set -eu
cd "$(dirname "$0")/../.."

list=docs/screenshots.txt
tool=build/default/tools/screenshot/comtab_screenshot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=$(sed -e '/^[[:space:]]*#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|.*//' "$list")
set --
for name in $names; do
  set -- "$@" --scenario "$name"
done

status=0
# The shipped program, the 8086 build, when Open Watcom has made it; the 386
# build draws the same screens.
program=build/dos/COMTAB.COM
[ -f "$program" ] || program=build/dos386/COMTAB.COM
python3 tests/dos/run_dosbox.py --scenarios "$list" --dos-dir build/dos386 --program "$program" \
  --out "$work" "$@" || status=$?
if [ "$status" -eq 77 ]; then
  echo "make screenshots needs dosbox (Debian package dosbox)" >&2
  exit 1
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

for name in $names; do
  "$tool" "$work/$name.screen" "docs/$name.png"
  echo "docs/$name.png: $(wc -c <"docs/$name.png") bytes"
done
