# The one code path: the floor (base), the kit, the port table, main
# sequence and command line, the same sources in the host build, the DOS
# build and the freestanding check.
set(COMTAB_SHARED_SOURCES
  base/hex_text.cpp
  kit/place.cpp kit/box.cpp kit/prompt.cpp
  ports/port_table.cpp ports/slot_changes.cpp ports/uart_probe.cpp ports/equipment.cpp ports/port_timeouts.cpp
  screens/run_utility.cpp
  commandline/command_tail.cpp commandline/command_line.cpp commandline/slot_listing.cpp commandline/run_command_line.cpp
  commandline/usage.cpp commandline/command_switches.cpp commandline/exit_statuses.cpp commandline/start_up_lines.cpp commandline/error_line.cpp)

# COMTAB.SYS: the command line without the full-screen program and its kit,
# and the reading of the DEVICE= line, which COMTAB.COM has no use for.
set(COMTAB_DEVICE_SOURCES ${COMTAB_SHARED_SOURCES})
list(REMOVE_ITEM COMTAB_DEVICE_SOURCES kit/place.cpp kit/box.cpp kit/prompt.cpp screens/run_utility.cpp)
list(APPEND COMTAB_DEVICE_SOURCES commandline/device_line.cpp)
