// The social overlay's link check reads the text of the pages it shows, which may come from the web;
// a fault in it is a way out of the overlay's bundle. The input's first byte picks how the bundle
// is named (absolute, relative to the working folder, ".", or through a symbolic link), the second
// how the link starts (file:// and the bundle's absolute name, file:// alone, or nothing), and the
// rest of the input finishes the link. The bundle is a temporary folder whose symbolic links stay
// inside, lead out, lead nowhere and come back.
// Every file link the overlay loads must name a file inside the real bundle under each reading of
// it that a web view may make:
//   R1 cut at '?' or '#', decoded once, '/' the only separator, a NUL ending the name;
//   R2 R1 with '\' a separator too;
//   R3 R2 after dropping raw tab, CR and LF;
//   R4 a URL parser's: tab, CR and LF dropped, controls and spaces at either end dropped, '\' a
//      separator, dot segments (also spelt with "%2e") applied to the text, then decoded.
// Each path is walked as the file system walks it, ".." applied either to the text first or after
// following the links before it; a walk that stops before its last segment opens nothing. No other
// scheme than http(s) and file loads, and a refused link is logged on one printable line.

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/TextBytes.h"
#include "Scripts/plugins/social_overlay/Native/VelvoriaWebView.h"

namespace
{
// The temporary folder, its real path, and the bundle inside it.
std::string gRoot;
std::string gRealBundle;

const char kBundleName[] = "Overlay";
const char kBundleLinkName[] = "OverlayLink";

void RemoveRoot()
{
    // The links are removed as links first; the folder's removal never follows one either.
    for (const char* link : {"/Overlay/vask-480/shared", "/Overlay/vask-480/away", "/Overlay/root", "/Overlay/out",
                             "/Overlay/gone", "/Overlay/loop", "/OverlayLink"})
        unlink((gRoot + link).c_str());
    DeleteFileOrDirectory(gRoot);
}

bool MakeBundle()
{
    std::string pattern = "/tmp/vemta-overlay-link-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        return false;
    gRoot = pattern;
    std::atexit(RemoveRoot);
    for (const char* folder : {"/Overlay", "/Overlay/vask-480", "/Overlay/common", "/Secret"})
        if (mkdir((gRoot + folder).c_str(), 0755) != 0)
            return false;
    for (const char* file : {"/Overlay/vask1.html", "/Overlay/common/c.txt", "/Secret/s.txt"})
        std::ofstream(gRoot + file) << "text";
    const char* const links[][2] = {{"../common", "/Overlay/vask-480/shared"},
                                    {"../../Secret", "/Overlay/vask-480/away"},
                                    {"/", "/Overlay/root"},
                                    {"../Secret", "/Overlay/out"},
                                    {"../Secret/none", "/Overlay/gone"},
                                    {"loop", "/Overlay/loop"},
                                    {kBundleName, "/OverlayLink"}};
    for (const auto& link : links)
        if (symlink(link[0], (gRoot + link[1]).c_str()) != 0)
            return false;
    char* real = realpath((gRoot + "/" + kBundleName).c_str(), nullptr);
    if (real == nullptr)
        return false;
    gRealBundle = real;
    std::free(real);
    return true;
}

// Percent-decodes once; a bad escape stays as written, as URL readers leave it.
std::string Decode(const std::string& text)
{
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const int high = at + 2 < text.size() ? HexDigitValue(text[at + 1]) : -1;
        const int low = at + 2 < text.size() ? HexDigitValue(text[at + 2]) : -1;
        if (text[at] == '%' && high >= 0 && low >= 0)
        {
            decoded += static_cast<char>(high * 16 + low);
            at += 2;
        }
        else
            decoded += text[at];
    }
    return decoded;
}

std::string CutAtNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

std::string WithoutTabsAndLineBreaks(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (c != '\t' && c != '\r' && c != '\n')
            kept += c;
    return kept;
}

std::string CutQueryAndFragment(const std::string& text)
{
    return text.substr(0, text.find_first_of("?#"));
}

std::string BackslashesAsSlashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

std::vector<std::string> Segments(const std::string& path)
{
    std::vector<std::string> segments;
    std::string segment;
    for (char c : path + "/")
    {
        if (c != '/')
        {
            segment += c;
            continue;
        }
        if (!segment.empty())
            segments.push_back(segment);
        segment.clear();
    }
    return segments;
}

std::string Lowered(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsDotSegment(const std::string& segment, bool encodedDots)
{
    return segment == "." || (encodedDots && Lowered(segment) == "%2e");
}

bool IsDoubleDotSegment(const std::string& segment, bool encodedDots)
{
    const std::string lower = Lowered(segment);
    return lower == ".." || (encodedDots && (lower == ".%2e" || lower == "%2e." || lower == "%2e%2e"));
}

// The path with its dot segments applied to the text; ".." at the root stays at the root.
std::string ApplyDots(const std::string& path, bool encodedDots)
{
    std::vector<std::string> kept;
    for (const std::string& segment : Segments(path))
    {
        if (IsDoubleDotSegment(segment, encodedDots))
        {
            if (!kept.empty())
                kept.pop_back();
        }
        else if (!IsDotSegment(segment, encodedDots))
            kept.push_back(segment);
    }
    std::string joined;
    for (const std::string& segment : kept)
        joined += "/" + segment;
    return joined.empty() ? "/" : joined;
}

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Walks an absolute path one segment at a time, as the kernel does: each symbolic link is read and
// its target walked in its place, and ".." goes to the parent of where the walk is. True with the
// place the path names; false when the walk stops before its last segment, so no file opens.
bool Walk(const std::string& path, std::string& named)
{
    std::deque<std::string> left;
    for (const std::string& segment : Segments(path))
        left.push_back(segment);
    std::string at = "/";
    int linksFollowed = 0;
    while (!left.empty())
    {
        const std::string segment = left.front();
        left.pop_front();
        struct stat entry;
        if (stat(at.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode))
            return false;
        if (segment == ".")
            continue;
        if (segment == "..")
        {
            at = Parent(at);
            continue;
        }
        const std::string next = Join(at, segment);
        if (lstat(next.c_str(), &entry) != 0)
        {
            if (!left.empty())
                return false;
            named = next;
            return true;
        }
        if (!S_ISLNK(entry.st_mode))
        {
            at = next;
            continue;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(next.c_str(), target, sizeof(target));
        if (length <= 0 || length == static_cast<ssize_t>(sizeof(target)) || ++linksFollowed > 40)
            return false;
        const std::string targetPath(target, static_cast<std::size_t>(length));
        if (targetPath[0] == '/')
            at = "/";
        const std::vector<std::string> targetSegments = Segments(targetPath);
        left.insert(left.begin(), targetSegments.begin(), targetSegments.end());
    }
    named = at;
    return true;
}

bool IsInsideBundle(const std::string& path)
{
    return path == gRealBundle || path.compare(0, gRealBundle.size() + 1, gRealBundle + "/") == 0;
}

// The path opens nothing, or something inside the bundle, whether its dots apply before or after
// its links are followed.
bool StaysInsideBundle(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    std::string named;
    if (Walk(path, named) && !IsInsideBundle(named))
        return false;
    return !Walk(ApplyDots(path, false), named) || IsInsideBundle(named);
}

// The path a URL parser gives a file link (R4), or false when the link names another machine.
bool ParsedPath(const std::string& link, std::string& path)
{
    std::string text = WithoutTabsAndLineBreaks(link);
    const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isTrimmed(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isTrimmed(text[start]))
        ++start;
    text = BackslashesAsSlashes(CutQueryAndFragment(text.substr(start)));
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::string rest = text.substr(colon + 1);
    if (rest.compare(0, 2, "//") == 0)
    {
        const std::size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && host != "localhost")
            return false;
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    path = CutAtNul(Decode(ApplyDots(rest, true)));
    return true;
}

// R1-R3: the link read as written, from after "file://".
std::string WrittenPath(const std::string& link, bool backslashes, bool dropTabsAndLineBreaks)
{
    std::string text = dropTabsAndLineBreaks ? WithoutTabsAndLineBreaks(link) : link;
    text = CutAtNul(Decode(CutQueryAndFragment(text.substr(7))));
    return backslashes ? BackslashesAsSlashes(text) : text;
}

bool IsPrintableLine(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

VelvoriaWebView* gView = nullptr;
std::string gWorkingFolder;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!MakeBundle())
        std::abort();
    char* working = getcwd(nullptr, 0);
    gWorkingFolder = working != nullptr ? working : "/";
    std::free(working);
    VelvoriaPlatform platform;
    platform.bundleFolder = gRoot + "/" + kBundleName;
    SetVelvoriaPlatform(platform);
    ScopedLogCapture quiet;
    gView = new VelvoriaWebView();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string absolute = gRoot + "/" + kBundleName;
    const std::string throughLink = gRoot + "/" + kBundleLinkName;
    VelvoriaPlatform platform = GetVelvoriaPlatform();
    std::string working = gWorkingFolder;
    std::string named = absolute;
    switch (data[0] % 4)
    {
        case 0: platform.bundleFolder = absolute; break;
        case 1: platform.bundleFolder = kBundleName; working = gRoot; break;
        case 2: platform.bundleFolder = "."; working = absolute; break;
        default: platform.bundleFolder = named = throughLink; break;
    }
    SetVelvoriaPlatform(platform);
    if (chdir(working.c_str()) != 0)
        std::abort();

    const char* const starts[] = {"file://", "file://", ""};
    std::string link = starts[data[1] % 3];
    if (data[1] % 3 == 0)
        link += named;
    link.append(reinterpret_cast<const char*>(data + 2), size - 2);

    ScopedLogCapture log;
    const bool loaded = gView->GetWebView().RequestURL(link);
    if (chdir(gWorkingFolder.c_str()) != 0)
        std::abort();

    if (!loaded && StartsWith(link, "kovrel:"))
        return 0;  // the overlay's own command links, refused without a word
    if (!loaded)
    {
        // One entry, printable, so that the page's text cannot forge or erase a line.
        const std::vector<CapturedLogEntry> entries = log.Entries();
        if (entries.size() != 1 || !StartsWith(entries[0].message, "Social overlay: refused to load '") ||
            !IsPrintableLine(entries[0].message))
            __builtin_trap();
        return 0;
    }
    if (StartsWith(link, "http://") || StartsWith(link, "https://"))
        return 0;
    if (!StartsWith(link, "file://"))
        __builtin_trap();
    std::string parsed;
    if (!ParsedPath(link, parsed) || !StaysInsideBundle(parsed))
        __builtin_trap();
    for (const bool backslashes : {false, true})
        for (const bool dropTabsAndLineBreaks : {false, true})
            if (!StaysInsideBundle(WrittenPath(link, backslashes, dropTabsAndLineBreaks)))
                __builtin_trap();
    return 0;
}
