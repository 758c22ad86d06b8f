# What a user gets from the host build: the manual page, COMTAB.COM and
# COMTAB.SYS with their text file for DOS readers, the install layout and the DOS release zip.
# Every file here takes its version from the project version, the one place
# it is kept.
include(GNUInstallDirs)

set(COMTAB_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)

# The manual page is dated by the last commit, which changes without a new
# configure: it is written at configure time and checked again at every
# build.
set(man_page_command ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DIN=${CMAKE_SOURCE_DIR}/docs/comtab.1.in
    -DOUT=${COMTAB_RELEASE_DIR}/comtab.1 -DPROJECT_VERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake)
execute_process(COMMAND ${man_page_command})
add_custom_target(comtab_man_page ALL COMMAND ${man_page_command} BYPRODUCTS ${COMTAB_RELEASE_DIR}/comtab.1 VERBATIM)

# COMTAB.TXT is written in UTF-8 for its editors and made code page 437 with
# CR LF ends for its readers.
add_subdirectory(tools/dos_text)
configure_file(${CMAKE_SOURCE_DIR}/dos/COMTAB.TXT.in ${COMTAB_RELEASE_DIR}/COMTAB.TXT.utf8 @ONLY)
add_custom_command(OUTPUT ${COMTAB_RELEASE_DIR}/COMTAB.TXT
  COMMAND comtab_dos_text ${COMTAB_RELEASE_DIR}/COMTAB.TXT.utf8 ${COMTAB_RELEASE_DIR}/COMTAB.TXT
  DEPENDS comtab_dos_text ${COMTAB_RELEASE_DIR}/COMTAB.TXT.utf8
  COMMENT "Making COMTAB.TXT")
add_custom_target(comtab_dos_text_file ALL DEPENDS ${COMTAB_RELEASE_DIR}/COMTAB.TXT)

# The program is installed stripped, as `cmake --install --strip` would do:
# the symbols and the debug information of the RelWithDebInfo build are four
# fifths of it, and a user has no use for them (a debugger is pointed at
# the build folder's comtab). CMake strips a target's file when the install
# script's CMAKE_INSTALL_DO_STRIP is true, with the strip it found; it is set
# for this one rule and put back after it. Where no strip was found the
# program is installed as built.
install(CODE "set(comtab_do_strip \"\${CMAKE_INSTALL_DO_STRIP}\")\nset(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS comtab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "set(CMAKE_INSTALL_DO_STRIP \"\${comtab_do_strip}\")")
install(FILES ${COMTAB_RELEASE_DIR}/comtab.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The DOS programs shipped are the 8086 builds; without Open Watcom there
# are none to ship.
if(COMTAB_WATCOM_FOUND)
  install(FILES ${COMTAB_DOS_COM} ${COMTAB_DOS_SYS} ${COMTAB_RELEASE_DIR}/COMTAB.TXT
          DESTINATION ${CMAKE_INSTALL_DATADIR}/comtab/dos)
endif()

# What the install rules above take, and nothing else, for `make install`,
# which builds this target and then installs: the program, the DOS build
# and COMTAB.TXT when there is a DOS program to ship, and the manual page. A file added to the DOS folder comes from
# the same DOS build, or adds its target here.
add_custom_target(comtab_installed)
add_dependencies(comtab_installed comtab comtab_man_page)
if(COMTAB_WATCOM_FOUND)
  add_dependencies(comtab_installed comtab_dos comtab_dos_text_file)
endif()

# `make dist`: the zip a DOS user downloads, and a 360 KB floppy image with
# the same two files for a PC (or an emulator) that takes a disk rather than
# a download, labelled COMTAB. Both are written by Python scripts of ours;
# only that target needs Python. Their files are dated by the source tree's
# last commit, read by git when the target is built
# (tools/dist/release_date.py), so that a rebuild of one commit gives the
# same bytes.
find_package(Python3 COMPONENTS Interpreter)
set(COMTAB_PACK_ZIP ${CMAKE_SOURCE_DIR}/tools/dist/pack_zip.py)
set(COMTAB_DIST_ZIP ${CMAKE_SOURCE_DIR}/dist/comtab-${PROJECT_VERSION}-dos.zip)
set(COMTAB_MAKE_FLOPPY ${CMAKE_SOURCE_DIR}/tools/dist/make_floppy.py)
set(COMTAB_DIST_FLOPPY ${CMAKE_SOURCE_DIR}/dist/comtab-${PROJECT_VERSION}-360k.img)
set(COMTAB_FLOPPY_LABEL COMTAB)
if(Python3_FOUND AND COMTAB_WATCOM_FOUND)
  add_custom_target(comtab_dist
    COMMAND Python3::Interpreter ${COMTAB_PACK_ZIP} --source ${CMAKE_SOURCE_DIR}
            ${COMTAB_DIST_ZIP} ${COMTAB_DOS_COM} ${COMTAB_DOS_SYS} ${COMTAB_RELEASE_DIR}/COMTAB.TXT
    COMMAND Python3::Interpreter ${COMTAB_MAKE_FLOPPY} --source ${CMAKE_SOURCE_DIR} --label ${COMTAB_FLOPPY_LABEL}
            ${COMTAB_DIST_FLOPPY} ${COMTAB_DOS_COM} ${COMTAB_DOS_SYS} ${COMTAB_RELEASE_DIR}/COMTAB.TXT
    DEPENDS comtab_dos comtab_dos_text_file
    COMMENT "Packing ${COMTAB_DIST_ZIP} and ${COMTAB_DIST_FLOPPY}"
    VERBATIM)
else()
  if(NOT COMTAB_WATCOM_FOUND)
    set(dist_needs "make dist needs Open Watcom v2 for the 8086 COMTAB.COM: ${COMTAB_WATCOM_MISSING}")
  else()
    set(dist_needs "make dist needs Python 3 (Debian: python3)")
  endif()
  add_custom_target(comtab_dist
    COMMAND ${CMAKE_COMMAND} -E echo "${dist_needs}"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
