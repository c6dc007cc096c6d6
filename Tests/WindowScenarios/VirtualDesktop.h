#pragma once
// Test support for runs in a real window: a virtual X server of the test's own (Xvfb on a display
// number it picks itself, so that tests may run side by side), the desktop tools run against it
// (xdotool for real X events, ImageMagick's import for captures), and what a window manager does:
// a close request, the focus taken away.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The program's path on PATH, or empty.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= folders.size())
    {
        std::size_t colon = folders.find(':', from);
        if (colon == std::string::npos)
            colon = folders.size();
        const std::string candidate = folders.substr(from, colon - from) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = colon + 1;
    }
    return std::string();
}

// WindowManagerClose.cpp: sends the window the close request of the window-manager protocol.
bool SendWindowManagerClose(const std::string& display, unsigned long window);
// WindowManagerClose.cpp: gives the keyboard focus to the root window, as a click on the desktop
// beside a window does; the window that had it loses it.
bool FocusRootWindow(const std::string& display);

struct ToolRun
{
    int exitCode = -1;
    std::string output;
};

class VirtualDesktop
{
public:
    // Starts Xvfb; IsRunning() is false when it could not start (Missing() says whether it is not
    // installed at all).
    VirtualDesktop()
    {
        if (FindProgram("Xvfb").empty())
            return;
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(ready[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(ready[1]);
            // Left to itself the server starts afresh whenever its last client goes, as a desktop
            // with a window manager never does: the player's display probe and each xdotool run
            // would reset it, and a connection that comes while it resets can be dropped, which
            // the player reads as a display that does not answer.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd fd = {ready[0], POLLIN, 0};
        while (poll(&fd, 1, 30000) > 0)
        {
            char c = 0;
            if (read(ready[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(ready[0]);
        if (!number.empty())
            m_Display = ":" + number;
    }

    ~VirtualDesktop() { Stop(); }

    // Ends the X server, as a desktop session that ends does: its clients lose their connection.
    void Stop()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
        }
    }

    static bool Missing() { return FindProgram("Xvfb").empty(); }
    bool IsRunning() const { return !m_Display.empty(); }
    const std::string& DisplayName() const { return m_Display; }

    // Runs a desktop tool against this display and waits for it (killing it after the time runs out).
    ToolRun Run(const std::vector<std::string>& arguments, double seconds = 30.0) const
    {
        ToolRun run;
        int out[2];
        if (arguments.empty() || pipe(out) != 0)
            return run;
        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            setenv("DISPLAY", m_Display.c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        pollfd fd = {out[0], POLLIN, 0};
        while (std::chrono::steady_clock::now() < end)
        {
            if (poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[1024];
            const ssize_t n = read(out[0], buffer, sizeof(buffer));
            if (n <= 0)
                break;
            run.output.append(buffer, std::size_t(n));
        }
        close(out[0]);
        if (std::chrono::steady_clock::now() >= end)
            kill(pid, SIGKILL);
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        return run;
    }

    // The first visible window of that title, waiting until there is one; empty when none came in
    // time, or as soon as stillComing answers false (the program that would show it has ended).
    std::string FindWindow(const std::string& title, double seconds,
                           const std::function<bool()>& stillComing = nullptr) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (stillComing && !stillComing())
                break;
            const ToolRun found = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, 10.0);
            if (found.exitCode == 0 && !found.output.empty())
                return found.output.substr(0, found.output.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return std::string();
    }

    // Asks the window to close as a window manager does (WM_DELETE_WINDOW); false when the display
    // or the window is not there.
    bool CloseWindow(const std::string& window) const { return SendWindowManagerClose(m_Display, std::stoul(window)); }

    // Takes the keyboard focus from every window; false when the display is not there.
    bool FocusNoWindow() const { return FocusRootWindow(m_Display); }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};
