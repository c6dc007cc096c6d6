# Benchmarks played on the game's own data, written with a bench script in the start scene's
# place; included once the game data's functions exist.

# The shipped game's frame drawn with and without rasterizer threads, each side its own player.
if(TARGET bench_RasterizerThreadsBench AND TARGET vemta-game-data AND TARGET vemta-player)
  add_dependencies(bench_RasterizerThreadsBench vemta-game-data vemta-player)
  target_compile_definitions(bench_RasterizerThreadsBench PRIVATE VEMTA_PLAYER="$<TARGET_FILE:vemta-player>"
                             VEMTA_BENCH_DATA="${CMAKE_BINARY_DIR}/data/game"
                             VEMTA_BENCH_INPUT="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedLevels/idle-level1.txt")
endif()

if(NOT TARGET bench_MatchFrameBench OR NOT TARGET vemta-player OR NOT VEMTA_MCS)
  return()
endif()

# The four-player match frame: the bench script shares the watcher's start-scene objects.
vemta_add_managed_assembly(MatchFrameBench.dll bench/ManagedMatchFrame
                           SOURCES ${CMAKE_SOURCE_DIR}/Scripts/game/flow/seats/Tests/CyclesWatcher/StartSceneObjects.cs
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
set(match_frame_data ${CMAKE_BINARY_DIR}/data/bench-match-frame)
vemta_add_game_data_with_tests(vemta-bench-match-frame ${match_frame_data} VemtaEngine.dll VemtaGameFirstPass.dll
                               VemtaGame.dll VemtaTestRunner.dll MatchFrameBench.dll)
add_dependencies(bench_MatchFrameBench vemta-bench-match-frame vemta-player)
target_compile_definitions(bench_MatchFrameBench PRIVATE VEMTA_PLAYER="$<TARGET_FILE:vemta-player>"
                           VEMTA_BENCH_DATA="${match_frame_data}")

# The game's busiest pictures against drawing them once: the bench script plays the game into a
# picture and holds it; the benchmark's own player (its child processes) answers the script's
# calls by name.
vemta_add_managed_assembly(GameFrameBench.dll bench/ManagedGameFrame
                           SOURCES ${CMAKE_SOURCE_DIR}/Scripts/game/flow/seats/Tests/CyclesWatcher/StartSceneObjects.cs
                                   ${CMAKE_SOURCE_DIR}/bench/ManagedMatchFrame/EnemyCap.cs
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
set(game_frame_data ${CMAKE_BINARY_DIR}/data/bench-game-frame)
vemta_add_game_data_with_tests(vemta-bench-game-frame ${game_frame_data} VemtaEngine.dll VemtaGameFirstPass.dll
                               VemtaGame.dll VemtaTestRunner.dll GameFrameBench.dll)
add_dependencies(bench_GameFrameBench vemta-bench-game-frame)
set_target_properties(bench_GameFrameBench PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(bench_GameFrameBench PRIVATE VEMTA_BENCH_DATA="${game_frame_data}")
