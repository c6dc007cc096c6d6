/*
 * Keeps the native float curves made for managed AnimationCurve objects in one locked set, and
 * reads and writes the script fields that hold them. Creation adds a curve to the set and
 * destruction must find it there before deleting it. The field implementation draws on the same
 * set when a managed object has no native curve yet, so such a curve is released like the others.
 */
#include "Runtime/Animation/AnimationCurveScriptFields.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptCurveFields.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <mutex>
#include <set>

namespace
{
// The live script curves. Curves are made on the main thread or the loading thread.
class ScriptCurveRegistry
{
public:
    ~ScriptCurveRegistry()
    {
        for (AnimationCurve* curve : m_Curves)
            delete curve;
    }
    AnimationCurve* Create()
    {
        AnimationCurve* curve = new AnimationCurve();
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Curves.insert(curve);
        return curve;
    }
    void Destroy(AnimationCurve* curve)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Erasing decides who deletes: of two calls with the same pointer, the second finds
            // nothing and returns. Null is not in the set either.
            if (m_Curves.erase(curve) == 0)
                return;
        }
        // Runs after the inner scope has released the mutex, which guards just the set.
        delete curve;
    }

private:
    std::mutex m_Mutex;
    std::set<AnimationCurve*> m_Curves;
};

ScriptCurveRegistry gRegistry;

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
        AnimationCurve* curve = CreateScriptCurve();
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
        // Without a target the field is still read, into a curve that is thrown away, so the
        // reader moves past its data.
        AnimationCurve scratch;
        transfer.Transfer(curve != nullptr ? *static_cast<AnimationCurve*>(curve) : scratch, name, flags);
    }
    void Write(BinaryWriteTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) override
    {
        // A null curve is written as one without keys.
        AnimationCurve empty;
        transfer.Transfer(curve != nullptr ? *static_cast<AnimationCurve*>(curve) : empty, name, flags);
    }
};

AnimationCurveScriptFields gFields;
}  // namespace

AnimationCurve* CreateScriptCurve()
{
    return gRegistry.Create();
}

void DestroyScriptCurve(AnimationCurve* curve)
{
    gRegistry.Destroy(curve);
}

ScriptCurveFields& GetAnimationCurveScriptFields()
{
    return gFields;
}
