# Plays a game scenario headless on the fixed clock (PLAYER, DATA, FRAMES, OPTIONS: more player
# options joined by '|') and checks its log: a normal exit, and the EXPECT texts (joined by '|')
# found in the output in that order. With REPEAT the scenario is played twice and the two logs
# must be identical, byte for byte.
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
string(REPLACE "|" ";" EXPECT "${EXPECT}")

function(play_scenario out)
  execute_process(COMMAND ${PLAYER} --data ${DATA} --headless --fixed-clock --frames ${FRAMES} ${OPTIONS}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result STREQUAL "0")
    message("${output}\n${errors}")
    message(FATAL_ERROR "The player did not exit normally: ${result}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

play_scenario(output)
message("${output}")
set(rest "${output}")
foreach(text ${EXPECT})
  string(FIND "${rest}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not found in the log after the texts before it: \"${text}\"")
  endif()
  string(LENGTH "${text}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()

if(REPEAT)
  play_scenario(second)
  if(NOT second STREQUAL output)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/repeat-first.log "${output}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/repeat-second.log "${second}")
    message(FATAL_ERROR "A second run logged something else; both logs are in ${CMAKE_CURRENT_BINARY_DIR}")
  endif()
endif()
