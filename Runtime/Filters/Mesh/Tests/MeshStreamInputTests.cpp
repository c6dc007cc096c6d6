// Fixtures/MeshStreamInputs holds the stored-mesh fuzz target's seeds and every input it ever
// stopped on; each is read, checked, uploaded and drawn on the ES 1.1 device without harm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "Runtime/Filters/Mesh/Tests/MeshStreamFuzzInput.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

TEST(MeshStreamInputs, KeptInputsAreCheckedUploadedAndDrawnWithoutHarm)
{
    RegisterMeshTestClassesOnce();
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    const char* source = std::getenv("VEMTA_SOURCE_DIR");
    const std::string folder = std::string(source != nullptr ? source : VEMTA_SOURCE_ROOT) +
                               "/Runtime/Filters/Mesh/Tests/Fixtures/MeshStreamInputs";
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(folder, inputs));
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        ScopedLogCapture log;
        RunMeshStreamInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}
