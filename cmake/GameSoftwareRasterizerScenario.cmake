# The software rasterizer draws on the drawing thread (Platform/GLContext): the player, headless and
# in a window, starts no rasterizer thread unless LP_NUM_THREADS asks for some, and a frame loop with
# many flushed scenes, under a preload that makes the driver's threads signal their fences late and
# one that keeps freed blocks to see writes into them, changes no freed block; the same loop with a
# rasterizer thread, which the test asks for, does (Tests/GameScenarios/SoftwareRasterizerScenarioTests.cpp).
# The preloads replace the C library's allocator and signalling, which the sanitizers' runtimes own.
if(TARGET vemta-player AND VEMTA_SANITIZE STREQUAL "")
  add_library(vemta-rasterizer-thread-hooks MODULE ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/RasterizerThreadHooks.c)
  add_library(vemta-freed-block-watch MODULE ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/FreedBlockWatch.c)
  foreach(preload vemta-rasterizer-thread-hooks vemta-freed-block-watch)
    target_link_libraries(${preload} PRIVATE ${CMAKE_DL_LIBS})
    set_target_properties(${preload} PROPERTIES PREFIX lib LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()

  add_executable(vemta-flushed-draw-frames ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/FlushedDrawFrames.cpp)
  target_link_libraries(vemta-flushed-draw-frames PRIVATE vemta_engine)
  set_target_properties(vemta-flushed-draw-frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

  add_executable(test_GameScenarioSoftwareRasterizer
                 ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/SoftwareRasterizerScenarioTests.cpp)
  target_link_libraries(test_GameScenarioSoftwareRasterizer PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
  set_target_properties(test_GameScenarioSoftwareRasterizer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_GameScenarioSoftwareRasterizer vemta-player vemta-flushed-draw-frames
                   vemta-rasterizer-thread-hooks vemta-freed-block-watch)
  add_test(NAME GameScenario.SoftwareRasterizer COMMAND test_GameScenarioSoftwareRasterizer)
  set_tests_properties(GameScenario.SoftwareRasterizer PROPERTIES TIMEOUT 300)
endif()
