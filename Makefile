# The README's commands. Each configures and builds what it needs first.
# `make help` lists them: the line after each target's "##" is its entry.
.PHONY: help run test test-plain test-sanitize build install dos dosbox screenshots dist

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# The build folder `make install` builds in: the default preset's, unless
# given (a test installs from a folder of its own, beside a running build).
BUILD_DIR ?= build/default

.DEFAULT_GOAL := run

# The builds below run make again (cmake's own makefiles, the DOS sub-builds):
# without this each of them prints the folders it enters and leaves.
MAKEFLAGS += --no-print-directory

# What the DOS targets need besides cmake, looked for before anything is
# built, so that a missing one costs one line and not a compiler's error:
# the C library headers that g++ -m16 includes (its <cstdint> reaches
# gnu/stubs-32.h), and DOSBox where it runs. Each is expanded in a recipe,
# where $(error) stops make with that line alone. A test points these
# elsewhere.
M16_HEADER ?= cstdint
DOSBOX ?= dosbox
NEED_M16 = $(if $(shell printf '\043include <%s>\n' '$(M16_HEADER)' | \
	g++ -m16 -ffreestanding -x c++ -fsyntax-only - >/dev/null 2>&1 && echo found),, \
	$(error make $@ needs the 32-bit C headers of g++ -m16 (Debian libc6-dev-i386): bash .ci/install-deps))
NEED_DOSBOX = $(if $(shell command -v '$(DOSBOX)'),, \
	$(error make $@ needs DOSBox (Debian dosbox): bash .ci/install-deps))

## help: lists these targets, one line each
help:
	@awk '/^## / { sub(/^## /, ""); split($$0, part, ": "); printf "  make %-14s %s\n", part[1], substr($$0, length(part[1]) + 3) }' \
	  $(firstword $(MAKEFILE_LIST))

# Only the program: a fresh clone gets to its first screen sooner.
## run: builds comtab and starts it here, on a pretend table
run:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target comtab
	./build/default/comtab

## build: builds the host program, its DOS programs and every test
build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# First what the tests need (.ci/install-deps, which does nothing when all of
# it is there), then both builds' tests. test-plain and test-sanitize install
# nothing: there a test whose tool is missing reports itself skipped.
## test: installs what tests need, runs them plain and sanitized
test:
	bash .ci/install-deps
	$(MAKE) --no-print-directory test-plain test-sanitize

## test-plain: builds and runs every test, installing nothing
test-plain:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

## test-sanitize: the same, built with the address and UB sanitizers
test-sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Only what the install takes (no test): the program, and the 8086 DOS build
# with COMTAB.TXT when Open Watcom is found; then installed as `cmake
# --install` does, the program stripped. DESTDIR is honoured.
## install: installs comtab, its manual page and DOS files in PREFIX
install:
	cmake --preset default -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target comtab_installed
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# COMTAB.COM and COMTAB.SYS for DOS, and their sizes: the 8086 build (Open
# Watcom) when Open Watcom is found, and always the 386 build (g++).
## dos: builds the 8086 and 386 COMTAB.COM and .SYS, prints sizes
dos:
	$(NEED_M16)
	cmake --preset dos386 >/dev/null
	cmake --build --preset dos386 -j $(JOBS)
	@if cmake --preset dos >build/dos-configure.log 2>&1; then \
	  cmake --build --preset dos -j $(JOBS) && \
	  echo "make dos: built build/dos/COMTAB.COM and COMTAB.SYS (8086, Open Watcom) and build/dos386/COMTAB.COM and COMTAB.SYS (386, g++)"; \
	elif grep -q 'needs Open Watcom v2' build/dos-configure.log; then \
	  echo "make dos: built build/dos386/COMTAB.COM and COMTAB.SYS (386, g++) only: the 8086 build needs Open Watcom v2" \
	       "(WATCOM, wpp on PATH or /opt/open-watcom-v2)"; \
	else \
	  cat build/dos-configure.log; exit 1; \
	fi
	scripts/size-report

# COMTAB.COM in a DOSBox window, for a person to try: type COMTAB to run it
# again, EXIT to leave.
## dosbox: runs COMTAB.COM in a DOSBox window
dosbox:
	$(NEED_DOSBOX)
	$(NEED_M16)
	@$(MAKE) dos
	@echo "make dosbox: in DOSBox, type COMTAB to run it again and EXIT to leave DOSBox"
	@dir=build/dos; [ -f $$dir/COMTAB.COM ] || dir=build/dos386; \
	  '$(DOSBOX)' -c "mount c \"$(CURDIR)/$$dir\"" -c 'c:' -c 'COMTAB.COM' \
	    -c 'echo Type COMTAB to run it again, EXIT to leave DOSBox.'

# The README's pictures, from the screens COMTAB.COM leaves in DOSBox.
## screenshots: makes the README's pictures again, from DOSBox
screenshots:
	$(NEED_DOSBOX)
	$(NEED_M16)
	@$(MAKE) build dos
	tools/screenshot/make_screenshots.sh

# dist/comtab-VERSION-dos.zip and dist/comtab-VERSION-360k.img, a 360 KB
# floppy image: the 8086 COMTAB.COM and COMTAB.SYS and COMTAB.TXT for DOS users, dated by
# the last commit. Without Open Watcom there is no program to pack: one line
# says so.
## dist: writes the DOS zip and the 360 KB floppy image into dist/
dist:
	@cmake --preset default >/dev/null
	@missing=$$(sed -n 's/^COMTAB_WATCOM_MISSING:INTERNAL=//p' build/default/CMakeCache.txt); \
	  if [ -n "$$missing" ]; then echo "make dist needs Open Watcom v2: $$missing" >&2; exit 1; fi
	cmake --build --preset default -j $(JOBS) --target comtab_dist
