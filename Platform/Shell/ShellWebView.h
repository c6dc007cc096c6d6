#pragma once
// ShellWebView: a view that shows an HTML page and asks its delegate before following a link.
// On Linux nothing is drawn: the view keeps the page and the last URL it loaded, and logs the URLs.

#include <string>

class ShellWebViewDelegate
{
public:
    virtual ~ShellWebViewDelegate() {}
    // False keeps the view where it is.
    virtual bool ShouldStartLoad(const std::string& url) = 0;
};

class ShellWebView
{
public:
    // The delegate is not owned; null follows every link.
    void SetDelegate(ShellWebViewDelegate* delegate) { m_Delegate = delegate; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool GetScalesPageToFit() const { return m_ScalesPageToFit; }

    // Shows the page; links in it resolve against baseURL.
    void LoadHTMLString(const std::string& html, const std::string& baseURL);
    // The page follows a link: true when it was loaded (the delegate let it through).
    bool RequestURL(const std::string& url);

    const std::string& GetHTML() const { return m_HTML; }
    const std::string& GetBaseURL() const { return m_BaseURL; }
    // The last link loaded; empty while the view shows a page given as text.
    const std::string& GetLoadedURL() const { return m_LoadedURL; }

private:
    ShellWebViewDelegate* m_Delegate = nullptr;
    bool m_ScalesPageToFit = false;
    std::string m_HTML;
    std::string m_BaseURL;
    std::string m_LoadedURL;
};
