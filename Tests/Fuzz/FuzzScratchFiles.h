#pragma once
// Files of a fuzz target's own: a scratch folder made once per process, and whole-file reads and
// writes that say whether they worked.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// A new folder "<prefix>-XXXXXX" on a memory file system where there is one, so that a target that
// syncs its files pays nothing for it, else in /tmp; the process aborts when neither can hold it.
inline std::string MakeFuzzScratchFolder(const char* prefix)
{
    for (const char* parent : {"/dev/shm", "/tmp"})
    {
        std::string pattern = std::string(parent) + "/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            return pattern;
    }
    std::abort();
}

// The file's bytes; false (and no bytes) when it cannot be read, as a folder cannot.
inline bool ReadFuzzFile(const std::string& path, std::string* bytes)
{
    bytes->clear();
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char buffer[4096];
    ssize_t count;
    while ((count = read(file, buffer, sizeof(buffer))) > 0)
        bytes->append(buffer, static_cast<size_t>(count));
    close(file);
    if (count < 0)
        bytes->clear();
    return count == 0;
}

inline bool WriteFuzzFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
