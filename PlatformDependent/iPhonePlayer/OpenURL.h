#pragma once
// Opens a URL (UTF-8 text) in the system's handler; text that is not a URL does nothing visible.

#include <string>

void OpenURL(const std::string& url);
