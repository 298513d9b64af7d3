# pkginstall started while emulaunch starts its helper processes, on a system tree with
# every module of the build (vidcore's drawing replacements among them), booted several
# times; each boot must run the script to its end.
#   cmake -DBOOT=<boot program> -DEMULATOR=<emulator command> -DSYS=<the build's system tree>
#         -DSCRIPTS=<package scripts> -DWORK=<scratch folder> -P beside_launcher.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linked_tree.cmake)
set(boots 6)
file(REMOVE_RECURSE ${WORK})
set(tree ${WORK}/tree)
linked_tree(${SYS} ${tree})
foreach(needed C/emulaunch C/pkginstall C/RexxSend Libs/vidcore.library)
  if(NOT EXISTS ${tree}/${needed})
    message(FATAL_ERROR "the build's system tree has no ${needed}: a full build is needed")
  endif()
endforeach()

file(MAKE_DIRECTORY ${tree}/Quarn ${tree}/Prefs/Env-Archive)
file(WRITE ${tree}/Prefs/Env-Archive/emulaunch.cfg
     "uaeexe  = SYS:E-UAE/e-uae\nuaescr  = E-UAE#?\nuaepri  = -2\nuaebkg  = -1\nuaefds  = 2\ntimeout = 30\nqnprefs = 0\n")
file(WRITE ${tree}/Prefs/Env-Archive/emulaunch_qnpath "SYS:Quarn")
file(COPY_FILE ${SCRIPTS}/busy.py ${tree}/busy.py)
file(WRITE ${tree}/S/beside-launcher
     "Run emulaunch\nEcho M1\npkginstall PACKAGE=SYS:busy.py\nEcho M2\nRexxSend emulaunch QUIT\n")

# The boot program is run directly (not through cmake -E env), so that a time-out ends it.
set(ENV{TAVRO_ROOT} ${tree})
set(failed "")
foreach(boot RANGE 1 ${boots})
  execute_process(COMMAND ${EMULATOR} ${BOOT} Execute S:beside-launcher TIMEOUT 60
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0" OR NOT out MATCHES "M1\n(.*\n)?busy done 2666646666700000\nM2\n")
    string(APPEND failed "boot ${boot} (${rc}): ${out}${err}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "pkginstall beside the starting launcher did not run to its end:\n${failed}")
endif()
