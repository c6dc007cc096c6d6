#include "Platform/Shell/ShellWebView.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TextBytes.h"

void ShellWebView::LoadHTMLString(const std::string& html, const std::string& baseURL)
{
    m_HTML = html;
    m_BaseURL = baseURL;
    m_LoadedURL.clear();
}

bool ShellWebView::RequestURL(const std::string& url)
{
    if (m_Delegate != nullptr && !m_Delegate->ShouldStartLoad(url))
        return false;
    m_LoadedURL = url;
    m_HTML.clear();
    // A link comes from a page: shown raw, a line break in it could forge the next log line.
    LogString("Web view: load " + PrintableText(url, NonASCIIBytes::kReplaced));
    return true;
}
