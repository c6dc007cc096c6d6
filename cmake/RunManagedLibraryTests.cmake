# Plays a managed library's test scene headless on the fixed clock (PLAYER, DATA, FRAMES,
# TIMEOUT) and checks the runner's summary: a normal exit with "N passed, 0 failed", N above 0.
execute_process(COMMAND ${PLAYER} --data ${DATA} --headless --fixed-clock --frames ${FRAMES}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT ${TIMEOUT})
message("${output}")
if(errors)
  message("${errors}")
endif()
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "The player did not exit normally: ${result}")
endif()
string(REGEX MATCH "([0-9]+) passed, ([0-9]+) failed" summary "${output}")
if(NOT summary)
  message(FATAL_ERROR "The test runner printed no summary (the run ended before its tests did)")
endif()
if(NOT CMAKE_MATCH_2 EQUAL 0 OR CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "${summary}")
endif()
