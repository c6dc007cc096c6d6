#pragma once
// The user's folders for this application, as the platform's user-domain search would give them:
// its data folder ($XDG_DATA_HOME/vemta, else ~/.local/share/vemta) and its caches folder
// ($XDG_CACHE_HOME/vemta, else ~/.cache/vemta). Each call looks afresh; nothing is created.

#include <string>

std::string GetUserDataFolder();
std::string GetUserCachesFolder();

// Creates the folder and its missing parents (0755); false when one cannot be made.
bool CreateFolderAndParents(const std::string& path);
