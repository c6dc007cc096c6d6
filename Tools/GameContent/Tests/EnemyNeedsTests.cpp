#include "Tools/GameContent/EnemyNeeds.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"

#include <gtest/gtest.h>

// The data build asks the game's own EnemyController what an enemy's brain mode and type need, and
// refuses a prefab that cannot serve them at the line of the value; the shipped prefabs serve theirs.
TEST(EnemyNeeds, TheBuildRefusesAnEnemyWhoseObjectCannotServeItsModeOrType)
{
    const char kChaser[] = "prefabs/pool-00-chaser.json";
    const char kController[] = "{\"enemyType\": 0,";
    struct Case
    {
        const char* to;            // replaces the controller's start
        const char* module;        // added beside the controller when given
        const char* message;       // after "<file> line <n>: "; empty when the data builds
    };
    const Case cases[] = {
        {"{\"enemyType\": 0, \"brainMode\": 1,", nullptr,
         "\"brainMode\" of EnemyController is 1, which needs an attack module that is a CuedAttack beside it; "
         "\"Chaser\" has only PooledObject, Health, MeleeAttack, DropPoint, EnemyController, PathSeeker, OffscreenMarker"},
        {"{\"enemyType\": 0, \"brainMode\": 2,", "{\"script\": \"AreaAttack\", \"fields\": {\"damage\": 2, \"radius\": 3}}, ",
         ""},
        {"{\"enemyType\": 12,", nullptr,
         "\"enemyType\" of EnemyController is 12, which plays \"crawl\", and the Animation of \"Chaser Model\" "
         "(line 15) lacks it; it has \"walk\", \"attack\", \"death\""},
        {"{\"enemyType\": 17,", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        ContentCopy copy;
        const int line = copy.Replace(kChaser, kController, c.to);
        ASSERT_NE(0, line) << "no " << kController;
        const char kBeside[] = "{\"script\": \"DropPoint\"";
        if (c.module)
        {
            ASSERT_NE(0, copy.Replace(kChaser, kBeside, c.module + std::string(kBeside)));
        }
        const std::string error = BuildWithGameAssemblies(copy, *c.message != 0, c.to);
        if (*c.message == 0)
            continue;
        const std::string expected = copy.Path() + "/" + kChaser + " line " + std::to_string(line) + ": " + c.message;
        EXPECT_EQ(expected, error);
    }
}

// A value the source leaves out is the class's default, refused at the controller's own line; an
// enemy whose model plays nothing needs no clips; enemies placed in scenes are held to the same.
TEST(EnemyNeeds, DefaultsAndModelsWithoutClipsInAScene)
{
    EnemyNeeds needs;
    needs.defaultBrainMode = 1;
    needs.defaultEnemyType = 4;
    needs.moduleForMode = [](int mode) { return std::string(mode == 1 ? "Firing" : ""); };
    needs.isA = [](const std::string& script, const std::string& module) { return script == "Firing" + module; };
    needs.clipsOfType = [](int type) { return type == 4 ? std::vector<std::string>{"crawl"} : std::vector<std::string>{}; };
    std::vector<GameClipSource> clips(1);
    clips[0].member = "Walk";
    clips[0].clipName = "walk";
    struct Case
    {
        const char* controllerFields;
        const char* modelComponents;
        const char* message;  // empty when the enemy is served
    };
    const Case cases[] = {
        {"{\"model\": {\"object\": \"Look\"}}", "[]",
         "scene.json line 3: \"brainMode\" of EnemyController is 1, which needs an attack module that is a Firing "
         "beside it; \"Enemy\" has only EnemyController"},
        {"{\"brainMode\": 0, \"model\": {\"object\": \"Look\"}}",
         "[{\"class\": \"Animation\", \"fields\": {\"m_Animations\": [{\"resource\": \"Clips.Walk\"}]}}]",
         "scene.json line 3: \"enemyType\" of EnemyController is 4, which plays \"crawl\", and the Animation of "
         "\"Look\" (line 4) lacks it; it has \"walk\""},
        {"{\"brainMode\": 0, \"model\": {\"object\": \"Look\"}}", "[]", ""},
        {"{\"brainMode\": 0}", "[{\"class\": \"Animation\"}]", ""},
    };
    for (const Case& c : cases)
    {
        SceneSource scene;
        scene.file = "scene.json";
        const std::string text = std::string("{\"scene\": \"Level1\", \"objects\": [\n") +
                                 "  {\"label\": \"Enemy\", \"components\": [\n"
                                 "    {\"script\": \"EnemyController\", \"fields\": " + c.controllerFields + "}]},\n"
                                 "  {\"label\": \"Look\", \"parent\": \"Enemy\", \"components\": " + c.modelComponents + "}]}\n";
        std::string error;
        ASSERT_TRUE(ParseJson(text, scene.document, error)) << error;
        EXPECT_EQ(*c.message == 0, EnemiesGetWhatTheyNeed({scene}, clips, needs, error)) << c.controllerFields;
        EXPECT_EQ(c.message, *c.message ? error : std::string()) << c.controllerFields;
    }
}
