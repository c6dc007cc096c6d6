#pragma once
// The shell's small system services: opening a URL in the system's handler and the status bar.
// On Linux nothing leaves the player: an opened URL is logged and kept in a list, and the status
// bar is a flag.

#include <string>
#include <vector>

// False, doing nothing, for text that is not an absolute URL (no scheme, or bytes a URL cannot
// hold unescaped).
bool ShellOpenURL(const std::string& url);
// The URLs opened so far, oldest first.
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
