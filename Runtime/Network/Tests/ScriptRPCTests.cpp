// Script remote procedure calls through network views, with a table standing in for the scripts:
// every parameter type round-trips, sending-side checks refuse with their texts and send nothing,
// targets run where they should, and the receiving side tries the scripts in order.

#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Drives calls between a server and two clients in one process and checks what the shared script
// table recorded. A test joins the session, lets Setup put a scripted view on each peer, calls
// Use() on the sending peer, calls RPC on that peer's view, and runs the session so that calls can
// arrive. Peer numbers index views and All() alike: 0 is the server, 1 and 2 the clients, so
// Client(0) goes with views[1]. Because one table records the runs of all peers, a run is traced
// to its peer by comparing game objects.
typedef TableScriptBridge::Declaration Declaration;

// The scripts' procedure names are known before the peers are made, as when scripts load first.
struct RPCNames
{
    RPCNames()
    {
        // Plain is registered as well, so its refusal comes from the absent RPC attribute and not
        // from an unknown name.
        for (const char* name : {"Everything", "Score", "Hit", "Plain"})
            NetworkView::RegisterRPCName(name);
    }
};

// Bases are constructed in the order listed here, so RPCNames registers the names before
// NetworkSession makes its peers. Swapping the two would undo that, whatever order an initialiser
// list used.
struct RPCSession : RPCNames, NetworkSession
{
    RPCSession() : NetworkSession(2) {}
    // A view owned by the server on every peer, each copy with a script declaring the methods.
    void Setup(const std::vector<Declaration>& methods)
    {
        // A second Setup replaces these pointers, so tests index views afresh instead of holding
        // on to a view across it.
        views = Replicate("Board", NetworkView::kSyncOff, NetworkViewID::Scene(1, 0));
        for (NetworkView* view : views)
            AddScript(*view, "Board", methods);
    }
    std::vector<NetworkView*> views;
};

std::vector<ScriptType> EveryType()
{
    // MessageInfoType has to stay last: EveryArgument leaves it out and then assigns by index, so
    // an earlier place would shift the arguments behind it.
    return {BoolType(),   IntType(),    FloatType(),      StringType(), PlayerType(),     ViewIDType(),
            Vector3Type(), QuaternionType(), BytesType(), MessageInfoType()};
}

std::vector<ScriptValue> EveryArgument()
{
    std::vector<ScriptValue> arguments;
    // The sender never supplies message info, so ten declared types give nine arguments, with
    // indices 0 to 8 matching EveryType.
    for (const ScriptType& type : EveryType())
        if (ClassifyRPCType(type) != RPCParameterKind::kMessageInfo)
            arguments.push_back(Argument(type));
    arguments[0].boolValue = true;
    arguments[1].intValue = -123456;
    arguments[2].floatValue = 2.5f;
    // The two escaped bytes are one UTF-8 character. The space after them also ends the second hex
    // escape, which would swallow a following hex digit.
    arguments[3].stringValue = "caf\xc3\xa9 au lait";
    arguments[4].intValue = 2;
    arguments[5].viewIDValue = NetworkViewID::Allocated(5000);
    arguments[6].vectorValue = Vector3f(1.5f, -2.0f, 1e-7f);
    arguments[7].quaternionValue = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    // The leading zero would end the data at once if it were handled as a terminated string, and
    // 254 and 255 need unsigned bytes.
    arguments[8].bytes = {0, 1, 2, 254, 255};
    return arguments;
}

TEST(ScriptRPC, EveryParameterTypeRoundTripsWithSenderAndTimeStamp)
{
    RPCSession s;
    ASSERT_TRUE(s.Join());
    s.Setup({Declaration{"Everything", true, EveryType()}});
    // Moves the clock well away from zero, so a time stamp left at 0 cannot pass the comparison
    // with sentAt.
    s.clock.AdvanceMilliseconds(5000);
    s.Client(0).Use();
    const double sentAt = s.Client(0)->GetTime();
    s.views[1]->RPC("Everything", 0, EveryArgument());
    // The assertion leaves the test if nothing arrives, which keeps calls[0] below from indexing
    // an empty list.
    ASSERT_TRUE(s.Run([&] { return !s.scripts.calls.empty(); }));
    const TableScriptBridge::Call& call = s.scripts.calls[0];
    EXPECT_EQ(s.views[0]->GetGameObjectPtr(), call.script->GetGameObjectPtr()) << "runs on the server only";
    // Nine arguments were sent; the tenth is the message info filled in for the receiving script.
    ASSERT_EQ(10u, call.arguments.size());
    EXPECT_TRUE(call.arguments[0].boolValue);
    EXPECT_EQ(-123456, call.arguments[1].intValue);
    EXPECT_EQ(2.5f, call.arguments[2].floatValue);
    EXPECT_EQ("caf\xc3\xa9 au lait", call.arguments[3].stringValue);
    EXPECT_EQ(2, call.arguments[4].intValue);
    EXPECT_EQ(NetworkViewID::Allocated(5000), call.arguments[5].viewIDValue);
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 1e-7f), call.arguments[6].vectorValue);
    EXPECT_EQ(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), call.arguments[7].quaternionValue);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 1, 2, 254, 255}), call.arguments[8].bytes);
    const NetworkMessageInfo& info = call.arguments[9].info;
    EXPECT_EQ(1, info.sender);
    EXPECT_EQ(NetworkViewID::Scene(1, 0), info.viewID);
    EXPECT_NEAR(sentAt, info.timestamp, 0.05);
    // Running on shows that the call is not delivered a second time.
    s.RunFor(10);
    EXPECT_EQ(1u, s.scripts.calls.size());
}

TEST(ScriptRPC, SendingChecksRefuseWithTheirTextsAndSendNothing)
{
    RPCSession s;
    ASSERT_TRUE(s.Join());
    // Score ends in message info and Hit does not, which selects between two count messages: one
    // says "rpc declaration", the other "RPC declaration". Score's "Expected 2" counts the info,
    // although one supplied argument is a complete call.
    s.Setup({Declaration{"Score", true, {IntType(), MessageInfoType()}}, Declaration{"Hit", true, {IntType(), IntType()}},
             Declaration{"Plain", false, {}}});
    ScriptValue floatArgument = Argument(FloatType());
    ScriptValue colour = Argument(OtherType(kScriptValueType, "VemtaEngine.Color"));
    // This null is typed as a string but goes to Hit's int parameter. The expected text speaks of
    // null and not of a type mismatch, so the null check has to come first.
    ScriptValue null = Argument(StringType());
    null.isNull = true;
    struct Case
    {
        const char* method;
        int mode;
        std::vector<ScriptValue> arguments;
        // Compared with the logged text as it stands, so wording, spacing and capitals must match
        // the sender's message exactly.
        const char* error;
    } cases[] = {
        {"Score", 1, {}, "Sending RPC 'Score' failed because the number of supplied parameters doesn't match the rpc "
                          "declaration. Expected 2 but got 0 parameters."},
        {"Score", 1, {IntArgument(1), IntArgument(2), IntArgument(3)},
         "Sending RPC 'Score' failed because the number of supplied parameters doesn't match the rpc declaration. "
         "Expected 2 but got 3 parameters."},
        {"Hit", 1, {IntArgument(1)}, "Sending RPC 'Hit' failed because the number of supplied parameters doesn't match "
                                      "the RPC declaration. Expected 2 but got 1 parameters."},
        {"Score", 1, {floatArgument}, "Sending RPC failed because 'Score' parameter 0 didn't match the RPC "
                                       "declaration. Expected 'System.Int32' but got 'System.Single'"},
        {"Hit", 1, {IntArgument(1), null}, "Sending RPC failed because 'Hit' parameter 1 was null"},
        {"Plain", 1, {}, "RPC call failed because the function 'Plain' in 'Board' does not have the RPC attribute. You "
                          "need to add the RPC attribute in front of the function declaration"},
        {"Missing", 1, {}, "RPC call failed because the function 'Missing' does not exist in the any script "
                            "attached to'Board'"},
        {"Score", 3, {IntArgument(1)}, "Sending RPC 'Score' failed because mode 3 names one player"},
        {"Score", 7, {IntArgument(1)}, "Sending RPC 'Score' failed because mode 7 names one player"},
    };
    s.Client(0).Use();
    for (Case& c : cases)
    {
        // A fresh capture for each case keeps a text logged by an earlier case from satisfying a
        // later one.
        ScopedLogCapture log;
        s.views[1]->RPC(c.method, c.mode, c.arguments);
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
    // A type the calls cannot carry, declared as such.
    s.Setup({Declaration{"Hit", true, {OtherType(kScriptValueType, "VemtaEngine.Color")}}});
    {
        ScopedLogCapture log;
        s.Client(0).Use();
        s.views[1]->RPC("Hit", 1, {colour});
        EXPECT_TRUE(log.Contains("Sending RPC failed because 'Hit' parameter 0 (VemtaEngine.Color) is not supported."));
    }
    // Gives anything wrongly sent time to arrive. The table covers all three peers, so an empty
    // list means that no call ran anywhere.
    s.RunFor(20);
    EXPECT_TRUE(s.scripts.calls.empty());

    // Before any connection, and with the view's group switched off.
    ScopedLogCapture log;
    // Shares the session's clock but never starts or joins a connection, which is the state the
    // next error needs.
    TestManager alone(s.clock);
    NetworkView& lonely = alone.MakeView("Lonely", NetworkView::kSyncOff);
    lonely.RPC("Score", 1, {IntArgument(1)});
    EXPECT_TRUE(log.HasError("Can't send RPC function since no connection was started."));
    // The lonely reference must not be used after this.
    DestroyObjectNow(lonely.GetGameObjectPtr(), true);
    s.Client(0).Use();
    s.Client(0)->SetDebugLevel(1);
    // Only sending for group 0 is switched off; the session stays connected, so the refusal
    // differs from the one above.
    s.Client(0)->SetSendingGlobal(0, false);
    s.views[1]->RPC("Score", 1, {IntArgument(1)});
    EXPECT_TRUE(log.Contains("RPC Score is ignored since the group of its network view is disabled."));
    s.RunFor(20);
    EXPECT_TRUE(s.scripts.calls.empty());
}

TEST(ScriptRPC, LongStringsAreLoggedAndCut)
{
    RPCSession s;
    ASSERT_TRUE(s.Join());
    s.Setup({Declaration{"Score", true, {StringType()}}});
    ScopedLogCapture log;
    s.Client(0).Use();
    // Too long a string does not stop the call: the error is logged and the shortened text still
    // goes out. Of 5000 characters 4095 arrive, one fewer than the 4096 named in the message.
    s.views[1]->RPC("Score", 0, {StringArgument(std::string(5000, 'q'))});
    EXPECT_TRUE(log.HasError("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    ASSERT_TRUE(s.Run([&] { return !s.scripts.calls.empty(); }));
    EXPECT_EQ(std::string(4095, 'q'), s.scripts.calls[0].arguments[0].stringValue);
}

TEST(ScriptRPC, TargetsRunWhereTheyShould)
{
    RPCSession s;
    ASSERT_TRUE(s.Join());
    s.Setup({Declaration{"Score", true, {IntType(), MessageInfoType()}}});
    // Answers the peer numbers of the runs recorded since index from, in the order they ran. A
    // peer that ran the call twice appears twice, so comparing the lists also catches duplicates.
    auto ranOn = [&](std::size_t from) {
        std::vector<int> peers;
        for (std::size_t i = from; i < s.scripts.calls.size(); ++i)
            for (int peer = 0; peer < 3; ++peer)
                if (s.scripts.calls[i].script->GetGameObjectPtr() == s.views[peer]->GetGameObjectPtr())
                    peers.push_back(peer);
        return peers;
    };
    struct Case
    {
        int caller, mode;
        // ranFirst holds the peers that ran the call before RPC returned, ranInAll those after the
        // network has run. The second list begins with the first.
        std::vector<int> ranFirst, ranInAll;
    } cases[] = {
        {1, 2, {1}, {1, 0, 2}},  // everybody: here first, then the server, which relays
        {1, 1, {}, {0, 2}},      // the others
        {1, 0, {}, {0}},         // the server
        {0, 0, {0}, {0}},        // the server's call to itself runs there and goes nowhere
        {0, 1, {}, {1, 2}},
    };
    for (Case& c : cases)
    {
        // The table keeps growing through the loop, so each case looks only at calls from this
        // index on.
        const std::size_t before = s.scripts.calls.size();
        s.All()[static_cast<std::size_t>(c.caller)]->Use();
        s.views[static_cast<std::size_t>(c.caller)]->RPC("Score", c.mode, {IntArgument(c.mode)});
        // Checked before the session runs again, so only runs made inside RPC itself can be
        // counted.
        EXPECT_EQ(c.ranFirst, ranOn(before)) << "mode " << c.mode << " from " << c.caller;
        s.RunFor(30);
        std::vector<int> ran = ranOn(before);
        std::vector<int> expected = c.ranInAll;
        // Arrival order among remote peers is not fixed, so only the part after the immediate runs
        // is sorted. For {1, 0, 2} with one immediate run, 1 must stay in front while 0 and 2 may
        // come in either order.
        std::sort(ran.begin() + static_cast<long>(c.ranFirst.size()), ran.end());
        std::sort(expected.begin() + static_cast<long>(c.ranFirst.size()), expected.end());
        EXPECT_EQ(expected, ran) << "mode " << c.mode << " from " << c.caller;
    }
    // The run on the sending peer has sender -1: a peer is not in its own player table.
    EXPECT_EQ(-1, s.scripts.calls[0].arguments[1].info.sender);
    // Indices 0 and 1 rely on the everybody case being the first row: run 0 is the caller's own
    // and run 1 the server's, which sees the caller as player 1. Another first row would change
    // what these two lines read.
    EXPECT_EQ(1, s.scripts.calls[1].arguments[1].info.sender);
}

TEST(ScriptRPC, TheFirstScriptThatDeclaresTheMethodRunsTheNextOnlyWhenItFails)
{
    RPCSession s;
    ASSERT_TRUE(s.Join());
    // The trailing true makes this script's method fail, and its attempt is still recorded as a
    // call.
    s.Setup({Declaration{"Score", true, {IntType()}, true}});
    // Added after Setup, so on each view Second stands behind Board in the order in which scripts
    // are tried.
    for (NetworkView* view : s.views)
        s.AddScript(*view, "Second", {Declaration{"Score", true, {IntType()}}});
    s.Client(0).Use();
    s.views[1]->RPC("Score", 0, {IntArgument(9)});
    // Mode 0 runs on the server only, so the two calls are two scripts on one view and not two
    // peers.
    ASSERT_TRUE(s.Run([&] { return s.scripts.calls.size() == 2; }));
    EXPECT_EQ("Board", s.scripts.GetScriptClassName(*s.scripts.calls[0].script));
    EXPECT_EQ("Second", s.scripts.GetScriptClassName(*s.scripts.calls[1].script));
    // The failed attempt must leave the arguments intact for the next script.
    EXPECT_EQ(9, s.scripts.calls[1].arguments[0].intValue);
}
}
