#include "Runtime/Animation/Tests/AnimationClipFuzzInput.h"

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferUtility.h"

void RegisterAnimationClipFuzzClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
}

bool ReadAnimationClipInput(const std::uint8_t* data, std::size_t size)
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
    const std::vector<std::uint8_t> bytes(data, data + size);
    const bool read = ReadObjectFromVector(*clip, bytes);
    if (read)
    {
        clip->Awake(1);
        const std::pair<float, float> range = clip->GetRange();
        const float length = range.second - range.first;
        const float times[] = {range.first - 1.0f, range.first, range.first + length * 0.37f, range.second,
                               range.second + 2.5f * length + 0.1f};
        for (float time : times)
        {
            for (int wrapMode : {kWrapDefault, kWrapOnce, kWrapLoop, kWrapPingPong, kWrapClampForever})
            {
                const float wrapped = WrapAnimationTime(time, range.first, range.second, wrapMode);
                for (QuaternionCurve& record : clip->GetRotationCurves())
                    record.curve.EvaluateClamp(wrapped);
                for (Vector3Curve& record : clip->GetPositionCurves())
                    record.curve.EvaluateClamp(wrapped);
                for (Vector3Curve& record : clip->GetScaleCurves())
                    record.curve.EvaluateClamp(wrapped);
                for (FloatCurve& record : clip->GetFloatCurves())
                {
                    record.curve.EvaluateClamp(wrapped);
                    record.curve.Evaluate(time);
                }
            }
        }
        // Writing back packs the rotation curves of a compressed clip again.
        std::vector<std::uint8_t> written;
        WriteObjectToVector(*clip, written);
    }
    Object::DestroyAndDelete(clip);
    return read;
}
