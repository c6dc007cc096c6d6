#pragma once
// Test support: a path inside the source tree, for tests that read fixtures from it. The tree is
// VEMTA_SOURCE_DIR when set (a moved checkout), else the one the test executable was built from, so
// a test executable run directly finds its fixtures as it does under CTest.

#include <cstdlib>
#include <string>

inline std::string SourceTreePath(const std::string& pathInTree)
{
    const char* source = std::getenv("VEMTA_SOURCE_DIR");
    const std::string root = source != nullptr && *source != '\0' ? source : VEMTA_SOURCE_ROOT;
    return pathInTree.empty() ? root : root + "/" + pathInTree;
}
