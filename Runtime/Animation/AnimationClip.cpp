/*
 * Loads, saves and measures animation clips, and tells the states playing a clip when it changes
 * or dies. Each type has one Transfer template that serves reading, writing and the other transfer
 * kinds, so the field order is fixed in a single place. The clip's Transfer packs rotation curves
 * on the way out and unpacks them on the way in as m_Compressed asks, leaving plain curves in
 * memory. Awake has to follow a read: it drops the cached time range, which GetRange fills again
 * on demand, and then calls the shared users hook.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// "m_Compressed" is not shown for editing.
const TransferMetaFlags kCompressedFieldFlags = 0x10;

// One hook for all clips; it may be null, so callers test it first.
AnimationClip::ClipUsersHook* gClipUsersHook = nullptr;

// Inverted on purpose: the first real time replaces both ends through min and max. It also marks a
// cached range that has not been computed.
const std::pair<float, float> kNoRange(kInfinity, -kInfinity);

// Works on any record type with a curve member. A curve without keys reports the same inverted
// range as kNoRange and so changes nothing.
template <class Curves>
void WidenRange(Curves& curves, std::pair<float, float>& range)
{
    for (auto& record : curves)
    {
        const std::pair<float, float> curveRange = record.curve.GetRange();
        range.first = std::min(range.first, curveRange.first);
        range.second = std::max(range.second, curveRange.second);
    }
}
}  // namespace

// ---- Records --------------------------------------------------------------------------------

template <class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    // The stored order is curve, then path, unlike the order of declaration; reads and writes both
    // depend on it.
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template <class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template <class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

template <class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Transfer(data, "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(intParameter, "intParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

// ---- The clip -------------------------------------------------------------------------------

AnimationClip::AnimationClip(BaseAllocator* allocator)
    : NamedObject(allocator), m_SampleRate(60.0f), m_Compressed(false), m_WrapMode(0), m_CachedRange(0.0f, 0.0f)
{
}

AnimationClip::~AnimationClip()
{
    // The hook runs while m_Users is still linked; clearing first would leave it nobody to tell.
    if (gClipUsersHook != nullptr)
        gClipUsersHook(nullptr, m_Users, 0);
    m_Users.Clear();
}

void AnimationClip::SetClipUsersHook(ClipUsersHook* hook)
{
    gClipUsersHook = hook;
}

void AnimationClip::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Reading replaces curves and events without touching m_CachedRange. It is dropped before the
    // hook runs, so a user that asks for the range there gets the new one.
    InvalidateRange();
    if (gClipUsersHook != nullptr)
        gClipUsersHook(this, m_Users, awakeMode);
}

void AnimationClip::InvalidateRange()
{
    m_CachedRange = kNoRange;
}

// Merges the ranges of all curves and events and keeps the result until InvalidateRange. Curves
// over 0 to 1 and 0.5 to 3 with a last event at 4 give (0, 4).
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kNoRange)
        return m_CachedRange;

    std::pair<float, float> range = kNoRange;
    WidenRange(m_RotationCurves, range);
    WidenRange(m_PositionCurves, range);
    WidenRange(m_ScaleCurves, range);
    WidenRange(m_FloatCurves, range);
    // Looks at the first and last event alone, so m_Events must be in ascending time order.
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    // Besides giving an empty clip a usable length, this keeps the marker itself from being
    // cached, which would force a new computation on each call.
    if (range == kNoRange)
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

void AnimationClip::CompressRotationCurves(AnimationClip& clip, std::vector<CompressedAnimationCurve>& target)
{
    // Record i belongs to rotation curve i; DecompressRotationCurves relies on the same pairing.
    target.resize(clip.m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < clip.m_RotationCurves.size(); ++i)
    {
        QuaternionCurve& curve = clip.m_RotationCurves[i];
        // Keys are sorted, so the first one is the earliest and checking it is enough. The small
        // tolerance lets rounding errors around 0 pass, and one message per clip suffices.
        if (!reported && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < -0.00001f)
        {
            reported = true;
            DebugStringToFile(FormatString("Animation Clip %s contains negative time keys. This may cause your "
                                           "animation to look wrong, as negative time keys are not supported in "
                                           "compressed animation clips!",
                                           clip.GetName()),
                              0, VEMTA_FILE_IDENTIFIER, 994, kLogModeLog, clip.GetInstanceID());
        }
        CompressedAnimationCurve::Compress(curve, target[i]);
    }
}

bool AnimationClip::DecompressRotationCurves(AnimationClip& clip, const std::vector<CompressedAnimationCurve>& source)
{
    // Clearing before resizing gives fresh records, so no old path or key survives from an earlier
    // load.
    clip.m_RotationCurves.clear();
    clip.m_RotationCurves.resize(source.size());
    bool intact = true;
    // Decompress stands left of && so that it runs for each record even after a failure. Results
    // of true, false, true return false, yet the third curve is still unpacked.
    for (size_t i = 0; i < source.size(); ++i)
        intact = CompressedAnimationCurve::Decompress(source[i], clip.m_RotationCurves[i]) && intact;
    return intact;
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // The flag goes before the rotation curves because the read below needs it to choose its
    // branch.
    transfer.Transfer(m_Compressed, "m_Compressed", kCompressedFieldFlags);
    transfer.Align();

    // Only one of the two rotation vectors holds curves, the other is stored empty; both are
    // described in type trees whatever the flag says.
    std::vector<CompressedAnimationCurve> compressed;
    if constexpr (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            // The plain vector still has to be read to move the stream on to the compressed one,
            // even though its content is dropped.
            QuaternionCurves ignored;
            transfer.Transfer(ignored, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
            if (!DecompressRotationCurves(*this, compressed))
            {
                ErrorStringObject(FormatString("The animation clip '%s' in \"%s\" has damaged compressed rotation "
                                               "curves; they were left without keys.",
                                               GetName(), transfer.GetReader().GetCache()->GetSourcePath().c_str()),
                                  GetInstanceID());
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        }
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        // Stands in for the vector that is not used, so the clip in memory keeps its plain curves
        // while it is saved.
        QuaternionCurves none;
        if (m_Compressed)
        {
            CompressRotationCurves(*this, compressed);
            transfer.Transfer(none, "m_RotationCurves", kHideInEditorMask);
        }
        else
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }
    else
    {
        // Transfers that neither read nor write data visit both fields without converting
        // anything.
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }

    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);

    if constexpr (TransferFunction::IsReading())
    {
        // Checked once after the last field, so a failure anywhere above is reported here.
        if (transfer.HasFailed())
        {
            ErrorStringObject(FormatString("The animation clip '%s' in \"%s\" is damaged.", GetName(),
                                           transfer.GetReader().GetCache()->GetSourcePath().c_str()),
                              GetInstanceID());
        }
    }
}

IMPLEMENT_CLASS(AnimationClip)
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
