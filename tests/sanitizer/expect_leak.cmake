# Runs the leak canary (CANARY) and fails unless the leak checker stopped it
# with a report of its deliberate leak.
execute_process(COMMAND "${CANARY}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "The leak canary exited 0: the leak checker missed a leak in this program's own code "
                      "(do the suppressions hide too much?)\n${err}")
endif()
if(NOT err MATCHES "ERROR: LeakSanitizer: detected memory leaks")
  message(FATAL_ERROR "The leak canary failed (${rc}) without a leak report:\n${out}\n${err}")
endif()
if(NOT err MATCHES "leakOnPurpose|leak_canary\\+0x")
  message(FATAL_ERROR "The leak report does not name the canary's own leak:\n${err}")
endif()
message(STATUS "The leak checker reported the canary's deliberate leak (exit status ${rc}).")
