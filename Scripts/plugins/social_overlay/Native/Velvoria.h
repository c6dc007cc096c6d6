#pragma once
// Velvoria: the social-network layer. The application delegate initialises it at launch, tells it of
// activation changes and shuts it down at termination; launchVelvoria shows the overlay, which the
// delegate answers by pausing the engine until the overlay has gone again.

#include "Scripts/plugins/social_overlay/Native/VelvoriaWebView.h"

#include <map>
#include <memory>
#include <string>

// Told when the overlay is shown and hidden; only the two "will" calls are ever sent.
class VelvoriaDelegate
{
public:
    virtual ~VelvoriaDelegate() {}
    virtual void velvoriaDidDisappear() {}
    virtual void velvoriaWillDisappear() {}
    virtual void velvoriaDidAppear() {}
    virtual void velvoriaWillAppear() {}
};

// Holds the delegate, unowned.
struct VelvoriaDelegatesContainer
{
    static VelvoriaDelegatesContainer containerWithVelvoriaDelegate(VelvoriaDelegate* delegate);
    VelvoriaDelegate* velvoriaDelegate = nullptr;
};

class Velvoria : private VelvoriaWebViewDelegate
{
public:
    // A second call, or empty keys, is refused with an error; the keys and settings are not used.
    static void initializeWithProductKey(const std::string& productKey, const std::string& secret,
                                         const std::string& displayName,
                                         const std::map<std::string, std::string>& settings,
                                         const VelvoriaDelegatesContainer& delegates);
    static int versionNumber();
    static const char* releaseVersionString();
    static Velvoria* sharedInstance();
    static void launchVelvoria();
    static void dismissVelvoria();
    static void shutdown();
    static bool respondToApplicationLaunchOptions(const std::map<std::string, std::string>& launchOptions);
    static void applicationWillResignActive();
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void applicationDidBecomeActive();

    static bool isInitialized() { return sharedInstance() != nullptr; }

    const std::string& GetDisplayName() const { return mDisplayName; }
    VelvoriaWebView* GetView() { return velvoriaView.get(); }
    bool IsOverlayShown() const { return mShown; }

    Velvoria(const VelvoriaDelegatesContainer& delegates, const std::string& displayName);
    ~Velvoria() override;

private:
    bool webViewShouldOpenURLInExternalBrowser(VelvoriaWebView&, const std::string&) override { return false; }
    void webViewDidFailWithError(VelvoriaWebView&, const std::string&) override;
    void webViewDidSucceed(VelvoriaWebView&) override;
    void webViewDidDismiss(VelvoriaWebView&) override;
    void OverlayClosed();

    VelvoriaDelegatesContainer mDelegatesContainer;
    std::string mDisplayName;
    std::unique_ptr<VelvoriaWebView> velvoriaView;
    // Launch sent WillAppear and no close has answered it yet.
    bool mShown;
};
