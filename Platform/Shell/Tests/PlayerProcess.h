#pragma once
// Runs the built player (bin/vemta-player beside the tests' folder) as a child process and
// collects its standard output and exit status.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Support/TempFolder.h"

// A sanitizer build's player runs several times slower: a limit meant for a normal build would
// kill a player that is only slow.
inline double SlowBuildSeconds(double seconds)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return seconds * 5.0;
#else
    return seconds;
#endif
}

inline std::string BuildFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    std::string exe(path, std::size_t(length));
    // <build>/tests/test_X
    exe = exe.substr(0, exe.rfind('/'));
    return exe.substr(0, exe.rfind('/'));
}

inline std::string PlayerPath()
{
    return BuildFolder() + "/bin/vemta-player";
}

inline std::string DemoDataFolder()
{
    return BuildFolder() + "/data/demo";
}

struct PlayerRun
{
    int exitCode = -1;    // -1 when it did not exit by itself
    int signal = 0;       // the signal that ended it, if any
    std::string output;   // standard output
    std::string errors;   // standard error
};

class PlayerProcess
{
public:
    // Starts the player with the arguments; extraEnvironment holds "NAME=value" entries.
    PlayerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {})
    {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            setenv("XDG_DATA_HOME", m_Home.File("data").c_str(), 1);
            setenv("XDG_CACHE_HOME", m_Home.File("cache").c_str(), 1);
            for (const std::string& entry : extraEnvironment)
                putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv;
            const std::string player = PlayerPath();
            argv.push_back(const_cast<char*>(player.c_str()));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(player.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_Out = out[0];
        m_Err = err[0];
    }

    ~PlayerProcess()
    {
        if (m_Pid > 0 && !m_Reaped)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Out >= 0)
            close(m_Out);
        if (m_Err >= 0)
            close(m_Err);
    }

    // Reads output until it holds the text or the time runs out; true when it does.
    bool WaitForOutput(const std::string& text, double seconds = 60.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SlowBuildSeconds(seconds));
        while (m_Run.output.find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > end || !Pump(100))
                return m_Run.output.find(text) != std::string::npos;
        }
        return true;
    }

    // Reads output until the text occurs count times or the time runs out; true when it does.
    bool WaitForCount(const std::string& text, std::size_t count, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SlowBuildSeconds(seconds));
        while (CountOf(text) < count)
        {
            if (std::chrono::steady_clock::now() > end || !Pump(100))
                return CountOf(text) >= count;
        }
        return true;
    }

    // How often the text occurs in the output read so far.
    std::size_t CountOf(const std::string& text) const
    {
        std::size_t count = 0;
        for (std::size_t at = m_Run.output.find(text); at != std::string::npos; at = m_Run.output.find(text, at + 1))
            ++count;
        return count;
    }

    // Reads what arrives for a while.
    void Drain(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && Pump(50))
        {
        }
    }

    const std::string& Output() const { return m_Run.output; }

    void Signal(int signal) { kill(m_Pid, signal); }

    // Waits for the player to end (killing it after the time runs out) and answers what it did.
    const PlayerRun& Finish(double seconds = 60.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SlowBuildSeconds(seconds));
        while (Pump(100))
        {
            if (std::chrono::steady_clock::now() > end)
            {
                kill(m_Pid, SIGKILL);
                break;
            }
        }
        int status = 0;
        if (m_Pid > 0 && waitpid(m_Pid, &status, 0) == m_Pid)
        {
            m_Reaped = true;
            if (WIFEXITED(status))
                m_Run.exitCode = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                m_Run.signal = WTERMSIG(status);
        }
        return m_Run;
    }

private:
    // Reads what is there; false once both pipes are closed.
    bool Pump(int milliseconds)
    {
        pollfd fds[2] = {{m_Out, POLLIN, 0}, {m_Err, POLLIN, 0}};
        if (m_Out < 0 && m_Err < 0)
            return false;
        if (poll(fds, 2, milliseconds) <= 0)
            return true;
        ReadFrom(m_Out, fds[0].revents, m_Run.output);
        ReadFrom(m_Err, fds[1].revents, m_Run.errors);
        return m_Out >= 0 || m_Err >= 0;
    }

    static void ReadFrom(int& fd, short events, std::string& into)
    {
        if (fd < 0 || !(events & (POLLIN | POLLHUP | POLLERR)))
            return;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n > 0)
            into.append(buffer, std::size_t(n));
        else
        {
            close(fd);
            fd = -1;
        }
    }

    // The player's preferences and records go to a folder of this run.
    TempFolder m_Home{"vemta-player-home"};
    pid_t m_Pid = -1;
    int m_Out = -1;
    int m_Err = -1;
    bool m_Reaped = false;
    PlayerRun m_Run;
};

inline PlayerRun RunPlayer(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extraEnvironment = {})
{
    PlayerProcess process(arguments, extraEnvironment);
    return process.Finish();
}
