using System.Collections;
using VemtaEngine;

// The peer demo scene's listener: shows what the peer-to-peer plug-in reports, streams a dragging
// finger to the other device while a peer is connected, and moves its marker to the points the
// other device streams. Both devices name its object after the class, so messages find it there.
public class PeerDemoListener : MonoBehaviour
{
    public GUIText statusText;
    public GUIText messageText;
    public Transform marker;

    // What the two texts show (a GUI text is written, never read back).
    public string StatusLine { get; private set; }
    public string MessageLine { get; private set; }

    bool subscribed;
    bool mirroring;
    bool refusalLogged;

    void Awake()
    {
        gameObject.name = GetType().Name;
    }

    void Start()
    {
        GameKitManager.didConnectToPeerEvent += OnConnected;
        GameKitManager.peerDidDisconnectEvent += OnDisconnected;
        GameKitManager.peerPickerDidCancelEvent += OnPickerCancelled;
        GameKitManager.peerDidBecameAvailableEvent += OnAvailable;
        GameKitManager.peerDidBecameUnavailableEvent += OnUnavailable;
        GameKitManager.didReceiveConnectionRequestFromPeerEvent += OnConnectionRequest;
        GameKitManager.voiceChatServiceDidStartEvent += OnVoiceStarted;
        GameKitManager.voiceChatServiceDidStopEvent += OnVoiceStopped;
        subscribed = true;
    }

    // The manager's events are static and outlive the scene: a destroyed listener must leave them,
    // or a reloaded scene would run its handlers twice, once on a dead object.
    void OnDestroy()
    {
        if (!subscribed)
            return;
        GameKitManager.didConnectToPeerEvent -= OnConnected;
        GameKitManager.peerDidDisconnectEvent -= OnDisconnected;
        GameKitManager.peerPickerDidCancelEvent -= OnPickerCancelled;
        GameKitManager.peerDidBecameAvailableEvent -= OnAvailable;
        GameKitManager.peerDidBecameUnavailableEvent -= OnUnavailable;
        GameKitManager.didReceiveConnectionRequestFromPeerEvent -= OnConnectionRequest;
        GameKitManager.voiceChatServiceDidStartEvent -= OnVoiceStarted;
        GameKitManager.voiceChatServiceDidStopEvent -= OnVoiceStopped;
        subscribed = false;
    }

    void OnConnected(string peerId)
    {
        SetStatus(GameNames.Texts.PeerConnected + peerId);
        Debug.Log(GameNames.Logs.PeerConnected + peerId);
        if (!mirroring)
            StartCoroutine(MirrorTouches());
    }

    // One sender however many peers connect; it stops when the last one leaves.
    IEnumerator MirrorTouches()
    {
        mirroring = true;
        yield return StartCoroutine(StreamTouches());
        mirroring = false;
    }

    void OnDisconnected(string peerId)
    {
        SetStatus(GameNames.Texts.PeerDisconnected + peerId);
        Debug.Log(GameNames.Logs.PeerDisconnected + peerId);
        if (GameKitManager.connectedPeers.Count == 0)
        {
            StopAllCoroutines();
            mirroring = false;
        }
    }

    void OnPickerCancelled()
    {
        SetStatus(GameNames.Texts.PeerPickerCancelled);
        Debug.Log(GameNames.Logs.PeerPickerCancelled);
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

    public IEnumerator StreamTouches()
    {
        return RemoteTouchSender.Run(GameNames.Objects.PeerDemoListener, GameNames.Messages.MoveMarker);
    }

    public void ShowMessage(string text)
    {
        MessageLine = text;
        if (messageText != null)
            messageText.text = text;
    }

    public void MoveMarker(string text)
    {
        Vector3 position;
        if (!PeerPosition.TryParse(text, out position))
        {
            // A peer may stream garbage many times a second: say so once.
            if (!refusalLogged)
                Debug.LogWarning(GameNames.Logs.PeerPositionRefused + PeerPosition.Shorten(text));
            refusalLogged = true;
            return;
        }
        if (marker != null)
            marker.position = position;
    }

    void SetStatus(string line)
    {
        StatusLine = line;
        if (statusText != null)
            statusText.text = line;
    }
}
