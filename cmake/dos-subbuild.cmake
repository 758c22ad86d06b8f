# The host build makes the DOS programs too, so that installing, packing and
# the DOSBox tests never depend on an earlier `make dos`: in build/<preset>/dos
# the 8086 COMTAB.COM and COMTAB.SYS (Open Watcom, when found) with their
# maps, in build/<preset>/dos386 the 386 COMTAB.COM and COMTAB.SYS, the test
# harness HARNESS.COM and the driver's loader LOADER.COM (g++ -m16). Each is a build of its own, as the dos and dos386 presets make.
include(ExternalProject)
include(${CMAKE_SOURCE_DIR}/cmake/find-watcom.cmake)

set(COMTAB_DOS386_DIR ${CMAKE_BINARY_DIR}/dos386)
ExternalProject_Add(comtab_dos386
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${COMTAB_DOS386_DIR}
  CMAKE_ARGS -DCOMTAB_DOS=386 -DCMAKE_BUILD_TYPE=MinSizeRel
             -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/dos-toolchain.cmake
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${COMTAB_DOS386_DIR}/COMTAB.COM ${COMTAB_DOS386_DIR}/COMTAB.SYS ${COMTAB_DOS386_DIR}/HARNESS.COM
                   ${COMTAB_DOS386_DIR}/LOADER.COM
  INSTALL_COMMAND "")

# COMTAB_DOS_COM and COMTAB_DOS_SYS are what is shipped: the 8086 builds.
set(COMTAB_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(COMTAB_DOS_COM ${COMTAB_DOS_DIR}/COMTAB.COM)
set(COMTAB_DOS_SYS ${COMTAB_DOS_DIR}/COMTAB.SYS)
if(COMTAB_WATCOM_FOUND)
  message(STATUS "Open Watcom v2: ${COMTAB_WATCOM_DIR}")
  ExternalProject_Add(comtab_dos
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${COMTAB_DOS_DIR}
    CMAKE_ARGS -DCOMTAB_DOS=8086 -DCOMTAB_WATCOM=${COMTAB_WATCOM_DIR}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${COMTAB_DOS_COM} ${COMTAB_DOS_DIR}/COMTAB.map ${COMTAB_DOS_SYS} ${COMTAB_DOS_DIR}/COMTAB.SYS.map
    INSTALL_COMMAND "")
else()
  message(STATUS "${COMTAB_WATCOM_MISSING}: the 8086 COMTAB.COM is not built, "
                 "its tests are skipped, and it is neither installed nor packed")
endif()
