# Helpers every module folder uses. A module is a shared object with the file name
# the system knows it by, installed into the system tree build/sys/.
set(TAVRO_SYS ${CMAKE_BINARY_DIR}/sys)

# tavro_module(TARGET FILE <file name> DEST <folder below sys/, or "" to stay in the build> SOURCES ...)
function(tavro_module target)
  cmake_parse_arguments(M "" "FILE;DEST" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  # The C library's standard streams reach the running process's DOS streams.
  target_link_libraries(${target} PRIVATE tavro tavro_cstreams)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,libtavro_cstreams.a)
  # Modules export only their resident record; everything else binds inside the module.
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "" OUTPUT_NAME "${M_FILE}"
                        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden)
  if(M_DEST)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TAVRO_SYS}/${M_DEST})
  endif()
endfunction()

# tavro_test(NAME SOURCES ... [LIBS ...] [EACH_TEST]): one GoogleTest binary run under
# qemu-ppc. EACH_TEST runs the binary once per TEST/TEST_F of its sources (ctest names
# NAME_Suite.Test), each in a freshly booted system: for modules that never unload.
# TAVRO_TEST_DEADLINE, a little under the time-out, is when a hung run reports where it
# hangs and fails; a test given a longer time-out sets it along.
function(tavro_test name)
  cmake_parse_arguments(T "EACH_TEST" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavro tavro_testing ${T_LIBS})
  set_property(TARGET ${name} PROPERTY TAVRO_TEST ON)
  if(NOT T_EACH_TEST)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "TAVRO_SYS=${TAVRO_SYS};TAVRO_TEST_DEADLINE=285")
    return()
  endif()
  foreach(src ${T_SOURCES})
    file(STRINGS ${src} lines REGEX "^TEST(_F)?\\(")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\).*" "\\2.\\3" test "${line}")
      # A test switched off (DISABLED_) is not run until it is switched on again.
      if(test MATCHES "\\.DISABLED_")
        continue()
      endif()
      add_test(NAME ${name}_${test} COMMAND ${name} --gtest_filter=${test})
      # A filter that names no test of the binary runs nothing and exits 0: that is a failure.
      set_tests_properties(${name}_${test} PROPERTIES TIMEOUT 120 ENVIRONMENT "TAVRO_SYS=${TAVRO_SYS};TAVRO_TEST_DEADLINE=110"
                           FAIL_REGULAR_EXPRESSION "Running 0 tests from")
    endforeach()
  endforeach()
endfunction()

# tavro_program(TARGET FILE <command name> [IN_BUILD] SOURCES ...): a program installed in
# sys/C/. IN_BUILD keeps it in the build folder: a test's own build of a program that must
# not take the installed one's place.
function(tavro_program target)
  cmake_parse_arguments(P "IN_BUILD" "FILE" "SOURCES" ${ARGN})
  set(dest C)
  if(P_IN_BUILD)
    set(dest "")
  endif()
  tavro_module(${target} FILE ${P_FILE} DEST "${dest}" SOURCES ${P_SOURCES})
endfunction()

# tavro_platform_tests([LIBS ...] [DIRS ...]): one test binary platform_<name> per *_test.cpp
# of the calling folder and of each folder DIRS names (its tests beside their code),
# each linked with LIBS besides the platform and its test support.
function(tavro_platform_tests)
  cmake_parse_arguments(P "" "" "LIBS;DIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(dir ${P_DIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${globs})
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    tavro_test(platform_${name} SOURCES ${src} LIBS ${P_LIBS})
  endforeach()
endfunction()

# tavro_test_uses(TEST MODULE ...): the test loads these modules by name. Each one's file
# reaches the test as <TARGET>_FILE (sample_library: SAMPLE_LIBRARY_FILE), and the test is
# built after them. BOOT_MODULES gives the boot sequence's sample modules as one
# comma-separated BOOT_MODULE_FILES; DAMAGED_MODULES the folder of damaged copies of the
# sample library and program as DAMAGED_MODULE_DIR.
function(tavro_test_uses test)
  foreach(module ${ARGN})
    if(module STREQUAL "DAMAGED_MODULES")
      get_property(dir GLOBAL PROPERTY TAVRO_DAMAGED_MODULE_DIR)
      target_compile_definitions(${test} PRIVATE DAMAGED_MODULE_DIR="${dir}")
      add_dependencies(${test} damaged_modules)
    elseif(module STREQUAL "BOOT_MODULES")
      get_property(list GLOBAL PROPERTY TAVRO_BOOT_MODULE_LIST)
      get_property(targets GLOBAL PROPERTY TAVRO_BOOT_MODULE_TARGETS)
      target_compile_definitions(${test} PRIVATE BOOT_MODULE_FILES="${list}")
      add_dependencies(${test} ${targets})
    else()
      string(TOUPPER ${module} upper)
      target_compile_definitions(${test} PRIVATE ${upper}_FILE="$<TARGET_FILE:${module}>")
      add_dependencies(${test} ${module})
    endif()
  endforeach()
endfunction()

# tavro_chip_models(TARGET [BOOT] SOURCES ... [LIBS ...]): a library of chip models beside
# libtavro.so, which holds the model frame and no chip. Tests link it; modules never do.
# Its folder is its include root: <chip>/<chip>_chip.h. The platform's own models library
# is linked by the boot program; a BOOT library of a component above the platform goes to
# the models folder instead, which the boot program loads at run time
# (machine/model_libraries.h: the library exports tavro_add_model_kinds).
set(TAVRO_MODELS_DIR ${CMAKE_BINARY_DIR}/models)
function(tavro_chip_models target)
  cmake_parse_arguments(C "BOOT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${C_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC tavro ${C_LIBS})
  if(C_BOOT)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TAVRO_MODELS_DIR})
    # Built whenever the boot program is, which finds it only by name.
    add_dependencies(tavro_boot ${target})
  endif()
endfunction()

# tavro_m68k_hunk(TARGET OUTPUT <hunk file> SOURCES ... [INCLUDES ...] [DEPENDS ...]
#                 [EXPORT <file> <symbol>...]): 68k C and assembler compiled by
# m68k-linux-gnu-gcc -O2 without a C library (the memory and string routines the compiler
# calls come from hunk_tools/runtime.c), linked into one section at 0 with its relocations
# kept, and packed by hunk_tools/elf_to_hunk.py as a hunk file of one code hunk. EXPORT
# writes the hunk offsets of the named symbols to a file beside it. The sources' first
# bytes are the hunk's entry. Without the cross compiler TARGET_FOUND is left false.
set(TAVRO_HUNK_TOOLS ${CMAKE_CURRENT_LIST_DIR}/../platform/emul68k/hunk_tools)
find_program(TAVRO_M68K_GCC m68k-linux-gnu-gcc)
find_package(Python3 COMPONENTS Interpreter)
function(tavro_m68k_hunk target)
  cmake_parse_arguments(H "" "OUTPUT" "SOURCES;INCLUDES;DEPENDS;EXPORT" ${ARGN})
  if(NOT TAVRO_M68K_GCC OR NOT Python3_EXECUTABLE)
    set(${target}_FOUND FALSE PARENT_SCOPE)
    return()
  endif()
  set(includes)
  foreach(dir ${H_INCLUDES})
    list(APPEND includes -I${dir})
  endforeach()
  set(outputs ${H_OUTPUT})
  set(export)
  if(H_EXPORT)
    list(GET H_EXPORT 0 symbols_file)
    list(APPEND outputs ${symbols_file})
    set(export --export ${H_EXPORT})
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${TAVRO_M68K_GCC} -O2 -Wall -Wextra -nostdlib -static -Wl,-q -Wl,-T,${TAVRO_HUNK_TOOLS}/link.ld
            -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments ${includes} ${H_SOURCES}
            ${TAVRO_HUNK_TOOLS}/runtime.c -lgcc -o ${H_OUTPUT}.elf
    COMMAND ${Python3_EXECUTABLE} ${TAVRO_HUNK_TOOLS}/elf_to_hunk.py ${H_OUTPUT}.elf ${H_OUTPUT} ${export}
    DEPENDS ${H_SOURCES} ${H_DEPENDS} ${TAVRO_HUNK_TOOLS}/link.ld ${TAVRO_HUNK_TOOLS}/runtime.c
            ${TAVRO_HUNK_TOOLS}/elf_to_hunk.py
    COMMENT "Compiling the 68k hunk file ${H_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${outputs})
  set(${target}_FOUND TRUE PARENT_SCOPE)
endfunction()

# tavro_sources(VAR FOLDER ...): the C++, C and assembly sources of each folder (below
# the calling one), for a source list that names a whole folder in one line.
function(tavro_sources var)
  set(found)
  foreach(dir ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.S)
    list(SORT sources)
    list(APPEND found ${sources})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
