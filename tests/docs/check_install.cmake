# Installs the build into a fresh prefix and runs the installed program, so
# that a missing install rule or a program that only runs from the build
# folder shows here.
#
#   cmake -DBUILD_DIR=build -DPREFIX=dir -DVERSION=1.2.3 -DDOS_PROGRAM=TRUE
#         -DBUILT=build/comtab -DREADELF=readelf -P check_install.cmake
#
# DOS_PROGRAM false: the build had no Open Watcom, so no 8086 COMTAB.COM, and
# the DOS folder must not be installed at all. BUILT is the program in the
# build folder, which keeps its symbols; the installed one must have none.
# READELF empty or not found: exit 77, which CTest counts as skipped.
if(NOT READELF OR NOT EXISTS "${READELF}")
  find_program(READELF readelf)
endif()
if(NOT READELF)
  message("readelf is not installed (Debian package binutils): make test installs it (.ci/install-deps)")
  cmake_language(EXIT 77)
endif()
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}${err}")
endif()

set(dos_files share/comtab/dos/COMTAB.COM share/comtab/dos/COMTAB.SYS share/comtab/dos/COMTAB.TXT)
set(files bin/comtab share/man/man1/comtab.1)
if(DOS_PROGRAM)
  list(APPEND files ${dos_files})
endif()
foreach(file IN LISTS files)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT DOS_PROGRAM AND EXISTS ${PREFIX}/share/comtab/dos)
  message(FATAL_ERROR "share/comtab/dos installed without an 8086 COMTAB.COM")
endif()

# Stripped: no symbol table and no debug sections, read from the section
# headers (a stripped file keeps .dynsym and .dynstr, which the loader needs).
execute_process(COMMAND ${READELF} --section-headers --wide ${PREFIX}/bin/comtab
                RESULT_VARIABLE result OUTPUT_VARIABLE sections ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT sections MATCHES "Section Headers:")
  message(FATAL_ERROR "readelf cannot list the installed comtab's sections: exit ${result}\n${err}${sections}")
endif()
string(REGEX MATCHALL "\\] \\.(symtab|strtab|debug_[a-z_]+|zdebug_[a-z_]+)" unstripped "${sections}")
if(unstripped)
  string(REPLACE "] " "" unstripped "${unstripped}")
  list(JOIN unstripped " " unstripped)
  message(FATAL_ERROR "the installed comtab is not stripped: it has ${unstripped}")
endif()
file(SIZE ${BUILT} built_size)
file(SIZE ${PREFIX}/bin/comtab installed_size)
message(STATUS "installed bin/comtab: ${installed_size} bytes, stripped (${built_size} bytes as built)")

# From a folder outside the build, with nothing on the path that leads back.
execute_process(COMMAND ${PREFIX}/bin/comtab --version WORKING_DIRECTORY ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out STREQUAL "comtab ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "installed comtab --version: exit ${result}, printed '${out}' '${err}'")
endif()
message(STATUS "installed into ${PREFIX}; comtab --version prints comtab ${VERSION}")
