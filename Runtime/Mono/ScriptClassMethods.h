#pragma once
// The method tables of one script class, built once and shared by every script asset naming the
// class for as long as the class is loaded: the classification, the name map, the fixed and message
// slots with their call thunks, and what the build had to say about refused methods.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Utilities/CStringLess.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;

struct ScriptClassMethods
{
    typedef std::map<const char*, MonoMethod*, CStringLess> MethodsByName;
    typedef std::vector<MonoMethod*> Methods;
    typedef std::vector<void*> MethodCodes;

    ScriptClassMethods() = default;
    ScriptClassMethods(const ScriptClassMethods&) = delete;
    ScriptClassMethods& operator=(const ScriptClassMethods&) = delete;
    ~ScriptClassMethods();

    // A MonoScriptType value.
    int scriptType = -1;
    MethodsByName methodsByName;
    Methods methods;
    MethodCodes methodCodes;
    // The script errors of the build, in order: every script of the class reports them again.
    std::vector<std::string> scriptErrors;
    // The methods carrying the RPC attribute, in name order.
    std::vector<const char*> rpcMethodNames;
    bool rpcMethodsFound = false;
    // What the tables were built against.
    int messageCount = 0;
};

bool IsInstanceMethod(MonoMethod* method);
int GetMethodParameterCount(MonoMethod* method);

// The tables of a class (not null) as an editor script or not, built on first use; thread-safe.
// The RPC methods are looked for when findRPCMethods is set (only once per class).
std::shared_ptr<const ScriptClassMethods> GetScriptClassMethods(MonoClass* klass, bool editorScript,
                                                                bool findRPCMethods);

// The classes went away (assembly reload): the next request builds again. Scripts keep the tables
// they hold until they rebuild.
void ForgetScriptClassMethods();
