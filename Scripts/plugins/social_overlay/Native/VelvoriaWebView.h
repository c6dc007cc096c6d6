#pragma once
// VelvoriaWebView: the social overlay's full-screen view, a web view showing the bundled pages with
// an exit button, always laid out in landscape. Headless, it keeps its geometry, the animations it
// would run (finished at once) and the page it would show, for the player and for tests.

#include "Platform/Shell/ShellWebView.h"

#include <map>
#include <string>
#include <vector>

// What the overlay reads of the device and the application bundle, filled by the shell at launch.
struct VelvoriaPlatform
{
    // The bundle: "vask<N>.html" pages, "vask-<resolution>/" resource folders and "Info.txt" keys.
    std::string bundleFolder;
    // The main screen's bounds and the application frame (the screen less the status bar), points.
    float screenWidth = 320.0f;
    float screenHeight = 480.0f;
    float frameX = 0.0f;
    float frameY = 20.0f;
    float frameWidth = 320.0f;
    float frameHeight = 460.0f;
    bool hasWindow = true;
};
void SetVelvoriaPlatform(const VelvoriaPlatform& platform);
const VelvoriaPlatform& GetVelvoriaPlatform();

// The bundle's info keys ("CFBundleDisplayName", "CFBundleVersion"): "Key=Value" lines of
// "Info.txt" in the bundle folder. A missing file gives no keys; malformed lines are skipped.
std::map<std::string, std::string> ReadVelvoriaBundleInfo(const std::string& bundleFolder);

class VelvoriaWebView;

class VelvoriaWebViewDelegate
{
public:
    virtual ~VelvoriaWebViewDelegate() {}
    virtual bool webViewShouldOpenURLInExternalBrowser(VelvoriaWebView&, const std::string&) { return false; }
    virtual void webViewDidFailWithError(VelvoriaWebView&, const std::string&) {}
    virtual void webViewDidSucceed(VelvoriaWebView&) {}
    // The overlay left the screen, by whichever path it was closed.
    virtual void webViewDidDismiss(VelvoriaWebView&) {}
};

struct VelvoriaRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A rotation (radians) and a uniform scale.
struct VelvoriaTransform
{
    float rotation = 0.0f;
    float scale = 1.0f;
};

// One animation the overlay ran: its end state and its duration in seconds.
struct VelvoriaAnimation
{
    VelvoriaTransform transform;
    float alpha = 1.0f;
    double seconds = 0.0;
};

class VelvoriaWebView : private ShellWebViewDelegate
{
public:
    VelvoriaWebView();
    VelvoriaWebView(const VelvoriaWebView&) = delete;
    VelvoriaWebView& operator=(const VelvoriaWebView&) = delete;

    void setDelegate(VelvoriaWebViewDelegate* delegate) { m_Delegate = delegate; }

    void show();
    // The exit button's action.
    void exit();
    void cancel();
    void dismissWithSuccess(bool success, bool animated);
    void dismissWithError(const std::string& error, bool animated);
    void dismiss(bool animated);
    void postDismissCleanup();
    void loadWebView(int page);
    void sizeToFitOrientation(bool transform);
    VelvoriaTransform transformForOrientation();
    bool shouldRotateToOrientation(int orientation) const;
    void deviceOrientationDidChange();

    // The web view's link check: false for links the overlay handles itself or refuses.
    bool ShouldStartLoad(const std::string& url) override;

    ShellWebView& GetWebView() { return m_WebView; }
    bool IsOnScreen() const { return m_InWindow; }
    bool IsWebViewAttached() const { return m_WebViewAttached; }
    bool IsObservingOrientation() const { return m_Observing; }
    int GetCurrentOrientation() const { return m_CurrentOrientation; }
    int GetResolution() const { return m_Resolution; }
    const VelvoriaRect& GetFrame() const { return m_Frame; }
    float GetCenterX() const { return m_CenterX; }
    float GetCenterY() const { return m_CenterY; }
    const VelvoriaTransform& GetTransform() const { return m_Transform; }
    float GetAlpha() const { return m_Alpha; }
    const VelvoriaRect& GetExitButtonFrame() const { return m_ExitButtonFrame; }
    const std::vector<VelvoriaAnimation>& GetAnimations() const { return m_Animations; }

private:
    void Animate(const VelvoriaTransform& transform, float alpha, double seconds);
    void addObservers();
    void removeObservers();
    bool IsAllowedPageLink(const std::string& url) const;

    VelvoriaWebViewDelegate* m_Delegate;
    ShellWebView m_WebView;
    int m_CurrentOrientation;
    int m_Resolution;
    VelvoriaRect m_Frame;
    float m_CenterX;
    float m_CenterY;
    VelvoriaTransform m_Transform;
    float m_Alpha;
    VelvoriaRect m_ExitButtonFrame;
    bool m_InWindow;
    bool m_WebViewAttached;
    bool m_Observing;
    std::vector<VelvoriaAnimation> m_Animations;
};
