# Plays a game scenario headless on the fixed clock (PLAYER, DATA, FRAMES, OPTIONS: more player
# options joined by '|'; PLAYER_LIMIT, the seconds after which a player counts as hung) and checks its log: a normal exit, and the EXPECT texts (joined by '|')
# found in the output in that order. With REPEAT the scenario is played twice and the two logs
# must repeat under the scenario tests' rule, which COMPARE_LOGS (vemta-repeat-log) applies: byte
# for byte but for the counts of the unused-asset release; NAME names the logs kept when they do
# not. A script exception anywhere in the log fails the scenario.
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
string(REPLACE "|" ";" EXPECT "${EXPECT}")

function(play_scenario out)
  execute_process(COMMAND ${PLAYER} --data ${DATA} --headless --fixed-clock --frames ${FRAMES} ${OPTIONS}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT ${PLAYER_LIMIT})
  if(NOT result STREQUAL "0")
    message("${output}\n${errors}")
    message(FATAL_ERROR "The player did not exit normally: ${result}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

play_scenario(output)
message("${output}")
string(REGEX MATCH "[A-Za-z]*Exception: [^\n]*" exception "${output}")
if(exception)
  message(FATAL_ERROR "A script raised an exception: ${exception}")
endif()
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
  set(first_log ${CMAKE_CURRENT_BINARY_DIR}/${NAME}-first.log)
  set(second_log ${CMAKE_CURRENT_BINARY_DIR}/${NAME}-second.log)
  file(WRITE ${first_log} "${output}")
  file(WRITE ${second_log} "${second}")
  execute_process(COMMAND ${COMPARE_LOGS} ${first_log} ${second_log} OUTPUT_VARIABLE difference RESULT_VARIABLE same)
  if(NOT same STREQUAL "0")
    message(FATAL_ERROR "A second run logged something else at ${difference}\nBoth logs are ${first_log} and ${second_log}")
  endif()
  file(REMOVE ${first_log} ${second_log})
endif()
