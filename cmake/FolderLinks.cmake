# Third-party libraries that one source folder needs, by the folder's library name.
set(VEMTA_LINKS_Platform_GLContext EGL SDL2)
# The shell's window, its events and the display link; Xlib for the window system's failures.
set(VEMTA_LINKS_Platform_Shell SDL2 X11)
# URL connections; libssl and libcrypto for the local HTTPS server of the download tests.
set(VEMTA_LINKS_Platform_Foundation curl ssl crypto)
# Streamed web data: the LZMA decoder (and the encoder that the tests' fixture writer uses).
list(APPEND VEMTA_LINKS_PlatformDependent_iPhonePlayer vemta_lzma_decoder vemta_lzma_encoder)
set(VEMTA_LINKS_Runtime_Graphics png z)
# The physics kit's Bullet (its tests and bench/ include Bullet too).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
set(VEMTA_LINKS_Platform_PhysicsKit PkgConfig::BULLET)
# The audio kit: SDL2's audio output and libmpg123's MPEG decoder.
set(VEMTA_LINKS_Platform_AudioKit SDL2 mpg123)
# The data tools read PNG sources and rasterise the built-in font.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
set(VEMTA_LINKS_Tools_SerializedFileWriter png PkgConfig::FREETYPE)
