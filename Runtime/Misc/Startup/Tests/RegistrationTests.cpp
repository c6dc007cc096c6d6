// The engine's class table, the native symbols registered for managed code, and the globals made
// at the top of main.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Analytics/LaunchServices.h"
#include "Scripts/plugins/analytics/Native/AnalyticsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/EngineGlobals.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Misc/RegisterManagedModules.h"
#include "Runtime/Misc/Startup/Tests/StartupTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/MemoryPoolAllocator.h"

namespace
{
void ClassTableScenario()
{
    ScopedLogCapture log;
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
    EXPECT_EQ(0u, log.Count());   // no class ID twice
    EXPECT_EQ(200, Object::GetMaxClassID());

    int count = 0;
    const int* table = GetEngineClassTable(&count);
    ASSERT_EQ(77, count);
    std::set<int> ids(table, table + count);
    EXPECT_EQ(77u, ids.size());
    for (int id : ids)
    {
        SCOPED_TRACE(id);
        EXPECT_LT(id, 200);
        EXPECT_NE(nullptr, Object::FindClassRTTI(id));
    }
    // Spot checks of names, and the abstract base that only subclasses register.
    EXPECT_EQ("LightmapSettings", Object::ClassIDToString(157));
    EXPECT_EQ("AudioBehaviour", Object::ClassIDToString(180));
    EXPECT_EQ("MonoManager", Object::ClassIDToString(116));
    ASSERT_NE(nullptr, Object::FindClassRTTI(6));
    EXPECT_EQ("GlobalGameManager", Object::ClassIDToString(6));
    EXPECT_TRUE(Object::IsDerivedFromClassID(5, 6));      // TimeManager
    EXPECT_TRUE(Object::IsDerivedFromClassID(29, 3));     // Scene is a per-level manager
    EXPECT_TRUE(Object::IsDerivedFromClassID(89, 27));    // Cubemap is a texture
}

TEST(EngineClassTableTest, RegistersEveryClassOfTheTableOnceWithItsBases)
{
    EXPECT_IN_FRESH_PROCESS(&ClassTableScenario);
}

// A managed DllImport("__Internal") finds a function by looking its name up in the program, as
// dlsym does here.
TEST(ManagedModulesTest, EveryEntryPointIsRegisteredInOrderAndExportedUnderItsName)
{
    RegisterManagedModules();
    const std::vector<std::string> expected = {
        "_AnalyticsLogEvent", "_AnalyticsLogEventWithParameters", "_gameKitShowPeerPicker",
        "_gameKitInitializeSessionForOnlineOnly", "_gameKitSetAutoConnectPeers", "_gameKitGetConnectedPeers",
        "_gameKitSendMessage", "_gameKitSendMessageToPeers", "_gameKitSetSessionMode", "_gameKitCurrentSessionMode",
        "_gameKitDisplayNameForPeer", "_gameKitGetPeerId", "_gameKitInvalidateSession", "_gameKitConnectToPeer",
        "_gameKitAcceptConnectionFromPeer", "_gameKitSetVoiceChatEnabled", "_gameKitGetRemoteParticipantVolume",
        "_gameKitSetRemoteParticipantVolume", "_gameKitEnableInputMetering", "_gameKitEnableOutputMetering",
        "_gameKitGetInputMeterLevel", "_gameKitGetOutputMeterLevel",
    };
    EXPECT_EQ(expected, GetNativeSymbolNames());
    EXPECT_EQ(kAnalyticsLogEventSymbol, expected[0]);
    EXPECT_EQ(kAnalyticsLogEventWithParametersSymbol, expected[1]);
    for (const std::string& name : expected)
    {
        SCOPED_TRACE(name);
        void* exported = dlsym(RTLD_DEFAULT, name.c_str());
        ASSERT_NE(nullptr, exported);
        EXPECT_EQ(reinterpret_cast<NativeSymbolFunction>(exported), FindNativeSymbol(name.c_str()));
    }
    EXPECT_EQ(nullptr, FindNativeSymbol("_gameKitFlyAway"));
}

// The delayed calls of every manager share one node pool whose blocks are the set node's size.
void EngineGlobalsScenario()
{
    InitializeEngineGlobals();
    EXPECT_TRUE(AreEngineGlobalsInitialized());
    NodePool& pool = GetDelayedCallNodePool();
    InitializeEngineGlobals();
    EXPECT_EQ(&pool, &GetDelayedCallNodePool());

    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
    Object* first = Object::Produce(DelayedCallManager::GetClassIDStatic());
    Object* second = Object::Produce(DelayedCallManager::GetClassIDStatic());
    DelayedCallManager::Callback* nothing = [](Object*, void*) {};
    static_cast<DelayedCallManager*>(first)->CallDelayed(nothing, first, 1.0f, nullptr, 0.0f, nullptr, 2);
    ASSERT_NE(nullptr, pool.GetPool());
    const std::uint32_t blockSize = pool.GetPool()->GetBlockSize();
    const std::size_t bubbles = pool.GetPool()->GetBubbleCount();
    static_cast<DelayedCallManager*>(second)->CallDelayed(nothing, second, 1.0f, nullptr, 0.0f, nullptr, 2);
    EXPECT_EQ(bubbles, pool.GetPool()->GetBubbleCount());
    EXPECT_GT(blockSize, 40u);   // an entry and the tree's links: not the 16 or 20 bytes of old nodes
    EXPECT_LT(blockSize, 160u);
    Object::DestroyAndDelete(first);
    Object::DestroyAndDelete(second);
}

TEST(EngineGlobalsTest, TheDelayedCallsShareTheNodePoolMadeOnce)
{
    EXPECT_IN_FRESH_PROCESS(&EngineGlobalsScenario);
}
} // namespace
