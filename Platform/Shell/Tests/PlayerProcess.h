#pragma once
// Runs the built player (bin/vemta-player beside the tests' folder) as a child process and
// collects its standard output and exit status. The waits end as soon as the player does, and a
// test that fails shows the output of every run it made (PlayerRunsOfTest).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/TempFolder.h"

// A sanitizer build's player runs several times slower: a limit meant for a normal build would
// kill a player that is only slow. The build scales ctest's limits by the same factor.
inline double SlowBuildSeconds(double seconds)
{
#if defined(VEMTA_SLOW_BUILD_FACTOR)
    return seconds * VEMTA_SLOW_BUILD_FACTOR;
#else
    return seconds;
#endif
}

// How long the harness lets a player run, or waits for its output, unless a test says otherwise:
// a last resort against a player that hangs, long enough for one that is only slow on two cores
// shared with other tests (a Debug player there runs a few thousand frames in it).
const double kPlayerSeconds = 300.0;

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
    bool outOfTime = false;  // ended by the harness once the time it was given ran out
    std::string output;   // standard output
    std::string errors;   // standard error
};

// The text, or its last lines when it is longer than the characters given.
inline std::string TailOf(const std::string& text, std::size_t characters)
{
    if (text.size() <= characters)
        return text;
    // From the first line that starts within the last characters.
    std::size_t from = text.find('\n', text.size() - characters - 1);
    from = from == std::string::npos ? text.size() - characters : from + 1;
    const std::size_t lines = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(from), '\n'));
    return "[" + std::to_string(lines) + " earlier lines left out]\n" + text.substr(from);
}

// The runs of the player that the running test made. A test that fails gets one failure more for
// each, holding the run's output (its end, when long) and errors, so that a failure seen only on a
// busy machine can be read without playing it again.
class PlayerRunsOfTest : public ::testing::EmptyTestEventListener
{
public:
    static void Keep(const std::vector<std::string>& arguments, std::shared_ptr<const PlayerRun> run)
    {
        std::string command = "vemta-player";
        for (const std::string& argument : arguments)
            command += " " + argument;
        PlayerRunsOfTest& runs = Instance();
        std::lock_guard<std::mutex> lock(runs.m_Mutex);
        runs.m_Runs.push_back(Kept{command, std::move(run)});
    }

    void OnTestStart(const ::testing::TestInfo&) override { Take(); }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const std::vector<Kept> runs = Take();
        if (!test.result()->Failed())
            return;
        for (const Kept& kept : runs)
            ADD_FAILURE() << FailureText(kept.command, *kept.run);
    }

private:
    struct Kept
    {
        std::string command;
        std::shared_ptr<const PlayerRun> run;
    };

    // The most of a run's output and of its errors that a failure holds.
    static const std::size_t kKeptCharacters = 16000;

    // What a failed test's message holds of one run.
    static std::string FailureText(const std::string& command, const PlayerRun& run)
    {
        std::string text = "The player's run `" + command + "` ";
        if (run.outOfTime)
            text += "was stopped when the time it was given ran out";
        else if (run.signal != 0)
            text += "was ended by signal " + std::to_string(run.signal);
        else if (run.exitCode >= 0)
            text += "exited with status " + std::to_string(run.exitCode);
        else
            text += "had not ended by itself";
        text += ". Its output:\n" + TailOf(run.output, kKeptCharacters);
        if (!run.errors.empty())
            text += "\nIts errors:\n" + TailOf(run.errors, kKeptCharacters);
        return text;
    }

    // Appended to the test program's listeners on the first run; the test framework owns it.
    static PlayerRunsOfTest& Instance()
    {
        static PlayerRunsOfTest* const instance = [] {
            PlayerRunsOfTest* made = new PlayerRunsOfTest;
            ::testing::UnitTest::GetInstance()->listeners().Append(made);
            return made;
        }();
        return *instance;
    }

    std::vector<Kept> Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<Kept> runs;
        runs.swap(m_Runs);
        return runs;
    }

    std::mutex m_Mutex;
    std::vector<Kept> m_Runs;
};

// The environment entry that adds an option to the address checker's options of the test run
// (Tools/sanitizers/env.sh sets them, its suppressions among them) instead of replacing them.
inline std::string WithAddressSanitizerOption(const std::string& option)
{
    const char* current = std::getenv("ASAN_OPTIONS");
    if (current == nullptr || *current == '\0')
        return "ASAN_OPTIONS=" + option;
    return std::string("ASAN_OPTIONS=") + current + ":" + option;
}

class PlayerProcess
{
public:
    // Starts the player with the arguments; extraEnvironment holds "NAME=value" entries.
    PlayerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {})
    {
        PlayerRunsOfTest::Keep(arguments, m_Run);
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

    // Reads what the player has written so far; false once it has ended (its exit is then known).
    bool IsRunning()
    {
        Pump(0);
        if (m_Pid <= 0 || m_Reaped)
            return false;
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) != m_Pid)
            return true;
        RecordExit(status);
        ReadToEnd();
        return false;
    }

    // Reads output until the condition holds, the time runs out or the player ends, whichever comes
    // first; whether the condition holds.
    template <typename Condition>
    bool WaitUntil(Condition holds, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SlowBuildSeconds(seconds));
        while (!holds())
        {
            if (!IsRunning())
                return holds();
            if (std::chrono::steady_clock::now() > end)
                return false;
            if (!Pump(100))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Reads output until it holds the text, the time runs out or the player ends; true when it does.
    bool WaitForOutput(const std::string& text, double seconds = kPlayerSeconds)
    {
        return WaitUntil([&] { return m_Run->output.find(text) != std::string::npos; }, seconds);
    }

    // Reads output until the text occurs count times, the time runs out or the player ends; true
    // when it does.
    bool WaitForCount(const std::string& text, std::size_t count, double seconds)
    {
        return WaitUntil([&] { return CountOf(text) >= count; }, seconds);
    }

    // How often the text occurs in the output read so far.
    std::size_t CountOf(const std::string& text) const
    {
        std::size_t count = 0;
        for (std::size_t at = m_Run->output.find(text); at != std::string::npos; at = m_Run->output.find(text, at + 1))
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

    const std::string& Output() const { return m_Run->output; }

    void Signal(int signal)
    {
        if (m_Pid > 0 && !m_Reaped)
            kill(m_Pid, signal);
    }

    // Waits for the player to end (killing it after the time runs out) and answers what it did.
    const PlayerRun& Finish(double seconds = kPlayerSeconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SlowBuildSeconds(seconds));
        while (Pump(100))
        {
            if (std::chrono::steady_clock::now() > end)
            {
                m_Run->outOfTime = !m_Reaped;
                Signal(SIGKILL);
                break;
            }
        }
        int status = 0;
        if (m_Pid > 0 && !m_Reaped && waitpid(m_Pid, &status, 0) == m_Pid)
            RecordExit(status);
        return *m_Run;
    }

private:
    // Reads what is there, waiting up to the time given for something to come; false once both
    // pipes are closed.
    bool Pump(int milliseconds)
    {
        pollfd fds[2] = {{m_Out, POLLIN, 0}, {m_Err, POLLIN, 0}};
        if (m_Out < 0 && m_Err < 0)
            return false;
        if (poll(fds, 2, milliseconds) <= 0)
            return true;
        ReadFrom(m_Out, fds[0].revents, m_Run->output);
        ReadFrom(m_Err, fds[1].revents, m_Run->errors);
        return m_Out >= 0 || m_Err >= 0;
    }

    // After the player has ended: what it wrote last, unless a process it started still holds
    // its pipes open.
    void ReadToEnd()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Pump(100) && std::chrono::steady_clock::now() < end)
        {
        }
    }

    void RecordExit(int status)
    {
        m_Reaped = true;
        if (WIFEXITED(status))
            m_Run->exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            m_Run->signal = WTERMSIG(status);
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
    // Shared with the record of the test's runs, which outlives the process.
    std::shared_ptr<PlayerRun> m_Run = std::make_shared<PlayerRun>();
};

inline PlayerRun RunPlayer(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extraEnvironment = {})
{
    PlayerProcess process(arguments, extraEnvironment);
    return process.Finish();
}
