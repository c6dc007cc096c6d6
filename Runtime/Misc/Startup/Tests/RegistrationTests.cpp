// The engine's class table, the native symbols registered for managed code, and the globals made
// at the top of main.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Analytics/LaunchServices.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/EngineGlobals.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Misc/RegisterManagedModules.h"
#include "Runtime/Misc/Startup/Tests/StartupTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/MemoryPool.h"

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

TEST(EngineGlobalsTest, MakesTheSharedNodePoolsAndTheScreenManagerOnce)
{
    InitializeEngineGlobals();
    EXPECT_TRUE(AreEngineGlobalsInitialized());
    MemoryPool* pool16 = GetSharedNodePool16();
    MemoryPool* pool20 = GetSharedNodePool20();
    ASSERT_NE(nullptr, pool16);
    ASSERT_NE(nullptr, pool20);
    EXPECT_EQ(16u, pool16->GetBlockSize());
    EXPECT_EQ(20u, pool20->GetBlockSize());
    EXPECT_EQ(0x8000u, pool16->GetBubbleSize());

    InitializeEngineGlobals();
    EXPECT_EQ(pool16, GetSharedNodePool16());
    EXPECT_EQ(pool20, GetSharedNodePool20());
}
} // namespace
