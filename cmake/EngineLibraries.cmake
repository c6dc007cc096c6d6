# Source folders are found, not listed: adding a .cpp file to a subsystem folder is enough.
# A folder's libraries may call each other, so every executable links them as one group.

set(VEMTA_SOURCE_ROOTS Runtime Platform PlatformDependent External Tools Scripts)
set_property(GLOBAL PROPERTY VEMTA_ENGINE_LIBRARIES "")

# Extra link libraries for one folder, set in cmake/FolderLinks.cmake as
# set(VEMTA_LINKS_<Folder_With_Underscores> lib1 lib2).
include(${CMAKE_SOURCE_DIR}/cmake/FolderLinks.cmake OPTIONAL)

function(vemta_target_name out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(vemta_collect_engine_libraries)
  set(folders "")
  foreach(root ${VEMTA_SOURCE_ROOTS})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${root}/*.cpp ${CMAKE_SOURCE_DIR}/${root}/*.c)
    foreach(src ${sources})
      get_filename_component(dir "${src}" DIRECTORY)
      # A folder with its own CMakeLists.txt (a command with a main) builds itself.
      if(NOT dir MATCHES "/Tests(/|$)" AND NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
        list(APPEND folders "${dir}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(libs "")
  foreach(folder ${folders})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    vemta_target_name(lib "${folder}")
    add_library(${lib} STATIC ${sources})
    target_link_libraries(${lib} PUBLIC vemta_common ${VEMTA_LINKS_${lib}})
    list(APPEND libs ${lib})
  endforeach()
  add_library(vemta_engine INTERFACE)
  if(libs)
    target_link_libraries(vemta_engine INTERFACE "$<LINK_GROUP:RESCAN,${libs}>")
  endif()
  target_link_libraries(vemta_engine INTERFACE vemta_common)
  target_link_options(vemta_engine INTERFACE -rdynamic)
endfunction()

function(vemta_collect_test_executables)
  set(test_dirs "")
  foreach(root ${VEMTA_SOURCE_ROOTS} Tests)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${root}/*.cpp)
    foreach(src ${sources})
      get_filename_component(dir "${src}" DIRECTORY)
      if(dir MATCHES "/Tests$" OR dir STREQUAL "Tests")
        list(APPEND test_dirs "${dir}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES test_dirs)
  foreach(dir ${test_dirs})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    vemta_target_name(name "${dir}")
    string(REGEX REPLACE "_Tests$" "" name "${name}")
    set(exe test_${name})
    add_executable(${exe} ${sources})
    target_link_libraries(${exe} PRIVATE vemta_engine GTest::gtest GTest::gmock)
    # A folder with its own main (one that hosts the managed runtime, say) defines it in main.cpp.
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/main.cpp)
      target_link_libraries(${exe} PRIVATE GTest::gtest_main)
    endif()
    # Tests that read fixtures from the source tree find it without ctest's environment too.
    target_compile_definitions(${exe} PRIVATE VEMTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Tests that run scripts read the assemblies from ${CMAKE_BINARY_DIR}/Managed (cmake/Managed.cmake).
    if(TARGET vemta_managed)
      add_dependencies(${exe} vemta_managed)
    endif()
    # A hung test (a child player that never exits, say) fails instead of stalling the run; the
    # limits leave room for the slow sanitizer builds, whose test executables take several seconds
    # just to list their tests on a loaded machine.
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "VEMTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT ${VEMTA_TEST_CASE_LIMIT}
                                    ENVIRONMENT_MODIFICATION ${VEMTA_TEST_RASTER_ENVIRONMENT})
  endforeach()
endfunction()
