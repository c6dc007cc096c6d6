# Game scenarios: the player run on a small game scene with scripted input, its log checked.
# CTest names them GameScenario.<Name>[.Repeat].

# vemta_add_game_scenario(<Name> DATA <data folder> FRAMES <n> [OPTIONS <player option> ...]
#                         [EXPECT <text> ...] [REPEAT])
function(vemta_add_game_scenario name)
  cmake_parse_arguments(ARG "REPEAT" "DATA;FRAMES" "OPTIONS;EXPECT" ${ARGN})
  string(JOIN "|" options ${ARG_OPTIONS})
  string(JOIN "|" expect ${ARG_EXPECT})
  set(test_name GameScenario.${name})
  if(ARG_REPEAT)
    set(test_name ${test_name}.Repeat)
  endif()
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:vemta-player> -DDATA=${ARG_DATA} -DFRAMES=${ARG_FRAMES}
                   "-DOPTIONS=${options}" "-DEXPECT=${expect}" -DREPEAT=${ARG_REPEAT}
                   -P ${CMAKE_SOURCE_DIR}/cmake/RunGameScenario.cmake)
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 240)
endfunction()

if(TARGET vemta-player AND TARGET managed_GameRootScenario_dll)
  # The root behaviour on a scene of its own, with recording screens: each frame it polls the
  # touches, delivers the due events and updates the current screen.
  set(root_data ${CMAKE_BINARY_DIR}/data/game-root)
  set(root_fixture ${CMAKE_SOURCE_DIR}/Data/Tests/GameRoot)
  vemta_add_data_folder_with_assemblies(vemta-fixture-game-root ${root_fixture} ${root_data} VemtaEngine.dll
                                        VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll GameRootScenario.dll)

  # Frames count from 0, as in the input files. Screen A is entered from a script's update at
  # frame 2, after the root's: the next update only clears its entry, so it steps from frame 3 and
  # updates from frame 4; the post of frame 4 arrives in frame 5, before the screen's update; the
  # tap of frames 10, 11 reads began, ended; the switch of frame 19 steps and leaves A, releases
  # the unused assets, A's clip alone (the switch of frame 2 away from the menu screen that the
  # host entered at start-up released the others; the engine logs the count once the release has
  # run, before the next frame: one more than when B holds the clip too) and enters B, which
  # updates from frame 21.
  set(root_expect
      "platform 8, keyboard autorotation (portrait, upside down, left, right): False False False False"
      "A.Enter, holding HeldClip at frame 2"
      "A.Step at frame 3"
      "A.Update, touches: none at frame 4"
      "post with delay 0 at frame 4"
      "A.Step at frame 4"
      "event ping at frame 5"
      "A.Update, touches: none at frame 5"
      "A.Update, touches: none at frame 9"
      "A.Update, touches: 0 at frame 10"
      "A.Update, touches: 3 at frame 11"
      "A.Update, touches: none at frame 12"
      "A.Update, touches: none at frame 19"
      "A.Step at frame 19"
      "A.Leave at frame 19"
      "B.Enter, holding nothing at frame 19"
      "Unloading 1 unused Assets"
      "B.Step at frame 20"
      "B.Update, touches: none at frame 21")
  vemta_add_game_scenario(Root DATA ${root_data} FRAMES 24 OPTIONS --input ${root_fixture}/tap.txt EXPECT ${root_expect})
  vemta_add_game_scenario(Root DATA ${root_data} FRAMES 24 OPTIONS --input ${root_fixture}/tap.txt REPEAT)
  vemta_add_game_scenario(RootPlatform0 DATA ${root_data} FRAMES 24 OPTIONS --platform 0 --input ${root_fixture}/drag.txt
                          EXPECT "platform 0, keyboard autorotation (portrait, upside down, left, right): True True True True"
                                 "A.Update, touches: 0 at frame 10"
                                 "A.Update, touches: 2 at frame 11"
                                 "A.Update, touches: 1 at frame 12"
                                 "A.Update, touches: 3 at frame 13"
                                 "A.Update, touches: none at frame 14")
endif()
