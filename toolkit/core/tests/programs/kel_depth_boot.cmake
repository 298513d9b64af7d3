# The toolkit's depth cases in a booted system, as a user meets them from a script: a
# window of a thousand nested groups opens and closes on the stack `Stack 4000000` gives,
# and a notification loop that never settles ends its program with a stack overflow
# report while the script's next line runs.
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator command> -DSYS=<the build's system tree>
#         -DPROGRAM=<KelDepth> -DWORK=<scratch folder> -P kel_depth_boot.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/linked_tree.cmake)
set(tree ${WORK}/tree)
linked_tree(${SYS} ${tree})
file(COPY_FILE ${PROGRAM} ${tree}/C/KelDepth)
file(WRITE ${tree}/S/depth "Stack 4000000\nKelDepth TREE 1000\nKelDepth LOOP\nEcho ALIVE\n")
set(ENV{TAVRO_ROOT} ${tree})
execute_process(COMMAND ${EMULATOR} ${BOOT} Execute S:depth TIMEOUT 200
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(CONCAT expected "KelDepth: a window of 1000 nested groups opened and closed\n"
       "\"KelDepth\" in \"Shell Process\": software failure: stack overflow \\(SIGSEGV at 0x[0-9a-f]+, code at 0x[0-9a-f]+\\)\\; it was ended\n"
       "ALIVE\n")
if(NOT rc STREQUAL "0" OR NOT out MATCHES "^${expected}$")
  message(FATAL_ERROR "the depth script did not run as expected (rc ${rc}):\n${out}${err}")
endif()
