/*
 * Keeps keyframes sorted by time and evaluates the curve between them as cubic segments. When a
 * time misses the cached segment, SearchSegment finds the two keys around it and BuildSegment
 * turns them into polynomial coefficients that later calls can reuse. Times outside the keys are
 * clamped or, for float curves, also repeated or mirrored. Searching relies on sorted keys and the
 * caches on unchanged ones, so code that changes keys must keep the order and reset both caches.
 * The serialized form is one array of keys and two wrap modes.
 */
#include "Runtime/Animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{

// Component access shared by the three value types.
inline int ComponentCount(const float&) { return 1; }
inline int ComponentCount(const Vector3f&) { return 3; }
inline int ComponentCount(const Quaternionf&) { return 4; }
inline float& Component(float& value, int) { return value; }
inline float Component(const float& value, int) { return value; }
inline float& Component(Vector3f& value, int i) { return value[i]; }
inline float Component(const Vector3f& value, int i) { return value[i]; }
inline float& Component(Quaternionf& value, int i) { return value[i]; }
inline float Component(const Quaternionf& value, int i) { return value[i]; }

// A step holds the left key's value; rotations step as a whole when any component says so.
inline bool StepsAsAWhole(const Quaternionf&) { return true; }
// Floats and vectors step per component, so one axis can jump while the others stay smooth. A
// rotation mixed that way would not be a meaningful orientation.
template <class T>
inline bool StepsAsAWhole(const T&)
{
    return false;
}

// Zero higher coefficients leave just the constant term, so any time in the interval gives the
// same value. The index is left alone and still serves as the search hint.
template <class T>
void SetConstantCache(AnimationCurveCache<T>& cache, float start, float end, const T& value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveValueZero<T>();
    cache.coeff[3] = value;
}

// Strict weak order of key times with NaN after every number, so that sorting and searching
// never meet an inconsistent comparison.
inline bool TimeLess(float a, float b)
{
    // A NaN is never less than anything, and any number is less than a NaN; two NaNs count as
    // equal.
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

template <class Key>
bool KeyTimeLess(const Key& a, const Key& b)
{
    return TimeLess(a.time, b.time);
}
}  // namespace

// Script modes other than loop and ping-pong end up as clamp.
CurveWrap ToCurveWrap(ScriptWrapMode mode)
{
    switch (mode)
    {
    case ScriptWrapMode::kLoop:
        return CurveWrap::kRepeat;
    case ScriptWrapMode::kPingPong:
        return CurveWrap::kPingPong;
    default:
        return CurveWrap::kClamp;
    }
}

// Not a full inverse of ToCurveWrap: clamp comes back as kClampForever, whichever script mode it
// was made from.
ScriptWrapMode FromCurveWrap(CurveWrap wrap)
{
    switch (wrap)
    {
    case CurveWrap::kRepeat:
        return ScriptWrapMode::kLoop;
    case CurveWrap::kPingPong:
        return ScriptWrapMode::kPingPong;
    default:
        return ScriptWrapMode::kClampForever;
    }
}

// Maps t into one period starting at 0. Using floor rather than truncation makes negative times
// work: t = -0.5 with length 2 gives -0.5 - 2 * -1 = 1.5. The negated test also catches a NaN
// length.
float RepeatTime(float t, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    return t - length * std::floor(t / length);
}

// Runs up and then down over a period of twice the length. With length 2, t = 3 gives 2 - |3 - 2|
// = 1, already on the way back.
float PingPongTime(float t, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    return length - std::fabs(RepeatTime(t, length * 2.0f) - length);
}

// Nearly equal key times give a flat slope instead of a huge or infinite one; an infinite slope
// would turn the segment into a step.
float SafeSlope(float a, float b)
{
    return std::fabs(b) > 0.00001f ? a / b : 0.0f;
}

template <class T>
template <class TransferFunction>
void KeyframeTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
    transfer.Transfer(inSlope, "inSlope");
    transfer.Transfer(outSlope, "outSlope");
}

// ---- Construction and caches ----------------------------------------------------------------

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(CurveWrap::kClamp), m_PostInfinity(CurveWrap::kClamp)
{
    InvalidateCache();
}

// An interval from infinity to 0 contains no time, so the next evaluation has to rebuild. Needed
// after any change to keys or wrap modes, as the caches hold copied coefficients and not
// references to keys.
template <class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    for (Cache* cache : {&m_Cache, &m_ClampCache})
    {
        cache->index = 0;
        cache->time = kInfinity;
        cache->timeEnd = 0.0f;
        for (T& coeff : cache->coeff)
            coeff = CurveValueZero<T>();
    }
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The inverted pair lets callers merge ranges with min and max without a special case for
    // empty curves.
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve[m_Curve.size() - 1].time);
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(CurveWrap wrap)
{
    // A cached interval outside the keys was built for the old mode, so it has to go too.
    m_PreInfinity = wrap;
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(CurveWrap wrap)
{
    m_PostInfinity = wrap;
    InvalidateCache();
}

// ---- Segments -------------------------------------------------------------------------------

template <class T>
void AnimationCurveTpl<T>::SearchSegment(float t, int hint, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    // The hint comes from a cache and is used only when it is a valid index; a bad one merely
    // costs the full search.
    if (hint >= 0 && hint < n)
    {
        // Playback moves by small steps: probe a few keys around the last segment first.
        if (m_Curve[hint].time < t)
        {
            // Tries the hinted segment and the two after it; the other branch does the same
            // backwards. If none fits, the binary search below takes over.
            for (int k = hint; k < hint + 3; ++k)
            {
                if (k + 1 < n && t < m_Curve[k + 1].time)
                {
                    lhs = k;
                    rhs = std::min(k + 1, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int k = hint; k > hint - 3; --k)
            {
                if (k >= 0 && t >= m_Curve[k].time)
                {
                    lhs = k;
                    rhs = std::min(k + 1, n - 1);
                    return;
                }
            }
        }
    }

    // The first key later than t.
    int low = 0;
    int high = n;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (t < m_Curve[middle].time)
            high = middle;
        else
            low = middle + 1;
    }
    // With keys at 0, 1 and 2, t = 1.5 ends with low = 2, giving segment 1 to 2. At t = 2 low is 3
    // and both indices become 2.
    lhs = std::max(low - 1, 0);
    rhs = std::min(low, n - 1);
}

// Converts a pair of keys with Hermite slopes into a cubic in the time since the left key, highest
// power first. For d = 2, a rise of 4 and flat slopes the coefficients are -1, 3, 0 and the left
// value; after 2 seconds that adds -8 + 12 = 4. The offset moves the cached interval but not the
// shape.
template <class T>
void AnimationCurveTpl<T>::BuildSegment(int lhs, int rhs, float offset, Cache& cache) const
{
    const KeyframeType& left = m_Curve[lhs];
    const KeyframeType& right = m_Curve[rhs];
    cache.index = lhs;
    cache.time = left.time + offset;
    cache.timeEnd = right.time + offset;

    float d = right.time - left.time;
    // Keeps the divisions finite for coinciding keys and for lhs == rhs, where the duration is 0.
    if (d < 0.0001f)
        d = 0.0001f;
    const float k = 1.0f / (d * d);

    bool anyStep = false;
    for (int c = 0; c < ComponentCount(left.value); ++c)
    {
        const float v = Component(right.value, c) - Component(left.value, c);
        const float m0 = Component(left.outSlope, c);
        const float m1 = Component(right.inSlope, c);
        Component(cache.coeff[0], c) = ((d * m0 + d * m1) - v - v) * k / d;
        Component(cache.coeff[1], c) = (v + v + v - d * m0 - d * m0 - d * m1) * k;
        Component(cache.coeff[2], c) = m0;
        Component(cache.coeff[3], c) = Component(left.value, c);

        // An infinite slope on either side marks a step. The coefficients computed from it are
        // unusable, so they are zeroed, which holds the left value.
        if (m0 == kInfinity || m1 == kInfinity)
        {
            anyStep = true;
            Component(cache.coeff[0], c) = Component(cache.coeff[1], c) = Component(cache.coeff[2], c) = 0.0f;
        }
    }
    // One stepping component makes the whole rotation hold the left key; the interval stays as it
    // was set above.
    if (anyStep && StepsAsAWhole(left.value))
        SetConstantCache(cache, cache.time, cache.timeEnd, left.value);
}

// Refills m_ClampCache for t, ignoring the wrap modes. Since it has its own cache, clamped and
// wrapped evaluation don't evict each other's segment.
template <class T>
T AnimationCurveTpl<T>::EvaluateClampMiss(float t)
{
    const int n = GetKeyCount();
    if (n == 0)
        return CurveValueZero<T>();
    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    // Beyond the last key the value never changes again, so the interval is left open to infinity.
    // Before the first key it reaches 1000 back from t, which leaves room for times moving
    // backwards: t = -5 with a first key at 0 covers -1005 to 0.
    if (t > end)
        SetConstantCache(m_ClampCache, end, kInfinity, m_Curve[n - 1].value);
    else if (t < begin)
        SetConstantCache(m_ClampCache, t - 1000.0f, begin, m_Curve[0].value);
    else
    {
        int lhs, rhs;
        SearchSegment(t, m_ClampCache.index, lhs, rhs);
        BuildSegment(lhs, rhs, 0.0f, m_ClampCache);
    }
    return EvaluateCached(m_ClampCache, t);
}

// ---- Wrapped evaluation (float curves) ------------------------------------------------------

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const float begin = m_Curve[0].time;
    const float end = m_Curve[m_Curve.size() - 1].time;
    CurveWrap mode;
    float clamped;
    if (t < begin)
    {
        mode = m_PreInfinity;
        clamped = begin;
    }
    else if (t > end)
    {
        mode = m_PostInfinity;
        clamped = end;
    }
    else
        return t;

    if (mode == CurveWrap::kClamp)
        return clamped;
    if (mode == CurveWrap::kPingPong)
        return begin + PingPongTime(t - begin, end - begin);
    return begin + RepeatTime(t - begin, end - begin);
}

// Evaluates the Hermite form directly and leaves m_Cache as it is, using its index just as a
// search hint. With values 0 and 4, flat slopes and s = 0.25, the weight of the right key is
// 0.15625 and the result 0.625. Needs at least one key.
template <>
float AnimationCurveTpl<float>::EvaluateWrapped(float t) const
{
    const float w = WrapTime(t);
    int lhs, rhs;
    SearchSegment(w, m_Cache.index, lhs, rhs);
    const KeyframeType& left = m_Curve[lhs];
    const KeyframeType& right = m_Curve[rhs];

    const float d = right.time - left.time;
    float s = 0.0f, a = 0.0f, b = 0.0f;
    // On the last key both indices are equal and d is 0; s then stays 0 and the result is the left
    // value.
    if (d != 0.0f)
    {
        s = (w - left.time) / d;
        a = d * left.outSlope;
        b = d * right.inSlope;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float p = left.value;
    const float q = right.value;
    const float result = p * (2.0f * s3 - 3.0f * s2 + 1.0f) + a * (s + s3 - 2.0f * s2) + b * (s3 - s2) +
                         q * (3.0f * s2 - 2.0f * s3);
    // Infinite slopes spoil the sum above, so a step returns the left value instead.
    if (left.outSlope == kInfinity || right.inSlope == kInfinity)
        return p;
    return result;
}

// Vector and rotation curves are only ever evaluated clamped: animation states wrap clip time
// themselves.
template <class T>
T AnimationCurveTpl<T>::EvaluateMiss(float t)
{
    return EvaluateClamp(t);
}

// Picks the cheapest cacheable answer for t: a constant tail, an inner segment or a repeated
// segment. What remains, such as ping-pong, goes to EvaluateWrapped uncached.
template <>
float AnimationCurveTpl<float>::EvaluateMiss(float t)
{
    const int n = GetKeyCount();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve[0].value;

    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    // Uses >= because the inner case below excludes the end; the last key itself thus belongs to
    // the constant tail.
    if (t >= end && m_PostInfinity == CurveWrap::kClamp)
    {
        SetConstantCache(m_Cache, end, kInfinity, m_Curve[n - 1].value);
        return EvaluateCached(m_Cache, t);
    }
    if (t < begin && m_PreInfinity == CurveWrap::kClamp)
    {
        SetConstantCache(m_Cache, t - 1000.0f, begin, m_Curve[0].value);
        return EvaluateCached(m_Cache, t);
    }
    int lhs, rhs;
    if (begin <= t && t < end)
    {
        SearchSegment(t, m_Cache.index, lhs, rhs);
        BuildSegment(lhs, rhs, 0.0f, m_Cache);
        return EvaluateCached(m_Cache, t);
    }
    // The repeat wrap caches the segment shifted into the repetition that holds t, so that a
    // looping curve hits its cache too.
    if ((t < begin && m_PreInfinity == CurveWrap::kRepeat) || (t >= end && m_PostInfinity == CurveWrap::kRepeat))
    {
        // With keys at 0 and 2, t = 5 wraps to w = 1 and the offset is 4, so the cached segment
        // covers 4 to 6. At exactly the end, t wraps to the first key.
        const float w = begin + RepeatTime(t - begin, end - begin);
        SearchSegment(w, m_Cache.index, lhs, rhs);
        BuildSegment(lhs, rhs, t - w, m_Cache);
        return EvaluateCached(m_Cache, t);
    }
    return EvaluateWrapped(t);
}

// ---- Key editing ----------------------------------------------------------------------------

template <class T>
void AnimationCurveTpl<T>::InsertKeyAt(int index, const KeyframeType& key)
{
    const KeyframeType copy = key;  // key may live in the storage being replaced
    const size_t count = m_Curve.size();
    KeyframeContainer grown;
    grown.reserve(count + 1);  // exactly one more
    grown.resize(count + 1);
    if (index > 0)
        std::memcpy(static_cast<void*>(grown.data()), m_Curve.data(), index * sizeof(KeyframeType));
    grown[index] = copy;
    if (static_cast<size_t>(index) < count)
        std::memcpy(static_cast<void*>(grown.data() + index + 1), m_Curve.data() + index,
                    (count - index) * sizeof(KeyframeType));
    m_Curve.swap(grown);
}

// Returns the index of the new key, or -1 with the keys unchanged when one already has exactly
// this time. lower_bound gives the slot that keeps the order.
template <class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    InvalidateCache();
    KeyframeType* found = std::lower_bound(m_Curve.begin(), m_Curve.end(), key, KeyTimeLess<KeyframeType>);
    if (found != m_Curve.end() && found->time == key.time)
        return -1;
    const int index = static_cast<int>(found - m_Curve.begin());
    InsertKeyAt(index, key);
    return index;
}

// Removes the half-open range from first to last, cut to the existing keys. From five keys, (1, 3)
// moves keys 3 and 4 into slots 1 and 2 and leaves three.
template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    const int n = GetKeyCount();
    first = std::max(first, 0);
    last = std::min(last, n);
    if (first >= last)
        return;
    std::memmove(static_cast<void*>(m_Curve.data() + first), m_Curve.data() + last,
                 (n - last) * sizeof(KeyframeType));
    m_Curve.resize(n - (last - first));
}

// Gives the left index of the segment around t, or -1 on or outside the end keys. A time exactly
// on an inner key yields the segment that ends there: keys 0, 1, 2 and t = 1 give 0.
template <class T>
int AnimationCurveTpl<T>::FindInnerSegment(float t) const
{
    const int n = GetKeyCount();
    if (n == 0 || t <= m_Curve[0].time || t >= m_Curve[n - 1].time)
        return -1;
    KeyframeType probe = KeyframeType();
    probe.time = t;
    const int bound = static_cast<int>(
        std::lower_bound(m_Curve.begin(), m_Curve.end(), probe, KeyTimeLess<KeyframeType>) - m_Curve.begin());
    return std::min(std::max(bound - 1, 0), std::max(n - 2, 0));
}

template <class T>
int AnimationCurveTpl<T>::MoveKey(int index, const KeyframeType& key)
{
    // The old key is saved first, since its time or the whole key may have to be put back. The
    // remaining keys are then compared without the moved one getting in the way.
    const KeyframeType old = m_Curve[index];
    RemoveKeys(index, index + 1);

    // A key moved next to another one keeps its old time rather than nearly doubling a key.
    KeyframeType moved = key;
    const int n = GetKeyCount();
    if (n > 0)
    {
        // A result of -1 clamps to key 0, and the last key is always in the list, so moves past
        // either end are checked as well.
        const int b = FindInnerSegment(moved.time);
        const int neighbours[4] = {std::min(std::max(b - 1, 0), n - 1), std::min(std::max(b, 0), n - 1),
                                   std::min(std::max(b + 1, 0), n - 1), n - 1};
        for (int neighbour : neighbours)
        {
            if (std::fabs(m_Curve[neighbour].time - moved.time) < 0.00001f)
            {
                // Just the time falls back; the new value and slopes are kept.
                moved.time = old.time;
                break;
            }
        }
    }

    const int result = AddKey(moved);
    // A refused move leaves the curve as it was instead of losing the key.
    if (result == -1)
        InsertKeyAt(index, old);
    return result;
}

// Restores the order that searching depends on. Keys with equal times are all kept, but std::sort
// does not promise their relative order.
template <class T>
void AnimationCurveTpl<T>::SortKeys()
{
    std::sort(m_Curve.begin(), m_Curve.end(), KeyTimeLess<KeyframeType>);
    InvalidateCache();
}

// The input may be unsorted. With a count of 0 or less the pointer is not read and the curve
// becomes empty.
template <class T>
void AnimationCurveTpl<T>::SetKeys(const KeyframeType* keys, int count)
{
    if (count > 0)
        m_Curve.assign(keys, keys + count);
    else
        m_Curve.clear();
    InvalidateCache();
    SortKeys();
}

template <class T>
void AnimationCurveTpl<T>::AssignSingleKey(const T& value)
{
    const KeyframeType key = KeyframeType::At(0.0f, value);
    m_Curve.assign(&key, &key + 1);
    InvalidateCache();
}

// Gives the key one slope for both sides, blended from the slopes to its neighbours; end keys use
// the one neighbour they have. Weight 0 averages, 1 takes the previous side and -1 the next:
// slopes 2 and 4 with weight 0.5 give 1.5 + 1 = 2.5. The index must be valid.
template <>
void AnimationCurveTpl<float>::SmoothTangents(int index, float weight)
{
    const int n = GetKeyCount();
    if (n <= 1)
        return;
    KeyframeType& key = m_Curve[index];
    float slope;
    if (index == 0)
        slope = SafeSlope(m_Curve[1].value - key.value, m_Curve[1].time - key.time);
    else if (index == n - 1)
        slope = SafeSlope(key.value - m_Curve[index - 1].value, key.time - m_Curve[index - 1].time);
    else
    {
        const KeyframeType& previous = m_Curve[index - 1];
        const KeyframeType& next = m_Curve[index + 1];
        slope = SafeSlope(key.value - previous.value, key.time - previous.time) * (1.0f + weight) * 0.5f +
                SafeSlope(next.value - key.value, next.time - key.time) * (1.0f - weight) * 0.5f;
    }
    key.inSlope = slope;
    key.outSlope = slope;
    InvalidateCache();
}

template <>
int AnimationCurveTpl<float>::AddKeyAndSmooth(float time, const float& value)
{
    const int index = AddKey(KeyframeType::At(time, value));
    if (index == -1)
        return -1;
    // The neighbours' slopes depend on the new key, so they are recomputed as well. The order is
    // free because slopes are derived from times and values alone.
    if (index > 0)
        SmoothTangents(index - 1, 0.0f);
    SmoothTangents(index, 0.0f);
    if (index + 1 < GetKeyCount())
        SmoothTangents(index + 1, 0.0f);
    return index;
}

// ---- Serialized form ------------------------------------------------------------------------

template <class T>
template <class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    // Keys and wrap modes hold no object references, so there is nothing to remap.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.SetVersion(2);

    // Proves that a key has no padding: 4 floats for a float curve, 10 for a vector and 13 for a
    // rotation. The raw block read and the memcpy calls above depend on it.
    static_assert(sizeof(KeyframeType) == sizeof(float) * (1 + 3 * sizeof(T) / sizeof(float)),
                  "keys are plain floats");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.HasPendingResourceImage())
            transfer.Transfer(m_Curve, "m_Curve", kHideInEditorMask);
        else
        {
            // One block of raw keys; the count is bounded by the bytes the object still holds.
            std::int32_t count = 0;
            ReadBinaryArraySize(transfer.GetReader(), count, sizeof(KeyframeType));
            m_Curve.clear();
            m_Curve.resize(static_cast<size_t>(count));
            if (count > 0)
                transfer.ReadBytes(m_Curve.data(), static_cast<std::uint32_t>(count * sizeof(KeyframeType)));
            // Keys are stored little-endian; as they consist of floats alone, a big-endian host
            // can swap them word by word.
            if (!kHostIsLittleEndian)
            {
                float* words = reinterpret_cast<float*>(m_Curve.data());
                for (size_t i = 0; i < m_Curve.size() * sizeof(KeyframeType) / sizeof(float); ++i)
                    ConvertLittleEndianInPlace(words[i]);
            }
        }
    }
    else
    {
        transfer.Transfer(m_Curve, "m_Curve", kHideInEditorMask);
    }
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kHideInEditorMask);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kHideInEditorMask);
    // Keys and wrap modes were replaced without the setters, so the caches must be reset here.
    if constexpr (TransferFunction::IsReading())
        InvalidateCache();
}

// The Transfer bodies live in this source file, so each combination of value type and transfer
// used elsewhere must be instantiated here. A new transfer kind needs two more lines.
#define INSTANTIATE_CURVE_TRANSFERS(T)                                                                      \
    template void AnimationCurveTpl<T>::Transfer(TypeTreeTransfer&);                                        \
    template void AnimationCurveTpl<T>::Transfer(BinaryWriteTransfer&);                                     \
    template void AnimationCurveTpl<T>::Transfer(BinaryReadTransfer&);                                      \
    template void AnimationCurveTpl<T>::Transfer(PPtrRemapTransfer&);                                       \
    template void KeyframeTpl<T>::Transfer(TypeTreeTransfer&);                                              \
    template void KeyframeTpl<T>::Transfer(BinaryWriteTransfer&);                                           \
    template void KeyframeTpl<T>::Transfer(BinaryReadTransfer&);                                            \
    template void KeyframeTpl<T>::Transfer(PPtrRemapTransfer&);

// Instantiating the class does not cover its member templates, hence the macro below.
// EvaluateWrapped, SmoothTangents and AddKeyAndSmooth are defined above for float alone.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
INSTANTIATE_CURVE_TRANSFERS(float)
INSTANTIATE_CURVE_TRANSFERS(Vector3f)
INSTANTIATE_CURVE_TRANSFERS(Quaternionf)
