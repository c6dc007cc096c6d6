// Fixtures/LevelObjectInputs holds the level-object fuzz target's seeds and every input it ever
// stopped on; each scene built from one renders a frame on the ES 1.1 device without harm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/LevelObjectFuzzInput.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

class LevelObjectInputs : public CameraTest
{
};

TEST_F(LevelObjectInputs, KeptInputsRenderAFrameWithoutHarm)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES, 480, 320);
    ASSERT_TRUE(gfx.IsValid());
    const char* source = std::getenv("VEMTA_SOURCE_DIR");
    const std::string folder = std::string(source != nullptr ? source : VEMTA_SOURCE_ROOT) +
                               "/Runtime/Camera/Tests/Fixtures/LevelObjectInputs";
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(folder, inputs));
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        ScopedLogCapture log;
        RunLevelObjectInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}
