// A prefab stored active in the shared asset file, with a script that reports its Awake, and a
// scene object that instantiates it at its third update, played by the player: the prefab stays
// data until it is instantiated, and only its clone wakes.

#include "Platform/Shell/Tests/PlayerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

TEST(PrefabAsset, AnActivePrefabInAnAssetFileWakesOnlyAsItsClone)
{
    const PlayerRun run =
        RunPlayer({"--data", BuildFolder() + "/data/prefab-asset", "--headless", "--fixed-clock", "--frames", "6"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::size_t instantiating = run.output.find("PrefabSpawner instantiates, prefab active: False");
    ASSERT_NE(instantiating, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("PrefabAwake"), run.output.find("PrefabAwake Prefab(Clone)")) << run.output;
    EXPECT_GT(run.output.find("PrefabAwake"), instantiating) << run.output;
    EXPECT_EQ(CountOf(run.output, "PrefabAwake "), 1u) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}
