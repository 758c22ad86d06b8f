# The manual page must format without a single warning, through man (as a
# user reads it) and through groff with all warnings on, and must carry the
# project version.
#
#   cmake -DPAGE=comtab.1 -DVERSION=1.2.3 -P check_man_page.cmake
find_program(GROFF groff)
find_program(MAN man)
if(NOT GROFF OR NOT MAN)
  message("groff or man is not installed (Debian packages groff-base, man-db)")
  cmake_language(EXIT 77)
endif()

function(run_quietly)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${ARGN}: exit ${result}\n${err}")
  endif()
  set(formatted "${out}" PARENT_SCOPE)
endfunction()

run_quietly(${GROFF} -ww -z -b -man ${PAGE})

# man without a terminal writes plain text and needs no pager; --warnings
# passes groff's warnings through to stderr.
set(ENV{MANWIDTH} 80)
set(ENV{MANPAGER} cat)
set(ENV{LC_ALL} C.UTF-8)
run_quietly(${MAN} --warnings -l ${PAGE})
foreach(heading NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO")
  if(NOT formatted MATCHES "\n${heading}\n")
    message(FATAL_ERROR "the manual page has no ${heading} section")
  endif()
endforeach()
if(NOT formatted MATCHES "comtab ${VERSION}")
  message(FATAL_ERROR "the manual page does not show version ${VERSION}")
endif()
message(STATUS "man and groff -ww format ${PAGE} without warnings")
