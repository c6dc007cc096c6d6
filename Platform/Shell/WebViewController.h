#pragma once
// WebViewController: an in-application web page with a Close button under it, for platform code.
// On Linux nothing is drawn: the controller keeps what it would show (the URL, or the error page
// of a failed load) and logs it; Close still takes the page away and resumes the player.

#include <string>

class WebViewController
{
public:
    typedef void ResumePlayerFunction();
    // What Close calls to resume the player; installed by the engine's start-up.
    static void SetResumePlayerFunction(ResumePlayerFunction* resumePlayer);

    WebViewController();
    // Takes the page and the button away.
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the page and the Close button over the key window, shows the status bar and loads the URL.
    void Load(const std::string& url);
    // The Close button: takes the page and the button away, hides the status bar, resumes the player.
    void Action();
    void WebViewDidStartLoad() {}
    void WebViewDidFinishLoad() {}
    // Shows the error page, with the description escaped, in the same web view.
    void WebViewDidFailLoad(const std::string& localizedDescription);

    bool IsShown() const { return m_Shown; }
    const std::string& GetCloseButtonTitle() const { return m_CloseButtonTitle; }
    const std::string& GetLoadedURL() const { return m_URL; }
    // The page loaded from text (the error page); empty otherwise.
    const std::string& GetLoadedHTML() const { return m_HTML; }

private:
    bool m_Shown;
    std::string m_CloseButtonTitle;
    std::string m_URL;
    std::string m_HTML;
};

// Text made safe to place inside an HTML page.
std::string EscapeHTML(const std::string& text);
