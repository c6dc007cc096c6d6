// Test program that hosts one managed runtime for all its tests: the runtime starts once per
// process and cannot start again after it was cleaned up.

#include <gtest/gtest.h>

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/threads.h>

extern "C" {
// Exported by the runtime, not declared in its headers.
void mono_set_defaults(int verboseLevel, unsigned int optimizations);
unsigned int mono_parse_default_optimizations(const char* options);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mono_set_dirs(nullptr, nullptr);
    mono_set_defaults(0, mono_parse_default_optimizations("-float32"));
    MonoDomain* domain = mono_jit_init_version("Vemta Root Domain", "v4.0.30319");
    if (domain == nullptr)
    {
        fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    int result = RUN_ALL_TESTS();
    // Death-test children and the shutdown wait of the runtime are not needed here: the
    // process ends with the tests.
    return result;
}
