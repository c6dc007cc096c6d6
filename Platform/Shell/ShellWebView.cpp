#include "Platform/Shell/ShellWebView.h"

#include "Runtime/Utilities/LogAssert.h"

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
    LogString("Web view: load " + url);
    return true;
}
