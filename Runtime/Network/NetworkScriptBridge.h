#pragma once
// What networking needs of the scripts of a game object, kept narrow so that it can be served by
// the managed runtime or, in tests, by a table: which components are scripts, their methods by
// name with the element types of their parameters, calls with unpacked values, and the two
// networking callbacks (OnSerializeNetworkView, OnNetworkInstantiate).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkMessageInfo.h"

class Component;
class StatePacker;

// Element-type codes of the managed runtime's type system (ECMA-335) that calls can carry.
enum ScriptElementType
{
    kScriptBoolean = 2,
    kScriptInt32 = 8,
    kScriptSingle = 12,
    kScriptString = 14,
    kScriptValueType = 17,
    kScriptClass = 18,
    kScriptArray = 29,
};

// A parameter's or an argument's type: its element-type code and its full type name.
struct ScriptType
{
    int elementType = 0;
    std::string name;
};

// What a call parameter is, by its type; kUnsupported for every type calls cannot carry.
enum class RPCParameterKind
{
    kBool,
    kInt,
    kFloat,
    kString,
    kNetworkPlayer,
    kNetworkViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
    kByteArray,
    kUnsupported,
};
RPCParameterKind ClassifyRPCType(const ScriptType& type);

// Type names as the managed runtime spells them.
extern const char* const kNetworkPlayerTypeName;
extern const char* const kNetworkViewIDTypeName;
extern const char* const kVector3TypeName;
extern const char* const kQuaternionTypeName;
extern const char* const kNetworkMessageInfoTypeName;
extern const char* const kByteArrayTypeName;

// One call argument, or one unpacked parameter value (the field its kind names holds it).
struct ScriptValue
{
    ScriptType type;
    bool isNull = false;
    bool boolValue = false;
    std::int32_t intValue = 0;  // an int, or a player ID
    float floatValue = 0.0f;
    std::string stringValue;
    Vector3f vectorValue;
    Quaternionf quaternionValue;
    NetworkViewID viewIDValue;
    std::vector<std::uint8_t> bytes;
    NetworkMessageInfo info;
};

class NetworkScriptBridge
{
public:
    struct Method
    {
        const void* handle = nullptr;  // the bridge's own reference to the method
        bool hasRPCAttribute = false;
        std::vector<ScriptType> parameters;
    };

    virtual ~NetworkScriptBridge() = default;
    virtual bool IsScript(Component& component) = 0;
    virtual bool HasInstance(Component& script) = 0;
    virtual std::string GetScriptClassName(Component& script) = 0;
    // The script's method of that name (its class and bases); false when there is none.
    virtual bool FindMethod(Component& script, const char* name, Method& method) = 0;
    // Calls the method with one value per declared parameter; false when it threw (logged). A
    // returned enumerator runs as a coroutine of the script.
    virtual bool Invoke(Component& script, const Method& method, const std::vector<ScriptValue>& arguments) = 0;
    // OnSerializeNetworkView with the packer behind its stream, when the script has the method and
    // its game object is active.
    virtual void SerializeNetworkView(Component& script, StatePacker& packer, const NetworkMessageInfo& info) = 0;
    // OnNetworkInstantiate, when the script has the method.
    virtual void NetworkInstantiate(Component& script, const NetworkMessageInfo& info) = 0;
};

// The bridge in use; null when no scripts can be reached.
NetworkScriptBridge* GetNetworkScriptBridge();
void SetNetworkScriptBridge(NetworkScriptBridge* bridge);
