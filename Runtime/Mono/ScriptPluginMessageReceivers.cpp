/*
 * Passes queued plug-in messages on to script methods. ConvertPluginValue builds the managed
 * argument through the callbacks of ScriptValueBuilder, and SendScriptMessage then delivers it.
 * One static receiver object is registered by install and taken out by uninstall.
 */
#include "Runtime/Mono/ScriptPluginMessageReceivers.h"

#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace
{
class ScriptValueBuilder : public PluginValueBuilder
{
public:
    void* MakeInteger(std::int32_t value) override
    {
        return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
    }
    void* MakeFloat(float value) override
    {
        return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
    }
    // Null text is replaced here, so StringToScripting is not handed a null pointer.
    void* MakeString(const char* text) override { return StringToScripting(text != nullptr ? text : ""); }
    void* MakeArray(int count) override
    {
        return mono_array_new(mono_domain_get(), mono_get_object_class(), static_cast<uintptr_t>(count));
    }
    void SetArrayElement(void* array, int index, void* element) override
    {
        // The setref form stores through the collector's write barrier, which a reference placed
        // in a managed array needs.
        mono_array_setref(static_cast<MonoArray*>(array), index, static_cast<MonoObject*>(element));
    }
};

class ScriptReceivers : public PluginMessageReceivers
{
public:
    bool SendMessageToScripts(GameObject& gameObject, const char* methodName, const PluginValue& argument) override
    {
        ScriptValueBuilder builder;
        // The collector scans the native stack, so the value stays alive through the call.
        MonoObject* value = static_cast<MonoObject*>(ConvertPluginValue(argument, builder));
        return SendScriptMessage(gameObject, methodName, value);
    }
};

ScriptReceivers gScriptReceivers;
}  // namespace

void InstallScriptPluginMessageReceivers()
{
    SetPluginMessageReceivers(&gScriptReceivers);
}

void UninstallScriptPluginMessageReceivers()
{
    // Receivers that someone else installed in the meantime stay in place; the registration is
    // cleared only while it still points here.
    if (&GetPluginMessageReceivers() == &gScriptReceivers)
        SetPluginMessageReceivers(nullptr);
}
