#include "Runtime/Animation/AnimationCurveScriptFields.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptCurveFields.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
class AnimationCurveScriptFields : public ScriptCurveFields
{
public:
    // A managed curve made by the field reader (no constructor ran) gets its native curve here;
    // its finalizer frees it as any other.
    void* GetNativeCurve(MonoObject* managedCurve) override
    {
        if (managedCurve == nullptr)
            return nullptr;
        if (void* curve = GetScriptingNativeHandle(managedCurve))
            return curve;
        AnimationCurve* curve = new AnimationCurve();
        SetScriptingNativeHandle(managedCurve, curve);
        return curve;
    }
    void TransferTypeTree(TypeTreeTransfer& transfer, const char* name, TransferMetaFlags flags) override
    {
        AnimationCurve scratch;
        transfer.Transfer(scratch, name, flags);
    }
    void Read(BinaryReadTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) override
    {
        AnimationCurve scratch;
        transfer.Transfer(curve != nullptr ? *static_cast<AnimationCurve*>(curve) : scratch, name, flags);
    }
    void Write(BinaryWriteTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) override
    {
        AnimationCurve empty;
        transfer.Transfer(curve != nullptr ? *static_cast<AnimationCurve*>(curve) : empty, name, flags);
    }
};

AnimationCurveScriptFields gFields;
}  // namespace

ScriptCurveFields& GetAnimationCurveScriptFields()
{
    return gFields;
}
