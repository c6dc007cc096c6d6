#pragma once
// Pure functions on '/'-separated path strings; none touches the file system, none folds case.

#include <string>
#include <vector>

std::string JoinPath(const std::string& a, const std::string& b);
std::string AppendPathName(const std::string& a, const std::string& b, char separator = '/');
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
std::string DeletePathNameExtension(const std::string& path);
std::string GetLastPathNameComponent(const std::string& path);
std::string DeleteLastPathNameComponent(const std::string& path);
void ConvertSeparatorsToForwardSlashes(std::string& path);
std::vector<std::string> FindSeparatedPathComponents(const std::string& path, char separator);
