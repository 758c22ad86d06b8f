# The README's commands. Each configures and builds what it needs first.
.PHONY: run test test-plain test-sanitize build dos dosbox

JOBS ?= $(shell nproc)

run: build
	./build/default/comtab

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

test: test-plain test-sanitize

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
