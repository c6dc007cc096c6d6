#pragma once
// The user's folders for this application, as the platform's user-domain search would give them:
// its data folder ($XDG_DATA_HOME/vemta, else ~/.local/share/vemta) and its caches folder
// ($XDG_CACHE_HOME/vemta, else ~/.cache/vemta). Each call looks afresh; nothing is created.

#include <string>

std::string GetUserDataFolder();
std::string GetUserCachesFolder();
// The data folder for a data home (what XDG_DATA_HOME names).
std::string UserDataFolderIn(const std::string& dataHome);

// A name from a data file (a company's or a product's) as one folder name that stays where it is
// put: separators become '_', control bytes are dropped, leading dots and blanks and trailing
// blanks are cut (so never "." or ".."), at most kMaxFolderNameBytes bytes, never a cut character;
// "unnamed" when nothing is left.
std::string SafeFolderName(const std::string& name);
const size_t kMaxFolderNameBytes = 64;
// One application's own folder in a user data folder: <userDataFolder>/<company>/<product>, each
// made a SafeFolderName.
std::string ApplicationFolderIn(const std::string& userDataFolder, const std::string& company,
                                const std::string& product);

// Creates the folder and its missing parents (0755); false when one cannot be made.
bool CreateFolderAndParents(const std::string& path);
