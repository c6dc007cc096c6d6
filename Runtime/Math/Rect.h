#pragma once
// Axis-aligned rectangle as position and size (x, y, width, height), used for viewports,
// GUI and screen areas. Plain layout of four floats, shared with managed code.

#include <type_traits>

struct Rectf
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }

    // Clips this rectangle to `other` in place; an empty overlap leaves width or height 0.
    void Intersect(const Rectf& other)
    {
        float newX = x > other.x ? x : other.x;
        float newY = y > other.y ? y : other.y;
        float xMax = GetXMax() < other.GetXMax() ? GetXMax() : other.GetXMax();
        float yMax = GetYMax() < other.GetYMax() ? GetYMax() : other.GetYMax();
        x = newX;
        y = newY;
        width = xMax - newX;
        height = yMax - newY;
        if (width < 0.0f)
            width = 0.0f;
        if (height < 0.0f)
            height = 0.0f;
    }

    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }
};

static_assert(sizeof(Rectf) == 16, "Rectf is four floats");
static_assert(std::is_standard_layout<Rectf>::value && std::is_trivially_copyable<Rectf>::value,
              "Rectf is a plain struct");
