/*
 * Holds at most one requested path and turns it into a PNG at the next update. Queueing reduces
 * the name to a file in the documents folder; the update takes that path, reads the window's
 * pixels back from the graphics device as RGBA, converts them to RGB and writes the encoded bytes.
 * The path string is the only state the two steps share, so a newer request simply overwrites an
 * older one.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdint>
#include <vector>

namespace
{
const char* const kCaptureFailed = "Failed to capture screen shot";
const char* const kStoreFailed = "Failed to store screen shot";

// Main thread only. Empty: no request pending.
std::string gPendingPath;

// The captured frame (bottom row first) as RGB PNG bytes in the file; false when either step fails.
bool StoreScreenshot(const ImageRef& captured, const std::string& path)
{
    const int width = captured.GetWidth();
    const int height = captured.GetHeight();
    // Rows are tightly packed at three bytes per pixel: a 4 by 2 capture needs 24 bytes, with a
    // row stride of 12.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    ImageRef converted(width, height, width * 3, kTexFormatRGB24, rgb.data());
    converted.BlitImage(captured);

    std::vector<uint8_t> png;
    if (!ConvertImageToPNGBuffer(converted, png))
        return false;
    return WriteBytesToFile(png.data(), static_cast<std::uint32_t>(png.size()), path);
}
}

void QueueCaptureScreenshot(const std::string& fileName)
{
    // A script's name must not reach outside the documents folder ("../x.png", "/etc/x"): keep
    // only its last component, and refuse one that names no file.
    const std::string name = GetLastPathNameComponent(fileName);
    if (name.empty() || name == "." || name == "..")
    {
        gPendingPath.clear();
        ErrorString(kStoreFailed);
        return;
    }
    gPendingPath = JoinPath(GetDocumentsDirectory(), name);
}

void UpdateCaptureScreenshot()
{
    if (gPendingPath.empty())
        return;
    std::string path;
    // The swap empties the pending path before anything can fail, so a failed capture is reported
    // once and not tried again each frame.
    path.swap(gPendingPath);

    const Rectf& window = GetRenderPlayerLoopHooks().GetWindowRect();
    const int x = static_cast<int>(window.x);
    const int y = static_cast<int>(window.y);
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);

    GfxDevice* device = GetGfxDevicePtr();
    std::vector<uint8_t> rgba;
    // Without a device or with an empty window nothing is allocated or read back, and the failure
    // message below still reports the dropped request.
    bool captured = device != nullptr && width > 0 && height > 0;
    if (captured)
    {
        rgba.resize(size_t(width) * size_t(height) * 4);
        captured = device->CaptureScreenshot(x, y, width, height, rgba.data());
    }
    if (!captured)
    {
        ErrorString(kCaptureFailed);
        return;
    }

    const ImageRef image(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    if (!StoreScreenshot(image, path))
        ErrorString(kStoreFailed);
}

std::string GetPendingCaptureScreenshotPath()
{
    return gPendingPath;
}
