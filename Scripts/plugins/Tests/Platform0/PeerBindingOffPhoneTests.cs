using System.Runtime.InteropServices;
using VemtaEngine;
using VemtaTesting;

// Played with the player reporting platform 0: every peer-to-peer wrapper stays off the native
// session manager and answers its default.
public class PeerBindingOffPhoneTests
{
    [DllImport("__Internal")]
    static extern string _gameKitGetPeerId();
    [DllImport("__Internal")]
    static extern int _gameKitCurrentSessionMode();

    [Test]
    public void WrappersAnswerDefaultsAndReachNothing()
    {
        Assert.AreEqual((RuntimePlatform)0, Application.platform, "the player reports platform 0");
        GameKitBinding.SetSessionMode(GameKitSessionMode.Client);
        GameKitBinding.InitializeSessionForOnlineOnly();
        GameKitBinding.ShowPeerPicker(true);
        GameKitBinding.SetVoiceChatEnabled(true);
        GameKitBinding.EnableInputMetering(true);
        GameKitBinding.EnableOutputMetering(true);
        GameKitBinding.SetRemoteParticipantVolume(0.5f);

        Assert.AreEqual(0, GameKitBinding.GetConnectedPeers().Length, "no peers");
        Assert.AreEqual("", GameKitBinding.SendMessage("PeerDemoListener", "ShowMessage", "1.5", false), "send");
        Assert.AreEqual("", GameKitBinding.SendMessageToPeers(new string[] { "1" }, "PeerDemoListener", "ShowMessage",
                                                              "1.5", false), "send to peers");
        Assert.AreEqual(GameKitSessionMode.Server, GameKitBinding.CurrentSessionMode(), "mode");
        Assert.AreEqual("", GameKitBinding.GetPeerId(), "peer ID");
        Assert.AreEqual("", GameKitBinding.DisplayNameForPeer("1"), "display name");
        Assert.AreEqual(0.0f, GameKitBinding.GetInputMeterLevel(), "input meter");
        Assert.AreEqual(0.0f, GameKitBinding.GetOutputMeterLevel(), "output meter");
        Assert.AreEqual(0.0f, GameKitBinding.GetRemoteParticipantVolume(), "remote volume");

        // Had the session calls got through, the native manager would hold a client session now.
        Assert.AreEqual("", _gameKitGetPeerId() ?? "", "no native session was made");
        Assert.AreEqual(0, _gameKitCurrentSessionMode(), "the native mode was not set");
    }
}
