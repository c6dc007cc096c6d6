#pragma once
// The preferences store's files on disk: reading one without ever waiting on it, publishing a new
// one whole (also through a symbolic link), the advisory lock beside it, and the temporary files
// that killed writes leave. Only a regular file is read or locked: a FIFO, device or socket in a
// store's place is refused with its own reason, never opened in a way that could wait.

#include <string>
#include <sys/types.h>

struct stat;

// Which file a path shows. Each write publishes a new file, and an edit changes size or time; a
// second name given to the file (a kept copy, a backup's hard link) changes nothing.
struct FileStamp
{
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// Through symbolic links; a stamp that does not exist when nothing is there.
FileStamp StampOf(const std::string& path);
FileStamp StampOf(const struct stat& info);

// What reading a store's file gave: its bytes, that there is none, or why it cannot be read.
struct StoreFileRead
{
    enum Status
    {
        kAbsent,      // nothing at the path (a link that leads nowhere counts as nothing)
        kRead,        // contents and stamp hold the file's bytes and which file they came from
        kUnreadable,  // something is there that cannot be read: reason says why
    };
    Status status = kAbsent;
    std::string contents;
    FileStamp stamp;
    int error = 0;       // kUnreadable: the system's error, or 0 when the path holds no regular file
    std::string reason;  // kUnreadable: "Permission denied", "not a regular file (a FIFO)", ...
};
StoreFileRead ReadStoreFile(const std::string& path);

// The folder part of a path ("/" for a file at the root, empty without a folder).
std::string FolderOf(const std::string& path);

// Where a store's file really lives: the path, or the file its symbolic link leads to, so that a
// new file published there keeps the link. Empty, with the reason, for a link that leads nowhere.
std::string WhereStoreFileLives(const std::string& path, std::string* reason);

// Replaces the file whole: a temporary file "<file>.tmp-XXXXXX" beside where it lives, flushed to
// disk and renamed over it, removed again when anything failed. Empty, or why it failed. Made only
// under the store's lock, so that any such file found while the lock is held is a killed write's.
std::string PublishStoreFile(const std::string& path, const std::string& contents);
// Removes the temporary files that killed writes left beside where the file lives: regular files
// named exactly as PublishStoreFile names them. Only under the store's lock.
void RemoveLeftoverTemporaryFiles(const std::string& path);

// Writes every byte through writeSome (write(2) unless a test gives another); 0, or the error. A
// write that makes no progress is an error (EIO), not a reason to try for ever.
typedef ssize_t (*WriteSomeFunction)(int file, const void* bytes, size_t count);
int WriteAll(int file, const std::string& contents, WriteSomeFunction writeSome = nullptr);

// An advisory lock on a file (made when missing), held while the object lives. The lock file is
// never reached through a symbolic link, and only a regular file is locked.
class StoreFileLock
{
public:
    explicit StoreFileLock(const std::string& path);
    ~StoreFileLock();
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    bool Held() const { return m_Failure.empty(); }
    // Why the lock is not held.
    const std::string& Failure() const { return m_Failure; }

private:
    int m_File;
    std::string m_Failure;
};
