# Tasks started and ended by the thousand in one booted system, on real time: programs
# that churn plain tasks (two priorities), tasks with final codes, tasks that end
# themselves deep in their calls, tasks and processes deleted in every state, and held
# tasks, all at once, beside programs that compute, signal each other, write files and
# draw. Each must do its rounds and report "ok", no task of theirs may be left, no task may
# have faulted, and the shell must go on to its next command.
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator command> -DSYS=<the build's system tree>
#         -DPROGRAM=<TaskChurn> -DWORK=<scratch folder> [-DSECONDS=<churn time>] -P task_churn_boot.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linked_tree.cmake)
if(NOT SECONDS)
  set(SECONDS 25)
endif()
set(tree ${WORK}/tree)
linked_tree(${SYS} ${tree})
file(COPY_FILE ${PROGRAM} ${tree}/C/TaskChurn)
set(modes PLAIN "PLAIN PRI=1" FINAL NESTED DELETE PROC HOLD PINGPONG COMPUTE FILES DRAW)
set(script "")
set(names "")
set(i 0)
foreach(mode IN LISTS modes)
  string(APPEND script "Run >NIL: TaskChurn ${mode} SECONDS=${SECONDS} MIN=10 REPORT=churn${i}\n")
  string(APPEND names " churn${i}")
  math(EXPR i "${i} + 1")
endforeach()
math(EXPR limit "${SECONDS} + 60")
string(APPEND script "TaskChurn AWAIT SECONDS=${limit}${names}\nEcho \"the shell goes on\"\n")
file(WRITE ${tree}/S/churn "${script}")
set(ENV{TAVRO_ROOT} ${tree})
set(ENV{TAVRO_DEBUG} ${WORK}/debug.log)
file(REMOVE ${WORK}/debug.log)
math(EXPR timeout "${limit} + 20")
execute_process(COMMAND ${EMULATOR} ${BOOT} Execute S:churn TIMEOUT ${timeout}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "")
if(EXISTS ${WORK}/debug.log)
  file(READ ${WORK}/debug.log log)
endif()
list(LENGTH modes count)
string(REGEX MATCHALL "churn[0-9]+: ok [A-Z]+:" reports "${out}")
list(LENGTH reports ok)
if(NOT rc STREQUAL "0" OR NOT ok EQUAL count OR NOT out MATCHES "TaskChurn ok AWAIT[^\n]*\nthe shell goes on" OR log MATCHES "software failure")
  message(FATAL_ERROR "the churn did not run as expected (rc ${rc}, ${ok} of ${count} reports ok):\n${out}${err}\n${log}")
endif()
message(STATUS "${out}")
