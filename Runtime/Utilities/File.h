#pragma once
// Thin layer over C file streams and POSIX directory calls: a File that remembers its position so
// positioned reads and writes seek only when needed, whole-file, path and directory operations.

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// Open modes of File::Open and OpenFileStream.
enum FilePermission
{
    kReadPermission = 0,      // "rb"
    kWritePermission = 1,     // "wb": create or truncate
    kReadWritePermission = 2, // "r+b": an existing file
    kAppendPermission = 3,    // "ab": the position starts at the end
};

// File::Open flags.
enum
{
    kSilentReturnOnOpenFail = 1 << 0,
    kRetryOnOpenFail = 1 << 1,
};

// File::Lock operations (combinable with nothing but the blocking argument).
enum
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

// Relative paths resolve against one base directory, set once at start-up.
bool IsAbsolutePath(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);
std::string GetCurrentDirectory();
void SetCurrentDirectory(const std::string& path);

class File
{
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, int mode, std::uint32_t flags = 0);
    bool Close();
    // Bytes read; a short count at the end of the file, 0 on failure.
    int Read(int position, void* buffer, int size);
    bool Write(int position, const void* data, int size);
    bool Write(const void* data, int size);
    bool Lock(int operation, bool blocking);

    bool IsOpen() const { return m_File != nullptr; }
    int GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    enum LastAccess { kNoAccess, kReadAccess, kWriteAccess };
    bool SeekForAccess(int position, LastAccess access);

    int m_Position;
    std::string m_Path;
    FILE* m_File;
    // The C library wants a seek between a read and a following write (and the reverse) on an
    // update stream; this remembers which one came last.
    LastAccess m_LastAccess;
};

// Whole-file operations, each on the path made absolute, each with its own stream.
FILE* OpenFileStream(const std::string& path, int mode);
std::uint32_t GetFileLength(const std::string& path);
bool ReadFileToString(std::string& out, const std::string& path);
bool ReadFileIntoBuffer(const std::string& path, void* buffer, std::uint32_t size);
bool WriteBytesToFile(const void* data, std::uint32_t size, const std::string& path);

// Directory operations.
bool IsDirectoryCreated(const std::string& path);
bool IsFileCreated(const std::string& path);
bool CreateDirectory(const std::string& path);
bool DeleteFileOrDirectory(const std::string& path);
bool GetDirectoryEntries(const std::string& path, std::set<std::string>& entries);
// Names that directory listings skip: empty, dot-files, "cvs", backups ending in '~', ".tmp" files.
bool IsHiddenFileName(const std::string& name);
bool IsFileOrDirectoryLocked(const std::string& path);
