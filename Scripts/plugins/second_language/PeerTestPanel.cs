using System.Globalization;
using VemtaEngine;

// The peer-to-peer test screen's button column: each button calls one binding operation and logs
// what it answers. Messages go unreliably to the test listener's object on the other device.
public class PeerTestPanel : MonoBehaviour
{
    public static Rect Button(int index)
    {
        return new Rect(PeerDemoPanel.LeftColumnX, PeerDemoPanel.FirstButtonY + index * PeerDemoPanel.ButtonStep,
                        PeerDemoPanel.ButtonWidth, PeerDemoPanel.ButtonHeight);
    }

    void OnGUI()
    {
        if (GUI.Button(Button(0), GameNames.Texts.PeerShowPicker))
            GameKitBinding.ShowPeerPicker(true);
        if (GUI.Button(Button(1), GameNames.Texts.PeerServerMode))
            GameKitBinding.SetSessionMode(GameKitSessionMode.Server);
        if (GUI.Button(Button(2), GameNames.Texts.PeerClientMode))
            GameKitBinding.SetSessionMode(GameKitSessionMode.Client);
        if (GUI.Button(Button(3), GameNames.Texts.PeerListConnected))
            Debug.Log(GameNames.Logs.PeerConnectedList + string.Join(",", GameKitBinding.GetConnectedPeers()));
        if (GUI.Button(Button(4), GameNames.Texts.PeerSendToAll))
            Debug.Log(GameNames.Logs.PeerSendResult +
                      GameKitBinding.SendMessage(GameNames.Objects.PeerListener, GameNames.Messages.ShowMessage,
                                                 TimeText(), false));
        if (GUI.Button(Button(5), GameNames.Texts.PeerSessionMode))
            Debug.Log(GameNames.Logs.PeerSessionMode + (int)GameKitBinding.CurrentSessionMode());
        if (GUI.Button(Button(6), GameNames.Texts.PeerSendToFirst) && GameKitManager.connectedPeers.Count > 0)
            Debug.Log(GameNames.Logs.PeerSendResult +
                      GameKitBinding.SendMessageToPeers(new string[] { GameKitManager.connectedPeers[0] },
                                                        GameNames.Objects.PeerListener, GameNames.Messages.ShowMessage,
                                                        TimeText(), false));
        if (GUI.Button(Button(7), GameNames.Texts.PeerInvalidate))
            GameKitBinding.InvalidateSession();
        if (GUI.Button(Button(8), GameNames.Texts.PeerShowName) && GameKitManager.connectedPeers.Count > 0)
            Debug.Log(GameNames.Logs.PeerDisplayName +
                      GameKitBinding.DisplayNameForPeer(GameKitManager.connectedPeers[0]));
        if (GUI.Button(Button(9), GameNames.Texts.PeerVoiceOn))
            GameKitBinding.SetVoiceChatEnabled(true);
    }

    static string TimeText()
    {
        return Time.timeSinceLevelLoad.ToString(CultureInfo.InvariantCulture);
    }
}
