/*
 * Checks the global table that maps fixed slots to game managers, together with the class IDs
 * looked up for those slots. The class names must be registered before InitializeManagerClassIDs
 * runs, because each expected ID is found by name. Tests write manager pointers straight into the
 * table, and destroying a manager must remove its pointers again. The table is shared by the whole
 * process, so the fixture empties it after each test.
 */
#include "Runtime/BaseClasses/Tests/ObjectModelTestClasses.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class GameManagers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectModelTestClasses(); }
    // Runs even when an ASSERT ended the test early, so a manager left in the table does not reach
    // the next test.
    void TearDown() override
    {
        for (int i = 0; i < ManagerTable::kManagerCount; ++i)
            GetManagerTable().managers[i] = nullptr;
    }
};

TEST_F(GameManagers, ExpectedClassIDsComeFromTheRegisteredClassNames)
{
    InitializeManagerClassIDs();
    const ManagerTable& table = GetManagerTable();
    struct Case
    {
        int index;
        const char* name;
        int expectedClassID;
    };
    const Case registered[] = {
        {ManagerTable::kRenderManager, "RenderManager", 30},
        {ManagerTable::kPhysicsManager, "PhysicsManager", 55},
        {ManagerTable::kNetworkManager, "NetworkManager", 149},
        {ManagerTable::kMasterServerInterface, "MasterServerInterface", 155},
        // Classes this program never registers stay at -1.
        {ManagerTable::kPlayerSettings, "PlayerSettings", -1},
        {ManagerTable::kTimeManager, "TimeManager", -1},
        {ManagerTable::kLightmapSettings, "LightmapSettings", -1},
    };
    for (const Case& c : registered)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(GetManagerClassNameAtIndex(c.index), c.name);
        EXPECT_EQ(table.managerClassIDs[c.index], c.expectedClassID);
    }
    // The full sweep covers the slots not listed above. For an unregistered class both sides are
    // -1, so the comparison still holds.
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
        EXPECT_EQ(table.managerClassIDs[i], Object::StringToClassID(GetManagerClassNameAtIndex(i))) << i;
    EXPECT_EQ(GetManagerClassNameAtIndex(21), nullptr);
}

TEST_F(GameManagers, TheTableAnswersBySlot)
{
    Object* physics = Object::Produce(PhysicsManager::kClassID);
    ASSERT_NE(physics, nullptr);
    GameManager* manager = static_cast<GameManager*>(physics);
    GetManagerTable().managers[ManagerTable::kPhysicsManager] = manager;

    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
    {
        // Only one slot is filled, so an accessor that mixed up indices would fail either at that
        // slot or at the one it read instead.
        GameManager* expected = i == ManagerTable::kPhysicsManager ? manager : nullptr;
        EXPECT_EQ(GetManagerFromTable(i), expected) << i;
        EXPECT_EQ(GetManagerPointerFromTable(i), expected) << i;
        EXPECT_EQ(GetGameManagerFromTable(i), expected) << i;
    }

    ScopedLogCapture log;
    // kManagerCount is the first index past the end and -1 the first before the start. Each gives
    // null and one log entry, which makes the expected total 2.
    EXPECT_EQ(GetManagerFromTable(ManagerTable::kManagerCount), nullptr);
    EXPECT_EQ(GetManagerFromTable(-1), nullptr);
    EXPECT_EQ(log.CountContaining("There is no game manager at index"), 2u);
    Object::DestroyAndDelete(physics);
}

TEST_F(GameManagers, DestroyingAManagerClearsOnlyItsOwnEntries)
{
    GameManager* first = static_cast<GameManager*>(Object::Produce(TestGlobalManager::kClassID));
    GameManager* second = static_cast<GameManager*>(Object::Produce(TestLevelManager::kClassID));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ManagerTable& table = GetManagerTable();
    // Every slot first points to the second manager, and then 3 and 20 are handed to the first.
    // This shows that destruction goes by pointer over the whole table: it must find both entries
    // of the dying manager and leave the others alone.
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
        table.managers[i] = second;
    table.managers[3] = first;
    table.managers[20] = first;

    Object::DestroyAndDelete(first);
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
        EXPECT_EQ(table.managers[i], (i == 3 || i == 20) ? nullptr : second) << i;

    // The second manager now holds all the remaining slots, so its destruction has to empty the
    // table.
    Object::DestroyAndDelete(second);
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
        EXPECT_EQ(table.managers[i], nullptr) << i;
}

TEST_F(GameManagers, ManagersAreNamedByTheirClass)
{
    // The two arrays are parallel: entry i of one belongs to entry i of the other, and the loop
    // bound of 6 must follow their length.
    const int classIDs[] = {PhysicsManager::kClassID, RenderManager::kClassID, NetworkManager::kClassID,
                            MasterServerInterface::kClassID, TestGlobalManager::kClassID,
                            TestLevelManager::kClassID};
    const char* names[] = {"PhysicsManager", "RenderManager", "NetworkManager", "MasterServerInterface",
                           "TestGlobalManager", "TestLevelManager"};
    for (int i = 0; i < 6; ++i)
    {
        Object* manager = Object::Produce(classIDs[i]);
        ASSERT_NE(manager, nullptr);
        EXPECT_STREQ(manager->GetName(), names[i]);
        // SetName has no effect on a manager; its name stays that of its class.
        manager->SetName("Renamed");
        EXPECT_STREQ(manager->GetName(), names[i]);
        Object::DestroyAndDelete(manager);
    }
    // The three manager bases are abstract.
    for (int classID : {GameManager::kClassID, GlobalGameManager::kClassID, LevelGameManager::kClassID})
        EXPECT_EQ(Object::Produce(classID), nullptr);
}
} // namespace
