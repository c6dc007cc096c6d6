using System.Collections.Generic;
using VemtaEngine;

public delegate void GameKitPeerEventHandler(string peerId);
public delegate void GameKitEventHandler();

// Receives the peer-to-peer plug-in's messages (its game object must be named "GameKitManager",
// the name the native side sends to), keeps the script-side peer lists and raises the events.
// Lists and events are static: they outlive this behaviour and the scene.
public class GameKitManager : MonoBehaviour
{
    public static List<string> connectedPeers;
    public static List<string> availablePeers;

    public static event GameKitPeerEventHandler didConnectToPeerEvent;
    public static event GameKitPeerEventHandler peerDidDisconnectEvent;
    public static event GameKitPeerEventHandler peerDidBecameAvailableEvent;
    public static event GameKitPeerEventHandler peerDidBecameUnavailableEvent;
    public static event GameKitPeerEventHandler acceptConnectionWithPeerDidFailEvent;
    public static event GameKitPeerEventHandler didReceiveConnectionRequestFromPeerEvent;
    public static event GameKitPeerEventHandler voiceChatServiceDidStartEvent;
    public static event GameKitPeerEventHandler voiceChatServiceDidStopEvent;
    public static event GameKitEventHandler peerPickerDidCancelEvent;

    static GameKitManager()
    {
        connectedPeers = new List<string>();
        availablePeers = new List<string>();
    }

    public static bool isConnected
    {
        get { return connectedPeers.Count > 0; }
    }

    void Awake()
    {
        gameObject.name = GetType().Name;
    }

    static void Raise(GameKitPeerEventHandler handler, string peerId)
    {
        if (handler != null)
            handler(peerId);
    }

    public void didConnectToPeer(string peerId)
    {
        connectedPeers.Add(peerId);
        Raise(didConnectToPeerEvent, peerId);
    }

    public void peerDidDisconnect(string peerId)
    {
        connectedPeers.Remove(peerId);
        Raise(peerDidDisconnectEvent, peerId);
    }

    public void peerDidBecameAvailable(string peerId)
    {
        availablePeers.Add(peerId);
        Raise(peerDidBecameAvailableEvent, peerId);
    }

    public void peerDidBecameUnavailable(string peerId)
    {
        availablePeers.Remove(peerId);
        Raise(peerDidBecameUnavailableEvent, peerId);
    }

    public void peerPickerDidCancel(string unused)
    {
        connectedPeers.Clear();
        GameKitEventHandler handler = peerPickerDidCancelEvent;
        if (handler != null)
            handler();
    }

    public void acceptConnectionWithPeerDidFail(string peerId)
    {
        Raise(acceptConnectionWithPeerDidFailEvent, peerId);
    }

    public void didReceiveConnectionRequestFromPeer(string peerId)
    {
        Raise(didReceiveConnectionRequestFromPeerEvent, peerId);
    }

    public void voiceChatServiceDidStart(string peerId)
    {
        Raise(voiceChatServiceDidStartEvent, peerId);
    }

    public void voiceChatServiceDidStop(string peerId)
    {
        Raise(voiceChatServiceDidStopEvent, peerId);
    }
}
