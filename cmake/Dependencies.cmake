# Third-party libraries, all from Debian packages (Tools/install-deps.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)

# The managed runtime: Mono's headers, but the Boehm-collector runtime library.
pkg_check_modules(MONO_HEADERS QUIET mono-2)
add_library(vemta_mono INTERFACE)
if(MONO_HEADERS_FOUND)
  target_include_directories(vemta_mono SYSTEM INTERFACE ${MONO_HEADERS_INCLUDE_DIRS})
  target_link_libraries(vemta_mono INTERFACE monoboehm-2.0)
endif()

# Settings every engine target shares.
add_library(vemta_common INTERFACE)
target_include_directories(vemta_common INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(vemta_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(vemta_common INTERFACE Threads::Threads ${CMAKE_DL_LIBS} vemta_mono)
# Source paths in log entries are relative to the source root ("Runtime/BaseClasses/BaseObject.cpp").
target_compile_options(vemta_common INTERFACE -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
# ccache with a base directory hands the compiler source paths relative to the build folder.
file(RELATIVE_PATH VEMTA_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/$" "" VEMTA_SOURCE_FROM_BUILD "${VEMTA_SOURCE_FROM_BUILD}")
if(VEMTA_SOURCE_FROM_BUILD)
  target_compile_options(vemta_common INTERFACE -fmacro-prefix-map=${VEMTA_SOURCE_FROM_BUILD}/=)
endif()

# The LZMA SDK's C sources as lzma-dev installs them: the decoder reads streamed web data; the
# encoder serves only the tests that write such files.
set(VEMTA_LZMA_SDK_DIR /usr/include/lzma)
if(EXISTS ${VEMTA_LZMA_SDK_DIR}/LzmaDec.c)
  add_library(vemta_lzma_decoder STATIC ${VEMTA_LZMA_SDK_DIR}/LzmaDec.c)
  add_library(vemta_lzma_encoder STATIC ${VEMTA_LZMA_SDK_DIR}/LzmaEnc.c ${VEMTA_LZMA_SDK_DIR}/LzFind.c)
  target_compile_definitions(vemta_lzma_encoder PRIVATE _7ZIP_ST)
endif()
