#pragma once
// Keyframed cubic Hermite curves in three value types (float for scripts, audio and material
// curves; Vector3f and Quaternionf for clip positions, scales and rotations). Each curve keeps the
// cubic of the segment it last evaluated in two caches, one for the wrapped evaluation of float
// curves and one for the clamped evaluation that animation sampling uses, so that sampling frame
// after frame inside one segment costs two comparisons and one polynomial.

#include <cstdint>
#include <utility>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/DynamicArray.h"

// How a curve treats time beyond an end key.
enum class CurveWrap : std::int32_t
{
    kPingPong = 0,
    kRepeat = 1,
    kClamp = 2,
};

// The wrap-mode numbers scripts use for a curve end (the managed WrapMode values).
enum class ScriptWrapMode : std::int32_t
{
    kDefault = 0,
    kOnce = 1,
    kLoop = 2,
    kPingPong = 4,
    kClampForever = 8,
};

// 2 (loop) gives repeat, 4 ping-pong, every other number clamp.
CurveWrap ToCurveWrap(ScriptWrapMode mode);
// Repeat gives 2, ping-pong 4, every other code 8.
ScriptWrapMode FromCurveWrap(CurveWrap wrap);

// A time wrapped into [0, length). A length that is not above 0 gives 0: a range without length
// wraps onto its start.
float RepeatTime(float t, float length);
// A time bounced between 0 and length; 0 for a length that is not above 0.
float PingPongTime(float t, float length);

// b is not too small to divide by: a / b when |b| > 0.00001, else 0.
float SafeSlope(float a, float b);

// The additive zero of a curve value (for rotations the zero quaternion, not the identity).
template <class T>
inline T CurveValueZero()
{
    return T();
}
template <>
inline Quaternionf CurveValueZero<Quaternionf>()
{
    return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
}

template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    // Both slopes 0.
    static KeyframeTpl At(float time, const T& value)
    {
        KeyframeTpl key;
        key.time = time;
        key.value = value;
        key.inSlope = key.outSlope = CurveValueZero<T>();
        return key;
    }

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

typedef KeyframeTpl<float> Keyframe;

template <class T>
struct AnimationCurveCache
{
    std::int32_t index;
    float time;     // segment start; +infinity when the cache is invalid
    float timeEnd;  // segment end (exclusive)
    T coeff[4];     // c0 x^3 + c1 x^2 + c2 x + c3 with x = t - time
};

template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> KeyframeType;
    typedef DynamicArray<KeyframeType> KeyframeContainer;

    // No keys, both caches invalid, both ends clamped.
    AnimationCurveTpl();

    // Evaluation. Evaluate wraps time beyond the end keys by the curve's wrap codes; EvaluateClamp
    // holds the end values. The vector and rotation curves offer the clamped evaluation, the range,
    // the caches, sorting and the serialized form; the rest is for float curves.
    // Inside the cached segment both cost two comparisons and one polynomial.
    T Evaluate(float t)
    {
        if (m_Cache.time <= t && t < m_Cache.timeEnd)
            return EvaluateCached(m_Cache, t);
        return EvaluateMiss(t);
    }
    T EvaluateClamp(float t)
    {
        if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
            return EvaluateCached(m_ClampCache, t);
        return EvaluateClampMiss(t);
    }
    // (first key time, last key time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    void InvalidateCache();

    // Key editing. AddKey refuses (-1) a key whose time an existing key has.
    int AddKey(const KeyframeType& key);
    int AddKeyAndSmooth(float time, const T& value);
    // Returns the moved key's new index, or -1 with the curve as it was.
    int MoveKey(int index, const KeyframeType& key);
    void RemoveKeys(int first, int last);
    void SmoothTangents(int index, float weight);
    // By time, keys without a time (NaN) last; keys sharing a time keep no particular order.
    void SortKeys();
    void AssignSingleKey(const T& value);
    // A raw copy of count keys, then sorted.
    void SetKeys(const KeyframeType* keys, int count);

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[index]; }
    // Writable keys for owners that fill them directly; they invalidate the caches afterwards.
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    CurveWrap GetPreInfinity() const { return m_PreInfinity; }
    CurveWrap GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(CurveWrap wrap);
    void SetPostInfinity(CurveWrap wrap);
    void SetPreWrap(ScriptWrapMode mode) { SetPreInfinity(ToCurveWrap(mode)); }
    void SetPostWrap(ScriptWrapMode mode) { SetPostInfinity(ToCurveWrap(mode)); }

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    typedef AnimationCurveCache<T> Cache;

    // ((c0 x + c1) x + c2) x + c3 with x = t - segment start, per component.
    static T EvaluateCached(const Cache& cache, float t)
    {
        const float x = t - cache.time;
        return ((cache.coeff[0] * x + cache.coeff[1]) * x + cache.coeff[2]) * x + cache.coeff[3];
    }
    T EvaluateMiss(float t);
    T EvaluateClampMiss(float t);

    void SearchSegment(float t, int hint, int& lhs, int& rhs) const;
    void BuildSegment(int lhs, int rhs, float offset, Cache& cache) const;
    T EvaluateWrapped(float t) const;
    float WrapTime(float t) const;
    int FindInnerSegment(float t) const;
    void InsertKeyAt(int index, const KeyframeType& key);

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeContainer m_Curve;
    CurveWrap m_PreInfinity;
    CurveWrap m_PostInfinity;
};

// The wrapped evaluation and the smoothing edits exist for float curves.
template <>
float AnimationCurveTpl<float>::EvaluateMiss(float t);
template <>
float AnimationCurveTpl<float>::EvaluateWrapped(float t) const;
template <>
void AnimationCurveTpl<float>::SmoothTangents(int index, float weight);
template <>
int AnimationCurveTpl<float>::AddKeyAndSmooth(float time, const float& value);

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;
