/*
 * Prints one prefixed line to stderr and flushes it immediately.
 */
#include "Platform/Shell/UserNotice.h"

#include <cstdio>

void TellPlayerUser(const std::string& line)
{
    std::fprintf(stderr, "vemta-player: %s\n", line.c_str());
    std::fflush(stderr);
}
