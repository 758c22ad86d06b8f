# The DOS build: COMTAB.COM and COMTAB.SYS from the shared sources with the
# PC table access (COMTAB.COM also with the PC console), and HARNESS.COM, the
# program that runs COMTAB.COM under test in DOSBox. The .COMs are flat files
# laid out by main/dos/com.ld, the driver by main/dos/sys.ld.
enable_language(ASM)

set(com_linker_script ${CMAKE_SOURCE_DIR}/main/dos/com.ld)

# Size comes first in a .COM: whole-program optimisation for size, whatever
# the build type asks for. The compiler's size model does not count the
# operand-size prefix that every 32-bit operation takes in 16-bit code, so it
# unrolls small loops and hoists loop invariants into registers it then has
# to spill; both only grow this program. The same model misjudges these
# passes too, which together make COMTAB.COM some 270 bytes longer:
# forward propagation and CSE across jumps, if-conversion, jump tables,
# saving registers around calls, coalescing variables, modref, value ranges
# across functions and code hoisting. Data only as aligned as its type
# needs: g++ otherwise puts every array of 32 bytes or more, each text of
# the screens among them, on a 32-byte boundary.
set(com_size_flags -Oz -flto -fno-inline-functions-called-once
    --param=max-completely-peeled-insns=0 -fno-move-loop-invariants
    -fno-forward-propagate -fno-cse-follow-jumps -fno-if-conversion -fno-jump-tables
    -fno-caller-saves -fno-tree-coalesce-vars -fno-ipa-modref -fno-ipa-vrp -fno-code-hoisting
    -malign-data=abi)
# OUTPUT.SUFFIX and its map OUTPUT.map (COMTAB.SYS.map for a driver), laid
# out by that linker script.
function(add_dos_image target output suffix linker_script map)
  add_executable(${target} ${ARGN} main/dos/memory_routines.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} SUFFIX ${suffix}
                        LINK_DEPENDS ${linker_script})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE COMTAB_VERSION="${PROJECT_VERSION}")
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${com_size_flags} -Wall -Wextra -Werror>)
  target_link_options(${target} PRIVATE
    ${com_size_flags} -T ${linker_script}
    -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${map})
endfunction()

function(add_com_program target output)
  add_dos_image(${target} ${output} .COM ${com_linker_script} ${output}.map ${ARGN})
endfunction()

add_com_program(comtab_com COMTAB
  main/dos/crt0.S main/dos/dos_main.cpp main/dos/stream_lines_pc.cpp main/dos/switches_listed_dos.cpp
  console/pc/console_pc.cpp ports/bda_pc.cpp ports/io_ports_pc.cpp ports/irq_watch.S
  ${COMTAB_SHARED_SOURCES})

# COMTAB.SYS, the same command line as a device driver for CONFIG.SYS: its
# own start-up and link script, and the console for its output.
add_dos_image(comtab_sys COMTAB .SYS ${CMAKE_SOURCE_DIR}/main/dos/sys.ld COMTAB.SYS.map
  main/dos/driver_crt0.S main/dos/driver_main.cpp main/dos/stream_lines_console.cpp main/dos/switches_listed_dos.cpp
  ports/bda_pc.cpp ports/io_ports_pc.cpp ports/irq_watch.S
  ${COMTAB_DEVICE_SOURCES})

add_com_program(harness_com HARNESS
  tests/dos/harness/start.S tests/dos/harness/hooks.S
  tests/dos/harness/harness_main.cpp tests/dos/harness/job.cpp
  ports/bda_pc.cpp)

# LOADER.COM, which loads COMTAB.SYS in DOSBox as DOS would from CONFIG.SYS.
add_com_program(loader_com LOADER
  tests/dos/loader/loader.S tests/dos/loader/loader_main.cpp)

# CONCHECK.COM, the test program of the PC console's edges: COMTAB.COM's
# start-up and PC console under a driver that performs a console script.
add_com_program(concheck_com CONCHECK
  main/dos/crt0.S tests/dos/concheck/concheck_main.cpp tests/support/console_script.cpp
  console/pc/console_pc.cpp)
