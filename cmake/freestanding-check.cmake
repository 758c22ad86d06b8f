# Compiles the shared sources as the DOS build does, without linking, so that
# a host-only habit (heap, exceptions, iostreams) in them fails at once.
include(${SOURCE_DIR}/cmake/shared-sources.cmake)
set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/freestanding-check)
file(MAKE_DIRECTORY ${out_dir})
foreach(source IN LISTS COMTAB_SHARED_SOURCES ITEMS commandline/device_line.cpp)
  get_filename_component(name ${source} NAME_WE)
  execute_process(
    COMMAND ${CXX} -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
            -fno-pic -DCOMTAB_VERSION="${VERSION}" -Wall -Wextra -Werror -I${SOURCE_DIR} -c ${SOURCE_DIR}/${source} -o ${out_dir}/${name}.o
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not build freestanding for 16-bit")
  endif()
  message(STATUS "freestanding 16-bit: ${source} ok")
endforeach()
