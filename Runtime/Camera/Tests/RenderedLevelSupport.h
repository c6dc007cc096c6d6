#pragma once
// Player runs of rendering fixtures for tests: a fixture folder played for a few frames on one GL
// device and its last frame read back, the run logging no error or exception.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Tests/RenderedFrames.h"

inline Screenshot RenderFixture(const std::string& folder, const char* api, int frames = 3)
{
    PlayerRun run;
    std::vector<Screenshot> shots = RenderFixtureFrames(folder, api, {frames}, &run);
    for (const char* fault : {"Exception", "rror:", "Error "})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << "\n" << run.output;
    return shots.empty() ? Screenshot() : shots.front();
}
