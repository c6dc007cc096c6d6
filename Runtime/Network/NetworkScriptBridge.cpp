/*
 * Sorts script parameter types into the kinds a network call can carry, and holds the process-wide
 * pointer to the bridge through which networking reaches scripts. Classification goes by
 * element-type code first and by full type name where one code covers many types. The pointer is
 * null until a bridge is set, so callers must check what they get.
 */
#include "Runtime/Network/NetworkScriptBridge.h"

const char* const kNetworkPlayerTypeName = "VemtaEngine.NetworkPlayer";
const char* const kNetworkViewIDTypeName = "VemtaEngine.NetworkViewID";
const char* const kVector3TypeName = "VemtaEngine.Vector3";
const char* const kQuaternionTypeName = "VemtaEngine.Quaternion";
const char* const kNetworkMessageInfoTypeName = "VemtaEngine.NetworkMessageInfo";
const char* const kByteArrayTypeName = "System.Byte[]";

namespace
{
// Borrowed, not owned: replacing it deletes nothing, so whoever sets a bridge keeps it alive while
// it is set.
NetworkScriptBridge* gBridge = nullptr;
}

RPCParameterKind ClassifyRPCType(const ScriptType& type)
{
    switch (type.elementType)
    {
    case kScriptBoolean: return RPCParameterKind::kBool;
    case kScriptInt32: return RPCParameterKind::kInt;
    case kScriptSingle: return RPCParameterKind::kFloat;
    case kScriptString: return RPCParameterKind::kString;
    // Value types share one code, so the full name decides; one outside these five is unsupported.
    case kScriptValueType:
        if (type.name == kNetworkPlayerTypeName)
            return RPCParameterKind::kNetworkPlayer;
        if (type.name == kNetworkViewIDTypeName)
            return RPCParameterKind::kNetworkViewID;
        if (type.name == kVector3TypeName)
            return RPCParameterKind::kVector3;
        if (type.name == kQuaternionTypeName)
            return RPCParameterKind::kQuaternion;
        if (type.name == kNetworkMessageInfoTypeName)
            return RPCParameterKind::kMessageInfo;
        return RPCParameterKind::kUnsupported;
    case kScriptArray:
        // Only byte arrays travel faithfully: the receiver always builds a byte array.
        return type.name == kByteArrayTypeName ? RPCParameterKind::kByteArray : RPCParameterKind::kUnsupported;
    default: return RPCParameterKind::kUnsupported;
    }
}

NetworkScriptBridge* GetNetworkScriptBridge()
{
    return gBridge;
}

void SetNetworkScriptBridge(NetworkScriptBridge* bridge)
{
    gBridge = bridge;
}
