# The boot program run as a user runs it:
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator command> -DWORK=<scratch folder> -P boot_program.cmake
# A root that does not exist is refused and not made; a debug log that cannot be written
# is reported and the command still runs; one argument with blanks is a whole command line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree)

execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRO_ROOT=${WORK}/no-such-tree ${EMULATOR} ${BOOT} Echo hello
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "no-such-tree.*is not a folder" OR out MATCHES "hello")
  message(FATAL_ERROR "a missing root was not refused (rc ${rc}): ${out}${err}")
endif()
if(EXISTS ${WORK}/no-such-tree)
  message(FATAL_ERROR "the missing root was made")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRO_ROOT=${WORK}/tree TAVRO_DEBUG=${WORK}/no-such-folder/debug.log
                        ${EMULATOR} ${BOOT} Echo hello
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "hello\n" OR NOT err MATCHES "cannot write the debug log to .*no-such-folder/debug.log")
  message(FATAL_ERROR "an unwritable debug log went unreported or stopped the run (rc ${rc}): ${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRO_ROOT=${WORK}/tree ${EMULATOR} ${BOOT}
                        "Echo \"two words\" >SYS:echoed ; a comment"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${WORK}/tree/echoed echoed)
if(NOT rc EQUAL 0 OR NOT echoed STREQUAL "two words\n" OR NOT out STREQUAL "")
  message(FATAL_ERROR "a command line in one argument was not run as a line (rc ${rc}): ${out}${err}")
endif()
