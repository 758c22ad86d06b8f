# The 8086 DOS build: COMTAB.COM from the shared sources with the PC console
# and the PC table access, compiled by Open Watcom's wpp for the 8086 and
# linked by wlink with crt0.asm and com.lnk, beside it the linker's map
# COMTAB.map. CMake knows no Open Watcom for DOS hosted on Linux, so each
# step is a command of its own.
include(${CMAKE_SOURCE_DIR}/cmake/find-watcom.cmake)
if(NOT COMTAB_WATCOM_FOUND)
  message(FATAL_ERROR "The 8086 COMTAB.COM needs Open Watcom v2: ${COMTAB_WATCOM_MISSING}")
endif()
message(STATUS "Open Watcom v2: ${COMTAB_WATCOM_DIR}")

set(bin ${COMTAB_WATCOM_DIR}/binl64)
# For the 8086, small model with DS = SS, size first, no stack checks, no
# library references; the C++ of 2011 for static_assert and nullptr. Data
# packed on byte boundaries: wpp would otherwise align each text constant
# to as much as 8 bytes, and an 8088 reads a byte at a time anyway. Enums as
# int, as g++ has them, so that a colour passes without being widened.
set(wpp_flags -q -zastd=c++0x -bt=dos -0 -ms -os -s -zl -zls -zp=1 -ei -wx -we
    -fi=${CMAKE_SOURCE_DIR}/main/dos/watcom_pragmas.h
    -i=${COMTAB_WATCOM_DIR}/h -i=${CMAKE_SOURCE_DIR} "-dCOMTAB_VERSION=\"${PROJECT_VERSION}\"")

set(com_sources
  main/dos/dos_main.cpp main/dos/stream_lines_pc.cpp main/dos/switches_listed_dos.cpp console/pc/console_pc.cpp
  ports/bda_pc_watcom.cpp
  ports/io_ports_pc_watcom.cpp
  ${COMTAB_SHARED_SOURCES})

# crt0.asm and driver_crt0.asm each first in their link: they lay the
# segments out.
set(objects)
foreach(source main/dos/crt0.asm ports/irq_watch.asm main/dos/driver_crt0.asm)
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(OUTPUT ${name}.obj
    COMMAND ${bin}/wasm -q -0 -ms -fo=${name}.obj ${CMAKE_SOURCE_DIR}/${source}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Assembling ${source}" VERBATIM)
  list(APPEND objects ${CMAKE_CURRENT_BINARY_DIR}/${name}.obj)
endforeach()
list(POP_BACK objects driver_crt0_object)

# wpp's dependency files name the source without its folder, which make
# then never finds; every object depends on every header of the program.
file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/console/*.h ${CMAKE_SOURCE_DIR}/console/pc/*.h
     ${CMAKE_SOURCE_DIR}/base/*.h ${CMAKE_SOURCE_DIR}/kit/*.h ${CMAKE_SOURCE_DIR}/ports/*.h
     ${CMAKE_SOURCE_DIR}/commandline/*.h ${CMAKE_SOURCE_DIR}/screens/*.h ${CMAKE_SOURCE_DIR}/main/*.h)
# Compiles each source to an object beside it (its name without the
# folder) and appends the object to the list in variable out. EXTRA names
# headers beyond the program's own that the sources read.
function(add_wpp_objects out)
  cmake_parse_arguments(arg "" "" "SOURCES;EXTRA" ${ARGN})
  set(list ${${out}})
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(name ${source} NAME_WE)
    add_custom_command(OUTPUT ${name}.obj
      COMMAND ${bin}/wpp ${wpp_flags} -fo=${name}.obj ${CMAKE_SOURCE_DIR}/${source}
      DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${headers} ${CMAKE_SOURCE_DIR}/main/dos/watcom_pragmas.h ${arg_EXTRA}
      COMMENT "Compiling ${source} for the 8086" VERBATIM)
    list(APPEND list ${CMAKE_CURRENT_BINARY_DIR}/${name}.obj)
  endforeach()
  set(${out} ${list} PARENT_SCOPE)
endfunction()

# Links FILE and MAP from the objects by the directives in main/dos/LNK,
# the first object laying out the segments, and fails the link should a
# module ask for a constructor.
# ORIGIN is the offset of the file's first byte, where the file is cut
# (cmake/cut-bss.cmake).
function(add_dos_link file map lnk origin)
  list(JOIN ARGN "," object_list)
  add_custom_command(OUTPUT ${file} ${map}
    COMMAND ${bin}/wlink @${CMAKE_SOURCE_DIR}/main/dos/${lnk} name ${file} option map=${map}
            file ${object_list}
    COMMAND ${CMAKE_COMMAND} -DMAP=${map} -DCOM=${file} -P ${CMAKE_SOURCE_DIR}/cmake/no-static-constructors.cmake
    COMMAND ${CMAKE_COMMAND} -DMAP=${map} -DFILE=${file} -DORIGIN=${origin} -P ${CMAKE_SOURCE_DIR}/cmake/cut-bss.cmake
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/main/dos/${lnk} ${CMAKE_SOURCE_DIR}/cmake/no-static-constructors.cmake
            ${CMAKE_SOURCE_DIR}/cmake/cut-bss.cmake
    COMMENT "Linking ${file} for the 8086" VERBATIM)
endfunction()

# NAME.COM and NAME.map.
function(add_com_link name)
  add_dos_link(${name}.COM ${name}.map com.lnk 256 ${ARGN})
endfunction()

add_wpp_objects(objects SOURCES ${com_sources})
add_com_link(COMTAB ${objects})
add_custom_target(comtab_com ALL DEPENDS COMTAB.COM)

# COMTAB.SYS, the same command line as a device driver for CONFIG.SYS: its
# own start-up and directives, the console for its output, and of the
# shared objects only the command line's, compiled once for both.
set(sys_own_sources main/dos/driver_main.cpp main/dos/stream_lines_console.cpp commandline/device_line.cpp)
set(sys_objects ${driver_crt0_object})
add_wpp_objects(sys_objects SOURCES ${sys_own_sources})
foreach(source IN LISTS COMTAB_DEVICE_SOURCES ITEMS ports/bda_pc_watcom.cpp ports/io_ports_pc_watcom.cpp
                                            main/dos/switches_listed_dos.cpp)
  if(NOT source IN_LIST sys_own_sources)
    get_filename_component(name ${source} NAME_WE)
    list(APPEND sys_objects ${CMAKE_CURRENT_BINARY_DIR}/${name}.obj)
  endif()
endforeach()
list(APPEND sys_objects ${CMAKE_CURRENT_BINARY_DIR}/irq_watch.obj)
add_dos_link(COMTAB.SYS COMTAB.SYS.map sys.lnk 0 ${sys_objects})
add_custom_target(comtab_sys ALL DEPENDS COMTAB.SYS)
add_dependencies(comtab_sys comtab_com)

# CONCHECK.COM, the test program of the PC console's edges: COMTAB.COM's
# own objects of the start-up and the PC console, under a driver that
# performs a console script, compiled and linked as COMTAB.COM is.
set(concheck_objects ${CMAKE_CURRENT_BINARY_DIR}/crt0.obj ${CMAKE_CURRENT_BINARY_DIR}/console_pc.obj)
add_wpp_objects(concheck_objects
  SOURCES tests/dos/concheck/concheck_main.cpp tests/support/console_script.cpp
  EXTRA ${CMAKE_SOURCE_DIR}/tests/support/console_script.h ${CMAKE_SOURCE_DIR}/tests/dos/concheck/script_file_watcom.h)
add_com_link(CONCHECK ${concheck_objects})
add_custom_target(concheck_com ALL DEPENDS CONCHECK.COM)
# COMTAB.COM's rules make crt0.obj and console_pc.obj; run after them, so
# that the two targets never write one object at once.
add_dependencies(concheck_com comtab_com)
