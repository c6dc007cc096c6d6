#include "Player/FatalSignalReport.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "Platform/Shell/ShellApplication.h"

namespace
{
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const int kMaxReportedFrames = 64;
std::atomic<bool> s_Reporting{false};

// Only async-signal-safe calls from here on: the crash may have left any lock held.
void WriteText(const char* text)
{
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

void WriteNumber(int value)
{
    char digits[16];
    int length = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do
    {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && length < 15);
    char text[17];
    int at = 0;
    if (value < 0)
        text[at++] = '-';
    while (length > 0)
        text[at++] = digits[--length];
    text[at] = '\0';
    WriteText(text);
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

extern "C" void ReportFatalSignal(int signal, siginfo_t*, void*)
{
    // One report: a second crash, in the report or on another thread, ends the process at once.
    if (s_Reporting.exchange(true))
        ShellEndProcessBySignal(signal);
    WriteText("\nvemta-player: fatal signal ");
    WriteText(SignalName(signal));
    WriteText(" (");
    WriteNumber(signal);
    WriteText("); the player stops.\nNative stack:\n");
    void* frames[kMaxReportedFrames];
    const int count = backtrace(frames, kMaxReportedFrames);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    ShellEndProcessBySignal(signal);
}
} // namespace

void InstallFatalSignalReport()
{
    // The first backtrace loads the unwinder, which must not happen inside a signal handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    struct sigaction action = {};
    action.sa_sigaction = &ReportFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}
