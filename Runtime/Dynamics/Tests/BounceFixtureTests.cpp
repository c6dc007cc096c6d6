// Fixture folders written by the serialized-file writer and played by the player, headless on the
// fixed clock: a ball dropped on a floor (a box, or a mesh collider) bounces lower each time, stops
// bouncing once it lands slower than the bounce threshold, falls asleep and is no longer written
// back. The fixture's script (BounceProbe in Managed/TestScripts) prints its height and speed after
// every fixed step.

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/PNGReader.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>

namespace
{
const float kBounceThreshold = 2.0f;
const float kGravity = 9.81f;
const float kRadius = 0.5f;

struct Sample
{
    float height;
    float speed;
};

bool WriteFixtureFile(const std::string& description, const std::string& path)
{
    std::string text, error;
    std::vector<std::uint8_t> bytes;
    if (!ReadFileToString(text, description) || !BuildSerializedFileFromDescription(text, bytes, error))
    {
        ADD_FAILURE() << description << ": " << error;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        std::fclose(file);
    return written;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::string bytes;
    if (!ReadFileToString(bytes, from))
        return false;
    std::FILE* file = std::fopen(to.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        std::fclose(file);
    return written;
}

std::vector<Sample> ProbeSamples(const std::string& output)
{
    std::vector<Sample> samples;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        Sample sample;
        if (std::sscanf(line.c_str(), "BounceProbe %f %f", &sample.height, &sample.speed) == 2)
            samples.push_back(sample);
    }
    return samples;
}

// Plays the fixture folder and checks the ball's bounces on its floor.
void ExpectBouncesLowerEachTimeThenRestsAsleep(const char* fixture)
{
    TempFolder root("vemta-bounce");
    const std::string data = root.Path() + "/Data";
    ASSERT_EQ(0, mkdir(data.c_str(), 0755));
    ASSERT_EQ(0, mkdir((data + "/Managed").c_str(), 0755));
    const std::string fixtures = SourceTreePath(std::string("Runtime/Dynamics/Tests/Fixtures/") + fixture + "/");
    for (const char* name : {"mainData", "sharedassets0.assets", "vemta default resources"})
        ASSERT_TRUE(WriteFixtureFile(fixtures + name + ".json", data + "/" + name)) << name;
    for (const char* name : {"VemtaEngine.dll", "VemtaEngine.dll.mdb", "Assembly-CSharp.dll", "Assembly-CSharp.dll.mdb"})
        ASSERT_TRUE(CopyFile(ManagedTestFolder() + "/" + name, data + "/Managed/" + name)) << name;

    const PlayerRun run = RunPlayer({"--data", root.Path(), "--headless", "--frames", "300", "--fixed-clock"});
    ASSERT_EQ(0, run.exitCode) << run.output << run.errors;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    const std::vector<Sample> samples = ProbeSamples(run.output);
    ASSERT_GT(samples.size(), 200u) << run.output;

    // Landings (the fastest fall before each rise), the rise that follows each, and the peaks.
    std::vector<float> landings, rebounds, peaks;
    bool rising = false;
    float fastestFall = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        const Sample& s = samples[i];
        if (!rising)
        {
            fastestFall = std::min(fastestFall, s.speed);
            if (s.speed > 0.1f)
            {
                rising = true;
                landings.push_back(-fastestFall);
                rebounds.push_back(s.speed);
                fastestFall = 0.0f;
            }
        }
        else if (s.speed <= 0.0f)
        {
            rising = false;
            peaks.push_back(samples[i - 1].height);
            fastestFall = s.speed;
        }
    }
    ASSERT_FALSE(rising);
    const float lastLanding = -fastestFall;

    ASSERT_GE(peaks.size(), 2u);
    EXPECT_LT(peaks[0], 5.0f);
    for (std::size_t i = 1; i < peaks.size(); ++i)
        EXPECT_LT(peaks[i], peaks[i - 1]) << "bounce " << i;
    // Landings faster than the threshold bounce back; the last one, slower, does not.
    ASSERT_EQ(peaks.size(), landings.size());
    for (std::size_t i = 0; i < landings.size(); ++i)
    {
        EXPECT_GT(landings[i], kBounceThreshold) << "landing " << i;
        EXPECT_NEAR(0.6f * landings[i], rebounds[i], 0.25f * landings[i]) << "landing " << i;
    }
    EXPECT_LT(lastLanding, kBounceThreshold);
    EXPECT_NEAR(std::sqrt(2.0f * kGravity * (peaks.back() - kRadius)), lastLanding, 0.3f);

    // Asleep: no speed at all, and the transform keeps exactly the same height (no write-back).
    const std::size_t rest = samples.size() - 40;
    for (std::size_t i = rest; i < samples.size(); ++i)
    {
        EXPECT_EQ(0.0f, samples[i].speed) << "sample " << i;
        EXPECT_EQ(samples[rest].height, samples[i].height) << "sample " << i;
    }
    EXPECT_NEAR(kRadius, samples.back().height, 0.02f);
}

TEST(BounceFixture, BallBouncesLowerEachTimeThenRestsAsleep)
{
    ExpectBouncesLowerEachTimeThenRestsAsleep("Bounce");
}

// The same floor as a triangle mesh (the cube primitive scaled by 10, 1, 10, so the collider
// cooks its own copy) under a mesh collider, loaded from the file.
TEST(BounceFixture, BallBouncesTheSameOnAMeshColliderFloor)
{
    ExpectBouncesLowerEachTimeThenRestsAsleep("MeshBounce");
}
} // namespace

namespace
{
// The demo drops its ball on its floor: it bounces lower each time and comes to rest on it.
TEST(DemoBall, BouncesAndComesToRestOnTheFloor)
{
    const PlayerRun run = RunPlayer({"--headless", "--frames", "300", "--fixed-clock"});
    ASSERT_EQ(0, run.exitCode) << run.output << run.errors;
    const std::size_t dropped = run.output.find("DemoBall dropped from (1.500, 4.000, 2.000)\n");
    const std::size_t first = run.output.find("DemoBall bounce 1 reached ");
    const std::size_t second = run.output.find("DemoBall bounce 2 reached ");
    const std::size_t rests = run.output.find("DemoBall rests at (1.500, 0.500, 2.000) after ");
    ASSERT_NE(std::string::npos, dropped) << run.output;
    ASSERT_NE(std::string::npos, first) << run.output;
    ASSERT_NE(std::string::npos, second) << run.output;
    ASSERT_NE(std::string::npos, rests) << run.output;
    EXPECT_LT(dropped, first);
    EXPECT_LT(second, rests);
    float firstHeight = 0, secondHeight = 0;
    std::sscanf(run.output.c_str() + first, "DemoBall bounce 1 reached %f", &firstHeight);
    std::sscanf(run.output.c_str() + second, "DemoBall bounce 2 reached %f", &secondHeight);
    EXPECT_LT(secondHeight, firstHeight);
    EXPECT_LT(firstHeight, 4.0f);
}

// The ball's free fall as the fixed steps make it: 4 - g dt^2 n(n + 1) / 2 after n steps of 0.02 s.
// Frame k of the fixed clock is at k / 60 s, and the fixed steps run up to and including it.
float DemoBallHeightAfterFrame(int frame)
{
    const int steps = static_cast<int>(std::floor(frame / 60.0 / 0.02 + 1e-6)) + 1;
    return 4.0f - kGravity * 0.02f * 0.02f * steps * (steps + 1) / 2.0f;
}

// Where the demo's camera (at (0, 2.2, -3.5), pitched 20 degrees down, 60 degree vertical field of
// view over the whole screen) shows a world point, in pixels from the bottom left.
void ProjectForDemoCamera(float x, float y, float z, int width, int height, float& px, float& py)
{
    const float pitch = 20.0f * 3.14159265f / 180.0f;
    const float dy = y - 2.2f, dz = z + 3.5f;
    const float up = dy * std::cos(pitch) + dz * std::sin(pitch);
    const float forward = -dy * std::sin(pitch) + dz * std::cos(pitch);
    const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
    px = (x / forward / (tanHalf * width / height) + 1.0f) * 0.5f * width;
    py = (up / forward / tanHalf + 1.0f) * 0.5f * height;
}

// The ball's pixels are grey (its material is white; sky, floor and most objects are coloured).
bool IsBallPixel(const RGBAImageData& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return false;
    const std::uint8_t* p = &image.pixels[(std::size_t(image.height - 1 - y) * image.width + x) * 4];
    const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
    return high - low <= 40 && high >= 30;
}

// The ball's centre and size on screen, from the bottom left: the middle of the grey runs through
// the expected centre, across and up, which other objects only disturb if they touch the ball.
bool FindBall(const RGBAImageData& image, int expectedX, int expectedY, float& cx, float& cy, float& width,
              float& height)
{
    if (!IsBallPixel(image, expectedX, expectedY))
        return false;
    int left = expectedX, right = expectedX, bottom = expectedY, top = expectedY;
    while (IsBallPixel(image, left - 1, expectedY))
        --left;
    while (IsBallPixel(image, right + 1, expectedY))
        ++right;
    while (IsBallPixel(image, expectedX, bottom - 1))
        --bottom;
    while (IsBallPixel(image, expectedX, top + 1))
        ++top;
    cx = (left + right + 1) * 0.5f;
    cy = (bottom + top + 1) * 0.5f;
    width = float(right + 1 - left);
    height = float(top + 1 - bottom);
    return true;
}

// Screenshots of the demo at two frames of the fall, on both devices: the ball is drawn where the
// camera projects its simulated positions, lower in the later frame, and the devices agree.
TEST(DemoBall, IsDrawnWhereTheCameraProjectsItsFallOnBothDevices)
{
    const int frames[] = {40, 44};
    TempFolder scratch("vemta-demoball");
    float centres[2][2][2] = {};
    for (int device = 0; device < 2; ++device)
    {
        const std::string api = device == 0 ? "1" : "2";
        std::vector<std::string> arguments = {"--headless", "--gles", api, "--frames", "45", "--fixed-clock"};
        for (int frame : frames)
        {
            arguments.push_back("--screenshot");
            arguments.push_back(std::to_string(frame) + ":" + scratch.Path() + "/" + api + "-" + std::to_string(frame) + ".png");
        }
        const PlayerRun run = RunPlayer(arguments);
        ASSERT_EQ(0, run.exitCode) << run.output << run.errors;
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE("--gles " + api + ", frame " + std::to_string(frames[i]));
            std::string bytes, error;
            ASSERT_TRUE(ReadFileToString(bytes, scratch.Path() + "/" + api + "-" + std::to_string(frames[i]) + ".png"));
            RGBAImageData image;
            ASSERT_TRUE(DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error)) << error;
            float expectedX = 0, expectedY = 0, cx = 0, cy = 0;
            ProjectForDemoCamera(1.5f, DemoBallHeightAfterFrame(frames[i]), 2.0f, image.width, image.height, expectedX,
                                 expectedY);
            // The ball's radius on screen, at its distance along the view.
            const float pitch = 20.0f * 3.14159265f / 180.0f;
            const float forward = -(DemoBallHeightAfterFrame(frames[i]) - 2.2f) * std::sin(pitch) + 5.5f * std::cos(pitch);
            const float radius = 0.5f / forward / std::tan(30.0f * 3.14159265f / 180.0f) * 0.5f * image.height;
            float width = 0, height = 0;
            ASSERT_TRUE(FindBall(image, int(expectedX), int(expectedY), cx, cy, width, height));
            EXPECT_NEAR(2.0f * radius, width, 8.0f);
            EXPECT_NEAR(2.0f * radius, height, 8.0f);
            EXPECT_NEAR(expectedX, cx, 3.0f);
            EXPECT_NEAR(expectedY, cy, 3.0f);
            centres[device][i][0] = cx;
            centres[device][i][1] = cy;
        }
    }
    EXPECT_LT(centres[0][1][1], centres[0][0][1] - 20.0f);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(centres[0][i][0], centres[1][i][0], 0.5f);
        EXPECT_NEAR(centres[0][i][1], centres[1][i][1], 0.5f);
    }
}
} // namespace
