#pragma once
// Values of a pass that are either constants or read from a shader property at apply time: one
// float, or a four-float vector (bound as a whole, or four floats each constant or bound).

#include <atomic>
#include <cstdint>

#include "External/shaderform/Library/FastPropertyName.h"

namespace ShaderForm
{
class PropertySheet;

// Advances whenever any sheet gains or loses a vector entry (or is destroyed or refilled): a value
// found in a sheet before stays where it was, and is still the one a lookup would find, while this
// is unchanged.
extern std::atomic<uint32_t> gVectorLayoutStamp;

struct FloatValue
{
    float val;
    FastPropertyName name;  // -1: a constant

    FloatValue() : val(0.0f) {}
    explicit FloatValue(float constant) : val(constant) {}
    FloatValue(float value, FastPropertyName property) : val(value), name(property) {}
    bool IsConstant() const { return name.index == -1; }
    // Passes apply every draw: constants are read in place, only bound values look up the sheet.
    float Evaluate(const PropertySheet* sheet) const { return IsConstant() ? val : EvaluateProperty(sheet); }
    float EvaluateProperty(const PropertySheet* sheet) const;
};

struct VectorValue
{
    FloatValue x, y, z, w;
    FastPropertyName name;  // -1: not bound as a whole

    VectorValue() {}
    VectorValue(float cx, float cy, float cz, float cw) : x(cx), y(cy), z(cz), w(cw) {}
    explicit VectorValue(FastPropertyName property) : name(property) {}
    FloatValue& operator[](int i) { return (&x)[i]; }
    const FloatValue& operator[](int i) const { return (&x)[i]; }
    void Evaluate(const PropertySheet* sheet, float out[4]) const
    {
        if (name.index != -1)
        {
            // A pass is mostly applied with the same sheet draw after draw: the value found last
            // time is read in place until a sheet's layout changes.
            if (sheet && sheet == cachedSheet && cachedStamp == gVectorLayoutStamp.load(std::memory_order_relaxed))
            {
                for (int i = 0; i < 4; ++i)
                    out[i] = cachedValue[i];
                return;
            }
            EvaluateProperty(sheet, out);
            return;
        }
        for (int i = 0; i < 4; ++i)
            out[i] = (*this)[i].Evaluate(sheet);
    }
    void EvaluateProperty(const PropertySheet* sheet, float out[4]) const;

private:
    // The last sheet the bound vector was found in, where in it, and the layout stamp of then.
    mutable const PropertySheet* cachedSheet = nullptr;
    mutable const float* cachedValue = nullptr;
    mutable uint32_t cachedStamp = 0;
};
}  // namespace ShaderForm
