# A compiled 68k C program run as a command by the boot program, as scripts/run runs it:
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator> -DJIT=<mirabel.library> -DPROGRAM=<build stem>
#         -DNAME=<command name> -DWORK=<scratch folder> -P run_command.cmake
# Its output and return code must be those qemu-m68k gave for the same program.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/Libs ${WORK}/C)
file(COPY_FILE ${JIT} ${WORK}/Libs/mirabel.library)
file(COPY_FILE ${PROGRAM}.command ${WORK}/C/${NAME})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRO_ROOT=${WORK} ${EMULATOR} ${BOOT} ${NAME}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${PROGRAM}.expected expected)
file(STRINGS ${PROGRAM}.rc expected_rc)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${NAME} printed\n${out}\nwhere qemu-m68k printed\n${expected}\n${err}")
endif()
if(NOT rc STREQUAL expected_rc)
  message(FATAL_ERROR "${NAME} ended with ${rc} where qemu-m68k gave ${expected_rc}\n${err}")
endif()
message(STATUS "${NAME}: the same ${expected_rc} and output as under qemu-m68k")
