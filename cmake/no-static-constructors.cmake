# Run after the 8086 link: fails it when a module of COMTAB.COM asks for a
# static constructor, which its start-up (main/dos/crt0.asm) never runs, so
# that such an object could not quietly stay as .bss left it. Open Watcom
# lists those constructors in segment XI; wlink's map (MAP) gives its size.
# The program (COM) is removed, so that the next build links it again.
file(STRINGS "${MAP}" segments REGEX "^XI ")
foreach(line IN LISTS segments)
  if(NOT line MATCHES " 0+$")
    file(REMOVE "${COM}")
    message(FATAL_ERROR "COMTAB.COM: a module-level object has a constructor, and the 8086 start-up runs none")
  endif()
endforeach()
