#pragma once
// The shell's small system services: opening a URL in the desktop's handler and the status bar.

#include <string>
#include <vector>

// Hands an absolute URL to the desktop's opener, as one argument of its own (no shell reads it).
// True once the opener has started; false, with the reason logged, for text that is not an
// absolute URL (no scheme, or bytes a URL cannot hold unescaped), when there is no desktop to open
// it in (a warning: headless runs have none), or when the opener cannot be started. An opener that ends in failure later is logged by
// ShellCollectURLOpeners.
bool ShellOpenURL(const std::string& url);
// The program that opens URLs on the desktop ("xdg-open" once a window is open); empty, the
// default: there is no desktop, as in a headless run.
void ShellSetURLOpener(const std::string& program);
// Logs every opener that ended in failure since the last call; the run loop calls it each turn.
void ShellCollectURLOpeners();
// The URLs handed to the opener so far, oldest first.
const std::vector<std::string>& GetShellOpenedURLs();
void ClearShellOpenedURLs();

void ShellSetStatusBarHidden(bool hidden);
bool ShellIsStatusBarHidden();

// The status bar's interface orientation, in the platform's numbering: 1 portrait, 2 portrait upside
// down, 3 and 4 the two landscapes. The shell owns it; other values are refused and logged.
const int kShellPortrait = 1;
const int kShellLandscapeRight = 3;
const int kShellLandscapeLeft = 4;
void ShellSetStatusBarOrientation(int orientation);
int ShellGetStatusBarOrientation();
// Seconds the status bar takes to turn to a new orientation.
const double kShellStatusBarRotationDuration = 0.3;
