# The host build makes the DOS programs too, in build/<preset>/dos, so that
# installing, packing and the DOSBox tests never depend on an earlier
# `make dos`. It is a cross build of its own (the dos preset's toolchain) and
# needs g++ with -m16, not DOSBox.
include(ExternalProject)

set(COMTAB_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(COMTAB_DOS_COM ${COMTAB_DOS_DIR}/COMTAB.COM)
ExternalProject_Add(comtab_dos
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${COMTAB_DOS_DIR}
  CMAKE_ARGS -DCOMTAB_DOS=ON -DCMAKE_BUILD_TYPE=MinSizeRel
             -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/dos-toolchain.cmake
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${COMTAB_DOS_COM} ${COMTAB_DOS_DIR}/HARNESS.COM
  INSTALL_COMMAND "")
