# Several 68k commands started at once on a fresh boot, on the real clock, as a user
# starts them: three with Run, one in the foreground.
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator> -DJIT=<mirabel.library> -DPROGRAM=<build stem>
#         -DNAME=<command name> -DWORK=<scratch folder> -DBOOTS=<how many> -P run_together.cmake
# Each boot must end (the first opening of the JIT by tasks that meet there once left
# them all waiting) with the foreground command's output and return code as under
# qemu-m68k.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/Libs ${WORK}/C ${WORK}/S)
file(COPY_FILE ${JIT} ${WORK}/Libs/mirabel.library)
file(COPY_FILE ${PROGRAM}.command ${WORK}/C/${NAME})
file(WRITE ${WORK}/S/together "Run >NIL: ${NAME}\nRun >NIL: ${NAME}\nRun >NIL: ${NAME}\n${NAME}\n")
file(READ ${PROGRAM}.expected expected)
file(STRINGS ${PROGRAM}.rc expected_rc)
foreach(boot RANGE 1 ${BOOTS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TAVRO_CLOCK TAVRO_ROOT=${WORK} ${EMULATOR} ${BOOT}
                          Execute S:together
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc MATCHES "^[0-9]+$")
    message(FATAL_ERROR "boot ${boot} of ${BOOTS} did not end (${rc})\n${out}\n${err}")
  endif()
  string(REGEX REPLACE "\\[CLI [0-9]+\\]\n" "" out "${out}")
  if(NOT out STREQUAL expected OR NOT rc STREQUAL expected_rc)
    message(FATAL_ERROR "boot ${boot}: ${NAME} ended with ${rc} and printed\n${out}\nwhere qemu-m68k gave ${expected_rc} and\n${expected}\n${err}")
  endif()
endforeach()
message(STATUS "${BOOTS} boots, each with four ${NAME} at once: every one ended as under qemu-m68k")
