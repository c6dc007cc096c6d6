#pragma once
// Pixel-space set-up shared by everything that draws outside a camera's own projection: rounding
// rectangles to pixels, turning them into device viewports (the screen's orientation included),
// orthographic matrices over pixel rectangles, and keeping the device matrices across a draw.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

// Integer pixel rectangle.
struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;
};

// x and y to the nearest pixel (halves up), width and height rounded half up and truncated.
RectInt RoundToPixelRect(const Rectf& rect);
// A pixel rect as the device takes it: drawing to the screen in a landscape orientation, the
// device's frame stays portrait (it turns the projection instead), so x and y, width and height
// swap; render textures never turn.
RectInt ToDeviceViewportRect(const RectInt& rect);
// A window rectangle (origin bottom left, as the window counts) placed in the screen's own frame
// before the device turns it: landscape left and portrait upside down mirror x, landscape right
// and portrait upside down mirror y. windowWidth and windowHeight are the window's size.
Rectf OrientScreenRect(const Rectf& rect, float windowWidth, float windowHeight);

// The device viewport over a window (or render texture) rectangle.
void SetViewportFromRect(const Rectf& rect);
// Viewport over the whole window, and one unit per pixel with the origin at its bottom left.
void SetupFullWindowPixelCoordinates();
// Orthographic projection of the rectangle (near -1, far 100).
Matrix4x4f GetOrthoMatrixForRect(const Rectf& rect);
// Projection of one unit per pixel over the rectangle, with an identity view.
void LoadPixelMatrix(const Rectf& rect);
// Projection of the unit square over the viewport, with an identity view.
void LoadFullScreenOrthoMatrix();

// The device's world, view and projection matrices, saved on construction and restored on
// destruction.
class SavedDeviceMatrices
{
public:
    SavedDeviceMatrices();
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    float m_World[16], m_View[16], m_Projection[16];
};
