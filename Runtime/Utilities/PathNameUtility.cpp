/*
 * Joins, splits and trims path strings by plain character searches, building new strings except
 * for one in-place separator conversion. The extension and last-component functions look for '/'
 * alone, so a path with backslashes has to go through ConvertSeparatorsToForwardSlashes first.
 */
#include "Runtime/Utilities/PathNameUtility.h"

std::string JoinPath(const std::string& a, const std::string& b)
{
    return AppendPathName(a, b, '/');
}

// An empty side returns the other unchanged, which also keeps back() and front() below off empty
// strings.
std::string AppendPathName(const std::string& a, const std::string& b, char separator)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result += a;
    bool aEnds = a.back() == separator;
    bool bStarts = b.front() == separator;
    // One separator is dropped when both sides bring one: "a/" and "/b" give "a/b", while "a//"
    // and "/b" keep "a//b".
    if (aEnds && bStarts)
        result.append(b, 1, std::string::npos);
    else if (aEnds || bStarts)
        result += b;
    else
    {
        result += separator;
        result += b;
    }
    return result;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    std::string result;
    result.reserve(path.size() + extension.size() + 1);
    result += path;
    result += '.';
    result += extension;
    return result;
}

std::string DeletePathNameExtension(const std::string& path)
{
    std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    std::string::size_type slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name, so "v1.2/file" stays whole; "dir/.git"
    // becomes "dir/".
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

// A trailing slash leaves nothing after it: "a/b/" gives an empty string.
std::string GetLastPathNameComponent(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

// Both "a" and "/a" give an empty string, so a root parent cannot be told from none.
std::string DeleteLastPathNameComponent(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

void ConvertSeparatorsToForwardSlashes(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

std::vector<std::string> FindSeparatedPathComponents(const std::string& path, char separator)
{
    std::vector<std::string> components;
    std::string::size_type start = 0;
    while (true)
    {
        std::string::size_type found = path.find(separator, start);
        if (found == std::string::npos)
        {
            if (start < path.size())
                components.push_back(path.substr(start));
            break;
        }
        // Empty pieces are dropped, so "/a//b/" split at '/' gives "a" and "b".
        if (found > start)
            components.push_back(path.substr(start, found - start));
        start = found + 1;
    }
    return components;
}
