/*
 * Reads arbitrary bytes as an animation clip and, if that works, uses the clip in the ways a
 * program would. ReadAnimationClipInput wakes the clip, EvaluateCurves samples its curves
 * directly, PlayClip plays it on a hierarchy made from its own paths, and at the end it is written
 * out again. The sampled values are dropped, since the point is that these calls survive odd
 * input.
 */
#include "Runtime/Animation/Tests/AnimationClipFuzzInput.h"

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Transforms made for the paths of one clip, at most.
const int kMaxMadeTransforms = 32;

// Makes the transforms a record's path names below the scene's root, so that its curves bind.
void MakePath(AnimationScene& scene, const std::string& path, int& made)
{
    // An empty path names the root itself and makes nothing.
    Transform* parent = &scene.root();
    size_t start = 0;
    // The count runs across all paths of a clip, so a path reached after 32 new transforms is cut
    // short and its curves may find no target.
    while (start < path.size() && made < kMaxMadeTransforms)
    {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* child = name.empty() ? nullptr : parent->FindByPath(name.c_str());
        // An existing child is reused: A/B and then A/C make three transforms, not four. An empty
        // name, as in A//B, is not looked up and gets a new child.
        if (child == nullptr)
        {
            child = scene.NewChild(*parent, name.c_str()).QueryComponent<Transform>();
            ++made;
        }
        parent = child;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
}

void EvaluateCurves(AnimationClip& clip)
{
    const std::pair<float, float> range = clip.GetRange();
    const float length = range.second - range.first;
    // For a range of 0 to 2 these are -1, 0, 0.74, 2 and 7.1. The extra 0.1 keeps the last time
    // beyond the end even when the range has no length.
    const float times[] = {range.first - 1.0f, range.first, range.first + length * 0.37f, range.second,
                           range.second + 2.5f * length + 0.1f};
    for (float time : times)
    {
        for (int wrapMode : {kWrapDefault, kWrapOnce, kWrapLoop, kWrapPingPong, kWrapClampForever})
        {
            const float wrapped = WrapAnimationTime(time, range.first, range.second, wrapMode);
            for (QuaternionCurve& record : clip.GetRotationCurves())
                record.curve.EvaluateClamp(wrapped);
            for (Vector3Curve& record : clip.GetPositionCurves())
                record.curve.EvaluateClamp(wrapped);
            for (Vector3Curve& record : clip.GetScaleCurves())
                record.curve.EvaluateClamp(wrapped);
            for (FloatCurve& record : clip.GetFloatCurves())
            {
                record.curve.EvaluateClamp(wrapped);
                // Gets the unwrapped time, so that times outside the keys reach the curve's own
                // handling of them.
                record.curve.Evaluate(time);
            }
        }
    }
}

// Binds the clip to a hierarchy holding every path it names and plays it: alone, then beside a
// queued copy limited to the root's subtree (the masked blend), sampled at several times.
void PlayClip(AnimationClip& clip)
{
    // Local to this function, so the scene is gone before the caller destroys the clip.
    AnimationScene scene;
    int made = 0;
    for (QuaternionCurve& record : clip.GetRotationCurves())
        MakePath(scene, record.path, made);
    for (Vector3Curve& record : clip.GetPositionCurves())
        MakePath(scene, record.path, made);
    for (Vector3Curve& record : clip.GetScaleCurves())
        MakePath(scene, record.path, made);
    for (FloatCurve& record : clip.GetFloatCurves())
        MakePath(scene, record.path, made);
    // Comes after the paths are made, so that the curves find their transforms when they are
    // bound.
    scene.UseClips({&clip});
    Animation& animation = scene.animation();
    AnimationState* state = animation.GetStateAtIndex(0);
    if (state == nullptr)
        return;
    animation.Play(*state, Animation::kStopSameLayer);
    scene.UpdateAt(0.0);
    scene.UpdateAt(0.3);
    // Set before the cross fade is queued, so that the queued copy is made from a state that is
    // already limited.
    state->AddMixingTransform(&scene.root(), true);
    animation.QueueCrossFade(*state, 0.2f, Animation::kPlayNow, Animation::kStopSameLayer);
    for (double time : {0.4, 0.7, 1.5, 4.0})
        scene.UpdateAt(time);
    SampleAnimation(scene.root().GetGameObject(), clip, 0.5f, clip.GetWrapMode());
}
}  // namespace

void SetUpAnimationClipFuzzEngine()
{
    InitializeAnimationTestEngine();
}

bool ReadAnimationClipInput(const std::uint8_t* data, std::size_t size)
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
    const std::vector<std::uint8_t> bytes(data, data + size);
    const bool read = ReadObjectFromVector(*clip, bytes);
    if (read)
    {
        // The range is worked out here, so this has to come before the sampling, which takes its
        // times from it.
        clip->Awake(1);
        EvaluateCurves(*clip);
        PlayClip(*clip);
        // Writing back packs the rotation curves of a compressed clip again.
        std::vector<std::uint8_t> written;
        WriteObjectToVector(*clip, written);
    }
    // Runs whether or not the read worked, so a refused input leaves no clip behind.
    Object::DestroyAndDelete(clip);
    return read;
}
