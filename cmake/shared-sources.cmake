# The one code path: kit, port table and main sequence, the same sources in
# the host build, the DOS build and the freestanding check.
set(COMTAB_SHARED_SOURCES
  kit/place.cpp kit/box.cpp kit/prompt.cpp
  ports/port_table.cpp
  main/run_utility.cpp)
