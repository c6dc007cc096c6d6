/*
 * Reads, replaces and locks the regular files that hold a store, reporting failures as text or
 * error numbers. A read goes from a check of the path through a non-blocking open to a loop that
 * gathers the bytes, and yields contents with a stamp, or a reason. A write resolves the path to
 * its target, fills a temporary file beside it and renames that over the target, so the path shows
 * the old file or the new one. Publishing and cleaning up share the temporary name's pattern, and
 * both need the caller to hold the lock, or cleaning up could delete a file another writer is
 * still filling.
 */
#include "Platform/Foundation/StoreFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// "<file>.tmp-XXXXXX": each write's own temporary file, made under the lock.
const char kTemporarySuffix[] = ".tmp-";
const char kTemporaryPattern[] = "XXXXXX";
// sizeof counts the closing zero byte, so this is 7 - 1 = 6, and the name check below follows the
// pattern if its length changes.
const size_t kTemporaryLetters = sizeof(kTemporaryPattern) - 1;

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// Why a path that is there but is no regular file cannot be used as one.
std::string NotARegularFile(mode_t mode)
{
    // A folder has an error number of its own and gets the system's text; the other kinds have
    // none and are named here.
    if (S_ISDIR(mode))
        return ErrorText(EISDIR);
    const char* kind = S_ISFIFO(mode)                     ? "a FIFO"
                       : S_ISSOCK(mode)                   ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode)   ? "a device"
                                                          : "something else";
    return std::string("not a regular file but ") + kind;
}

// open() again when a signal cut it short.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0)
{
    int file;
    do
        file = open(path.c_str(), flags, mode);
    while (file < 0 && errno == EINTR);
    return file;
}

// The result starts out fresh, so assigning it over a half-finished read also drops the bytes and
// the stamp gathered so far.
StoreFileRead Unreadable(int error, const std::string& reason)
{
    StoreFileRead read;
    read.status = StoreFileRead::kUnreadable;
    read.error = error;
    read.reason = reason;
    return read;
}

bool IsTemporaryFileName(const std::string& name, const std::string& prefix)
{
    // With the prefix "preferences.tmp-" (16 characters) only names of 22 pass:
    // "preferences.tmp-abc" has 19 and is left alone.
    if (name.size() != prefix.size() + kTemporaryLetters || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
    {
        // The cast matters for bytes above 127, which are negative where char is signed and
        // outside what isalnum accepts.
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}
}

bool FileStamp::operator==(const FileStamp& other) const
{
    if (exists != other.exists)
        return false;
    // Two stamps of missing files are equal whatever their other fields hold. For files that exist
    // one differing field is enough, so a file renamed into place shows by its inode even with the
    // same size and time.
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds);
}

FileStamp StampOf(const std::string& path)
{
    struct stat info;
    // Every failure of stat, not just a missing file, gives the stamp that does not exist.
    return stat(path.c_str(), &info) == 0 ? StampOf(info) : FileStamp();
}

FileStamp StampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.modifiedSeconds = static_cast<unsigned long long>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<unsigned long long>(info.st_mtim.tv_nsec);
    return stamp;
}

StoreFileRead ReadStoreFile(const std::string& path)
{
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device may do
    // anything the device does.
    struct stat info;
    // Only ENOENT means absent. A link to itself (ELOOP) or a path that runs through a plain file
    // (ENOTDIR) is unreadable, so that a caller does not take it for a store not yet written.
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? StoreFileRead() : Unreadable(errno, ErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return Unreadable(S_ISDIR(info.st_mode) ? EISDIR : 0, NotARegularFile(info.st_mode));
    // Non-blocking all the same: the path may name something else by the time it is opened.
    const int file = OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return errno == ENOENT ? StoreFileRead() : Unreadable(errno, ErrorText(errno));
    StoreFileRead read;
    // The open descriptor decides, not the earlier look at the path: a rename in between would
    // otherwise pair one file's stamp with another file's bytes.
    if (fstat(file, &info) != 0)
        read = Unreadable(errno, ErrorText(errno));
    else if (!S_ISREG(info.st_mode))
        read = Unreadable(0, NotARegularFile(info.st_mode));
    else
    {
        read.status = StoreFileRead::kRead;
        read.stamp = StampOf(info);
    }
    char buffer[4096];
    // A failed read replaces the whole result, and its new status ends the loop; an interrupted
    // one goes round again.
    while (read.status == StoreFileRead::kRead)
    {
        const ssize_t count = ::read(file, buffer, sizeof(buffer));
        if (count > 0)
            read.contents.append(buffer, static_cast<size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            read = Unreadable(errno, ErrorText(errno));
    }
    close(file);
    return read;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // "a/b/prefs" gives "a/b", while "/prefs" has its slash at 0 and keeps that one character.
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string WhereStoreFileLives(const std::string& path, std::string* reason)
{
    struct stat info;
    // A path with nothing there comes back unchanged as well, so that a first write can create the
    // file.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    // Given no buffer, realpath allocates one, which is copied and freed below. It follows the
    // whole chain of links, and its absolute result can be used from any folder.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
    {
        *reason = "it is a symbolic link that leads nowhere (" + ErrorText(errno) +
                  "); it is not replaced by a plain file";
        return std::string();
    }
    const std::string target = resolved;
    std::free(resolved);
    return target;
}

int WriteAll(int file, const std::string& contents, WriteSomeFunction writeSome)
{
    if (writeSome == nullptr)
        writeSome = ::write;
    // Counts the bytes already taken: if the first call takes 4 of 10, the next is offered 6 from
    // offset 4. Empty contents need no call and succeed.
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t count = writeSome(file, contents.data() + written, contents.size() - written);
        if (count > 0)
            written += static_cast<size_t>(count);
        else if (count == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

std::string PublishStoreFile(const std::string& path, const std::string& contents)
{
    std::string reason;
    const std::string target = WhereStoreFileLives(path, &reason);
    if (target.empty())
        return reason;
    // Made beside the target, not beside a link to it, because rename works only within one file
    // system.
    std::string temporaryPath = target + kTemporarySuffix + kTemporaryPattern;
    // mkostemp writes the letters it chose over the pattern in place, so afterwards the string
    // names the file to rename or remove.
    const int file = mkostemp(&temporaryPath[0], O_CLOEXEC);
    if (file < 0)
        return ErrorText(errno);
    int failure = WriteAll(file, contents);
    // Flushed before the rename, so that a crash cannot leave the store's name on a file whose
    // bytes never reached the disk. The first error is the one kept, and the file is closed
    // whatever happened.
    if (failure == 0 && fsync(file) != 0)
        failure = errno;
    if (close(file) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && std::rename(temporaryPath.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure == 0)
        return std::string();
    // The error was saved in failure before this, so unlink changing errno does not alter the
    // message.
    unlink(temporaryPath.c_str());
    return ErrorText(failure);
}

void RemoveLeftoverTemporaryFiles(const std::string& path)
{
    std::string ignored;
    const std::string target = WhereStoreFileLives(path, &ignored);
    if (target.empty())
        return;
    const std::string folder = FolderOf(target);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which takes the whole path as the
    // name.
    const std::string prefix = target.substr(target.rfind('/') + 1) + kTemporarySuffix;
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = readdir(entries))
    {
        struct stat info;
        // The name is tested first, then the entry itself without following links, so a link with
        // a fitting name stays.
        if (IsTemporaryFileName(entry->d_name, prefix) &&
            fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
}

StoreFileLock::StoreFileLock(const std::string& path)
    // Read access is enough to lock, and keeps a lock file usable on a read-only mount.
    : m_File(OpenRetrying(path, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644))
{
    struct stat info;
    if (m_File < 0)
    {
        // Saved first, since the lstat below may change errno. ELOOP can also come from links
        // among the parent folders, so lstat confirms that the last part is the link.
        const int error = errno;
        const bool link = error == ELOOP && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        m_Failure = link ? "'" + path + "' is a symbolic link; the lock is never taken through one" : ErrorText(error);
        return;
    }
    if (fstat(m_File, &info) != 0)
        m_Failure = ErrorText(errno);
    else if (!S_ISREG(info.st_mode))
        m_Failure = "'" + path + "' is " + NotARegularFile(info.st_mode);
    // Waits until other holders let go. An empty m_Failure is what Held() reports as held, so each
    // path that does not get the lock must set it.
    while (m_Failure.empty() && flock(m_File, LOCK_EX) != 0)
    {
        if (errno != EINTR)
            m_Failure = ErrorText(errno);
    }
}

StoreFileLock::~StoreFileLock()
{
    // Closing the descriptor gives up the lock; the lock file itself stays in the folder.
    if (m_File >= 0)
        close(m_File);
}
