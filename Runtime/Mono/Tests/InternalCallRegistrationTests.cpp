/*
 * Checks that managed methods implemented as internal calls have a native function registered
 * under a name built from their class and method. One test walks the method table of assembly
 * image 0, picks the methods flagged as internal calls and collects those without a registration,
 * so that one failure lists them together. The other looks up three fixed names directly. Both
 * load the Mono manager before they query the registrations.
 */
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"

#include <gtest/gtest.h>

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>

#include <string>
#include <vector>

namespace
{
// "VemtaEngine.Class::method" and its signature form "...::method(int,string)".
bool HasRegistration(MonoMethod* method)
{
    MonoClass* klass = mono_method_get_class(method);
    const std::string name = std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) +
                             "::" + mono_method_get_name(method);
    // A registration under the plain name is enough for any overload. The signature form is tried
    // only when that fails, and it can tell overloads apart.
    if (IsInternalCallRegistered(name))
        return true;
    // Mono allocates this string, so it goes back through mono_free once the lookup name has been
    // built.
    char* signature = mono_signature_get_desc(mono_method_signature(method), true);
    const bool found = IsInternalCallRegistered(name + "(" + signature + ")");
    mono_free(signature);
    return found;
}
}

TEST(InternalCallRegistration, EveryExternMethodOfTheEngineAssemblyHasANativeFunction)
{
    MonoImage* engine = LoadedMonoManager().GetAssemblyImage(0);
    ASSERT_NE(nullptr, engine);
    std::vector<std::string> missing;
    int internalCalls = 0;
    const int rows = mono_image_get_table_rows(engine, MONO_TABLE_METHOD);
    // Metadata rows count from 1, so the last row is included. Table tag and row number together
    // form the method token.
    for (int row = 1; row <= rows; ++row)
    {
        MonoMethod* method = mono_get_method(engine, MONO_TOKEN_METHOD_DEF | row, nullptr);
        if (method == nullptr)
            continue;
        uint32_t implFlags = 0;
        // The internal call bit is in the implementation flags, which come back through the
        // pointer and not as the return value.
        mono_method_get_flags(method, &implFlags);
        if ((implFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
            continue;
        ++internalCalls;
        if (!HasRegistration(method))
        {
            char* name = mono_method_full_name(method, true);
            missing.push_back(name);
            mono_free(name);
        }
    }
    std::string list;
    for (const std::string& name : missing)
        list += "  " + name + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << internalCalls
                                 << " internal calls have no registered native function:\n" << list;
}

TEST(InternalCallRegistration, TheRuntimeSideCallsAreRegisteredByTheirManagedNames)
{
    // Called only to load the manager, so this test does not depend on the other one having run
    // first.
    LoadedMonoManager();
    for (const char* name : {"System.Environment::get_SocketSecurityEnabled",
                             "System.IO.VemtaLogWriter::WriteStringToVemtaLog(string)",
                             "System.Environment::get_EmbeddingHostName"})
        EXPECT_TRUE(IsInternalCallRegistered(name)) << name;
}
