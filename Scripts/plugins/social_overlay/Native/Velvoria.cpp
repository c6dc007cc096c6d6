/*
 * Keeps one overlay instance for the whole process behind static calls, and pairs the notices sent
 * to the delegate. Initialization has to succeed first: until then launching does nothing and
 * shutting down only logs an error. A launch sets mShown, tells the delegate and shows the view.
 * The view later reports its end through the webViewDid callbacks, which all meet in
 * OverlayClosed, where mShown is cleared.
 */
#include "Scripts/plugins/social_overlay/Native/Velvoria.h"

#include "Platform/Analytics/LaunchServices.h"
#include "Platform/Shell/ShellInput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

namespace
{
// Null before initialization and again after shutdown, so a shutdown makes a new initialization
// possible.
std::unique_ptr<Velvoria> gSharedInstance;

const int kVersionNumber = 20101025;
const char kReleaseVersion[] = "0.0.2";
const char kRemoteNotificationKey[] = "UIApplicationLaunchOptionsRemoteNotificationKey";
}  // namespace

// The pointer is borrowed, so the delegate must outlive the instance that uses it. Null is
// accepted: it is checked before each notice.
VelvoriaDelegatesContainer VelvoriaDelegatesContainer::containerWithVelvoriaDelegate(VelvoriaDelegate* delegate)
{
    VelvoriaDelegatesContainer container;
    container.velvoriaDelegate = delegate;
    return container;
}

Velvoria::Velvoria(const VelvoriaDelegatesContainer& delegates, const std::string& displayName)
    : mDelegatesContainer(delegates)
    , mDisplayName(displayName)
    , mShown(false)
{
    ShellBeginGeneratingDeviceOrientationNotifications();
    // The view's constructor loads its first page and sizes itself from the platform settings, so
    // SetVelvoriaPlatform has to be called before this.
    velvoriaView.reset(new VelvoriaWebView());
    velvoriaView->setDelegate(this);
}

Velvoria::~Velvoria()
{
    // The view points back at this object, so the link is cut before the members are destroyed.
    if (velvoriaView)
        velvoriaView->setDelegate(nullptr);
}

void Velvoria::initializeWithProductKey(const std::string& productKey, const std::string& secret,
                                        const std::string& displayName, const std::map<std::string, std::string>&,
                                        const VelvoriaDelegatesContainer& delegates)
{
    if (gSharedInstance)
    {
        ErrorString("Attempting to initialize Velvoria a second time. This is not allowed.");
        return;
    }
    if (productKey.empty() || secret.empty())
    {
        ErrorString("Social overlay not initialised: the product key or secret is not set.");
        return;
    }
    gSharedInstance.reset(new Velvoria(delegates, displayName));
    char line[96];
    std::snprintf(line, sizeof(line), "Using Velvoria version %d (%s).", versionNumber(), releaseVersionString());
    LogString(line);
    RecordLaunchService("social overlay initialised: " + displayName);
}

int Velvoria::versionNumber()
{
    return kVersionNumber;
}

const char* Velvoria::releaseVersionString()
{
    return kReleaseVersion;
}

Velvoria* Velvoria::sharedInstance()
{
    return gSharedInstance.get();
}

void Velvoria::launchVelvoria()
{
    Velvoria* instance = sharedInstance();
    // Showing it twice would pair two pauses with one close.
    if (instance == nullptr || instance->mShown)
        return;
    if (!instance->velvoriaView)
    {
        instance->velvoriaView.reset(new VelvoriaWebView());
        instance->velvoriaView->setDelegate(instance);
    }
    // Set before the delegate is called, so a launch made from within velvoriaWillAppear returns
    // at the check above.
    instance->mShown = true;
    RecordLaunchService("social overlay shown");
    if (instance->mDelegatesContainer.velvoriaDelegate != nullptr)
        instance->mDelegatesContainer.velvoriaDelegate->velvoriaWillAppear();
    instance->velvoriaView->show();
}

void Velvoria::dismissVelvoria()
{
}

void Velvoria::shutdown()
{
    if (!gSharedInstance)
    {
        ErrorString("Attempting to shutdown Velvoria when it has not been initialized. This is not allowed.");
        return;
    }
    RecordLaunchService("social overlay shut down");
    // Destroys the view as well; pointers obtained earlier from sharedInstance or GetView dangle
    // after this.
    gSharedInstance.reset();
}

bool Velvoria::respondToApplicationLaunchOptions(const std::map<std::string, std::string>& launchOptions)
{
    // Only the key's presence counts: an empty value still gives true, and no instance is needed.
    return launchOptions.count(kRemoteNotificationKey) != 0;
}

void Velvoria::applicationWillResignActive()
{
    if (gSharedInstance)
        RecordLaunchService("social overlay: application will resign active");
}

void Velvoria::applicationDidEnterBackground()
{
}

void Velvoria::applicationWillEnterForeground()
{
}

void Velvoria::applicationDidBecomeActive()
{
    // The status-bar orientation stays the shell's: forcing one here would turn a landscape game
    // upside down on every return to the foreground.
    if (gSharedInstance)
        RecordLaunchService("social overlay: application did become active");
}

void Velvoria::webViewDidFailWithError(VelvoriaWebView&, const std::string&)
{
    // The error text is dropped; a failure closes the overlay just as a success does.
    OverlayClosed();
}

void Velvoria::webViewDidSucceed(VelvoriaWebView&)
{
    OverlayClosed();
}

void Velvoria::webViewDidDismiss(VelvoriaWebView&)
{
    OverlayClosed();
}

// Every way the overlay closes (the exit button, a failure, the dismiss link) answers the launch's
// WillAppear with one WillDisappear, so the engine paused for the overlay always resumes.
void Velvoria::OverlayClosed()
{
    // One close can arrive twice: exit() reports webViewDidSucceed, then its dismissal reports
    // webViewDidDismiss. The first clears mShown and the second stops here, so the delegate hears
    // one velvoriaWillDisappear.
    if (!mShown)
        return;
    mShown = false;
    RecordLaunchService("social overlay hidden");
    if (mDelegatesContainer.velvoriaDelegate != nullptr)
        mDelegatesContainer.velvoriaDelegate->velvoriaWillDisappear();
}
