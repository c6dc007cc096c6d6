/*
 * Float channels may hold values outside 0..1, while byte channels cover 0..255. FromBytes and
 * ConvertColorToRGBA32 link the two forms, and a byte colour that goes to floats and back comes
 * out unchanged. Both structs stay plain runs of channels, which the size asserts at the end
 * enforce.
 */
#pragma once
// Colours: ColorRGBAf (four floats r, g, b, a; "ColorRGBA" when serialized) and ColorRGBA32 (four
// bytes r, g, b, a), with the conversions between them.

#include <cmath>
#include <cstdint>
#include <type_traits>

struct ColorRGBAf
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr ColorRGBAf() = default;
    // Alpha defaults to 1 here, but a default-constructed colour has alpha 0.
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    // Counts floats from r, so the channels must stay declared in the order r, g, b, a; i must be
    // 0 to 3 and is not checked.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    // Each byte divided by 255.
    static ColorRGBAf FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
    {
        return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }
};

struct ColorRGBA32
{
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }
    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

// Each channel clamped to 0..1, times 255, rounded.
inline ColorRGBA32 ConvertColorToRGBA32(const ColorRGBAf& c)
{
    // Clamping comes first so the cast cannot wrap: 2.0 becomes 1.0 and gives 255. Halves round
    // away from zero, so 0.5 gives 127.5 and then 128.
    auto channel = [](float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<std::uint8_t>(std::lround(v * 255.0f));
    };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

static_assert(sizeof(ColorRGBAf) == 16 && std::is_trivially_copyable<ColorRGBAf>::value, "ColorRGBAf is four floats");
static_assert(sizeof(ColorRGBA32) == 4 && std::is_trivially_copyable<ColorRGBA32>::value, "ColorRGBA32 is four bytes");
