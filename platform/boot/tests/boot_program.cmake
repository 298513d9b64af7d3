# The boot program run as a user runs it:
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator command> -DWORK=<scratch folder> -P boot_program.cmake
# A root that does not exist is refused and not made; a debug log that cannot be written
# is reported and the command still runs; one argument with blanks is a whole command line;
# a machine description with a line that cannot be used stops the boot, naming each such line.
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

# Bad machine descriptions: every bad line is named with its reason, and nothing runs.
file(WRITE ${WORK}/bogus.cards "# a typo in the kind\ncard bogus 5\n")
file(WRITE ${WORK}/two.cards "card sii0680 4\ndisk 0 0 missing.img\nfloppy 0 1 image x.img\n")
foreach(case "bogus.cards:2: unknown card \"bogus\"" "two.cards:2: .*missing.img.*two.cards:3: floppy")
  string(REGEX REPLACE ":.*" "" cards "${case}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRO_ROOT=${WORK}/tree TAVRO_CARDS=${WORK}/${cards}
                          ${EMULATOR} ${BOOT} "Echo ran >SYS:ran"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "tavro: [^\n]*${case}" OR NOT err MATCHES "not booted" OR EXISTS ${WORK}/tree/ran)
    message(FATAL_ERROR "${cards} was booted (rc ${rc}): ${out}${err}")
  endif()
endforeach()
# A description that is right boots, its card listed.
file(WRITE ${WORK}/good.cards "card sii0680 4\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRO_ROOT=${WORK}/tree TAVRO_CARDS=${WORK}/good.cards ${EMULATOR} ${BOOT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "sii0680 card in PCI slot 4")
  message(FATAL_ERROR "a good description did not boot (rc ${rc}): ${out}${err}")
endif()
