// Fixtures/LevelObjectInputs holds the level-object fuzz target's seeds and every input it ever
// stopped on; each scene built from one renders a frame on the ES 1.1 device without harm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/LevelObjectFuzzInput.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/KeptFuzzInputs.h"

class LevelObjectInputs : public CameraTest
{
};

TEST_F(LevelObjectInputs, KeptInputsRenderAFrameWithoutHarm)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES, 480, 320);
    ASSERT_TRUE(gfx.IsValid());
    const std::vector<KeptFuzzInput> inputs = ReadKeptFuzzInputs("Runtime/Camera/Tests/Fixtures/LevelObjectInputs");
    ASSERT_FALSE(inputs.empty());
    for (const KeptFuzzInput& input : inputs)
    {
        SCOPED_TRACE(input.path);
        ScopedLogCapture log;
        RunLevelObjectInput(input.data(), input.size());
        EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}
