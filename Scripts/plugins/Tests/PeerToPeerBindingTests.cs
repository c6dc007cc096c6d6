using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using VemtaEngine;
using VemtaTesting;

// The peer-to-peer binding and manager behaviour on the phone platform, over the real native
// manager: messages travel through the plug-in queue and arrive in the next frame.
public class PeerToPeerBindingTests
{
    [DllImport("__Internal", EntryPoint = "QueueObjectMessage")]
    static extern void QueueObjectMessage(string objectName, string methodName, string argument);

    static List<string> s_Events;

    static void Record(string what)
    {
        s_Events.Add(what);
    }

    static GameObject MakeManager()
    {
        GameKitManager.connectedPeers.Clear();
        GameKitManager.availablePeers.Clear();
        return Fixture.Create("ManagerUnderTest").AddComponent(typeof(GameKitManager)).gameObject;
    }

    [Test]
    public IEnumerator QueuedMessagesReachTheHandlersInOrderAndKeepTheLists()
    {
        GameObject manager = MakeManager();
        Assert.AreEqual("GameKitManager", manager.name, "the behaviour names its object");
        s_Events = new List<string>();
        GameKitPeerEventHandler connected = id => Record("connected " + id);
        GameKitPeerEventHandler first = id => Record("disconnected " + id);
        GameKitPeerEventHandler second = id => Record("disconnected again " + id);
        GameKitPeerEventHandler available = id => Record("available " + id);
        GameKitPeerEventHandler voice = id => Record("voice " + id);
        GameKitEventHandler cancelled = () => Record("cancelled");
        GameKitManager.didConnectToPeerEvent += connected;
        GameKitManager.peerDidDisconnectEvent += first;
        GameKitManager.peerDidDisconnectEvent += second;
        GameKitManager.peerDidBecameAvailableEvent += available;
        GameKitManager.voiceChatServiceDidStartEvent += voice;
        GameKitManager.peerPickerDidCancelEvent += cancelled;
        try
        {
            QueueObjectMessage("GameKitManager", "didConnectToPeer", "17");
            QueueObjectMessage("GameKitManager", "didConnectToPeer", "17");
            QueueObjectMessage("GameKitManager", "peerDidBecameAvailable", "23");
            QueueObjectMessage("GameKitManager", "voiceChatServiceDidStart", "17");
            Assert.AreEqual(0, s_Events.Count, "nothing before the player loop delivers");
            yield return null;
            Assert.AreEqual("connected 17|connected 17|available 23|voice 17", string.Join("|", s_Events.ToArray()),
                            "events in message order");
            Assert.AreEqual("17,17", string.Join(",", GameKitManager.connectedPeers.ToArray()), "twice connected");
            Assert.IsTrue(GameKitManager.isConnected, "connected");

            s_Events.Clear();
            QueueObjectMessage("GameKitManager", "peerDidDisconnect", "17");
            yield return null;
            Assert.AreEqual("disconnected 17|disconnected again 17", string.Join("|", s_Events.ToArray()),
                            "subscribers in the order they were added");
            Assert.AreEqual("17", string.Join(",", GameKitManager.connectedPeers.ToArray()), "one occurrence removed");

            s_Events.Clear();
            QueueObjectMessage("GameKitManager", "peerPickerDidCancel", "");
            yield return null;
            Assert.AreEqual("cancelled", string.Join("|", s_Events.ToArray()), "cancel raised");
            Assert.AreEqual(0, GameKitManager.connectedPeers.Count, "cancel empties the connected peers");
            Assert.AreEqual("23", string.Join(",", GameKitManager.availablePeers.ToArray()), "available peers kept");
        }
        finally
        {
            GameKitManager.didConnectToPeerEvent -= connected;
            GameKitManager.peerDidDisconnectEvent -= first;
            GameKitManager.peerDidDisconnectEvent -= second;
            GameKitManager.peerDidBecameAvailableEvent -= available;
            GameKitManager.voiceChatServiceDidStartEvent -= voice;
            GameKitManager.peerPickerDidCancelEvent -= cancelled;
        }
    }

    [Test]
    public void WithoutPeersTheConnectedPeersAreAnEmptyArray()
    {
        Assert.AreEqual(RuntimePlatform.IPhonePlayer, Application.platform, "the player runs as the phone");
        Assert.AreEqual(0, GameKitBinding.GetConnectedPeers().Length, "no peers, no IDs");
        Assert.AreEqual(0.0f, GameKitBinding.GetInputMeterLevel(), "input meter without voice chat");
        Assert.AreEqual(0.0f, GameKitBinding.GetOutputMeterLevel(), "output meter without voice chat");
    }

    [Test]
    public void WrappersReachTheNativeSessionManager()
    {
        GameKitBinding.SetSessionMode(GameKitSessionMode.Client);
        GameKitBinding.InitializeSessionForOnlineOnly();
        try
        {
            string peerId = GameKitBinding.GetPeerId();
            ulong number;
            Assert.IsTrue(peerId.Length > 0 && ulong.TryParse(peerId, out number), "a decimal peer ID: " + peerId);
            Assert.AreEqual(GameKitSessionMode.Client, GameKitBinding.CurrentSessionMode(), "the session's mode");
            Assert.AreEqual("", GameKitBinding.SendMessage("PeerDemoListener", "ShowMessage", "1.5", true),
                            "sending to no connected peer sends nothing and fails nothing");
            // The IDs are joined by one comma and split again natively: the first one is refused alone.
            Assert.AreEqual("Peer 31 is not connected.",
                            GameKitBinding.SendMessageToPeers(new string[] { "31", "32" }, "PeerDemoListener",
                                                              "ShowMessage", "1.5", true),
                            "two peers");
            Assert.AreEqual("The message cannot be sent: object name length out of range.",
                            GameKitBinding.SendMessage("", "ShowMessage", "1.5", true), "an empty object name");
            Assert.AreEqual("", GameKitBinding.DisplayNameForPeer("31"), "an unknown peer has no name");
        }
        finally
        {
            GameKitBinding.InvalidateSession();
        }
        Assert.AreEqual("", GameKitBinding.GetPeerId(), "no session, no ID");
        Assert.AreEqual(GameKitSessionMode.Server, GameKitBinding.CurrentSessionMode(), "no session reads 0");

        // Modes outside 0 to 2 become server.
        GameKitBinding.SetSessionMode((GameKitSessionMode)5);
        GameKitBinding.InitializeSessionForOnlineOnly();
        Assert.AreEqual(GameKitSessionMode.Server, GameKitBinding.CurrentSessionMode(), "mode 5");
        GameKitBinding.InvalidateSession();
        GameKitBinding.SetSessionMode(GameKitSessionMode.Peer);
    }

    [Test]
    public void AnalyticsEventsTakeAbsentValues()
    {
        AnalyticsBinding.LogEvent("PluginsTestEvent");
        Dictionary<string, string> parameters = new Dictionary<string, string>();
        parameters["level"] = "3";
        parameters["player"] = null;
        AnalyticsBinding.LogEvent("PluginsTestEvent", parameters);
        AnalyticsBinding.LogEvent("PluginsTestEvent", new Dictionary<string, string>());
        AnalyticsBinding.LogEvent("PluginsTestEvent", null);
    }
}
