#pragma once
// The window system's failures end the run through the player's own quit path. Left to Xlib, an X
// error or a lost connection ends the process on the spot, with nothing written.

// Takes over Xlib's error handling, before the window's display opens, so that the window layer
// passes errors on to it too: an X error is logged once and asks the run loop to terminate with
// status 1 (an error about the player's window that is gone says that the window was closed); a
// lost connection is logged and ends the run at once through the terminate path with status 1,
// since Xlib does not let the program go on. Each of these lines also goes to the error stream
// (TellPlayerUser).
void WatchWindowSystemErrors();
// The player's window (an SDL window) once it is open, so that the errors about it are known.
void WatchPlayerWindow(void* sdlWindow);
// Gives error handling back to Xlib, once the window's display is closed.
void StopWatchingWindowSystemErrors();
// True once the connection to the window system is lost: nothing may call the window system again.
bool IsWindowSystemLost();
