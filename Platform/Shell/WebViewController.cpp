/*
 * Keeps the state of an in-application web page and logs its loads. Load stores the URL and drops
 * an earlier error page, a failed load fills in the HTML, and Action closes the page and calls the
 * resume hook, which all controllers share.
 */
#include "Platform/Shell/WebViewController.h"

#include "Platform/Shell/ShellServices.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TextBytes.h"

namespace
{
WebViewController::ResumePlayerFunction* gResumePlayer = nullptr;

const char kErrorPageStart[] = "<html><center><font size=+5 color='red'>An error occurred:<br>";
const char kErrorPageEnd[] = "</font></center></html>";
}

std::string EscapeHTML(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass over the input, so the & of an entity just written is not escaped again: a<b
    // becomes a&lt;b.
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void WebViewController::SetResumePlayerFunction(ResumePlayerFunction* resumePlayer)
{
    gResumePlayer = resumePlayer;
}

WebViewController::WebViewController()
    : m_Shown(false)
    , m_CloseButtonTitle("Close")
{
}

WebViewController::~WebViewController()
{
    m_Shown = false;
}

void WebViewController::Load(const std::string& url)
{
    m_Shown = true;
    ShellSetStatusBarHidden(false);
    m_URL = url;
    // An error page from an earlier load must not outlast the new URL.
    m_HTML.clear();
    // A link comes from a page: shown raw, a line break in it could forge the next log line.
    LogString("Web view: load " + PrintableText(url, NonASCIIBytes::kReplaced));
}

void WebViewController::Action()
{
    // Closed before the hook runs, so the hook already finds the page gone.
    m_Shown = false;
    ShellSetStatusBarHidden(true);
    if (gResumePlayer != nullptr)
        gResumePlayer();
}

void WebViewController::WebViewDidFailLoad(const std::string& localizedDescription)
{
    m_HTML = kErrorPageStart + EscapeHTML(localizedDescription) + kErrorPageEnd;
    LogString("Web view: " + localizedDescription);
}
