#pragma once
// The managed runtime behind networking's narrow view of scripts: script behaviours, their
// methods and parameter types from the runtime's metadata, calls with values built as managed
// objects, and the serialisation and instantiation callbacks with a BitStream and a
// NetworkMessageInfo.

#include "Runtime/Network/NetworkScriptBridge.h"

typedef struct _MonoType MonoType;

class MonoNetworkScriptBridge : public NetworkScriptBridge
{
public:
    bool IsScript(Component& component) override;
    bool HasInstance(Component& script) override;
    std::string GetScriptClassName(Component& script) override;
    bool FindMethod(Component& script, const char* name, Method& method) override;
    bool Invoke(Component& script, const Method& method, const std::vector<ScriptValue>& arguments) override;
    void SerializeNetworkView(Component& script, StatePacker& packer, const NetworkMessageInfo& info) override;
    void NetworkInstantiate(Component& script, const NetworkMessageInfo& info) override;
};

// The type of a managed value (or of a parameter) as calls carry it; a by-reference parameter
// gets element type 0, which no call can carry.
ScriptType ScriptTypeOf(MonoType* type);

// The bridge that serves networking once the managed runtime is up.
MonoNetworkScriptBridge& GetMonoNetworkScriptBridge();
