// The global settings managers written into a main data file by the serialized-file writer and
// loaded back through the persistent manager, as start-up loads them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Platform/Foundation/UserDefaults.h"
#include "Tests/Support/TempFolder.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// T must already be registered, which SetUp sees to before anything is produced. The caller owns
// the object.
template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::kClassID));
}

// Writes "mainData" with the managers at their local IDs (manager slot + 1) and one shader.
void WriteMainData(const std::string& path)
{
    // The TagManager made below is given no data of its own: what it writes comes from these
    // global registrations, so they have to be in place before the file is written.
    RegisterDefaultTagsAndLayers();
    RegisterTag(20000, "Enemy");
    RegisterTag(20001, "");
    RegisterLayer(8, "Ground");

    PlayerSettings* player = Produce<PlayerSettings>();
    player->productName = "Settings Test";
    player->defaultScreenOrientation = 3;
    player->renderingPath = 5;

    InputManager* input = Produce<InputManager>();
    input->GetAxes().resize(1);
    input->GetAxes()[0].m_Name = "Throttle";
    // The name is turned into a key number here; the loading test expects 395 to come back.
    input->GetAxes()[0].positiveButton = StringToKey("joystick 3 button 5");
    input->GetAxes()[0].type = InputAxis::kJoystickAxis;
    // Exactly one is stored on purpose: the loading test expects the value to come back below one.
    input->GetAxes()[0].dead = 1.0f;

    TagManager* tags = Produce<TagManager>();

    Shader* shader = Produce<Shader>();
    shader->SetScriptText("Shader \"Glow\" { SubShader { Pass { } } }");
    ScriptMapper* mapper = Produce<ScriptMapper>();
    SerializedBytes table;
    // The table holds the shader's run-time ID, so the shader must exist by now. It also has to be
    // added to the writer for the stored reference to resolve within the file.
    table.Int(1).Int(shader->GetInstanceID()).Int(0).String("Glow");
    ASSERT_TRUE(ReadObjectFromVector(*mapper, table.bytes));

    TimeManager* time = Produce<TimeManager>();
    time->SetFixedDeltaTime(0.04f);
    time->SetTimeScale(2.0f);

    BuildSettings* build = Produce<BuildSettings>();
    SerializedBytes levels;
    // Strings leaves the data aligned, so the three one-byte flags need one padding byte before
    // the length of the version string.
    levels.Strings({"Assets/Title.scene", "Assets/Arena.scene"}).Bool(true).Bool(true).Bool(false).Align();
    levels.String("3.3.0f4");
    ASSERT_TRUE(ReadObjectFromVector(*build, levels.bytes));

    QualitySettings* quality = Produce<QualitySettings>();

    SerializedFileWriter writer;
    // LoadManager looks for slot + 1, so these IDs must follow the manager slots: the time manager
    // in slot 7 is object 8. The shader has no slot; its ID 18 is repeated in TearDown and in the
    // loading test.
    writer.AddObject(*player, 1);
    writer.AddObject(*input, 2);
    writer.AddObject(*tags, 3);
    writer.AddObject(*mapper, 5);
    writer.AddObject(*time, 8);
    writer.AddObject(*build, 12);
    writer.AddObject(*quality, 14);
    writer.AddObject(*shader, 18);
    EXPECT_TRUE(writer.WriteToFile(path));

    // With the originals destroyed and the default tags restored, whatever a test finds later has
    // to come from the file.
    for (Object* object : std::initializer_list<Object*>{player, input, tags, mapper, time, build, quality, shader})
        Object::DestroyAndDelete(object);
    RegisterDefaultTagsAndLayers();
}

// Each test gets its own data folder, made the current directory because the persistent manager is
// asked for the relative path "mainData". Managers loaded through LoadManager are destroyed by
// TearDown; those from ReadBackFromMainData belong to the test.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes first because WriteMainData produces objects of these classes. The
        // old directory has to be read before it is changed.
        RegisterSettingsTestClassesOnce();
        SetStandardUserDefaultsFolder(preferences.Path());
        previousDirectory = GetCurrentDirectory();
        SetCurrentDirectory(data.Path());
        WriteMainData(data.Path() + "/mainData");
        persistentManager.reset(new PathNamePersistentManager(0, 4));
    }
    void TearDown() override
    {
        for (int slot = 0; slot < ManagerTable::kGlobalManagerCount; ++slot)
        {
            if (GameManager* manager = GetManagerTable().managers[slot])
                Object::DestroyAndDelete(manager);
        }
        // The mapper's reference can load the shader without any table entry, so it is looked up
        // by ID, and a test that never loaded it gets null here. This needs the persistent
        // manager, which is therefore released afterwards.
        if (Object* shader = FindLoadedObject(persistentManager->GetInstanceIDFromPathAndFileID("mainData", 18)))
            Object::DestroyAndDelete(shader);
        persistentManager.reset();
        SetCurrentDirectory(previousDirectory);
        SetStandardUserDefaultsFolder("");
        RegisterDefaultTagsAndLayers();
    }

    // Replaces the main data file (only it may hold global managers) with one holding this time
    // manager alone, and reads it back through a fresh persistent manager.
    TimeManager* ReadBackFromMainData(TimeManager& written)
    {
        // The result is a second object beside the one written. It is not entered in the manager
        // table, so the caller must destroy both.
        SerializedFileWriter writer;
        writer.AddObject(written, 1);
        EXPECT_TRUE(writer.WriteToFile(data.Path() + "/mainData"));
        // Released in a step of its own: a single reset with a new object would construct the new
        // manager while the old one still existed.
        persistentManager.reset();
        persistentManager.reset(new PathNamePersistentManager(0, 4));
        return static_cast<TimeManager*>(
            LoadObjectByInstanceID(persistentManager->GetInstanceIDFromPathAndFileID("mainData", 1)));
    }

    // Loads the object at the local ID and puts it in its manager-table entry.
    template <class T>
    T* LoadManager(int slot)
    {
        Object* object = LoadObjectByInstanceID(persistentManager->GetInstanceIDFromPathAndFileID("mainData", slot + 1));
        // Checked before the cast, so that a missing object or one of another class gives null and
        // leaves the table entry untouched.
        if (object == nullptr || !object->IsDerivedFrom(T::kClassID))
            return nullptr;
        // The entry is also what TearDown goes by to destroy the manager.
        GetManagerTable().managers[slot] = static_cast<T*>(object);
        return static_cast<T*>(object);
    }

    TempFolder data;
    TempFolder preferences;
    std::string previousDirectory;
    std::unique_ptr<PathNamePersistentManager> persistentManager;
};
}

TEST_F(SettingsFileTest, ManagersLoadFromTheMainDataFile)
{
    PlayerSettings* player = LoadManager<PlayerSettings>(ManagerTable::kPlayerSettings);
    ASSERT_NE(nullptr, player);
    EXPECT_EQ("Settings Test", player->productName);
    EXPECT_EQ(3, player->defaultScreenOrientation);

    TagManager* tags = LoadManager<TagManager>(ManagerTable::kTagManager);
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(20000u, StringToTag("Enemy"));
    EXPECT_EQ("Ground", GetLayerName(8));

    InputManager* input = LoadManager<InputManager>(ManagerTable::kInputManager);
    ASSERT_NE(nullptr, input);
    ASSERT_EQ(1u, input->GetAxes().size());
    EXPECT_EQ(395, input->GetAxes()[0].positiveButton);
    EXPECT_LT(input->GetAxes()[0].dead, 1.0f);

    TimeManager* time = LoadManager<TimeManager>(ManagerTable::kTimeManager);
    ASSERT_NE(nullptr, time);
    EXPECT_FLOAT_EQ(0.04f, time->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(2.0f, time->GetTimeScale());

    BuildSettings* build = LoadManager<BuildSettings>(ManagerTable::kBuildSettings);
    ASSERT_NE(nullptr, build);
    // The scene was stored as "Assets/Arena.scene": the lookup ignores folder, extension and case.
    EXPECT_EQ(1, build->GetLevelIndexByName("arena"));
    // The number in the file name is one below the level index, so index 1 gives "level0".
    EXPECT_EQ("level0", build->GetLevelPathName(1));
    // "3.3.0f4" shows in the hex digits: 0330 at the top for 3.3.0 and 4 at the low end.
    EXPECT_EQ(0x03308004u, build->GetVersionNumber());

    QualitySettings* quality = LoadManager<QualitySettings>(ManagerTable::kQualitySettings);
    ASSERT_NE(nullptr, quality);
    EXPECT_EQ(3, quality->GetCurrentIndex());

    // The shader reference was stored in file form and resolves to the shader of the same file.
    ScriptMapper* mapper = LoadManager<ScriptMapper>(ManagerTable::kScriptMapper);
    ASSERT_NE(nullptr, mapper);
    Shader* glow = mapper->FindShader("Glow");
    ASSERT_NE(nullptr, glow);
    EXPECT_EQ(persistentManager->GetInstanceIDFromPathAndFileID("mainData", 18), glow->GetInstanceID());
    int instanceID = 0;
    // The shader was stored as script text, so this lookup must leave it parsed for the checks
    // that follow.
    ASSERT_NE(nullptr, FindShaderFormShaderByName("Glow", &instanceID));
    EXPECT_EQ(glow->GetInstanceID(), instanceID);
    EXPECT_TRUE(glow->IsSupported());
    EXPECT_STREQ("Glow", glow->GetName());
}

TEST_F(SettingsFileTest, AnUnusableFixedTimestepIsReplacedWithAWarningNamingItsFile)
{
    TimeManager* written = Produce<TimeManager>();
    written->SetFixedDeltaTime(0.0f);
    written->SetTimeScale(0.5f);
    // Capturing starts after the setters, so the single expected entry has to come from writing
    // and reading the file.
    ScopedLogCapture log;
    TimeManager* time = ReadBackFromMainData(*written);
    Object::DestroyAndDelete(written);
    ASSERT_NE(nullptr, time);
    EXPECT_FLOAT_EQ(TimeManager::kFallbackFixedDeltaTime, time->GetFixedDeltaTime());
    // Only the unusable field is replaced; the time scale stored beside it survives.
    EXPECT_FLOAT_EQ(0.5f, time->GetTimeScale());
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeWarning, log.Entries()[0].mode);
    EXPECT_EQ("Fixed Timestep 0 in \"mainData\" cannot advance the fixed time; using 0.0001 instead.",
              log.Entries()[0].message);
    Object::DestroyAndDelete(time);
}

TEST_F(SettingsFileTest, AnUnusableTimeScaleIsReplacedWithAWarningNamingItsFile)
{
    struct Case
    {
        float stored;
        float used;
        const char* message;
    };
    // Values that are not finite fall back to 1, while a negative one is raised to 0, the nearest
    // value allowed.
    const Case cases[] = {
        {std::nanf(""), 1.0f, "Time scale nan in \"mainData\" is not a finite number; using 1 instead."},
        {std::numeric_limits<float>::infinity(), 1.0f,
         "Time scale inf in \"mainData\" is not a finite number; using 1 instead."},
        {-0.5f, 0.0f, "Time scale -0.5 in \"mainData\" is negative; using 0 instead."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The setter would refuse the value: it goes in as the file's bytes would bring it.
        TimeManager* written = Produce<TimeManager>();
        SerializedBytes stored;
        // The time scale is the third float. The two before it are usable, so they add no warnings
        // to the count.
        stored.Float(0.02f).Float(0.25f).Float(c.stored);
        // This read must keep the bad value as it is: had it been replaced here, the file would
        // hold a usable scale and loading it would warn of nothing.
        ASSERT_TRUE(ReadObjectFromVector(*written, stored.bytes));
        ScopedLogCapture log;
        TimeManager* time = ReadBackFromMainData(*written);
        Object::DestroyAndDelete(written);
        ASSERT_NE(nullptr, time);
        EXPECT_EQ(c.used, time->GetTimeScale());
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(kLogModeWarning, log.Entries()[0].mode);
        EXPECT_EQ(c.message, log.Entries()[0].message);
        // Destroyed on each pass, since TearDown reaches only managers in the table.
        Object::DestroyAndDelete(time);
    }
}
