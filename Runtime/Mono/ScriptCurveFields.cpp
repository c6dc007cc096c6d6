#include "Runtime/Mono/ScriptCurveFields.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
struct StandInKeyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inSlope = 0.0f;
    float outSlope = 0.0f;

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

struct StandInCurve
{
    std::vector<StandInKeyframe> keys;
    std::int32_t preInfinity = 2;
    std::int32_t postInfinity = 2;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(keys, "m_Curve");
        transfer.Transfer(preInfinity, "m_PreInfinity");
        transfer.Transfer(postInfinity, "m_PostInfinity");
    }
};

// The stand-in curves live until the process ends: the managed stand-in has no finalizer.
class StandInCurveFields : public ScriptCurveFields
{
public:
    void* GetNativeCurve(MonoObject* managedCurve) override
    {
        if (managedCurve == nullptr)
            return nullptr;
        // The lock spans the handle check and the creation, so two threads asking for one managed
        // curve cannot each make a native one.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (void* curve = GetScriptingNativeHandle(managedCurve))
            return curve;
        m_Curves.emplace_back(new StandInCurve());
        SetScriptingNativeHandle(managedCurve, m_Curves.back().get());
        return m_Curves.back().get();
    }
    void TransferTypeTree(TypeTreeTransfer& transfer, const char* name, TransferMetaFlags flags) override
    {
        StandInCurve scratch;
        transfer.Transfer(scratch, name, flags);
    }
    void Read(BinaryReadTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) override
    {
        // Without a curve the data is still read, into a scratch object that is dropped, so the
        // stream advances past the field.
        StandInCurve scratch;
        transfer.Transfer(curve != nullptr ? *static_cast<StandInCurve*>(curve) : scratch, name, flags);
    }
    void Write(BinaryWriteTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) override
    {
        // A null curve is written as a default one, with no keys and 2 for both infinity modes.
        StandInCurve empty;
        transfer.Transfer(curve != nullptr ? *static_cast<StandInCurve*>(curve) : empty, name, flags);
    }

private:
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<StandInCurve> > m_Curves;
};

StandInCurveFields gStandIn;
ScriptCurveFields* gFields = &gStandIn;
} // namespace

ScriptCurveFields& GetScriptCurveFields()
{
    return *gFields;
}

void SetScriptCurveFields(ScriptCurveFields* fields)
{
    gFields = fields != nullptr ? fields : &gStandIn;
}
