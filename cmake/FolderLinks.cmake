# Third-party libraries that one source folder needs, by the folder's library name.
set(VEMTA_LINKS_Platform_GLContext EGL)
