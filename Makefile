# The README's commands. Each configures and builds what it needs first.
.PHONY: run test test-plain test-sanitize build dos dosbox screenshots dist

JOBS ?= $(shell nproc)

# Only the program: a fresh clone gets to its first screen sooner.
run:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target comtab
	./build/default/comtab

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# First what the tests need (.ci/install-deps, which does nothing when all of
# it is there), then both builds' tests. test-plain and test-sanitize install
# nothing: there a test whose tool is missing reports itself skipped.
test:
	bash .ci/install-deps
	$(MAKE) --no-print-directory test-plain test-sanitize

test-plain:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# COMTAB.COM for DOS, and its size.
dos:
	cmake --preset dos >/dev/null
	cmake --build --preset dos -j $(JOBS)
	scripts/size-report

# COMTAB.COM in a DOSBox window, for a person to try: type COMTAB to run it
# again, EXIT to leave.
dosbox: dos
	dosbox -c 'mount c "$(CURDIR)/build/dos"' -c 'c:' -c 'COMTAB.COM'

# The README's pictures, from the screens COMTAB.COM leaves in DOSBox.
screenshots: build dos
	tools/screenshot/make_screenshots.sh

# dist/comtab-VERSION-dos.zip: COMTAB.COM and COMTAB.TXT for DOS users.
dist:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target comtab_dist
