# Writes the manual page with the project version and the date of the
# source tree's last commit, in UTC, as the DOS release's files are dated,
# so that the same commit gives the same page. A tree without its own git
# history gets the release files' fixed date. Run at every build, it
# rewrites the page only when that changes.
#
#   cmake -DSOURCE=DIR -DIN=comtab.1.in -DOUT=comtab.1 -DPROJECT_VERSION=1.2.3 -P man-page.cmake
set(COMTAB_MAN_DATE 2000-01-01)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-toplevel
                  RESULT_VARIABLE result OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${SOURCE}" source_path)
  if(result EQUAL 0 AND top)
    file(REAL_PATH "${top}" top_path)
  endif()
  if(result EQUAL 0 AND top_path STREQUAL source_path)
    set(ENV{TZ} UTC)
    execute_process(COMMAND ${GIT} -C ${SOURCE} log -1 --format=%cd --date=format-local:%Y-%m-%d
                    RESULT_VARIABLE result OUTPUT_VARIABLE date ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0 AND date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
      set(COMTAB_MAN_DATE ${date})
    endif()
  endif()
endif()
configure_file(${IN} ${OUT} @ONLY)
