using System;
using System.Globalization;
using VemtaEngine;

// Drives one of two players through a peer-to-peer session on 127.0.0.1 and logs what it sees
// ("peers: ..."), so that a test reading both players' output can follow the exchange. The role
// comes from VEMTA_PEER_ROLE: "first" sends a message and a marker position, then ends the session
// once it has heard from the other; "second" answers with its own message and quits when the
// first one leaves. Either gives up after 18 seconds.
public class PeerSessionsDriver : MonoBehaviour
{
    const string kListener = "PeerDemoListener";
    const float kGiveUpSeconds = 18.0f;

    string m_Role = "";
    bool m_Sent;
    bool m_Ended;
    float m_QuitAt = -1.0f;

    void Start()
    {
        m_Role = Environment.GetEnvironmentVariable("VEMTA_PEER_ROLE") ?? "";
        GameKitManager.peerDidBecameAvailableEvent += OnAvailable;
        GameKitManager.didConnectToPeerEvent += OnConnected;
        GameKitManager.peerDidDisconnectEvent += OnDisconnected;
        GameKitBinding.SetSessionMode(GameKitSessionMode.Peer);
        GameKitBinding.InitializeSessionForOnlineOnly();
        Debug.Log("peers: " + m_Role + " started as " + GameKitBinding.CurrentSessionMode());
    }

    void OnDestroy()
    {
        GameKitManager.peerDidBecameAvailableEvent -= OnAvailable;
        GameKitManager.didConnectToPeerEvent -= OnConnected;
        GameKitManager.peerDidDisconnectEvent -= OnDisconnected;
    }

    void OnAvailable(string peerId)
    {
        Debug.Log("peers: " + m_Role + " sees a peer available");
    }

    void OnConnected(string peerId)
    {
        Debug.Log("peers: " + m_Role + " connected");
    }

    void OnDisconnected(string peerId)
    {
        Debug.Log("peers: " + m_Role + " saw the peer disconnect");
        if (m_Role == "second")
            QuitSoon();
    }

    void QuitSoon()
    {
        if (m_QuitAt < 0)
            m_QuitAt = Time.realtimeSinceStartup + 0.5f;
    }

    void Update()
    {
        if (m_QuitAt >= 0 && Time.realtimeSinceStartup >= m_QuitAt)
        {
            Debug.Log("peers: " + m_Role + " quits");
            m_QuitAt = float.MaxValue;
            Application.Quit();
            return;
        }
        if (Time.realtimeSinceStartup > kGiveUpSeconds && m_QuitAt < 0)
        {
            Debug.Log("peers: " + m_Role + " gave up");
            QuitSoon();
            return;
        }
        if (!m_Sent && GameKitManager.isConnected)
        {
            m_Sent = true;
            string error = GameKitBinding.SendMessage(kListener, "ShowMessage", "hello from " + m_Role, true);
            if (m_Role == "first")
                error += GameKitBinding.SendMessage(kListener, "MoveMarker", "3.5,-2", true);
            // A receiver no peer may call: dropped on the other side.
            error += GameKitBinding.SendMessage("GameKitManager", "peerDidDisconnect", "0", true);
            Debug.Log("peers: " + m_Role + " sent" + (error.Length > 0 ? ": " + error : ""));
        }
        if (m_Role == "first" && !m_Ended && PeerSessionsListener.lastText.Length > 0)
        {
            m_Ended = true;
            GameKitBinding.InvalidateSession();
            Debug.Log("peers: first ended the session");
            QuitSoon();
        }
    }
}
