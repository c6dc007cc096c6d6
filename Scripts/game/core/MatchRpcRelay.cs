using VemtaEngine;

// Carries five match notifications to every peer over the object's network view and hands the
// received ones to the match's player list, once enabled.
public class MatchRpcRelay : MonoBehaviour
{
    public MatchPlayers players;
    // Receivers act only once the creator enabled the relay.
    public bool relayEnabled;

    public void SetPlayers(MatchPlayers players)
    {
        this.players = players;
    }

    public void Enable()
    {
        relayEnabled = true;
    }

    public void SendBroadcast(int value)
    {
        Send(GameNames.Rpc.ReceiveBroadcast, new object[] { value });
    }

    public void SendBroadcast2(int value)
    {
        Send(GameNames.Rpc.ReceiveBroadcast2, new object[] { value });
    }

    public void SendFirstFreeSlotValue(int value)
    {
        Send(GameNames.Rpc.ReceiveFirstFreeSlotValue, new object[] { value });
    }

    public void SendFindSlot(int value)
    {
        Send(GameNames.Rpc.ReceiveFindSlot, new object[] { value });
    }

    public void SendStart()
    {
        Send(GameNames.Rpc.ReceiveStart, new object[0]);
    }

    [RPC]
    void ReceiveBroadcast(int value)
    {
        if (Accepting())
            players.BroadcastToPlayers(value);
    }

    [RPC]
    void ReceiveBroadcast2(int value)
    {
        if (Accepting())
            players.BroadcastToPlayers2(value);
    }

    [RPC]
    void ReceiveFirstFreeSlotValue(int value)
    {
        if (Accepting())
            players.SetFirstFreeSlotValue(value);
    }

    [RPC]
    void ReceiveFindSlot(int value)
    {
        if (Accepting())
            players.FindSlotByValue(value);
    }

    [RPC]
    void ReceiveStart()
    {
        if (Accepting())
            players.StartFromRelay();
    }

    // A notification that arrives before the player list is set is dropped.
    bool Accepting()
    {
        return relayEnabled && players != null;
    }

    void Send(string procedure, object[] arguments)
    {
        NetworkView view = networkView;
        if (view == null)
        {
            Debug.LogError(GameNames.Logs.RelayWithoutNetworkView + procedure);
            return;
        }
        view.RPC(procedure, RemoteCallTarget.All, arguments);
    }
}
