# How ctest spreads the tests over the machine's cores.
#
# Mesa's software rasterizer starts a drawing thread per core in every player and every test that
# draws; ctest already runs one test per core, so those threads only contend with each other and
# cost more CPU in all. Each test draws on one thread beside its own (the frames are the same for
# any count).
set(VEMTA_TEST_RASTER_THREADS 1 CACHE STRING "Rasterizer threads of each test that draws (LP_NUM_THREADS)")
set(VEMTA_TEST_RASTER_ENVIRONMENT "LP_NUM_THREADS=set:${VEMTA_TEST_RASTER_THREADS}")

# ctest starts the tests of highest cost first. On a fresh build folder it has no times of its own:
# the player scenarios and the managed libraries' tests, which take from seconds to minutes, start
# before the unit tests, so that
# none of them is left to run alone at the end on a machine of few cores. A scenario's own COST,
# set where it is added, says how long it is among them.
set(VEMTA_SCENARIO_COST 60)

function(vemta_schedule_tests)
  get_property(tests DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${VEMTA_TEST_RASTER_ENVIRONMENT})
    get_test_property(${test} COST cost)
    if(NOT cost AND test MATCHES "^(GameScenario|WindowScenario|ManagedLibraries)\\.")
      set_tests_properties(${test} PROPERTIES COST ${VEMTA_SCENARIO_COST})
    endif()
  endforeach()
endfunction()
