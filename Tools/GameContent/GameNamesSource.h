#pragma once
// Turns the game's names table (one JSON object of families, each an object of named literals)
// into the C# class `GameNames`, so that every text the game compares or looks up is written once.

#include <string>

// Parses the table's text and writes the C# source of `GameNames` to csharp. False with a message
// naming sourceName (and the line where the parser knows it) in error; csharp is then untouched.
bool WriteGameNamesSource(const std::string& sourceName, const std::string& jsonText, std::string& csharp,
                          std::string& error);
