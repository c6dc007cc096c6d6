// The demo data's first level preloads every built-in shader, the default material and the
// built-in texture (read on the loading thread, uploaded and parsed on the main thread): on both
// devices the player runs without an unsupported shader or a refused asset.

#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/Tests/PlayerProcess.h"

class DemoBuiltinResources : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DemoBuiltinResources, EveryBuiltinShaderParsesOnTheDevice)
{
    const PlayerRun run = RunPlayer({"--headless", "--gles", GetParam(), "--frames", "3", "--fixed-clock"});
    EXPECT_EQ(0, run.exitCode) << run.output << run.errors;
    EXPECT_NE(std::string::npos, run.output.find("graphics device\n")) << run.output;
    for (const char* unwanted : {"Unsupported:", "Shader '", "is refused", "could not be loaded", "Default Shader"})
        EXPECT_EQ(std::string::npos, run.output.find(unwanted)) << unwanted << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(BothContextAPIs, DemoBuiltinResources, ::testing::Values("1", "2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("GLES") + info.param;
                         });
