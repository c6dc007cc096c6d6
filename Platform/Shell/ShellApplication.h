#pragma once
// The application's life cycle on the shell: launching, becoming active and resigning (window focus),
// terminating (a quit request, SIGINT or SIGTERM, or a frame limit), and the run loop on the main
// thread that drives the display links and the window's events.

class ShellDisplayLink;
class ShellWindowEventTarget;

// The application delegate: what the application tells its owner.
class ShellApplicationDelegate
{
public:
    virtual ~ShellApplicationDelegate() {}
    virtual void ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationWillResignActive() {}
    virtual void ApplicationDidBecomeActive() {}
    virtual void ApplicationWillEnterForeground() {}
    virtual void ApplicationDidEnterBackground() {}
    virtual void ApplicationWillTerminate() {}
    virtual void ApplicationDidReceiveMemoryWarning() {}
};

// Launches the delegate, then runs the run loop until termination is asked for; the delegate hears
// ApplicationWillTerminate between two frames, the terminate report runs, then the result is 0 (or
// a failure's status). SIGINT and SIGTERM ask for
// termination; when the run loop has not taken that path within a fraction of a second and the
// main thread is running script code (a script that never returns), the process ends by the signal
// (engine work gets up to ten seconds). Window focus changes resign and become active.
int ShellApplicationMain(ShellApplicationDelegate& delegate);
// Ends the process by the signal's default action, so that whoever started it sees which signal
// ended it. Safe from a signal handler.
[[noreturn]] void ShellEndProcessBySignal(int signal);
// Asks the run loop to take the terminate path before the next frame. Safe from a signal handler.
void ShellRequestTerminate();
// The same for a run that failed: ShellApplicationMain then answers the status (not 0). The first
// failure's status stays.
void ShellRequestTerminateWithFailure(int status);
// For a run loop that cannot go on (the window system's connection is gone): the delegate hears
// ApplicationWillTerminate now, unless the terminate path is already under way, and the process
// exits with the status. Main thread only.
[[noreturn]] void ShellTerminateNow(int status);
// What the owner prints last, once, whichever way the terminate path ends the run: before
// ShellApplicationMain returns, or before ShellTerminateNow ends the process. Null: nothing.
void ShellSetTerminateReport(void (*report)());
bool ShellIsTerminateRequested();
// Tests and embedders: clears the request.
void ShellResetTerminateRequest();

// The window whose events the run loop pumps, with where they go (null: no window).
void ShellRunLoopSetWindowEvents(ShellWindowEventTarget* target);

// Run loop: seconds on the host's monotonic clock; the display links that fire from it.
double ShellRunLoopNow();
void ShellRunLoopAddDisplayLink(ShellDisplayLink* link);
void ShellRunLoopRemoveDisplayLink(ShellDisplayLink* link);
// One turn: pumps the window's events and the web requests, then waits for the first due display
// link (not past a request to terminate; inside the web requests' poll while transfers run) and
// fires every due one.
void ShellRunLoopRunOnce();
