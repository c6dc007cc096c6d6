using System.Globalization;
using VemtaEngine;

// The peer demo scene's buttons: two columns that call the peer-to-peer binding one operation each.
// Every message goes unreliably to the listener object of the same name on the other device.
public class PeerDemoPanel : MonoBehaviour
{
    public const float ButtonWidth = 160f;
    public const float ButtonHeight = 30f;
    public const float ButtonStep = 35f;
    public const float LeftColumnX = 10f;
    public const float FirstButtonY = 5f;
    const float kRightMargin = 5f;

    public static Rect LeftButton(int index)
    {
        return new Rect(LeftColumnX, FirstButtonY + index * ButtonStep, ButtonWidth, ButtonHeight);
    }

    public static Rect RightButton(int index)
    {
        return new Rect(Screen.width - ButtonWidth - kRightMargin, FirstButtonY + index * ButtonStep, ButtonWidth,
                        ButtonHeight);
    }

    void OnGUI()
    {
        if (GUI.Button(LeftButton(0), GameNames.Texts.PeerShowPicker))
            GameKitBinding.ShowPeerPicker(true);
        if (GUI.Button(LeftButton(1), GameNames.Texts.PeerServerMode))
            GameKitBinding.SetSessionMode(GameKitSessionMode.Server);
        if (GUI.Button(LeftButton(2), GameNames.Texts.PeerClientMode))
            GameKitBinding.SetSessionMode(GameKitSessionMode.Client);
        if (GUI.Button(LeftButton(3), GameNames.Texts.PeerListConnected))
            Debug.Log(GameNames.Logs.PeerConnectedCount + GameKitBinding.GetConnectedPeers().Length);
        if (GUI.Button(LeftButton(4), GameNames.Texts.PeerSendToAll))
            LogSendError(GameKitBinding.SendMessage(GameNames.Objects.PeerDemoListener, GameNames.Messages.ShowMessage,
                                                    TimeText(), false));
        if (GUI.Button(LeftButton(5), GameNames.Texts.PeerSendToFirst))
            SendToFirstPeerAsServer();
        if (GUI.Button(LeftButton(6), GameNames.Texts.PeerInvalidate))
            GameKitBinding.InvalidateSession();
        if (GUI.Button(LeftButton(7), GameNames.Texts.PeerShowName))
        {
            if (GameKitManager.connectedPeers.Count == 0)
                return;
            Debug.Log(GameNames.Logs.PeerDisplayName +
                      GameKitBinding.DisplayNameForPeer(GameKitManager.connectedPeers[0]));
        }

        if (GUI.Button(RightButton(0), GameNames.Texts.PeerVoiceOn))
            GameKitBinding.SetVoiceChatEnabled(true);
        if (GUI.Button(RightButton(1), GameNames.Texts.PeerMeterOn))
            GameKitBinding.EnableOutputMetering(true);
        if (GUI.Button(RightButton(2), GameNames.Texts.PeerInputLevel))
            Debug.Log(GameNames.Logs.PeerInputLevel +
                      GameKitBinding.GetInputMeterLevel().ToString(CultureInfo.InvariantCulture));
    }

    static void SendToFirstPeerAsServer()
    {
        GameKitSessionMode mode = GameKitBinding.CurrentSessionMode();
        Debug.Log(GameNames.Logs.PeerSessionMode + (int)mode);
        if (mode != GameKitSessionMode.Server || GameKitManager.connectedPeers.Count == 0)
            return;
        string first = GameKitManager.connectedPeers[0];
        Debug.Log(GameNames.Logs.PeerFirstConnected + first);
        LogSendError(GameKitBinding.SendMessageToPeers(new string[] { first }, GameNames.Objects.PeerDemoListener,
                                                       GameNames.Messages.ShowMessage, TimeText(), false));
    }

    static string TimeText()
    {
        return Time.timeSinceLevelLoad.ToString(CultureInfo.InvariantCulture);
    }

    static void LogSendError(string error)
    {
        if (!string.IsNullOrEmpty(error))
            Debug.Log(GameNames.Logs.PeerSendError + error);
    }
}
