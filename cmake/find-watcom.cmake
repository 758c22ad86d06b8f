# Finds Open Watcom v2 for the 8086 build, with nothing set by the user: the
# cache variable COMTAB_WATCOM when given, else the environment's WATCOM,
# else the folder above a wpp on PATH, else the usual prefix. The first of
# these that holds wpp, wasm, wlink and the C++ headers is taken.
#
# Sets COMTAB_WATCOM_FOUND, COMTAB_WATCOM_DIR (the WATCOM folder) and, when
# nothing is found, COMTAB_WATCOM_MISSING, one line saying where it looked.
set(COMTAB_WATCOM "" CACHE PATH
    "Open Watcom v2's folder (WATCOM); empty: the environment's WATCOM, wpp on PATH, or /opt/open-watcom-v2")

set(candidates)
if(COMTAB_WATCOM)
  list(APPEND candidates ${COMTAB_WATCOM})
else()
  if(DEFINED ENV{WATCOM} AND NOT "$ENV{WATCOM}" STREQUAL "")
    list(APPEND candidates $ENV{WATCOM})
  endif()
  # PATH is searched here rather than by find_program, which would keep
  # what it found in the cache after the toolchain had gone.
  set(path_dirs "$ENV{PATH}")
  string(REPLACE ":" ";" path_dirs "${path_dirs}")
  foreach(dir IN LISTS path_dirs)
    if(dir AND EXISTS ${dir}/wpp)
      get_filename_component(wpp_root ${dir} DIRECTORY)
      list(APPEND candidates ${wpp_root})
      break()
    endif()
  endforeach()
  list(APPEND candidates /opt/open-watcom-v2)
endif()

set(COMTAB_WATCOM_FOUND FALSE)
foreach(root IN LISTS candidates)
  if(EXISTS ${root}/binl64/wpp AND EXISTS ${root}/binl64/wasm AND EXISTS ${root}/binl64/wlink
     AND EXISTS ${root}/h/cstdint)
    set(COMTAB_WATCOM_FOUND TRUE)
    set(COMTAB_WATCOM_DIR ${root})
    break()
  endif()
endforeach()

# COMTAB_WATCOM_MISSING is kept in the cache too, for the Makefile.
if(COMTAB_WATCOM_FOUND)
  unset(COMTAB_WATCOM_MISSING CACHE)
else()
  list(JOIN candidates ", " looked)
  set(COMTAB_WATCOM_MISSING
      "Open Watcom v2 not found in ${looked} (set WATCOM, put its binl64 on PATH or install it in /opt/open-watcom-v2)"
      CACHE INTERNAL "why there is no 8086 build")
endif()
