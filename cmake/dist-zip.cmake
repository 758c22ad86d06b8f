# Packs FILES into the zip ZIP, through the folder STAGE, so that the same
# files always give the same zip: fixed permissions, a fixed time stamp,
# the files in the order given, no folder inside the zip.
#
#   cmake -DZIP=out.zip -DSTAGE=dir "-DFILES=a;b" -P dist-zip.cmake
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(names)
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  file(COPY ${path} DESTINATION ${STAGE}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND names ${name})
endforeach()
get_filename_component(zip_dir ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zip_dir})
file(REMOVE ${ZIP})
# DOS keeps local time with a two-second grain; any fixed time will do.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip "--mtime=2000-01-01 00:00:00 UTC" ${names}
  WORKING_DIRECTORY ${STAGE}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
message(STATUS "wrote ${ZIP}")
