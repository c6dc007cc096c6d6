#pragma once
// Script fields of type AnimationCurve: how the field walker reaches the native curve behind a
// managed AnimationCurve and transfers it. Until animation curves exist natively, a stand-in
// curve holds the three serialized fields ("m_Curve", "m_PreInfinity", "m_PostInfinity") so that
// they survive a read and a write; the animation system installs its own.

#include "Runtime/Serialize/SerializationMetaFlags.h"

typedef struct _MonoObject MonoObject;
class TypeTreeTransfer;
class BinaryReadTransfer;
class BinaryWriteTransfer;

class ScriptCurveFields
{
public:
    virtual ~ScriptCurveFields() {}
    // The native curve of a managed curve (made when the managed object has none yet).
    virtual void* GetNativeCurve(MonoObject* managedCurve) = 0;
    virtual void TransferTypeTree(TypeTreeTransfer& transfer, const char* name, TransferMetaFlags flags) = 0;
    virtual void Read(BinaryReadTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) = 0;
    virtual void Write(BinaryWriteTransfer& transfer, void* curve, const char* name, TransferMetaFlags flags) = 0;
};

ScriptCurveFields& GetScriptCurveFields();
// Null restores the stand-in. Not owned.
void SetScriptCurveFields(ScriptCurveFields* fields);
