# The DOS build: COMTAB.COM from the shared sources with the PC console and
# the PC table access, and HARNESS.COM, the program that runs it under test
# in DOSBox. Both are flat .COM files laid out by main/dos/com.ld.
enable_language(ASM)

set(com_linker_script ${CMAKE_SOURCE_DIR}/main/dos/com.ld)

# Size comes first in a .COM: whole-program optimisation for size, whatever
# the build type asks for. The compiler's size model does not count the
# operand-size prefix that every 32-bit operation takes in 16-bit code, so it
# unrolls small loops and hoists loop invariants into registers it then has
# to spill; both only grow this program.
set(com_size_flags -Oz -flto -fno-inline-functions-called-once
    --param=max-completely-peeled-insns=0 -fno-move-loop-invariants)
function(add_com_program target output)
  add_executable(${target} ${ARGN} main/dos/memory_routines.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} SUFFIX .COM
                        LINK_DEPENDS ${com_linker_script})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE COMTAB_VERSION="${PROJECT_VERSION}")
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${com_size_flags} -Wall -Wextra -Werror>)
  target_link_options(${target} PRIVATE
    ${com_size_flags} -T ${com_linker_script}
    -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${output}.map)
endfunction()

add_com_program(comtab_com COMTAB
  main/dos/crt0.S main/dos/dos_main.cpp main/dos/stream_lines_pc.cpp
  console/pc/console_pc.cpp ports/bda_pc.cpp ports/io_ports_pc.cpp ports/irq_watch.S
  ${COMTAB_SHARED_SOURCES})

add_com_program(harness_com HARNESS
  tests/dos/harness/start.S tests/dos/harness/hooks.S
  tests/dos/harness/harness_main.cpp tests/dos/harness/job.cpp
  ports/bda_pc.cpp)

# CONCHECK.COM, the test program of the PC console's edges: COMTAB.COM's
# start-up and PC console under a driver that performs a console script.
add_com_program(concheck_com CONCHECK
  main/dos/crt0.S tests/dos/concheck/concheck_main.cpp tests/support/console_script.cpp
  console/pc/console_pc.cpp)
