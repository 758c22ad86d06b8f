# The one code path: the floor (base), the kit, the port table, main
# sequence and command line, the same sources in the host build, the DOS
# build and the freestanding check.
set(COMTAB_SHARED_SOURCES
  base/hex_text.cpp
  kit/place.cpp kit/box.cpp kit/prompt.cpp
  ports/port_table.cpp ports/slot_changes.cpp ports/uart_probe.cpp ports/equipment.cpp ports/port_timeouts.cpp
  main/run_utility.cpp
  main/command_tail.cpp main/command_line.cpp main/slot_listing.cpp main/run_command_line.cpp
  main/usage.cpp main/command_switches.cpp main/exit_statuses.cpp main/start_up_lines.cpp main/error_line.cpp)

# COMTAB.SYS: the command line without the full-screen program and its kit,
# and the reading of the DEVICE= line, which COMTAB.COM has no use for.
set(COMTAB_DEVICE_SOURCES ${COMTAB_SHARED_SOURCES})
list(REMOVE_ITEM COMTAB_DEVICE_SOURCES kit/place.cpp kit/box.cpp kit/prompt.cpp main/run_utility.cpp)
list(APPEND COMTAB_DEVICE_SOURCES main/device_line.cpp)
