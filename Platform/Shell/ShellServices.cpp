/*
 * Opens URLs through an external program and keeps the status bar's state as plain values.
 * ShellOpenURL checks the text, then that an opener is set, then starts it without waiting for the
 * result. Each started child stays in gRunningOpeners until ShellCollectURLOpeners finds that it
 * has ended, so that function has to be called repeatedly. The state lives in unlocked file-level
 * variables, so calls must not overlap between threads.
 */
#include "Platform/Shell/ShellServices.h"

#include "Runtime/Utilities/LogAssert.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace
{
std::vector<std::string> gOpenedURLs;
bool gStatusBarHidden = true;
int gStatusBarOrientation = kShellPortrait;
std::string gURLOpener;

struct RunningOpener
{
    pid_t pid;
    std::string url;
};
// Children started and not yet reaped; dropping an entry early would leave its process a zombie
// once it ends.
std::vector<RunningOpener> gRunningOpeners;

bool IsAbsoluteURL(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    // The scheme is all that precedes the first colon: "mailto:x" passes, while "a/b:c" fails on
    // the slash.
    for (size_t i = 1; i < colon; ++i)
    {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (unsigned char c : url)
    {
        // Spaces, control bytes and non-ASCII must arrive percent-escaped. The range test comes
        // first because strchr would match a zero byte against its terminator.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr)
            return false;
    }
    return true;
}

// Starts the opener with the URL as its only argument; errno's value on failure, else 0.
int StartOpener(const std::string& url, pid_t& pid)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The opener must not inherit the player's blocked signals nor its handlers' dispositions.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags the spawn ignores the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The opener reads end-of-file at once instead of taking input meant for the player; its
    // output streams stay inherited.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(gURLOpener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    // Searches PATH for a bare name and returns the error number itself, so the caller reads the
    // result and not errno.
    const int result = posix_spawnp(&pid, gURLOpener.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return result;
}
}  // namespace

bool ShellOpenURL(const std::string& url)
{
    if (!IsAbsoluteURL(url))
    {
        ErrorString("Could not open a URL: the text is not an absolute URL.");
        return false;
    }
    if (gURLOpener.empty())
    {
        // A headless run is not at fault for having no desktop: a warning, not an error.
        WarningString("Could not open " + url + ": the player has no desktop to open it in (it runs without a window).");
        return false;
    }
    pid_t pid = 0;
    if (const int failure = StartOpener(url, pid))
    {
        ErrorString("Could not open " + url + ": " + gURLOpener + " could not be started (" + std::strerror(failure) + ").");
        return false;
    }
    gRunningOpeners.push_back(RunningOpener{pid, url});
    gOpenedURLs.push_back(url);
    LogString("Open URL: " + url);
    return true;
}

void ShellSetURLOpener(const std::string& program)
{
    gURLOpener = program;
}

void ShellCollectURLOpeners()
{
    for (std::size_t i = 0; i < gRunningOpeners.size();)
    {
        int status = 0;
        const pid_t ended = waitpid(gRunningOpeners[i].pid, &status, WNOHANG);
        // Zero means still running, and an interrupted call is tried again on the next pass, so
        // both keep the entry.
        if (ended == 0 || (ended < 0 && errno == EINTR))
        {
            ++i;
            continue;
        }
        // Exit status 0 is silent; exit status 3 logs "ended with status 3", and a child killed by
        // signal 9 logs "ended by signal 9".
        if (ended > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        {
            const std::string how = WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                                                      : "by signal " + std::to_string(WTERMSIG(status));
            ErrorString("Could not open " + gRunningOpeners[i].url + ": " + gURLOpener + " ended " + how + ".");
        }
        // The next entry moves into slot i, so i does not advance here. Other waitpid errors also
        // end up here, dropping the entry without a log line.
        gRunningOpeners.erase(gRunningOpeners.begin() + std::ptrdiff_t(i));
    }
}

const std::vector<std::string>& GetShellOpenedURLs()
{
    return gOpenedURLs;
}

void ClearShellOpenedURLs()
{
    gOpenedURLs.clear();
}

void ShellSetStatusBarHidden(bool hidden)
{
    gStatusBarHidden = hidden;
}

bool ShellIsStatusBarHidden()
{
    return gStatusBarHidden;
}

void ShellSetStatusBarOrientation(int orientation)
{
    // Relies on the constants bounding the range: 2 passes, while 0 and 5 are refused and leave
    // the stored orientation unchanged.
    if (orientation < kShellPortrait || orientation > kShellLandscapeLeft)
    {
        ErrorString("Status bar orientation " + std::to_string(orientation) + " refused: it must be 1 to 4.");
        return;
    }
    gStatusBarOrientation = orientation;
}

int ShellGetStatusBarOrientation()
{
    return gStatusBarOrientation;
}
