#pragma once
// The user's folders for this application, as the platform's user-domain search would give them:
// its data folder ($XDG_DATA_HOME/vemta, else ~/.local/share/vemta) and its caches folder
// ($XDG_CACHE_HOME/vemta, else ~/.cache/vemta). Each call looks afresh; nothing is created.

#include <string>

std::string GetUserDataFolder();
std::string GetUserCachesFolder();
// The data folder for a data home (what XDG_DATA_HOME names).
std::string UserDataFolderIn(const std::string& dataHome);

// A name from a data file (a company's or a product's) as one folder name of its own, so that
// different names never share a folder: the bytes that would make it more or less than one visible
// folder are written as %XX ('/', '%', control bytes, a leading dot, blanks at either end), and so
// is the first byte of a name that would take one of the data folder's own entries (its shared
// "preferences" and the files beside it, the launch record, "Documents"). An empty name is
// "%unnamed", which no other name gives. A name longer than kMaxFolderNameBytes is cut (never
// inside a character or an escape) and ends in "%~" and a hash of the whole name.
std::string SafeFolderName(const std::string& name);
const size_t kMaxFolderNameBytes = 64;
// One application's own folder in a user data folder: <userDataFolder>/<company>/<product>, each
// made a SafeFolderName.
std::string ApplicationFolderIn(const std::string& userDataFolder, const std::string& company,
                                const std::string& product);

// Creates the folder and its missing parents (0755); false, with errno telling why, when one
// cannot be made.
bool CreateFolderAndParents(const std::string& path);
