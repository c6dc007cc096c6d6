// The text editor takes outside text (keyboard input of any UTF-16) and any indices: every byte
// string drives one editor through operations, searches, pointer snaps and edits inside the managed
// runtime (TextEditorFuzz in the GUI test assembly decodes the bytes). Any exception is a find.
// Assemblies come from VEMTA_MANAGED_DIR, else the build's "Managed" folder. With -seeds=DIR it
// writes there a text with a selection followed by every operation, and stops.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
MonoMethod* g_Run = nullptr;

MonoMethod* FindDriver(MonoManager& manager)
{
    for (int i = 0; i < manager.GetAssemblyImageCount(); ++i)
    {
        MonoImage* image = manager.GetAssemblyImage(i);
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, "", "TextEditorFuzz"))
            return mono_class_get_method_from_name(klass, "Run", 1);
    }
    return nullptr;
}

// Laid out as TextEditorFuzz reads it: a text length byte and that many 16-bit code units, cursor
// and anchor, the multi-line, password and clipboard bytes, then operations of an op byte and a
// 16-bit argument each.
std::vector<FuzzSeed> EditorSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const bool multiline : {false, true})
    {
        FuzzSeed seed{multiline ? "seed-multi-line" : "seed-single-line", {}};
        const char text[] = "ab cd.\nab  d\tef";
        AppendSeedValue<std::uint8_t>(seed.bytes, sizeof(text) - 1);
        for (const char* c = text; *c != 0; ++c)
            AppendSeedValue<std::uint16_t>(seed.bytes, std::uint16_t(std::string("ab '.\n\r\t").find(*c)));
        AppendSeedValue<std::int16_t>(seed.bytes, 3);
        AppendSeedValue<std::int16_t>(seed.bytes, 9);
        AppendSeedValue<std::uint8_t>(seed.bytes, multiline ? 1 : 0);
        AppendSeedValue<std::uint8_t>(seed.bytes, 0);
        AppendSeedValue<std::uint8_t>(seed.bytes, 1);
        for (std::uint8_t op = 0; op < 16; ++op)
        {
            AppendSeedValue<std::uint8_t>(seed.bytes, op);
            AppendSeedValue<std::int16_t>(seed.bytes, std::int16_t(op * 3 + 1));
        }
        for (std::int16_t operation = 0; operation < 48; ++operation)
        {
            AppendSeedValue<std::uint8_t>(seed.bytes, 15);
            AppendSeedValue<std::int16_t>(seed.bytes, operation);
        }
        seeds.push_back(seed);
    }
    return seeds;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, EditorSeeds);
    if (!StartMonoRuntimeForTests())
    {
        std::fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    RegisterMonoTestClasses();
    MonoManager* manager = LoadTestAssemblies({"VemtaEngine.dll", "", "VemtaTestRunner.dll", "GUITests.dll"}, nullptr);
    g_Run = manager != nullptr ? FindDriver(*manager) : nullptr;
    if (g_Run == nullptr)
    {
        std::fprintf(stderr, "TextEditorFuzz.Run was not found in GUITests.dll.\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    for (size_t i = 0; i < size; ++i)
        mono_array_set(bytes, std::uint8_t, i, data[i]);
    void* arguments[] = {bytes};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(g_Run, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        MonoString* text = mono_object_to_string(exception, nullptr);
        char* utf8 = text != nullptr ? mono_string_to_utf8(text) : nullptr;
        std::fprintf(stderr, "%s\n", utf8 != nullptr ? utf8 : "(an exception without text)");
        std::abort();
    }
    return 0;
}
