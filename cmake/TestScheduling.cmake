# How ctest spreads the tests over the machine's cores.
#
# Mesa's software rasterizer draws on the calling thread in every player and every test that draws,
# as the player asks of it by default: a rasterizer thread of its own can unlock a finished scene's
# fence after the drawing thread has freed it, a write into freed memory that now and then aborts a
# run. ctest already runs one test per core, so threads would gain little (the frames are the same
# for any count); a test that wants them sets the count it needs.
#
# A build folder configured when the default was one thread still holds that 1 in its cache.
if(DEFINED CACHE{VEMTA_TEST_RASTER_THREADS} AND NOT DEFINED CACHE{VEMTA_TEST_RASTER_THREADS_DEFAULT}
   AND VEMTA_TEST_RASTER_THREADS STREQUAL "1")
  set_property(CACHE VEMTA_TEST_RASTER_THREADS PROPERTY VALUE 0)
endif()
set(VEMTA_TEST_RASTER_THREADS_DEFAULT 0 CACHE INTERNAL "The default that VEMTA_TEST_RASTER_THREADS started from")
set(VEMTA_TEST_RASTER_THREADS 0 CACHE STRING "Rasterizer threads of each test that draws (LP_NUM_THREADS)")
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
