#pragma once
// The player's answer to a crash: a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) outside
// managed code prints one report to standard error and ends the process with that signal.

// Installs the handlers. Call before the managed runtime starts: the runtime keeps its own handlers
// for faults in managed code and passes every other fatal signal on to these.
void InstallFatalSignalReport();
