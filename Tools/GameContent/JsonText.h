#pragma once
// Writing JSON text for the descriptions the data build hands to the serialized-file writer, and
// finding the JSON sources of a folder.

#include <string>
#include <vector>

// text as a JSON string literal, quotes included.
std::string JsonQuote(const std::string& text);

// The names of the folder's "*.json" files, in name order (none when it cannot be read).
std::vector<std::string> JsonFilesIn(const std::string& folder);
