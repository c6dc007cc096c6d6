// Fixtures/MeshStreamInputs holds the stored-mesh fuzz target's seeds and every input it ever
// stopped on; each is read, checked, uploaded and drawn on the ES 1.1 device without harm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Filters/Mesh/Tests/MeshStreamFuzzInput.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/KeptFuzzInputs.h"

TEST(MeshStreamInputs, KeptInputsAreCheckedUploadedAndDrawnWithoutHarm)
{
    RegisterMeshTestClassesOnce();
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    const std::vector<KeptFuzzInput> inputs = ReadKeptFuzzInputs("Runtime/Filters/Mesh/Tests/Fixtures/MeshStreamInputs");
    ASSERT_FALSE(inputs.empty());
    for (const KeptFuzzInput& input : inputs)
    {
        SCOPED_TRACE(input.path);
        ScopedLogCapture log;
        RunMeshStreamInput(input.data(), input.size());
        EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}
