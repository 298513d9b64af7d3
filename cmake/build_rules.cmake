# Rules of the build's own shape, checked when the build is configured and reported by
# tests, so that a break shows in ctest with what breaks it:
# - build_rules_platform_stands_alone: no include path, link or source of a target of
#   platform/ reaches into a component above the platform;
# - build_rules_no_test_programs_in_c: no program of a tests/ folder goes to the system
#   tree's C: (tests install what they run into their own trees).
# Also the target "benchmarks", which builds every benchmark (scripts/test builds it), and
# "system_tree", everything of the default build but the tests (what scripts/demo builds).
# Included at the end of the top-level CMakeLists.txt, when every target exists.

# Every target defined in a folder and the folders below it.
function(tavro_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tavro_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

set(TAVRO_ABOVE_PLATFORM toolkit graphics storage jit devices system apps demo)

# The component above the platform that a path lies in (source or build folder), or "".
function(tavro_component_of path out)
  set(found "")
  foreach(top ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    foreach(component ${TAVRO_ABOVE_PLATFORM})
      string(FIND "${path}/" "${top}/${component}/" at)
      if(at EQUAL 0)
        set(found ${component})
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The targets and paths an include, link or source entry names: a genex's target
# ($<TARGET_PROPERTY:t,...>, $<TARGET_OBJECTS:t>, $<TARGET_FILE:t>), else the entry with its
# $<BUILD_INTERFACE:...>, $<LINK_ONLY:...> wrappers taken off.
function(tavro_entry_names entry out)
  set(names)
  string(REGEX MATCHALL "\\$<TARGET_[A-Z_]+:[^,>]+" refs "${entry}")
  foreach(ref ${refs})
    string(REGEX REPLACE "^\\$<TARGET_[A-Z_]+:" "" ref "${ref}")
    list(APPEND names ${ref})
  endforeach()
  string(REGEX REPLACE "^\\$<(BUILD_INTERFACE|LINK_ONLY|INSTALL_INTERFACE):(.*)>$" "\\2" plain "${entry}")
  if(NOT plain MATCHES "\\$<")
    list(APPEND names "${plain}")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(tavro_check_platform_stands_alone out)
  set(faults)
  tavro_targets_below(${CMAKE_SOURCE_DIR}/platform targets)
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(kind SOURCES INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(entries ${target} ${kind})
      if(NOT entries)
        continue()
      endif()
      foreach(entry ${entries})
        tavro_entry_names("${entry}" names)
        foreach(name ${names})
          if(TARGET ${name})
            get_target_property(where ${name} SOURCE_DIR)
            tavro_component_of("${where}" component)
            set(what "target ${name}")
          else()
            set(where "${name}")
            if(NOT IS_ABSOLUTE "${where}")
              set(where "${dir}/${where}")
            endif()
            tavro_component_of("${where}" component)
            set(what "${where}")
          endif()
          if(component)
            list(APPEND faults "${target} (${kind}) reaches ${component}/: ${what}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out} ${faults} PARENT_SCOPE)
endfunction()

function(tavro_check_no_test_programs_in_c out)
  set(faults)
  tavro_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(output ${target} LIBRARY_OUTPUT_DIRECTORY)
    if(dir MATCHES "/tests(/|$)" AND output STREQUAL "${TAVRO_SYS}/C")
      list(APPEND faults "${target} (${dir}) is built into ${output}")
    endif()
  endforeach()
  set(${out} ${faults} PARENT_SCOPE)
endfunction()

# Each rule's faults go to a file its test reads: the test passes when it is empty.
function(tavro_rule_test name faults)
  set(report ${CMAKE_BINARY_DIR}/build_rules/${name}.txt)
  list(JOIN faults "\n" text)
  file(WRITE ${report} "${text}")
  add_test(NAME build_rules_${name} COMMAND ${CMAKE_COMMAND} -DREPORT=${report} -P ${CMAKE_CURRENT_LIST_DIR}/report_rule.cmake)
endfunction()

tavro_check_platform_stands_alone(platform_faults)
tavro_rule_test(platform_stands_alone "${platform_faults}")
tavro_check_no_test_programs_in_c(program_faults)
tavro_rule_test(no_test_programs_in_c "${program_faults}")

# Benchmarks are left out of the default build (scripts/bench builds one when asked); this
# target builds them all, so that one that no longer builds is seen.
tavro_targets_below(${CMAKE_SOURCE_DIR} all_targets)
set(benchmarks)
foreach(target ${all_targets})
  if(target MATCHES "_bench$")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND benchmarks ${target})
    endif()
  endif()
endforeach()
add_custom_target(benchmarks)
if(benchmarks)
  add_dependencies(benchmarks ${benchmarks})
endif()

# The system tree without the tests: every target of the default build but the test
# binaries and what the tests' own folders build for them.
set(system_targets)
foreach(target ${all_targets})
  get_target_property(type ${target} TYPE)
  get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
  get_target_property(test ${target} TAVRO_TEST)
  get_target_property(dir ${target} SOURCE_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY" OR excluded OR test OR dir MATCHES "/tests(/|$)")
    continue()
  endif()
  list(APPEND system_targets ${target})
endforeach()
add_custom_target(system_tree)
add_dependencies(system_tree ${system_targets})
