/*
 * Converts float pixel rectangles into the device's integer viewport and loads matching matrices.
 * A rectangle is rounded first, then has its axes swapped if the screen is in landscape; the
 * mirroring in OrientScreenRect is a separate step that SetViewportFromRect does not do.
 * SavedDeviceMatrices brackets matrix changes, putting the old ones back when it goes out of
 * scope.
 */
#include "Runtime/Camera/CameraUtility.h"

#include <algorithm>
#include <cmath>

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"

RectInt RoundToPixelRect(const Rectf& rect)
{
    RectInt r;
    // Floor rounds negative positions to the nearest pixel too: -0.7 gives -1, where a plain cast
    // of -0.2 would give 0.
    r.x = int(std::floor(rect.x + 0.5f));
    r.y = int(std::floor(rect.y + 0.5f));
    r.width = int(rect.width + 0.5f);
    r.height = int(rect.height + 0.5f);
    return r;
}

RectInt ToDeviceViewportRect(const RectInt& rect)
{
    RectInt r = rect;
    GfxDevice& device = GetGfxDevice();
    // With a render surface active the rect stays as it is. Otherwise, in landscape, (10, 20, 480,
    // 320) becomes (20, 10, 320, 480).
    if (device.GetActiveRenderColorSurface() || device.GetActiveRenderDepthSurface())
        return r;
    const int orientation = GetScreenManager().GetOrientation();
    if (orientation == ScreenManager::kLandscapeLeft || orientation == ScreenManager::kLandscapeRight)
    {
        std::swap(r.x, r.y);
        std::swap(r.width, r.height);
    }
    return r;
}

Rectf OrientScreenRect(const Rectf& rect, float windowWidth, float windowHeight)
{
    Rectf r = rect;
    const int orientation = GetScreenManager().GetOrientation();
    // Upside down mirrors both axes, a half turn; each landscape mirrors one, and the swap in
    // ToDeviceViewportRect completes the quarter turn. In a window 480 wide, x 0 with width 100
    // becomes 380.
    if (orientation == ScreenManager::kPortraitUpsideDown || orientation == ScreenManager::kLandscapeLeft)
        r.x = windowWidth - (rect.x + rect.width);
    if (orientation == ScreenManager::kPortraitUpsideDown || orientation == ScreenManager::kLandscapeRight)
        r.y = windowHeight - (rect.y + rect.height);
    return r;
}

void SetViewportFromRect(const Rectf& rect)
{
    const RectInt viewport = ToDeviceViewportRect(RoundToPixelRect(rect));
    GetGfxDevice().SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void SetupFullWindowPixelCoordinates()
{
    const Rectf& window = GetRenderPlayerLoopHooks().GetWindowRect();
    SetViewportFromRect(window);
    // Viewport and projection take the same rect, so one unit is one window pixel.
    LoadPixelMatrix(window);
}

Matrix4x4f GetOrthoMatrixForRect(const Rectf& rect)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return projection;
}

void LoadPixelMatrix(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(GetOrthoMatrixForRect(rect).GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void LoadFullScreenOrthoMatrix()
{
    LoadPixelMatrix(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
}

SavedDeviceMatrices::SavedDeviceMatrices()
{
    const GfxDevice& device = GetGfxDevice();
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, m_World);
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, m_View);
    std::copy(device.GetProjectionMatrix(), device.GetProjectionMatrix() + 16, m_Projection);
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    // The view first: setting it resets the world matrix on some devices.
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
    device.SetProjectionMatrix(m_Projection);
}
