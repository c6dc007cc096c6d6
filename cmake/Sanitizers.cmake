if(VEMTA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VEMTA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VEMTA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VEMTA_SANITIZE must be empty, 'address' or 'thread'")
endif()

# A sanitizer build runs several times slower. Every time limit its tests set grows by this one
# factor: ctest's, the ones the test scripts give a player, and the player harness's (the compile
# definition), so that a run that is only slow is not reported as a hung one.
set(VEMTA_SLOW_BUILD_FACTOR 1)
if(NOT VEMTA_SANITIZE STREQUAL "")
  set(VEMTA_SLOW_BUILD_FACTOR 5)
  add_compile_definitions(VEMTA_SLOW_BUILD_FACTOR=${VEMTA_SLOW_BUILD_FACTOR})
endif()
# The limit of each discovered test case (a test executable's), scaled.
math(EXPR VEMTA_TEST_CASE_LIMIT "900 * ${VEMTA_SLOW_BUILD_FACTOR}")
