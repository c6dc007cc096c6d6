#pragma once

#include <cstring>

// Orders C strings byte by byte, for maps keyed by names that outlive the map.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
