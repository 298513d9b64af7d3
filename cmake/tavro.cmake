# Helpers every module folder uses. A module is a shared object with the file name
# the system knows it by, installed into the system tree build/sys/.
set(TAVRO_SYS ${CMAKE_BINARY_DIR}/sys)

# tavro_module(TARGET FILE <file name> DEST <folder below sys/, or "" to stay in the build> SOURCES ...)
function(tavro_module target)
  cmake_parse_arguments(M "" "FILE;DEST" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  target_link_libraries(${target} PRIVATE tavro)
  # Modules export only their resident record; everything else binds inside the module.
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "" OUTPUT_NAME "${M_FILE}"
                        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden)
  if(M_DEST)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TAVRO_SYS}/${M_DEST})
  endif()
endfunction()

# tavro_test(NAME SOURCES ... [LIBS ...]): one GoogleTest binary run under qemu-ppc.
function(tavro_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavro tavro_testing ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
                       ENVIRONMENT "TAVRO_SYS=${TAVRO_SYS}")
endfunction()

# tavro_program(TARGET FILE <command name> SOURCES ...): a program installed in sys/C/.
function(tavro_program target)
  cmake_parse_arguments(P "" "FILE" "SOURCES" ${ARGN})
  tavro_module(${target} FILE ${P_FILE} DEST C SOURCES ${P_SOURCES})
endfunction()

# tavro_chip_models(TARGET SOURCES ... [LIBS ...]): a library of chip models beside
# libtavro.so, which holds the model frame and no chip. Tests and the boot program link
# it; modules never do. Its folder is its include root: <chip>/<chip>_chip.h.
function(tavro_chip_models target)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${C_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC tavro ${C_LIBS})
endfunction()
