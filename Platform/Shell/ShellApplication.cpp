#include "Platform/Shell/ShellApplication.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "Platform/Foundation/URLConnection.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ShellServices.h"
#include "Platform/Shell/ShellWindow.h"

namespace
{
volatile std::sig_atomic_t s_TerminateRequested = 0;
int s_TerminateStatus = 0;
ShellApplicationDelegate* s_Delegate = nullptr;
bool s_InTerminatePath = false;
void (*s_TerminateReport)() = nullptr;
std::vector<ShellDisplayLink*> s_DisplayLinks;
ShellWindowEventTarget* s_WindowEvents = nullptr;

// A script that never returns keeps the run loop from ever seeing a request to terminate. After a
// SIGINT or SIGTERM the watchdog gives the run loop a short while to take the terminate path; then,
// while the main thread runs compiled script code (code outside every loaded library: the managed
// runtime's generated code), it ends the process by the signal. Engine work, a level load say, is
// given longer, up to a limit.
const double kTerminateGraceSeconds = 0.4;
const double kTerminateLimitSeconds = 10.0;
const int kSamplesPerLook = 5;
const int kScriptSamplesToStop = 3;
sem_t s_TerminateSignalled;
std::atomic<int> s_TerminateSignal{0};
std::atomic<bool> s_TerminatePathTaken{false};
pthread_t s_MainThread;
std::atomic<std::uintptr_t> s_SampledAddress{0};
std::atomic<bool> s_Sampled{false};

extern "C" void HandleTerminateSignal(int signal)
{
    s_TerminateRequested = 1;
    int none = 0;
    if (s_TerminateSignal.compare_exchange_strong(none, signal))
        sem_post(&s_TerminateSignalled);
}

extern "C" void RecordInterruptedAddress(int, siginfo_t*, void* context)
{
    const ucontext_t* interrupted = static_cast<const ucontext_t*>(context);
    s_SampledAddress = static_cast<std::uintptr_t>(interrupted->uc_mcontext.gregs[REG_RIP]);
    s_Sampled = true;
}

void SleepSeconds(double seconds);

// Where the main thread is now: true when in code of no loaded library (generated script code).
bool MainThreadRunsGeneratedCode()
{
    s_Sampled = false;
    if (pthread_kill(s_MainThread, SIGURG) != 0)
        return false;
    for (int wait = 0; wait < 100 && !s_Sampled.load(); ++wait)
        SleepSeconds(0.001);
    if (!s_Sampled.load())
        return false;
    Dl_info info;
    return dladdr(reinterpret_cast<void*>(s_SampledAddress.load()), &info) == 0;
}

bool MainThreadIsInAScript()
{
    int inScript = 0;
    for (int i = 0; i < kSamplesPerLook; ++i)
    {
        inScript += MainThreadRunsGeneratedCode() ? 1 : 0;
        SleepSeconds(0.01);
    }
    return inScript >= kScriptSamplesToStop;
}

void WatchForUnansweredTerminateSignal()
{
    while (sem_wait(&s_TerminateSignalled) != 0)
    {
    }
    const double signalled = ShellRunLoopNow();
    while (!s_TerminatePathTaken.load())
    {
        const double waited = ShellRunLoopNow() - signalled;
        if (waited >= kTerminateLimitSeconds || (waited >= kTerminateGraceSeconds && MainThreadIsInAScript()))
            break;
        SleepSeconds(0.005);
    }
    if (s_TerminatePathTaken.load())
        return;
    const int signal = s_TerminateSignal.load();
    static const char kMessage[] = "The player did not reach the end of a frame after a request to terminate; it stops now.\n";
    const ssize_t written = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)written;
    ShellEndProcessBySignal(signal);
}

void StartTerminateWatchdogOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    s_MainThread = pthread_self();
    struct sigaction sample = {};
    sample.sa_sigaction = &RecordInterruptedAddress;
    sample.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sample.sa_mask);
    sigaction(SIGURG, &sample, nullptr);
    sem_init(&s_TerminateSignalled, 0, 0);
    std::thread(&WatchForUnansweredTerminateSignal).detach();
}

void InstallSignalHandlers()
{
    StartTerminateWatchdogOnce();
    struct sigaction action = {};
    action.sa_handler = HandleTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SleepSeconds(double seconds)
{
    if (seconds <= 0.0)
        return;
    timespec duration;
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>((seconds - duration.tv_sec) * 1e9);
    nanosleep(&duration, nullptr);  // a signal cuts it short, which is what we want
}

void ReportTerminate()
{
    void (*report)() = s_TerminateReport;
    s_TerminateReport = nullptr;
    if (report != nullptr)
        report();
    std::fflush(stdout);
}

// Waits until the next turn is due: inside the web requests' poll while any transfer runs, so that
// their data is taken as it arrives, else asleep.
void WaitForNextTurn(double seconds)
{
    if (GetRunningURLConnectionCount() > 0)
        PumpURLConnections(seconds);
    else
        SleepSeconds(seconds);
}
}  // namespace

void ShellEndProcessBySignal(int signal)
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void ShellRequestTerminate()
{
    s_TerminateRequested = 1;
}

void ShellRequestTerminateWithFailure(int status)
{
    if (s_TerminateStatus == 0)
        s_TerminateStatus = status;
    s_TerminateRequested = 1;
}

void ShellTerminateNow(int status)
{
    if (s_TerminateStatus == 0)
        s_TerminateStatus = status;
    s_TerminatePathTaken = true;
    std::fflush(stdout);
    // Inside the terminate path (its clean-up met the same failure) there is nothing left to run.
    if (s_InTerminatePath)
    {
        ReportTerminate();
        _exit(s_TerminateStatus);
    }
    if (s_Delegate != nullptr)
    {
        s_InTerminatePath = true;
        s_Delegate->ApplicationWillTerminate();
    }
    ReportTerminate();
    std::exit(s_TerminateStatus);
}

void ShellSetTerminateReport(void (*report)())
{
    s_TerminateReport = report;
}

bool ShellIsTerminateRequested()
{
    return s_TerminateRequested != 0;
}

void ShellResetTerminateRequest()
{
    s_TerminateRequested = 0;
    s_TerminateStatus = 0;
}

void ShellRunLoopSetWindowEvents(ShellWindowEventTarget* target)
{
    s_WindowEvents = target;
}

double ShellRunLoopNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

void ShellRunLoopAddDisplayLink(ShellDisplayLink* link)
{
    if (std::find(s_DisplayLinks.begin(), s_DisplayLinks.end(), link) == s_DisplayLinks.end())
        s_DisplayLinks.push_back(link);
}

void ShellRunLoopRemoveDisplayLink(ShellDisplayLink* link)
{
    s_DisplayLinks.erase(std::remove(s_DisplayLinks.begin(), s_DisplayLinks.end(), link), s_DisplayLinks.end());
}

void ShellRunLoopRunOnce()
{
    if (s_WindowEvents)
        ShellWindowPumpEvents(*s_WindowEvents);
    // Web requests' callbacks run here, between frames, and URL openers that failed are told.
    PumpURLConnections(0.0);
    ShellCollectURLOpeners();
    if (s_DisplayLinks.empty())
    {
        // Nothing to drive: wait a little for events or a signal.
        WaitForNextTurn(0.01);
        return;
    }
    double now = ShellRunLoopNow();
    double firstDue = s_DisplayLinks.front()->GetNextFireTime();
    bool anyDue = false;
    for (ShellDisplayLink* link : s_DisplayLinks)
    {
        anyDue = anyDue || link->IsDue(now);
        firstDue = std::min(firstDue, link->GetNextFireTime());
    }
    if (!anyDue)
    {
        // Short waits, so that window events and termination are not held up by a frame.
        WaitForNextTurn(std::min(firstDue - now, 0.005));
        return;
    }
    // A copy: a target may add or invalidate display links.
    std::vector<ShellDisplayLink*> links = s_DisplayLinks;
    for (ShellDisplayLink* link : links)
    {
        if (ShellIsTerminateRequested())
            return;
        if (std::find(s_DisplayLinks.begin(), s_DisplayLinks.end(), link) != s_DisplayLinks.end() &&
            link->IsDue(now))
            link->Fire(now);
    }
}

int ShellApplicationMain(ShellApplicationDelegate& delegate)
{
    InstallSignalHandlers();
    s_Delegate = &delegate;
    delegate.ApplicationDidFinishLaunching();
    while (!ShellIsTerminateRequested())
        ShellRunLoopRunOnce();
    s_TerminatePathTaken = true;
    s_InTerminatePath = true;
    delegate.ApplicationWillTerminate();
    s_InTerminatePath = false;
    s_Delegate = nullptr;
    ReportTerminate();
    return s_TerminateStatus;
}
