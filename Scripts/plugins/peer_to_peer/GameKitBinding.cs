using System;
using System.Runtime.InteropServices;
using VemtaEngine;

public enum GameKitSessionMode
{
    Server = 0,
    Client = 1,
    Peer = 2,
}

// The peer-to-peer plug-in's native entry points, called only on the phone player; elsewhere every
// wrapper does nothing and answers its default.
public static class GameKitBinding
{
    const string kPeerSeparator = ",";

    static bool OnPhone
    {
        get { return Application.platform == RuntimePlatform.IPhonePlayer; }
    }

    [DllImport("__Internal")]
    static extern void _gameKitShowPeerPicker([MarshalAs(UnmanagedType.I1)] bool includeOnline);
    [DllImport("__Internal")]
    static extern void _gameKitInitializeSessionForOnlineOnly();
    [DllImport("__Internal")]
    static extern void _gameKitSetAutoConnectPeers([MarshalAs(UnmanagedType.I1)] bool autoConnect);
    [DllImport("__Internal")]
    static extern string _gameKitGetConnectedPeers();
    [DllImport("__Internal")]
    static extern string _gameKitSendMessage([MarshalAs(UnmanagedType.I1)] bool reliably, string gameObject,
                                             string methodName, string parameter);
    [DllImport("__Internal")]
    static extern string _gameKitSendMessageToPeers([MarshalAs(UnmanagedType.I1)] bool reliably, string peerIds,
                                                    string gameObject, string methodName, string parameter);
    [DllImport("__Internal")]
    static extern void _gameKitSetSessionMode(int mode);
    [DllImport("__Internal")]
    static extern int _gameKitCurrentSessionMode();
    [DllImport("__Internal")]
    static extern string _gameKitDisplayNameForPeer(string peerId);
    [DllImport("__Internal")]
    static extern string _gameKitGetPeerId();
    [DllImport("__Internal")]
    static extern void _gameKitInvalidateSession();
    [DllImport("__Internal")]
    static extern void _gameKitConnectToPeer(string peerId);
    [DllImport("__Internal")]
    static extern void _gameKitAcceptConnectionFromPeer(string peerId);
    [DllImport("__Internal")]
    static extern void _gameKitSetVoiceChatEnabled([MarshalAs(UnmanagedType.I1)] bool enabled);
    [DllImport("__Internal")]
    static extern float _gameKitGetRemoteParticipantVolume();
    [DllImport("__Internal")]
    static extern void _gameKitSetRemoteParticipantVolume(float volume);
    [DllImport("__Internal")]
    static extern void _gameKitEnableInputMetering([MarshalAs(UnmanagedType.I1)] bool enabled);
    [DllImport("__Internal")]
    static extern void _gameKitEnableOutputMetering([MarshalAs(UnmanagedType.I1)] bool enabled);
    [DllImport("__Internal")]
    static extern float _gameKitGetInputMeterLevel();
    [DllImport("__Internal")]
    static extern float _gameKitGetOutputMeterLevel();

    public static void ShowPeerPicker(bool includeOnline)
    {
        if (OnPhone)
            _gameKitShowPeerPicker(includeOnline);
    }

    public static void InitializeSessionForOnlineOnly()
    {
        if (OnPhone)
            _gameKitInitializeSessionForOnlineOnly();
    }

    public static void SetAutoConnectPeers(bool autoConnect)
    {
        if (OnPhone)
            _gameKitSetAutoConnectPeers(autoConnect);
    }

    public static string[] GetConnectedPeers()
    {
        if (!OnPhone)
            return new string[0];
        string joined = _gameKitGetConnectedPeers();
        // No peers is no IDs, not one empty ID.
        if (string.IsNullOrEmpty(joined))
            return new string[0];
        return joined.Split(new string[] { kPeerSeparator }, StringSplitOptions.None);
    }

    public static string SendMessage(string gameObject, string methodName, string parameter, bool reliably)
    {
        if (!OnPhone)
            return "";
        return _gameKitSendMessage(reliably, gameObject, methodName, parameter) ?? "";
    }

    public static string SendMessageToPeers(string[] peerIds, string gameObject, string methodName, string parameter,
                                            bool reliably)
    {
        if (!OnPhone)
            return "";
        string joined = peerIds != null ? string.Join(kPeerSeparator, peerIds) : "";
        return _gameKitSendMessageToPeers(reliably, joined, gameObject, methodName, parameter) ?? "";
    }

    public static void SetSessionMode(GameKitSessionMode mode)
    {
        if (OnPhone)
            _gameKitSetSessionMode((int)mode);
    }

    public static GameKitSessionMode CurrentSessionMode()
    {
        if (!OnPhone)
            return GameKitSessionMode.Server;
        return (GameKitSessionMode)_gameKitCurrentSessionMode();
    }

    public static string DisplayNameForPeer(string peerId)
    {
        if (!OnPhone)
            return "";
        return _gameKitDisplayNameForPeer(peerId) ?? "";
    }

    public static string GetPeerId()
    {
        if (!OnPhone)
            return "";
        return _gameKitGetPeerId() ?? "";
    }

    public static void InvalidateSession()
    {
        if (OnPhone)
            _gameKitInvalidateSession();
    }

    public static void ConnectToPeer(string peerId)
    {
        if (OnPhone)
            _gameKitConnectToPeer(peerId);
    }

    public static void AcceptConnectionFromPeer(string peerId)
    {
        if (OnPhone)
            _gameKitAcceptConnectionFromPeer(peerId);
    }

    public static void SetVoiceChatEnabled(bool enabled)
    {
        if (OnPhone)
            _gameKitSetVoiceChatEnabled(enabled);
    }

    public static float GetRemoteParticipantVolume()
    {
        return OnPhone ? _gameKitGetRemoteParticipantVolume() : 0.0f;
    }

    public static void SetRemoteParticipantVolume(float volume)
    {
        if (OnPhone)
            _gameKitSetRemoteParticipantVolume(volume);
    }

    public static void EnableInputMetering(bool enabled)
    {
        if (OnPhone)
            _gameKitEnableInputMetering(enabled);
    }

    public static void EnableOutputMetering(bool enabled)
    {
        if (OnPhone)
            _gameKitEnableOutputMetering(enabled);
    }

    public static float GetInputMeterLevel()
    {
        return OnPhone ? _gameKitGetInputMeterLevel() : 0.0f;
    }

    public static float GetOutputMeterLevel()
    {
        return OnPhone ? _gameKitGetOutputMeterLevel() : 0.0f;
    }
}
