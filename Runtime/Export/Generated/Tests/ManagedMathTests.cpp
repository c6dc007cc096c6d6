// The managed math value types in the engine's runtime (double evaluation, single-precision stores):
// golden values, errors, and seeded cases compared bit for bit (a NaN with any NaN) with a native
// reference written from the same formulas. The fixtures live in Managed/TestScripts/MathFixtures.cs.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

MonoClass* MathFixtureClass()
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    return image != nullptr ? mono_class_from_name(image, "", "MathFixtures") : nullptr;
}

// Arguments follow mono_runtime_invoke: arrays as object pointers, integers by address. A missing
// method or an exception is recorded as a failure and the test goes on, so callers check the size
// of what they got before indexing it.
MonoObject* CallMath(const char* name, std::vector<void*> args = {})
{
    MonoClass* klass = MathFixtureClass();
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, static_cast<int>(args.size()))
                                          : nullptr;
    if (method == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << name;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args.empty() ? nullptr : args.data(), &exception);
    EXPECT_EQ(exception, nullptr) << name << " threw";
    return result;
}

// A null array gives an empty vector, so a failed call shows up in the caller's size check. The
// bytes are copied without a type check: T must have the size and layout of the array's elements.
template <class T>
std::vector<T> ArrayValues(MonoObject* array)
{
    std::vector<T> values;
    if (array == nullptr)
        return values;
    MonoArray* a = reinterpret_cast<MonoArray*>(array);
    values.resize(mono_array_length(a));
    if (!values.empty())
        std::memcpy(values.data(), mono_array_addr_with_size(a, sizeof(T), 0), values.size() * sizeof(T));
    return values;
}

// The elements are copied as raw bytes, so this suits only plain value types, with elementClass
// naming the managed type that matches T.
template <class T>
MonoArray* NewArray(MonoClass* elementClass, const std::vector<T>& values)
{
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, values.size());
    if (!values.empty())
        std::memcpy(mono_array_addr_with_size(array, sizeof(T), 0), values.data(), values.size() * sizeof(T));
    return array;
}

// Comparing bits separates values that == treats as equal: 0.0f is 0 and -0.0f is 0x80000000.
// Copying with memcpy avoids reading a float through an integer pointer.
std::uint32_t Bits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// ---- the native reference: every expression in double, rounded to float where a value is stored --

float R(double x) { return static_cast<float>(x); }
int Hash(float f) { return static_cast<int>(Bits(f)); }
// The shift is done unsigned so that bits pushed past the top are dropped, without signed
// overflow. The bits of 1.0f, 0x3F800000, shifted by 2 become 0xFE000000, which is -33554432.
int Shl(int v, int n) { return static_cast<int>(static_cast<std::uint32_t>(v) << n); }

// NaN fails both comparisons and comes back unchanged, and so does -0.0f, sign included.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// The lower bound is tested first, which matters because the seeded bounds may be reversed: with
// lo 5 and hi -5, a value of 0 gives 5 and a value of 6 gives -5.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// A comparison with NaN is false, so the second argument wins: Min(NaN, 1) is 1 but Min(1, NaN) is
// NaN. Equal values also give the second, so the argument order decides the sign of a zero. Max
// behaves the same way.
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
float Sqrt(float f) { return R(std::sqrt(static_cast<double>(f))); }
float Acos(float f) { return R(std::acos(static_cast<double>(f))); }
// -0.0f is not below zero, so it keeps its sign bit here, unlike with std::fabs.
float Abs(float f) { return f < 0.0f ? -f : f; }

// Built from floor rather than std::ceil because the zero's sign differs: -0.5 gives -1 + 1 =
// +0.0, where std::ceil gives -0.0. Infinities equal their floor and pass through, and NaN stays
// NaN.
double CeilD(double x)
{
    double c = std::floor(x);
    return c != x ? c + 1.0 : c;
}

// Halves go to the even neighbour. 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3
// and becomes 4; -2.5 has floor -3 and becomes -2. For an infinity d is NaN, both tests fail and
// the infinity is returned.
double RoundD(double x)
{
    double i = std::floor(x);
    double d = x - i;
    if (d == 0.5)
        return 2.0 * (i * 0.5 - std::floor(i * 0.5)) != 0.0 ? i + 1.0 : i;
    return d > 0.5 ? i + 1.0 : i;
}

// The range is tested before the cast, because converting NaN or an out-of-range double to int is
// undefined in C++. NaN gives 0, 3e9 gives 2147483647 and -3e9 gives the smallest int.
int SaturateToInt(double x)
{
    if (x != x)
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(x);
}

// Collects results in call order. That order is the only link between a native value and its
// managed counterpart, so a reference must emit its results in exactly the order its fixture
// stores them. The vectors belong to the caller and must outlive this object.
struct Out
{
    std::vector<float>& floats;
    std::vector<int>& ints;
    void F(float v) { floats.push_back(v); }
    void V(float x, float y) { F(x); F(y); }
    void V(float x, float y, float z) { F(x); F(y); F(z); }
    void I(int v) { ints.push_back(v); }
};

struct V3
{
    float x, y, z;
};

// The whole sum is formed in double and rounded once. Rounding each product to float first would
// change the last bits.
float Dot3(V3 a, V3 b) { return R(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z); }
float SqrMag3(V3 a) { return Dot3(a, a); }
float Mag3(V3 a) { return Sqrt(SqrMag3(a)); }
V3 Sub3(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// A length of 1e-05 or less gives the zero vector, and so does a NaN length, since the comparison
// is then false. An infinite length passes the test, and an infinite component divided by it
// becomes NaN.
V3 Normalized3(V3 a)
{
    float m = Mag3(a);
    if (m > 1e-05f)
        return {a.x / m, a.y / m, a.z / m};
    return {0.0f, 0.0f, 0.0f};
}
// NaN equals NaN here, and 0.0f equals -0.0f although their hashes differ.
bool Equals(float a, float b) { return b != b ? a != a : a == b; }

void MathfReference(const float* in, Out& out)
{
    const float a = in[0], b = in[1], c = in[2];
    const double da = a;
    out.F(R(std::sin(da)));
    out.F(R(std::cos(da)));
    out.F(R(std::tan(da)));
    out.F(R(std::asin(da)));
    out.F(R(std::acos(da)));
    out.F(R(std::atan(da)));
    out.F(R(std::atan2(da, static_cast<double>(b))));
    out.F(Sqrt(a));
    out.F(R(std::pow(da, static_cast<double>(b))));
    out.F(Abs(a));
    out.F(Min(a, b));
    out.F(Max(a, b));
    out.F(R(CeilD(a)));
    out.F(R(std::floor(da)));
    out.F(R(RoundD(a)));
    // Zero of either sign counts as positive and gives 1; NaN fails the comparison and gives -1.
    out.F(a >= 0.0f ? 1.0f : -1.0f);
    out.F(Clamp(a, b, c));
    out.F(Clamp01(a));
    // The cast keeps the difference and the product in double, so only the final sum is rounded.
    // With a 2, b 4 and c 1.5 the factor is clamped to 1 and the result is 4.
    out.F(R(a + (static_cast<double>(b) - a) * Clamp01(c)));
    out.I(SaturateToInt(CeilD(a)));
    out.I(SaturateToInt(std::floor(da)));
    out.I(SaturateToInt(RoundD(a)));
}

// Moves current towards target like a damped spring, with k approximating exp(-x) by a rational
// polynomial. Each intermediate held in a float is a point where the managed code rounds, so
// folding two of these steps together can change the result bits.
void SmoothDampReference(const float* in, Out& out)
{
    float current = in[0], target = in[1], velocity = in[2], smoothTime = in[3], maxSpeed = in[4], dt = in[5];
    // The lower bound keeps omega finite: a smoothTime of 0 becomes 0.0001 and omega about 20000.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = R(2.0 / smoothTime);
    float x = R(static_cast<double>(omega) * dt);
    double dx = x;
    // The constants are floats widened to double. A plain 0.48 is a different double from 0.48f
    // and could alter the last bit of k.
    float k = R(1.0 / (1.0 + dx + static_cast<double>(0.48f) * dx * dx + static_cast<double>(0.235f) * dx * dx * dx));
    float change = current - target;
    // The speed limit below moves target, so the value the caller asked for is kept for the
    // overshoot test. With current 0, target 10 and a maxChange of 1, change is limited from -10
    // to -1 and target becomes 1.
    float targetBefore = target;
    float maxChange = R(static_cast<double>(maxSpeed) * smoothTime);
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = R((static_cast<double>(velocity) + static_cast<double>(omega) * change) * dt);
    velocity = R((static_cast<double>(velocity) - static_cast<double>(omega) * temp) * k);
    float output = R(target + (static_cast<double>(change) + temp) * k);
    // Both sides are equal when the step has passed the target. Going from 0 to 10, an output of
    // 11 makes both true; going from 10 to 0, an output of -1 makes both false. The result then
    // snaps to the target.
    if ((static_cast<double>(targetBefore) - current > 0.0) == (output > targetBefore))
    {
        output = targetBefore;
        // The output was just set to targetBefore, so without this check a dt of 0 would divide 0
        // by 0 and leave NaN in the velocity.
        velocity = dt != 0.0f ? (output - targetBefore) / dt : 0.0f;
    }
    out.F(output);
    out.F(velocity);
}

void Vector2Reference(const float* in, Out& out)
{
    const float ax = in[0], ay = in[1], bx = in[2], by = in[3], d = in[4];
    const float sqr = R(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay);
    const float mag = Sqrt(sqr);
    out.F(mag);
    out.F(sqr);
    if (mag > 1e-05f)
        out.V(ax / mag, ay / mag);
    else
        out.V(0.0f, 0.0f);
    out.V(ax + bx, ay + by);
    out.V(ax - bx, ay - by);
    out.V(-ax, -ay);
    out.V(ax * d, ay * d);
    out.V(ax / d, ay / d);
    const float dx = ax - bx, dy = ay - by;
    const float diff = R(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Two vectors count as equal when they are closer than about 1e-5, since the threshold applies
    // to the squared distance. The next result is a comparison of its own, not the negation of
    // this one: a NaN distance makes both 0.
    out.I(diff < 9.99999944e-11f);
    out.I(diff >= 9.99999944e-11f);
    out.I(Hash(ax) ^ Shl(Hash(ay), 2));
    // Unlike the threshold comparison above, this is exact per component and lets NaN match NaN.
    out.I(Equals(ax, bx) && Equals(ay, by));
}

void Vector3Reference(const float* in, Out& out)
{
    const V3 a{in[0], in[1], in[2]}, b{in[3], in[4], in[5]};
    const float t = in[6];
    // Only the interpolation uses the clamped factor; the scaling and division further down take t
    // as it is.
    const float tc = Clamp01(t);
    out.V(R(a.x + (static_cast<double>(b.x) - a.x) * tc), R(a.y + (static_cast<double>(b.y) - a.y) * tc),
          R(a.z + (static_cast<double>(b.z) - a.z) * tc));
    out.V(R(static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y),
          R(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z),
          R(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x));
    const V3 n = Normalized3(a);
    out.V(n.x, n.y, n.z);
    out.F(Dot3(a, b));
    // Rounding can push the dot product of two normalised vectors just past 1, where acos would
    // give NaN, so it is clamped first. The degree factor is a float widened to double.
    out.F(R(static_cast<double>(Acos(Clamp(Dot3(Normalized3(a), Normalized3(b)), -1.0f, 1.0f))) * 57.29578f));
    out.F(Mag3(Sub3(a, b)));
    out.F(Mag3(a));
    out.F(SqrMag3(a));
    out.V(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z));
    out.V(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z));
    out.V(a.x + b.x, a.y + b.y, a.z + b.z);
    out.V(a.x - b.x, a.y - b.y, a.z - b.z);
    out.V(-a.x, -a.y, -a.z);
    // Both operand orders are emitted, this one and the next, because each is a separate result of
    // the fixture.
    out.V(a.x * t, a.y * t, a.z * t);
    out.V(t * a.x, t * a.y, t * a.z);
    out.V(a.x / t, a.y / t, a.z / t);
    const float diff = SqrMag3(Sub3(a, b));
    out.I(diff < 9.99999944e-11f);
    out.I(diff >= 9.99999944e-11f);
    out.I(Hash(a.x) ^ Shl(Hash(a.y), 2) ^ (Hash(a.z) >> 2));
    out.I(Equals(a.x, b.x) && Equals(a.y, b.y) && Equals(a.z, b.z));
}

// The right shifts act on signed ints and copy the sign bit, so a negative component fills the top
// bits with ones. An unsigned shift would give another hash.
int Hash4(const float* v) { return Hash(v[0]) ^ Shl(Hash(v[1]), 2) ^ (Hash(v[2]) >> 2) ^ (Hash(v[3]) >> 1); }

void QuaternionReference(const float* in, Out& out)
{
    const double x1 = in[0], y1 = in[1], z1 = in[2], w1 = in[3], x2 = in[4], y2 = in[5], z2 = in[6], w2 = in[7];
    const float dot = R(x1 * x2 + y1 * y2 + z1 * z2 + w1 * w2);
    out.F(dot);
    // A quaternion and its negation are the same rotation, hence the absolute value. The upper
    // bound keeps acos in range, and because Min returns its second argument for NaN, a NaN dot
    // product gives an angle of 0.
    out.F(R(static_cast<double>(Acos(Min(Abs(dot), 1.0f))) * 2.0 * static_cast<double>(57.29578f)));
    out.F(R(w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2));
    out.F(R(w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2));
    out.F(R(w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2));
    out.F(R(w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2));
    const float qx = in[0], qy = in[1], qz = in[2], qw = in[3];
    const double vx = in[8], vy = in[9], vz = in[10];
    const float X2 = qx * 2.0f, Y2 = qy * 2.0f, Z2 = qz * 2.0f;
    // Each product of two floats is rounded to float before it widens to double, while the sums in
    // the three rows below stay in double. Casting the factors first would change the bits.
    const double xx = qx * X2, yy = qy * Y2, zz = qz * Z2, xy = qx * Y2, xz = qx * Z2, yz = qy * Z2;
    const double wx = qw * X2, wy = qw * Y2, wz = qw * Z2;
    out.F(R((1.0 - (yy + zz)) * vx + (xy - wz) * vy + (xz + wy) * vz));
    out.F(R((xy + wz) * vx + (1.0 - (xx + zz)) * vy + (yz - wx) * vz));
    out.F(R((xz - wy) * vx + (yz + wx) * vy + (1.0 - (xx + yy)) * vz));
    out.I(Hash4(in));
    out.I(Equals(in[0], in[4]) && Equals(in[1], in[5]) && Equals(in[2], in[6]) && Equals(in[3], in[7]));
}

// The 35 inputs are two matrices of 16 floats, followed by the three components of a point.
void MatrixReference(const float* in, Out& out)
{
    const float* a = in;
    const float* b = in + 16;
    // Matrices are stored column by column, so element 10 is row 2, column 2.
    auto at = [](const float* m, int row, int column) { return static_cast<double>(m[row + 4 * column]); };
    float product[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            product[r + 4 * c] = R(at(a, r, 0) * at(b, 0, c) + at(a, r, 1) * at(b, 1, c) + at(a, r, 2) * at(b, 2, c) +
                                   at(a, r, 3) * at(b, 3, c));
    for (float f : product)
        out.F(f);
    const double vx = in[32], vy = in[33], vz = in[34];
    float p[4];
    for (int r = 0; r < 4; ++r)
        p[r] = R(at(a, r, 0) * vx + at(a, r, 1) * vy + at(a, r, 2) * vz + at(a, r, 3));
    // The point is scaled by a reciprocal that has already been rounded to float; dividing each
    // component by p[3] could differ in the last bit. A p[3] of 0 is not special and leads to
    // infinities or NaN.
    const float w = 1.0f / p[3];
    out.V(p[0] * w, p[1] * w, p[2] * w);
    int columns[4];
    // Four consecutive floats form a column, so each Hash4 covers one column, and the four hashes
    // are combined with the same shifts.
    for (int c = 0; c < 4; ++c)
        columns[c] = Hash4(a + 4 * c);
    out.I(columns[0] ^ Shl(columns[1], 2) ^ (columns[2] >> 2) ^ (columns[3] >> 1));
}

// The scaled value is truncated, not rounded: 0.5 gives 127.5 and then 127. NaN passes through
// Clamp01, so it is caught here before the cast, which is undefined for it.
int ChannelToByte(float c)
{
    const double scaled = static_cast<double>(Clamp01(c)) * 255.0;
    return scaled != scaled ? 0 : static_cast<int>(static_cast<std::uint32_t>(scaled) & 0xFF);
}

void ColorReference(const float* in, Out& out)
{
    const float t = Clamp01(in[8]);
    for (int i = 0; i < 4; ++i)
        out.F(R(in[i] + (static_cast<double>(in[4 + i]) - in[i]) * t));
    // The weights are floats widened to double and the sum is rounded once. Alpha takes no part.
    out.F(R(static_cast<double>(0.299f) * in[0] + static_cast<double>(0.587f) * in[1] +
            static_cast<double>(0.114f) * in[2]));
    for (int i = 0; i < 4; ++i)
        out.I(ChannelToByte(in[i]));
    out.I(Hash4(in));
}

void RectReference(const float* in, Out& out)
{
    const float x = in[0], y = in[1], w = in[2], h = in[3], px = in[4], py = in[5];
    const float xMax = w + x, yMax = h + y;
    out.V(xMax, yMax);
    // These four results are the rectangle after its left edge moves to px while the right edge
    // stays. With x 1, w 4 and px 2, xMax is 5 and the new width 3. The next four move the bottom
    // or top limit, yMax, to py and keep y.
    out.V(px, y);
    out.V(xMax - px, h);
    out.V(x, y);
    out.V(w, py - y);
    // The minimum edges belong to the rectangle and the maximum edges do not, so one of zero or
    // negative width contains no point.
    out.I(px >= x && px < xMax && py >= y && py < yMax);
    out.I(Hash(x) ^ Shl(Hash(w), 2) ^ (Hash(y) >> 2) ^ (Hash(h) >> 1));
}

void BoundsReference(const float* in, Out& out)
{
    V3 center{in[0], in[1], in[2]};
    // The inputs give the full size, and half of it is kept as extents.
    V3 extents{in[3] * 0.5f, in[4] * 0.5f, in[5] * 0.5f};
    const V3 point{in[6], in[7], in[8]};
    const V3 lo{center.x - extents.x, center.y - extents.y, center.z - extents.z};
    const V3 hi{center.x + extents.x, center.y + extents.y, center.z + extents.z};
    out.V(extents.x, extents.y, extents.z);
    out.V(lo.x, lo.y, lo.z);
    out.V(hi.x, hi.y, hi.z);
    // The box grows just enough to take in the point. On one axis, centre 0 and extent 1 with a
    // point at 3 give limits -1 and 3, hence extent 2 and centre 1.
    const V3 newLo{Min(lo.x, point.x), Min(lo.y, point.y), Min(lo.z, point.z)};
    const V3 newHi{Max(hi.x, point.x), Max(hi.y, point.y), Max(hi.z, point.z)};
    extents = {(newHi.x - newLo.x) * 0.5f, (newHi.y - newLo.y) * 0.5f, (newHi.z - newLo.z) * 0.5f};
    // The centre is the new minimum plus the extents, so the extents must be replaced first.
    // Averaging the two limits instead could round differently.
    center = {newLo.x + extents.x, newLo.y + extents.y, newLo.z + extents.z};
    out.V(center.x, center.y, center.z);
    out.V(extents.x, extents.y, extents.z);
    auto hash3 = [](V3 v) { return Hash(v.x) ^ Shl(Hash(v.y), 2) ^ (Hash(v.z) >> 2); };
    out.I(hash3(center) ^ Shl(hash3(extents), 2));
}

// Seeded inputs: mostly ordinary values, with the special ones (zeros, halves, NaN, infinities,
// values beyond the integer range, the normalisation threshold) mixed in.
class SeededFloats
{
public:
    // The seed must not be 0, because the shifts and xors in Step would then yield 0 for ever.
    explicit SeededFloats(std::uint32_t seed) : m_State(seed) {}
    float Next()
    {
        static const float kSpecial[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.5f, -2.5f, 1e-05f, 2e-05f, kNaN, kInf, -kInf,
                                         3e9f, -3e9f, 1e-30f, 1e20f, 0.0001f};
        const std::uint32_t r = Step();
        // One draw in eight picks from the table, one in eight lies in [-1, 1) and the rest in
        // [-8, 8). The small range keeps functions such as asin and acos supplied with arguments
        // inside their domain.
        if (r % 8 == 0)
            return kSpecial[Step() % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
        // 24 random bits divided by 2^24 fit a float exactly, so unit is in [0, 1) and never
        // rounds up to 1.
        const float unit = static_cast<float>(Step() & 0xFFFFFF) / 16777216.0f;
        return r % 8 == 1 ? unit * 2.0f - 1.0f : (unit * 2.0f - 1.0f) * 8.0f;
    }

private:
    // An xorshift generator: the sequence depends on the seed alone, so a reported mismatch comes
    // back in the next run.
    std::uint32_t Step()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    std::uint32_t m_State;
};

// The three counts are per case and size the arrays passed to the fixture. They must agree with
// what the reference emits, or the size checks in the test fail.
struct CrossCheckGroup
{
    const char* fixture;
    int inputs, floats, ints;
    std::function<void(const float*, Out&)> reference;
};

const int kCases = 10000;
}

TEST(ManagedMathCrossCheck, PureMembersMatchTheNativeReferenceBitForBit)
{
    ASSERT_NE(MathFixtureClass(), nullptr);
    const CrossCheckGroup groups[] = {
        {"MathfCases", 3, 19, 3, MathfReference},
        {"SmoothDampCases", 6, 2, 0, SmoothDampReference},
        {"Vector2Cases", 5, 14, 4, Vector2Reference},
        {"Vector3Cases", 7, 38, 4, Vector3Reference},
        {"QuaternionCases", 11, 9, 2, QuaternionReference},
        {"MatrixCases", 35, 19, 1, MatrixReference},
        {"ColorCases", 9, 5, 5, ColorReference},
        {"RectCases", 6, 10, 2, RectReference},
        {"BoundsCases", 9, 15, 1, BoundsReference},
    };
    std::uint32_t seed = 12345;
    for (const CrossCheckGroup& group : groups)
    {
        // Each group has its own seed, so changing the input count of one group does not alter the
        // values of the others.
        SeededFloats random(seed++);
        std::vector<float> input(static_cast<size_t>(kCases) * group.inputs);
        for (float& f : input)
            f = random.Next();
        // These vectors first serve to size the zeroed managed arrays; after the call they are
        // refilled with what the fixture wrote into those arrays.
        std::vector<float> managedFloats(static_cast<size_t>(kCases) * group.floats);
        std::vector<int> managedInts(static_cast<size_t>(kCases) * group.ints);
        MonoArray* inArray = NewArray(mono_get_single_class(), input);
        MonoArray* floatArray = NewArray(mono_get_single_class(), managedFloats);
        MonoArray* intArray = NewArray(mono_get_int32_class(), managedInts);
        CallMath(group.fixture, {inArray, floatArray, intArray});
        managedFloats = ArrayValues<float>(reinterpret_cast<MonoObject*>(floatArray));
        managedInts = ArrayValues<int>(reinterpret_cast<MonoObject*>(intArray));

        std::vector<float> nativeFloats;
        std::vector<int> nativeInts;
        Out out{nativeFloats, nativeInts};
        for (int i = 0; i < kCases; ++i)
            group.reference(&input[static_cast<size_t>(i) * group.inputs], out);
        // The loops below index both vectors by the native size, so a difference in length has to
        // end the test here.
        ASSERT_EQ(nativeFloats.size(), managedFloats.size()) << group.fixture;
        ASSERT_EQ(nativeInts.size(), managedInts.size()) << group.fixture;

        // The limit of five is shared by the float and integer loops, so one wrong formula does
        // not flood the log with thousands of failures.
        int mismatches = 0;
        for (size_t i = 0; i < nativeFloats.size() && mismatches < 5; ++i)
        {
            // NaN against NaN is a match: IEEE arithmetic leaves the sign of a NaN open.
            const bool bothNaN = std::isnan(nativeFloats[i]) && std::isnan(managedFloats[i]);
            if (!bothNaN && Bits(nativeFloats[i]) != Bits(managedFloats[i]))
            {
                ++mismatches;
                // Results of all cases lie end to end. In the first group, with 19 floats per
                // case, index 40 is case 2, result 2, which is the tangent.
                const size_t c = i / group.floats;
                ADD_FAILURE() << group.fixture << " case " << c << " result " << i % group.floats << ": native "
                              << nativeFloats[i] << " (0x" << std::hex << Bits(nativeFloats[i]) << "), managed "
                              << managedFloats[i] << " (0x" << Bits(managedFloats[i]) << std::dec << "), first input "
                              << input[c * group.inputs];
            }
        }
        // A group without integers never enters this loop, so the divisions by group.ints cannot
        // meet a zero.
        for (size_t i = 0; i < nativeInts.size() && mismatches < 5; ++i)
        {
            if (nativeInts[i] != managedInts[i])
            {
                ++mismatches;
                ADD_FAILURE() << group.fixture << " case " << i / group.ints << " integer " << i % group.ints
                              << ": native " << nativeInts[i] << ", managed " << managedInts[i];
            }
        }
    }
}

TEST(ManagedMathGoldens, HashesAnglesNormalisationRoundingAndEulerAngles)
{
    // 1065353216 is the bit pattern of 1.0f, the hash of a vector with 1 in its first component
    // alone; -33554432 is the same pattern shifted left by 2, as for the second component.
    EXPECT_EQ(ArrayValues<int>(CallMath("Hashes")), (std::vector<int>{1065353216, -33554432}));

    const std::vector<float> g = ArrayValues<float>(CallMath("Goldens"));
    ASSERT_EQ(g.size(), 20u);
    EXPECT_NEAR(g[0], 0.0197823f, 5e-8f) << "Angle((1,1,1),(1,1,1))";
    // Normalising (1,1,1) leaves a dot product with itself one float step below 1, so the angle is
    // about 0.02 degrees and not 0.
    EXPECT_EQ(g[0], R(static_cast<double>(Acos(0.99999994f)) * 57.29578f));
    EXPECT_EQ(std::vector<float>(g.begin() + 1, g.begin() + 4), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(std::vector<float>(g.begin() + 4, g.begin() + 7), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    // AngleAxis(-90, up).eulerAngles is (-0, 270, 0); the identity's is (-0, 0, 0).
    EXPECT_EQ(Bits(g[7]), Bits(-0.0f));
    EXPECT_EQ(g[8], 270.0f);
    EXPECT_EQ(g[9], 0.0f);
    EXPECT_EQ(Bits(g[10]), Bits(-0.0f));
    EXPECT_EQ(g[11], 0.0f);
    EXPECT_EQ(std::vector<float>(g.begin() + 13, g.begin() + 17), (std::vector<float>{2.0f, 4.0f, 0.0f, -2.0f}));
    EXPECT_EQ(g[17], 90.0f);
    EXPECT_EQ(g[18], 90.0f) << "the zero vector normalises to zero";
    // This is the float nearest 0.299, the red weight in ColorReference.
    EXPECT_EQ(g[19], 0.298999995f);

    EXPECT_EQ(ArrayValues<int>(CallMath("IntegerGoldens")),
              (std::vector<int>{-2, 2147483647, 0, -2147483647 - 1, 255, 127, 0, 255, 1, 1, 0, 0, 0, 0}));
}

TEST(ManagedMathGoldens, RandomRangesKeepTheirEnds)
{
    struct Case
    {
        int min, max, low, high;
    };
    // The first bound can be drawn and the second cannot, in either direction: 0 to 10 gives 0 to
    // 9, while 10 to 0 gives 1 to 10. Equal bounds give that value. With at most ten possible
    // values, 5000 draws are practically certain to hit both ends.
    const Case cases[] = {{0, 10, 0, 9}, {10, 0, 1, 10}, {5, 5, 5, 5}, {-3, 3, -3, 2}};
    for (const Case& c : cases)
    {
        // The invocation takes integers by address, so the const case values are copied into
        // locals.
        int min = c.min, max = c.max, draws = 5000;
        EXPECT_EQ(ArrayValues<int>(CallMath("RandomRangeExtremes", {&min, &max, &draws})),
                  (std::vector<int>{c.low, c.high}))
            << c.min << ".." << c.max;
    }
    int draws = 20000;
    const std::vector<float> extremes = ArrayValues<float>(CallMath("RandomFloatExtremes", {&draws}));
    ASSERT_EQ(extremes.size(), 2u);
    EXPECT_GE(extremes[0], 0.0f);
    EXPECT_LE(extremes[1], 1.0f);
}

TEST(ManagedMathGoldens, LookRotationOfZeroLogsAndGivesTheIdentity)
{
    // The capture starts before the call, and the count of exactly one further down also shows
    // that the second rotation logged nothing.
    ScopedLogCapture log;
    const std::vector<float> q = ArrayValues<float>(CallMath("LookRotationOfZero"));
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(std::vector<float>(q.begin(), q.begin() + 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    // Forward parallel to up: no message, the rotation from z to y.
    EXPECT_NEAR(q[4], -0.70710677f, 1e-6f);
    EXPECT_NEAR(q[7], 0.70710677f, 1e-6f);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(log.Entries()[0].logType, kLogTypeLog);
}

TEST(ManagedMathGoldens, RotationsInterpolateInvertAndStepWithoutNaN)
{
    const std::vector<float> r = ArrayValues<float>(CallMath("Rotations"));
    ASSERT_EQ(r.size(), 22u);
    const std::vector<float> clamped(r.begin(), r.begin() + 4), beyond(r.begin() + 4, r.begin() + 8);
    EXPECT_NE(clamped, beyond) << "UnclampedSlerp goes past the target";
    // Slerp(a, b, 1.5) is Slerp(a, b, 1), which is b = Euler(40, -70, 5) up to rounding.
    EXPECT_NEAR(std::fabs(clamped[3]), 0.78f, 0.05f);
    // RotateTowards between equal rotations with a step of 0 gives the target, not NaN.
    for (int i = 8; i < 12; ++i)
        EXPECT_FALSE(std::isnan(r[i])) << i;
    EXPECT_NEAR(r[12], 30.0f, 1e-3f) << "a step of 30 degrees";
    // Vectors compare floats by value, so the -0.0f entries match zeros of either sign.
    EXPECT_EQ(std::vector<float>(r.begin() + 13, r.begin() + 21),
              (std::vector<float>{-1.0f, -2.0f, -3.0f, 4.0f, -0.0f, -0.0f, -0.0f, 2.0f}));
    EXPECT_EQ(r[21], 0.0f) << "the absolute dot product is taken";
}

// A turn about z alone takes a shorter native path; every bit, zero signs and NaN included, must be
// the general rotation's (sprites turned either way must draw the same).
TEST(ManagedMathGoldens, EulerAboutZAloneMatchesTheGeneralRotationBitForBit)
{
    // The angles include whole turns, a subnormal, a value near the float maximum, infinities and
    // NaN. Each of the 22 is combined with the six pairs below, which makes 132 rotations.
    const float z[] = {0.0f, -0.0f, 45.0f, 90.0f, 135.5f, 180.0f, 270.0f, 359.99f, 360.0f, 405.0f, 721.25f,
                       -45.0f, -90.0f, -180.0f, -359.5f, -1000.0f, 123456.7f, 1e-40f, 3.0e38f, -kInf, kInf, kNaN};
    // The first four pairs cover every sign combination of zero x and y; the last two have a
    // nonzero part and need the general rotation.
    const float xy[][2] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.0f, 30.0f}, {15.0f, 0.0f}};
    std::vector<float> degrees;
    for (const auto& pair : xy)
    {
        for (float angle : z)
            degrees.insert(degrees.end(), {pair[0], pair[1], angle});
    }
    const std::vector<float> managed =
        ArrayValues<float>(CallMath("EulerRotations", {NewArray(mono_get_single_class(), degrees)}));
    // Three angles go in and four quaternion parts come out per rotation, so 396 floats must
    // return 528.
    ASSERT_EQ(managed.size(), degrees.size() / 3 * 4);
    for (size_t c = 0; c < degrees.size() / 3; ++c)
    {
        const Vector3f e(degrees[c * 3], degrees[c * 3 + 1], degrees[c * 3 + 2]);
        // The script side's degree factor (Deg2Rad(1) is one bit above it).
        const Quaternionf native = EulerToQuaternion(e * 0.0174532924f);
        const float expected[] = {native.x, native.y, native.z, native.w};
        for (int k = 0; k < 4; ++k)
        {
            const float got = managed[c * 4 + k];
            if (std::isnan(expected[k]) && std::isnan(got))
                continue;
            EXPECT_EQ(Bits(got), Bits(expected[k])) << "Euler(" << e.x << ", " << e.y << ", " << e.z << ") part " << k;
        }
    }
}

TEST(ManagedMathGoldens, VectorRotateTowardsTurnsByTheAngleAndMovesTheLength)
{
    // A quarter of the way round and half a unit longer: length 2.5 at 45 degrees.
    const std::vector<float> v = ArrayValues<float>(CallMath("VectorRotateTowards"));
    ASSERT_EQ(v.size(), 3u);
    // Length 2.5 at 45 degrees gives about 1.768 on both axes.
    EXPECT_NEAR(v[0], 2.5f * 0.70710677f, 1e-5f);
    EXPECT_NEAR(v[1], 2.5f * 0.70710677f, 1e-5f);
    EXPECT_NEAR(v[2], 0.0f, 1e-6f);
}

TEST(ManagedMathGoldens, MatricesMultiplyInvertAndBuildFromParts)
{
    const std::vector<float> m = ArrayValues<float>(CallMath("Matrices"));
    ASSERT_EQ(m.size(), 10u);
    EXPECT_EQ(std::vector<float>(m.begin(), m.begin() + 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(m[3], 3.0f) << "TRS scales column 1 by s.y";
    EXPECT_EQ(m[4], 3.0f) << "TRS puts the translation in column 3";
    EXPECT_EQ(m[5], 4.0f) << "index 10 is row 2, column 2";
    EXPECT_NEAR(m[6], 5.0f, 1e-5f);
    EXPECT_NEAR(m[7], -1.0f, 1e-5f);
    EXPECT_NEAR(m[8], 0.5f, 1e-5f);
    EXPECT_EQ(m[9], 0.0f) << "a singular matrix inverts to zeros";
}

TEST(ManagedMathGoldens, SmoothDampWithoutTimeLeavesNoNaN)
{
    const std::vector<float> s = ArrayValues<float>(CallMath("SmoothDampWithoutTime"));
    // A step of no time lands on the target with velocity 0; a step that passes the target stops there.
    EXPECT_EQ(s, (std::vector<float>{5.0f, 0.0f, 1.0f, 0.0f}));
}

TEST(ManagedMathGoldens, BadIndexesAndOverflowRaiseInTheCaller)
{
    // The fixture catches each exception and lists its type name. The last two entries are values,
    // showing that the run continued after the exceptions.
    EXPECT_EQ(StringFromScripting(reinterpret_cast<MonoString*>(CallMath("Raising"))),
              "IndexOutOfRangeException;IndexOutOfRangeException;IndexOutOfRangeException;IndexOutOfRangeException;"
              "IndexOutOfRangeException;OverflowException;y=2;m10=7");
}

TEST(ManagedMathGoldens, EqualityOperatorsUseTheThresholdAndEqualsMatchesNaN)
{
    EXPECT_EQ(StringFromScripting(reinterpret_cast<MonoString*>(CallMath("NaNComparisons"))),
              "False;False;True;False;False;False;True;True");
}

TEST(ManagedMathGoldens, BoundsRaysRectsAndColours)
{
    const std::vector<float> s = ArrayValues<float>(CallMath("Shapes"));
    // Every expected value here has an exact float representation, so no tolerance is needed.
    EXPECT_EQ(s, (std::vector<float>{1, 2, 3, -1, 3, 4, 1, 0, 2, 1, 0, 0, 0, 2, 8, 0, 4, 1, 2, 3, 4, 0.5f, 0.5f, 0.5f, 1,
                                     1}));
    EXPECT_EQ(StringFromScripting(reinterpret_cast<MonoString*>(CallMath("Texts"))), "VemtaEngine.Color32;True;True");
}
