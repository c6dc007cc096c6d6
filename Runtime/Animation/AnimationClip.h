#pragma once
// AnimationClip: the asset of one recorded animation: rotation, position and scale curves for
// transforms found by path below the animated object, float curves for component, script and
// material properties, the authoring sample rate, a wrap mode and events. Rotation curves may be
// stored compressed; the clip unpacks them when it is read, so everything that plays a clip sees
// plain curves. The animation states playing a clip are linked into its users list and hear
// through one process-wide hook when the clip is reloaded or destroyed.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClipRecords.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

struct CompressedAnimationCurve;

class AnimationClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AnimationClip, NamedObject, 74)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<AnimationEvent> Events;
    // Called with the clip after it was (re)loaded, and with null when it is being destroyed.
    typedef void ClipUsersHook(AnimationClip* clip, IntrusiveList& users, int awakeMode);

    explicit AnimationClip(BaseAllocator* allocator);
    // Tells the users first (hook without a clip), then frees everything.
    ~AnimationClip() override;

    // Invalidates the cached range and tells the users.
    void Awake(int awakeMode) override;

    // (begin, end) over every curve and event, computed once; (0, 1) for a clip without keys and
    // events.
    std::pair<float, float> GetRange();
    static void SetClipUsersHook(ClipUsersHook* hook);

    // Writes pack the rotation curves into compressed records; reads unpack them.
    static void CompressRotationCurves(AnimationClip& clip, std::vector<CompressedAnimationCurve>& target);
    // False when a record was damaged; it is left an empty curve (with its path) and the rest are
    // unpacked.
    static bool DecompressRotationCurves(AnimationClip& clip, const std::vector<CompressedAnimationCurve>& source);

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    Events& GetEvents() { return m_Events; }
    const Events& GetEvents() const { return m_Events; }
    bool HasEvents() const { return !m_Events.empty(); }
    IntrusiveList& GetUsers() { return m_Users; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    // The script wrap-mode number, stored as given; 0 lets the playing component decide.
    std::int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(std::int32_t mode) { m_WrapMode = mode; }
    // Forget the cached range (after curves or events were changed in memory).
    void InvalidateRange();

private:
    IntrusiveList m_Users;
    float m_SampleRate;
    bool m_Compressed;
    std::int32_t m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    std::pair<float, float> m_CachedRange;
};

DECLARE_REGISTER_CLASS(AnimationClip);
