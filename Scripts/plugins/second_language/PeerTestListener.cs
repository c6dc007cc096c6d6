using System.Collections;
using VemtaEngine;

// The peer-to-peer test screen's listener: shows and logs what the plug-in reports in one GUI text,
// mirrors a dragging finger to the other device while a peer is connected, and moves its own object
// to the points the other device mirrors.
public class PeerTestListener : MonoBehaviour
{
    public GUIText statusText;

    // What the text shows (a GUI text is written, never read back).
    public string ShownLine { get; private set; }

    bool subscribed;
    bool mirroring;
    bool refusalLogged;

    void Start()
    {
        GameKitManager.didConnectToPeerEvent += OnConnected;
        GameKitManager.peerDidDisconnectEvent += OnDisconnected;
        GameKitManager.peerDidBecameAvailableEvent += OnAvailable;
        GameKitManager.peerDidBecameUnavailableEvent += OnUnavailable;
        GameKitManager.peerPickerDidCancelEvent += OnPickerCancelled;
        GameKitManager.didReceiveConnectionRequestFromPeerEvent += OnConnectionRequest;
        GameKitManager.voiceChatServiceDidStartEvent += OnVoiceStarted;
        GameKitManager.voiceChatServiceDidStopEvent += OnVoiceStopped;
        subscribed = true;
    }

    // The manager's events outlive the scene; a destroyed listener leaves them.
    void OnDestroy()
    {
        if (!subscribed)
            return;
        GameKitManager.didConnectToPeerEvent -= OnConnected;
        GameKitManager.peerDidDisconnectEvent -= OnDisconnected;
        GameKitManager.peerDidBecameAvailableEvent -= OnAvailable;
        GameKitManager.peerDidBecameUnavailableEvent -= OnUnavailable;
        GameKitManager.peerPickerDidCancelEvent -= OnPickerCancelled;
        GameKitManager.didReceiveConnectionRequestFromPeerEvent -= OnConnectionRequest;
        GameKitManager.voiceChatServiceDidStartEvent -= OnVoiceStarted;
        GameKitManager.voiceChatServiceDidStopEvent -= OnVoiceStopped;
        subscribed = false;
    }

    void OnConnected(string peerId)
    {
        ShowAndLog(GameNames.Logs.PeerConnected + peerId);
        if (!mirroring)
            StartCoroutine(MirrorTouches());
    }

    // One sender however many peers connect; it stops when the last one leaves.
    IEnumerator MirrorTouches()
    {
        mirroring = true;
        yield return StartCoroutine(RemoteTouchSender.Run(GameNames.Objects.PeerListener, GameNames.Messages.MoveMarker));
        mirroring = false;
    }

    void OnDisconnected(string peerId)
    {
        ShowAndLog(GameNames.Logs.PeerDisconnected + peerId);
        if (GameKitManager.connectedPeers.Count == 0)
        {
            StopAllCoroutines();
            mirroring = false;
        }
    }

    void OnPickerCancelled()
    {
        ShowAndLog(GameNames.Logs.PeerPickerCancelled);
    }

    void OnAvailable(string peerId)
    {
        Debug.Log(GameNames.Logs.PeerAvailable + peerId);
    }

    void OnUnavailable(string peerId)
    {
        Debug.Log(GameNames.Logs.PeerUnavailable + peerId);
    }

    void OnConnectionRequest(string peerId)
    {
        Debug.Log(GameNames.Logs.PeerConnectionRequest + peerId);
    }

    void OnVoiceStarted(string peerId)
    {
        Debug.Log(GameNames.Logs.PeerVoiceStarted + peerId);
    }

    void OnVoiceStopped(string peerId)
    {
        Debug.Log(GameNames.Logs.PeerVoiceStopped + peerId);
    }

    public void ShowMessage(string text)
    {
        ShownLine = text;
        if (statusText != null)
            statusText.text = text;
    }

    public void MoveMarker(string text)
    {
        Vector3 position;
        if (!PeerPosition.TryParse(text, out position))
        {
            if (!refusalLogged)
                Debug.LogWarning(GameNames.Logs.PeerPositionRefused + PeerPosition.Shorten(text));
            refusalLogged = true;
            return;
        }
        transform.position = position;
    }

    void ShowAndLog(string line)
    {
        ShowMessage(line);
        Debug.Log(line);
    }
}
