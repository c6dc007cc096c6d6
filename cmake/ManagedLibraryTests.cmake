# Managed library tests: the build writes a fixture data folder whose scene holds the test
# runner's behaviour (Managed/TestRunner) and whose assembly list names the library and its test
# assembly; CTest plays it with the player and passes only on a normal exit with "N passed,
# 0 failed", N above 0.

# vemta_add_managed_library_test(<Library> <fixture descriptions folder>
#                                ASSEMBLIES <Name.dll> ... [FRAMES <frame cap>] [TIMEOUT <seconds>])
# The assemblies are names made by vemta_add_managed_assembly, in the order of the fixture's list.
function(vemta_add_managed_library_test library fixture)
  cmake_parse_arguments(ARG "" "FRAMES;TIMEOUT" "ASSEMBLIES" ${ARGN})
  if(NOT TARGET vemta-player OR NOT VEMTA_MCS)
    return()
  endif()
  if(NOT ARG_FRAMES)
    set(ARG_FRAMES 30000)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  string(TOLOWER ${library} folder)
  set(root ${CMAKE_BINARY_DIR}/data/managed-${folder})
  set(files "")
  set(targets "")
  foreach(assembly ${ARG_ASSEMBLIES})
    list(APPEND files ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly})
    string(REPLACE "." "_" target "managed_${assembly}")
    list(APPEND targets ${target})
  endforeach()
  vemta_add_data_folder(vemta-fixture-managed-${folder} ${CMAKE_SOURCE_DIR}/${fixture} ${root}
                        ASSEMBLIES ${files} ASSEMBLY_TARGETS ${targets})
  add_test(NAME ManagedLibraries.${library}
           COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:vemta-player> -DDATA=${root} -DFRAMES=${ARG_FRAMES}
                   -DTIMEOUT=${ARG_TIMEOUT} -P ${CMAKE_SOURCE_DIR}/cmake/RunManagedLibraryTests.cmake)
  set_tests_properties(ManagedLibraries.${library} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

vemta_add_managed_library_test(Tweening Data/Tests/Tweening
                               ASSEMBLIES VemtaEngine.dll VemtaGame.dll VemtaTestRunner.dll TweeningTests.dll)
vemta_add_managed_library_test(PathfindingCore Data/Tests/PathfindingCore
                               ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll PathfindingCoreTests.dll)
vemta_add_managed_library_test(GUI Data/Tests/GUI
                               ASSEMBLIES VemtaEngine.dll VemtaTestRunner.dll GUITests.dll)
