# Runs "kite_smoke -crash" in a home of its own: the run must die of its fault and leave
# "crash.txt" in its writable data folder, the first line naming the access violation; the
# reporter it starts says, headless, that it showed the crash window.
#   cmake -DSMOKE=<kite_smoke> -DHOME_DIR=<home> -P CrashSmoke.cmake
file(REMOVE_RECURSE "${HOME_DIR}/data")
execute_process(COMMAND "${SMOKE}" -crash RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(result STREQUAL "0")
  message(FATAL_ERROR "kite_smoke -crash ended normally")
endif()
if(NOT errors MATCHES "Fatal Error!: An unexpected error has occured!")
  message(FATAL_ERROR "the reporter did not show the crash window:\n${errors}")
endif()
file(GLOB_RECURSE reports "${HOME_DIR}/data/*crash.txt")
list(LENGTH reports count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one crash.txt under ${HOME_DIR}/data, found ${count}")
endif()
file(STRINGS "${reports}" lines LIMIT_COUNT 1)
if(NOT lines MATCHES "^Exception: Access Violation \\(code 0xc0000005\\)")
  message(FATAL_ERROR "unexpected first line: ${lines}")
endif()
