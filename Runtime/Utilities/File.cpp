/*
 * Gives positioned and sequential file access over C streams, along with whole-file reads and
 * writes, directory operations and lock checks. Relative paths are resolved against a base
 * directory held here, not the process's working directory. A File object remembers the stream's
 * position and the direction of its last access, so that it seeks only when one of them changes; a
 * position of -1 means unknown and makes the next positioned access seek. The path functions open
 * and close their own streams.
 */
#include "Runtime/Utilities/File.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Indexed directly by the open mode, so the order must match the permission values. "wb" empties
// an existing file, whereas "r+b" keeps its contents and needs the file to exist.
const char* const kOpenModes[] = {"rb", "wb", "r+b", "ab"};
// With 0.2 s between tries, five attempts add up to four sleeps, about 0.8 s, before a retried
// open gives up.
const int kOpenAttempts = 5;
const double kOpenRetryDelay = 0.2;

std::string& BaseDirectory()
{
    // Being local to the function, the string is constructed on first use, so static initialisers
    // elsewhere can already call this.
    static std::string s_BaseDirectory;
    return s_BaseDirectory;
}

const char* OpenModeString(int mode)
{
    if (mode < kReadPermission || mode > kAppendPermission)
        return nullptr;
    return kOpenModes[mode];
}
} // namespace

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    return JoinPath(BaseDirectory(), path);
}

std::string GetCurrentDirectory()
{
    return BaseDirectory();
}

// Changes only the stored base directory; there is no chdir, so system calls given a relative path
// directly are unaffected.
void SetCurrentDirectory(const std::string& path)
{
    BaseDirectory() = path;
}

File::File() : m_Position(0), m_File(nullptr), m_LastAccess(kNoAccess)
{
}

File::~File()
{
    if (m_File != nullptr)
        Close();
}

// Closes whatever was open before, even if the new open then fails. An unknown mode yields no mode
// string and fails like a file that cannot be opened.
bool File::Open(const std::string& path, int mode, std::uint32_t flags)
{
    Close();
    m_Path = path;
    const std::string absolutePath = PathToAbsolutePath(path);
    const char* cMode = OpenModeString(mode);

    for (int attempt = 1;; ++attempt)
    {
        m_Position = 0;
        m_LastAccess = kNoAccess;
        m_File = cMode != nullptr ? fopen(absolutePath.c_str(), cMode) : nullptr;
        if (m_File != nullptr)
        {
            // Append streams write at the end of the file, so the tracked position has to start
            // there instead of at 0.
            if (mode == kAppendPermission && fseek(m_File, 0, SEEK_END) == 0)
                m_Position = static_cast<int>(ftell(m_File));
            return true;
        }
        if ((flags & kRetryOnOpenFail) == 0 || attempt >= kOpenAttempts)
            break;
        Thread::Sleep(kOpenRetryDelay);
    }

    if ((flags & kSilentReturnOnOpenFail) == 0)
        ErrorString("Failed to open file at path: " + path);
    return false;
}

// Answers true when nothing was open, so calling it twice is fine.
bool File::Close()
{
    bool closed = true;
    if (m_File != nullptr)
    {
        // A failed close may have lost buffered data, so it is reported and answered as a failure.
        if (fclose(m_File) != 0)
        {
            ErrorString("Closing file " + m_Path);
            closed = false;
        }
        // After fclose the stream may not be used again, even if it reported an error, so the
        // pointer is dropped in both cases.
        m_File = nullptr;
    }
    m_Path.clear();
    m_LastAccess = kNoAccess;
    return closed;
}

// C streams opened for update need a positioning call between reading and writing, so a change of
// direction seeks even when the position already matches. Consecutive accesses in one direction
// skip the seek and keep the stream's buffer.
bool File::SeekForAccess(int position, LastAccess access)
{
    const bool switchesDirection = m_LastAccess != kNoAccess && m_LastAccess != access;
    if (position != m_Position || switchesDirection)
    {
        if (fseek(m_File, position, SEEK_SET) != 0)
        {
            m_Position = -1;
            return false;
        }
        m_Position = position;
    }
    m_LastAccess = access;
    return true;
}

// Returns the bytes read, which are fewer than asked for at the end of the file. Failures also
// give 0, so the result alone does not tell an error from the end of the file.
int File::Read(int position, void* buffer, int size)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekForAccess(position, kReadAccess))
        return 0;
    if (size <= 0)
        return 0;

    // Clears error and end-of-file marks left by earlier calls, so that ferror below speaks for
    // this read alone.
    clearerr(m_File);
    const size_t count = fread(buffer, 1, static_cast<size_t>(size), m_File);
    if (count < static_cast<size_t>(size) && ferror(m_File))
    {
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int>(count);
    return static_cast<int>(count);
}

bool File::Write(int position, const void* data, int size)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekForAccess(position, kWriteAccess))
        return false;
    if (size < 0)
        return false;

    if (fwrite(data, 1, static_cast<size_t>(size), m_File) == static_cast<size_t>(size))
    {
        m_Position += size;
        return true;
    }
    m_Position = -1;
    return false;
}

// Continues wherever the stream stands instead of at a given position, so it works even while the
// tracked position is unknown.
bool File::Write(const void* data, int size)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (size < 0)
        return false;
    // Seeking by 0 from the current place moves nothing but meets the rule for switching a stream
    // from reading to writing.
    if (m_LastAccess == kReadAccess && fseek(m_File, 0, SEEK_CUR) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_LastAccess = kWriteAccess;

    if (fwrite(data, 1, static_cast<size_t>(size), m_File) == static_cast<size_t>(size))
    {
        // An unknown position stays unknown; adding to -1 would turn it into a plausible but wrong
        // offset.
        if (m_Position != -1)
            m_Position += size;
        return true;
    }
    // Some of the data may have reached the stream, so the stored position no longer holds.
    m_Position = -1;
    return false;
}

// The operation goes to flock unchanged. Without blocking, a lock held elsewhere makes the call
// fail at once instead of waiting. flock is advisory: it holds back only those who also ask for
// the lock.
bool File::Lock(int operation, bool blocking)
{
    if (m_File == nullptr)
        return false;
    int flockOperation = operation;
    if (!blocking)
        flockOperation |= LOCK_NB;
    return flock(fileno(m_File), flockOperation) == 0;
}

// The caller owns the stream and has to fclose it; null means an unknown mode or a failed open.
FILE* OpenFileStream(const std::string& path, int mode)
{
    const char* cMode = OpenModeString(mode);
    if (cMode == nullptr)
        return nullptr;
    return fopen(PathToAbsolutePath(path).c_str(), cMode);
}

namespace
{
// The stream's size, or -1 when it cannot be told; leaves the stream at its start. A folder opens
// as a stream on Linux and seeks to a huge end, so only regular files have a length.
long StreamLength(FILE* stream)
{
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    if (fseek(stream, 0, SEEK_END) != 0)
        return -1;
    const long length = ftell(stream);
    if (length < 0 || fseek(stream, 0, SEEK_SET) != 0)
        return -1;
    return length;
}
} // namespace

// A missing file, a folder and an empty file all give 0.
std::uint32_t GetFileLength(const std::string& path)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return 0;
    const long length = StreamLength(stream);
    fclose(stream);
    return length < 0 ? 0 : static_cast<std::uint32_t>(length);
}

// If the file cannot be opened or measured, out keeps its old contents; after a short read it is
// cleared, so no partial text is left.
bool ReadFileToString(std::string& out, const std::string& path)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return false;
    const long length = StreamLength(stream);
    if (length < 0)
    {
        fclose(stream);
        return false;
    }
    out.resize(static_cast<size_t>(length));
    const size_t count = length > 0 ? fread(&out[0], 1, out.size(), stream) : 0;
    fclose(stream);
    if (count < out.size())
    {
        out.clear();
        return false;
    }
    return true;
}

// Succeeds only if size bytes could be read. A longer file also passes, with just its beginning
// copied; after a failure the buffer may be partly filled.
bool ReadFileIntoBuffer(const std::string& path, void* buffer, std::uint32_t size)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return false;
    const size_t count = size > 0 ? fread(buffer, 1, size, stream) : 0;
    fclose(stream);
    return count == size;
}

bool WriteBytesToFile(const void* data, std::uint32_t size, const std::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission, 0))
        return false;
    const bool written = file.Write(data, static_cast<int>(size));
    // Buffered bytes may reach the disk only on closing, so a write counts as successful only if
    // the close succeeds too.
    const bool closed = file.Close();
    return written && closed;
}

bool IsDirectoryCreated(const std::string& path)
{
    DIR* directory = opendir(PathToAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    closedir(directory);
    return true;
}

bool IsFileCreated(const std::string& path)
{
    struct stat status;
    return stat(PathToAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// An existing directory counts as success and a regular file in its place as failure. Only the
// last path component is created; mkdir fails if the parent does not exist.
bool CreateDirectory(const std::string& path)
{
    const std::string absolutePath = PathToAbsolutePath(path);
    struct stat status;
    if (stat(absolutePath.c_str(), &status) == 0)
    {
        if (S_ISREG(status.st_mode))
            return false;
        if (S_ISDIR(status.st_mode))
            return true;
    }
    return mkdir(absolutePath.c_str(), 0755) == 0;
}

namespace
{
// Deletes depth first, because rmdir accepts only empty directories. The first failure stops the
// walk, and entries removed before it stay removed.
bool DeleteAbsolutePath(const std::string& path)
{
    struct stat status;
    // lstat looks at a symbolic link itself, so a link to a directory is unlinked and the contents
    // of its target are left alone.
    if (lstat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return unlink(path.c_str()) == 0;

    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return false;
    bool deleted = true;
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!DeleteAbsolutePath(JoinPath(path, name)))
        {
            deleted = false;
            break;
        }
    }
    closedir(directory);
    return deleted && rmdir(path.c_str()) == 0;
}
} // namespace

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteAbsolutePath(PathToAbsolutePath(path));
}

// Matches names such as ".git", "notes~", "CVS" and "a.TMP"; an empty name counts as hidden too.
bool IsHiddenFileName(const std::string& name)
{
    if (name.empty() || name[0] == '.' || name[name.size() - 1] == '~')
        return true;
    if (CompareStringsIgnoringCase(name.c_str(), "cvs") == 0)
        return true;
    const char* const kTemporaryExtension = ".tmp";
    const size_t extensionLength = 4;
    return name.size() >= extensionLength &&
           CompareStringsIgnoringCase(name.c_str() + name.size() - extensionLength, kTemporaryExtension) == 0;
}

// Adds to the set without clearing it. Each entry is joined to path as given, so a relative path
// yields relative entries that the other functions here can resolve. Subdirectories are listed but
// not entered.
bool GetDirectoryEntries(const std::string& path, std::set<std::string>& entries)
{
    DIR* directory = opendir(PathToAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || IsHiddenFileName(name))
            continue;
        entries.insert(JoinPath(path, name));
    }
    closedir(directory);
    return true;
}

// A directory is locked as soon as one entry at any depth is; hidden names are not looked at. A
// path that does not exist is not locked, while a regular file that cannot be opened for reading
// counts as locked.
bool IsFileOrDirectoryLocked(const std::string& path)
{
    struct stat status;
    if (stat(PathToAbsolutePath(path).c_str(), &status) != 0)
        return false;

    if (S_ISDIR(status.st_mode))
    {
        std::set<std::string> entries;
        GetDirectoryEntries(path, entries);
        for (const std::string& entry : entries)
        {
            if (IsFileOrDirectoryLocked(entry))
                return true;
        }
        return false;
    }
    if (!S_ISREG(status.st_mode))
        return false;

    File file;
    if (!file.Open(path, kReadPermission, 0))
        return true;
    // Tests by trying to take an exclusive lock without waiting, which fails while another open of
    // the file holds a shared or exclusive flock. Success means nobody held one, and the lock is
    // given back at once.
    if (!file.Lock(kFileLockExclusive, false))
        return true;
    file.Lock(kFileLockUnlock, false);
    return false;
}
