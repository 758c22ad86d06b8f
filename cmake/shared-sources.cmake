# The one code path: the floor (base), the kit, the port table, main
# sequence and command line, the same sources in the host build, the DOS
# build and the freestanding check.
set(COMTAB_SHARED_SOURCES
  base/hex_text.cpp
  kit/place.cpp kit/box.cpp kit/prompt.cpp
  ports/port_table.cpp ports/slot_changes.cpp ports/uart_probe.cpp ports/equipment.cpp
  main/run_utility.cpp
  main/command_tail.cpp main/command_line.cpp main/slot_listing.cpp main/run_command_line.cpp
  main/usage.cpp main/command_switches.cpp main/error_line.cpp)
