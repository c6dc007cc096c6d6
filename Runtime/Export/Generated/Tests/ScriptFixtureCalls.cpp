/*
 * Finds a static method of a test-script class by name and argument count, invokes it through
 * Mono, and turns a missing method or a managed exception into a test failure that does not stop
 * the test. The text form takes the same path and reads the returned object as a managed string,
 * so it suits methods that return a string.
 */
#include "Runtime/Export/Generated/Tests/ScriptFixtureCalls.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>

MonoObject* ScriptFixtureClass::Call(const char* method, std::vector<void*> args) const
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", m_ClassName) : nullptr;
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, int(args.size())) : nullptr;
    if (found == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << m_ClassName << "." << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // Mono expects one pointer per parameter: the address of a value type, or the object pointer
    // itself for a reference.
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        MonoString* message = nullptr;
        if (MonoClassField* field = mono_class_get_field_from_name(mono_get_exception_class(), "_message"))
            mono_field_get_value(exception, field, &message);
        ADD_FAILURE() << method << " threw " << mono_class_get_name(mono_object_get_class(exception)) << ": "
                      << StringFromScripting(message);
    }
    return result;
}

std::string ScriptFixtureClass::CallText(const char* method, std::vector<void*> args) const
{
    return StringFromScripting(reinterpret_cast<MonoString*>(Call(method, args)));
}
