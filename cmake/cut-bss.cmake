# Run after the 8086 link: cuts the program (FILE) where its .bss starts,
# at _BssStart in wlink's map (MAP), less ORIGIN, the offset of the file's
# first byte (100h for a .COM, 0 for a driver). wpp gives a variable of a
# segment of its own (UNZEROED, base/compiler.h) its zeros in the object,
# and wlink writes them; the start-up zeroes the .bss itself and writes the
# rest before reading it, so no byte there is the file's to give. The link
# fails should a byte that the cut leaves out not be zero.
# A .COM's map gives its addresses as segment:offset, a driver's as offsets.
file(STRINGS "${MAP}" starts REGEX " _BssStart$")
if(NOT starts MATCHES "^([0-9a-f]+:)?([0-9a-f]+)")
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "${FILE}: no _BssStart in ${MAP}")
endif()
math(EXPR cut "0x${CMAKE_MATCH_2} - ${ORIGIN}")
file(SIZE "${FILE}" size)
if(size GREATER cut)
  file(READ "${FILE}" tail OFFSET ${cut} HEX)
  if(NOT tail MATCHES "^0*$")
    file(REMOVE "${FILE}")
    message(FATAL_ERROR "${FILE}: data past the start of .bss")
  endif()
  execute_process(COMMAND truncate -s ${cut} "${FILE}" RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE "${FILE}")
    message(FATAL_ERROR "${FILE}: not cut at ${cut} bytes")
  endif()
endif()
