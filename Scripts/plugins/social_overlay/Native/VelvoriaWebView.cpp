#include "Scripts/plugins/social_overlay/Native/VelvoriaWebView.h"

#include "Platform/Shell/ShellServices.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/TextBytes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
VelvoriaPlatform gPlatform;

const char kLinkScheme[] = "kovrel";
const char kLinkCommand[] = "command";
const char kLinkDismiss[] = "dismissWebView";
const char kResourceDirPlaceholder[] = "@RESOURCEDIR@";
const char kBundleNamePlaceholder[] = "@BUNDLE-NAME@";
const char kBundleVersionPlaceholder[] = "@BUNDLE-VERSION@";
const char kInfoFileName[] = "Info.txt";

const float kHalfPi = 1.5707964f;
const float kThreeHalvesPi = 4.712389f;
const double kGrowSeconds = 1.0 / 3.0;
const double kBounceSeconds = 0.25;
const double kFadeSeconds = 0.5;
const float kShowStartScale = 0.001f;
const float kBounceOutScale = 1.1f;
const float kBounceInScale = 0.9f;
// Enough for a show and a close; older ones are forgotten.
const std::size_t kKeptAnimations = 8;
// Bundle files are small; anything larger is not one of ours.
const std::size_t kMaxBundleFileBytes = 1024 * 1024;

std::string ResourceFolderName(int resolution)
{
    return "vask-" + std::to_string(resolution);
}

std::string PageFileName(int page)
{
    return "vask" + std::to_string(page + 1) + ".html";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Reads a bundle file whole; false when it is missing or too large to be one of ours.
bool ReadBundleFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxBundleFileBytes)
    {
        ErrorString("Social overlay: '" + path + "' is too large to be a bundle file.");
        return false;
    }
    in.seekg(0);
    text.assign(static_cast<std::size_t>(size), '\0');
    in.read(&text[0], size);
    return static_cast<bool>(in);
}

// The pixel size of a PNG image from its header; zero for anything that is not a PNG.
void ReadPNGSize(const std::string& path, float& width, float& height)
{
    width = height = 0.0f;
    unsigned char header[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)))
        return;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, header) || !std::equal(header + 12, header + 16, "IHDR"))
    {
        ErrorString("Social overlay: '" + path + "' is not a PNG image.");
        return;
    }
    auto bigEndian = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    width = static_cast<float>(bigEndian(16));
    height = static_cast<float>(bigEndian(20));
}

// Applies "." and ".." segments to an absolute path as text; false when ".." climbs above the root or
// the path is not absolute.
bool ResolveDotSegments(const std::string& path, std::string& resolved)
{
    if (path.empty() || path[0] != '/')
        return false;
    std::vector<std::string> segments;
    for (const std::string& segment : FindSeparatedPathComponents(path, '/'))
    {
        if (segment == "..")
        {
            if (segments.empty())
                return false;
            segments.pop_back();
        }
        else if (segment != ".")
            segments.push_back(segment);
    }
    resolved.clear();
    for (const std::string& kept : segments)
        resolved += "/" + kept;
    if (resolved.empty())
        resolved = "/";
    return true;
}

// The bundle folder as an absolute path with its dot segments applied. A relative folder is taken
// from the working folder, as the pages are read; false when it cannot be made absolute.
bool AbsoluteBundleFolder(const std::string& folder, std::string& resolved)
{
    if (folder.empty())
        return false;
    if (folder[0] == '/')
        return ResolveDotSegments(folder, resolved);
    char* working = getcwd(nullptr, 0);
    if (working == nullptr)
        return false;
    const std::string absolute = std::string(working) + "/" + folder;
    std::free(working);
    return ResolveDotSegments(absolute, resolved);
}

bool IsEscapeOf(const std::string& url, std::size_t at, char high, char low)
{
    return url[at] == '%' && at + 2 < url.size() && url[at + 1] == high && std::tolower(url[at + 2]) == low;
}

// The "file:" URL of a folder, ending in '/'. Every byte of the path but the unreserved ones and '/'
// is percent-encoded, so that no folder name ('#', '?', '%', a blank, a control byte) changes what
// the URL says: unencoded, "C#Games" would start a fragment there.
std::string FolderFileURL(const std::string& folder)
{
    std::string url = "file://";
    for (const char c : folder)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~' || byte == '/';
        url += unreserved ? std::string(1, c) : PercentEscaped(byte);
    }
    return url + "/";
}

// The base URL of the bundle's pages: its folder's absolute path, the one links are checked against.
std::string BundleBaseURL(const std::string& bundleFolder)
{
    std::string base;
    if (!AbsoluteBundleFolder(bundleFolder, base))
        base = bundleFolder;
    return FolderFileURL(base);
}

// Bytes that readers of a link disagree on: URL parsers drop tab and line breaks anywhere and a space
// at the link's end (so that ".. " is ".." to them), C file calls stop at a NUL, and some readers take
// a backslash for a separator. "%2F" and "%5C" are two more: a URL parser applies ".." segments
// before it decodes them, so to it "a%2Fb/.." is the folder holding "a%2Fb", while to the file system
// it is "a". A link holding one may name another file to the one that opens it than to this check.
// The bundle's own base URL is not the link's to judge: it encodes whatever its folders are named.
bool HoldsAmbiguousBytes(const std::string& url, const std::string& baseURL)
{
    if (!url.empty() && url.back() == ' ')
        return true;
    const std::size_t start = url.compare(0, baseURL.size(), baseURL) == 0 ? baseURL.size() : 0;
    for (std::size_t at = start; at < url.size(); ++at)
    {
        const unsigned char c = static_cast<unsigned char>(url[at]);
        if (IsControlByte(c) || c == '\\' || IsEscapeOf(url, at, '5', 'c') || IsEscapeOf(url, at, '2', 'f'))
            return true;
    }
    return false;
}

// The path of a "file:" link as the file system gets it: without query or fragment, percent-decoded,
// its dot segments still in place. False for a link with a host, a bad escape, a decoded NUL or an
// ambiguous byte, which name no file a page of ours may open.
bool DecodedFileLinkPath(const std::string& url, const std::string& baseURL, std::string& path)
{
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0 || url.size() == scheme.size() || url[scheme.size()] != '/' ||
        HoldsAmbiguousBytes(url, baseURL))
        return false;
    const std::size_t end = url.find_first_of("?#", scheme.size());
    const std::string encoded = url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    path.clear();
    for (std::size_t at = 0; at < encoded.size(); ++at)
    {
        if (encoded[at] != '%')
        {
            path += encoded[at];
            continue;
        }
        const int high = at + 2 < encoded.size() ? HexDigitValue(encoded[at + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(encoded[at + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return false;
        path += char(high * 16 + low);
        at += 2;
    }
    return true;
}

// The file an absolute path leads to: the longest part of it that exists, resolved by the file
// system (symbolic links and ".." followed), then the rest as written, with its dot segments
// applied. False when that rest starts at an entry that exists yet cannot be resolved (a link that
// leads nowhere, loops or cannot be searched), whose target no one can judge.
bool RealFilePath(const std::string& path, std::string& real)
{
    const std::vector<std::string> segments = FindSeparatedPathComponents(path, '/');
    std::string resolved = "/";
    std::string written;
    std::size_t existing = 0;
    for (; existing < segments.size(); ++existing)
    {
        const std::string next = written + "/" + segments[existing];
        char* found = realpath(next.c_str(), nullptr);
        if (found == nullptr)
        {
            struct stat entry;
            if (lstat(next.c_str(), &entry) == 0)
                return false;
            break;
        }
        resolved = found;
        std::free(found);
        written = next;
    }
    std::string rest = resolved;
    for (std::size_t at = existing; at < segments.size(); ++at)
        rest += "/" + segments[at];
    return ResolveDotSegments(rest, real);
}

bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    const std::string inside = folder == "/" ? folder : folder + "/";
    return path == folder || path.compare(0, inside.size(), inside) == 0;
}

// Whether a "file:" link names a file of the bundle, where it really lies. The bundle and the link
// are both judged with their symbolic links followed, so that no link inside the bundle leads out of
// it. Readers differ on when ".." segments apply: a URL parser applies them to the text, and the file
// system then follows the links of what remains; a reader that hands the path on as it is leaves
// them to the file system, which applies each after following the links before it. The file must
// lie inside the bundle both ways.
bool IsBundleFileLink(const std::string& url, const std::string& bundleFolder)
{
    std::string bundle, decoded, parsed, parsedThenFollowed, followedAsWritten;
    if (!AbsoluteBundleFolder(bundleFolder, bundle) || !DecodedFileLinkPath(url, FolderFileURL(bundle), decoded) ||
        !ResolveDotSegments(decoded, parsed) || !RealFilePath(parsed, parsedThenFollowed) ||
        !RealFilePath(decoded, followedAsWritten))
        return false;
    char* realBundle = realpath(bundle.c_str(), nullptr);
    if (realBundle == nullptr)
        return false;
    const std::string real(realBundle);
    std::free(realBundle);
    return IsInsideFolder(parsedThenFollowed, real) && IsInsideFolder(followedAsWritten, real);
}
}  // namespace

void SetVelvoriaPlatform(const VelvoriaPlatform& platform)
{
    gPlatform = platform;
}

const VelvoriaPlatform& GetVelvoriaPlatform()
{
    return gPlatform;
}

std::map<std::string, std::string> ReadVelvoriaBundleInfo(const std::string& bundleFolder)
{
    std::map<std::string, std::string> info;
    std::string text;
    if (!ReadBundleFile(bundleFolder + "/" + kInfoFileName, text))
        return info;
    for (const std::string& line : Split(text, '\n'))
    {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        std::string value = line.substr(equals + 1);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        info[line.substr(0, equals)] = value;
    }
    return info;
}

VelvoriaWebView::VelvoriaWebView()
    : m_Delegate(nullptr)
    , m_CurrentOrientation(0)
    , m_Resolution(static_cast<int>(std::max(gPlatform.screenWidth, gPlatform.screenHeight)))
    , m_CenterX(0.0f)
    , m_CenterY(0.0f)
    , m_Alpha(1.0f)
    , m_InWindow(false)
    , m_WebViewAttached(false)
    , m_Observing(false)
{
    m_WebView.SetDelegate(this);
    m_WebView.SetScalesPageToFit(true);
    loadWebView(0);

    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    ReadPNGSize(gPlatform.bundleFolder + "/" + ResourceFolderName(m_Resolution) + "/exit.png", imageWidth,
                imageHeight);
    m_ExitButtonFrame.x = 0.0f;
    m_ExitButtonFrame.y = gPlatform.screenWidth / 2.0f - imageHeight / 2.0f;
    m_ExitButtonFrame.width = imageWidth;
    m_ExitButtonFrame.height = imageHeight;
}

void VelvoriaWebView::show()
{
    m_WebViewAttached = true;
    sizeToFitOrientation(true);
    m_InWindow = gPlatform.hasWindow;
    const VelvoriaTransform orientation = transformForOrientation();
    m_Transform = orientation;
    m_Transform.scale = kShowStartScale;
    VelvoriaTransform step = orientation;
    step.scale = kBounceOutScale;
    Animate(step, m_Alpha, kGrowSeconds);
    step.scale = kBounceInScale;
    Animate(step, m_Alpha, kBounceSeconds);
    Animate(orientation, m_Alpha, kBounceSeconds);
    m_Alpha = 1.0f;
    addObservers();
}

void VelvoriaWebView::exit()
{
    dismissWithSuccess(true, true);
}

void VelvoriaWebView::cancel()
{
    dismissWithSuccess(true, true);
}

void VelvoriaWebView::dismissWithSuccess(bool success, bool animated)
{
    if (success && m_Delegate != nullptr)
        m_Delegate->webViewDidSucceed(*this);
    dismiss(animated);
}

void VelvoriaWebView::dismissWithError(const std::string& error, bool animated)
{
    if (m_Delegate != nullptr)
        m_Delegate->webViewDidFailWithError(*this, error);
    dismiss(animated);
}

void VelvoriaWebView::dismiss(bool animated)
{
    if (animated)
        Animate(m_Transform, 0.0f, kFadeSeconds);
    postDismissCleanup();
}

void VelvoriaWebView::postDismissCleanup()
{
    m_WebViewAttached = false;
    m_InWindow = false;
    removeObservers();
    if (m_Delegate != nullptr)
        m_Delegate->webViewDidDismiss(*this);
}

void VelvoriaWebView::loadWebView(int page)
{
    // A missing page shows empty.
    std::string html;
    ReadBundleFile(gPlatform.bundleFolder + "/" + PageFileName(page), html);
    const std::map<std::string, std::string> info = ReadVelvoriaBundleInfo(gPlatform.bundleFolder);
    auto infoValue = [&info](const char* key) {
        const auto found = info.find(key);
        return found != info.end() ? found->second : std::string();
    };
    ReplaceAll(html, kResourceDirPlaceholder, ResourceFolderName(m_Resolution));
    ReplaceAll(html, kBundleNamePlaceholder, infoValue("CFBundleDisplayName"));
    ReplaceAll(html, kBundleVersionPlaceholder, infoValue("CFBundleVersion"));
    m_WebView.LoadHTMLString(html, BundleBaseURL(gPlatform.bundleFolder));
}

void VelvoriaWebView::sizeToFitOrientation(bool transform)
{
    if (transform)
        m_Transform = VelvoriaTransform();
    m_CurrentOrientation = ShellGetStatusBarOrientation();
    // Landscape whatever the status bar says: the sides are always exchanged.
    m_Frame.x = 0.0f;
    m_Frame.y = 0.0f;
    m_Frame.width = std::floor(gPlatform.frameHeight);
    m_Frame.height = std::floor(gPlatform.frameWidth);
    m_CenterX = gPlatform.frameX + std::ceil(gPlatform.frameWidth / 2.0f);
    m_CenterY = gPlatform.frameY + std::ceil(gPlatform.frameHeight / 2.0f);
    if (transform)
        m_Transform = transformForOrientation();
}

VelvoriaTransform VelvoriaWebView::transformForOrientation()
{
    VelvoriaTransform result;
    const int orientation = ShellGetStatusBarOrientation();
    if (orientation == kShellLandscapeLeft)
    {
        result.rotation = kThreeHalvesPi;
    }
    else
    {
        if (orientation != kShellLandscapeRight)
            m_CurrentOrientation = kShellLandscapeRight;
        result.rotation = kHalfPi;
    }
    return result;
}

bool VelvoriaWebView::shouldRotateToOrientation(int orientation) const
{
    if (orientation == m_CurrentOrientation)
        return false;
    return orientation == kShellLandscapeRight || orientation == kShellLandscapeLeft;
}

void VelvoriaWebView::deviceOrientationDidChange()
{
    if (!m_Observing || !shouldRotateToOrientation(ShellGetStatusBarOrientation()))
        return;
    sizeToFitOrientation(true);
    Animate(m_Transform, m_Alpha, kShellStatusBarRotationDuration);
}

bool VelvoriaWebView::ShouldStartLoad(const std::string& url)
{
    const std::vector<std::string> parts = Split(url, ':');
    if (parts.size() < 2 || parts[0] != kLinkScheme)
        return IsAllowedPageLink(url);
    if (parts.size() >= 3 && parts[1] == kLinkCommand && parts[2] == kLinkDismiss)
        dismiss(true);
    return false;
}

// The pages may follow web links and open their own bundle files; any other scheme, or a file outside
// the bundle, is refused so that a page can reach nothing else on the machine.
bool VelvoriaWebView::IsAllowedPageLink(const std::string& url) const
{
    if (url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0)
        return true;
    if (IsBundleFileLink(url, gPlatform.bundleFolder))
        return true;
    // The link is the page's text: shown as it is, it could end the line and forge the next one.
    ErrorString("Social overlay: refused to load '" + PrintableText(url, NonASCIIBytes::kReplaced) + "'.");
    return false;
}

void VelvoriaWebView::Animate(const VelvoriaTransform& transform, float alpha, double seconds)
{
    // Nothing animates on screen headless: each animation ends at once in its final state.
    VelvoriaAnimation animation;
    animation.transform = transform;
    animation.alpha = alpha;
    animation.seconds = seconds;
    if (m_Animations.size() == kKeptAnimations)
        m_Animations.erase(m_Animations.begin());
    m_Animations.push_back(animation);
    m_Transform = transform;
    m_Alpha = alpha;
}

void VelvoriaWebView::addObservers()
{
    m_Observing = true;
}

void VelvoriaWebView::removeObservers()
{
    m_Observing = false;
}
