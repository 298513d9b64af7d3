# A build rule's test: cmake -DREPORT=<file of faults, one a line> -P report_rule.cmake
# fails, listing them, when the configure step found any.
file(READ ${REPORT} faults)
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "no faults")
