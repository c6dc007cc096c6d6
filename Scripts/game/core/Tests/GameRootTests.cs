using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class GameRootTests
{
    // Each received notification reaches its player-list operation, only once the relay is
    // enabled and has its player list.
    [Test]
    void RelayHandsReceivedNotificationsToThePlayers()
    {
        GameObject holder = Fixture.Create("Relay");
        MatchRpcRelay relay = (MatchRpcRelay)holder.AddComponent(typeof(MatchRpcRelay));
        RecordingPlayers players = new RecordingPlayers();
        // procedure, argument (-1: none) → recorded call
        object[,] cases =
        {
            { GameNames.Rpc.ReceiveBroadcast, 3, "BroadcastToPlayers 3" },
            { GameNames.Rpc.ReceiveBroadcast2, 4, "BroadcastToPlayers2 4" },
            { GameNames.Rpc.ReceiveFirstFreeSlotValue, 5, "SetFirstFreeSlotValue 5" },
            { GameNames.Rpc.ReceiveFindSlot, 6, "FindSlotByValue 6" },
            { GameNames.Rpc.ReceiveStart, -1, "StartFromRelay" },
        };
        for (int pass = 0; pass < 3; ++pass)
        {
            if (pass == 1)
                relay.Enable();
            if (pass == 2)
                relay.SetPlayers(players);
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                int argument = (int)cases[i, 1];
                if (argument < 0)
                    holder.SendMessage((string)cases[i, 0]);
                else
                    holder.SendMessage((string)cases[i, 0], argument);
            }
        }
        string[] expected = new string[cases.GetLength(0)];
        for (int i = 0; i < expected.Length; ++i)
            expected[i] = (string)cases[i, 2];
        Assert.AreEqual(string.Join("|", expected), string.Join("|", players.calls.ToArray()),
                        "calls once enabled with a player list");
    }

    [Test]
    void RelayWithoutANetworkViewSendsNothing()
    {
        MatchRpcRelay relay = (MatchRpcRelay)Fixture.Create("Relay").AddComponent(typeof(MatchRpcRelay));
        relay.SendBroadcast(1);
        relay.SendFindSlot(2);
        relay.SendStart();
        Assert.AreEqual(1, LogCapture.Take(LogType.Error, GameNames.Logs.RelayWithoutNetworkView + GameNames.Rpc.ReceiveFindSlot, 1).Count,
                        "the error names the procedure");
        LogCapture.Take(LogType.Error, GameNames.Logs.RelayWithoutNetworkView, 2);
    }

    [Test]
    void OldOperatingSystemIsTheOneWhoseLastWordStartsWithThree()
    {
        // operating-system text → old
        object[,] cases =
        {
            { "iPhone OS 3.1.3", true }, { "iPhone OS 4.2", false }, { "3.0", true }, { "4.0", false },
            { "Linux 3", true }, { "Linux 13.1", false }, { "ends with a space ", false }, { "", false }, { null, false },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], ScreenHost.IsLegacyOsText((string)cases[i, 0]), "\"" + cases[i, 0] + "\"");
    }
}

// A player list that records the relay's calls, in order, as "Operation argument".
class RecordingPlayers : MatchPlayers
{
    public List<string> calls = new List<string>();

    public RecordingPlayers() : base(new MatchController(null, null)) { }

    public override void BroadcastToPlayers(int value) { calls.Add("BroadcastToPlayers " + value); }
    public override void BroadcastToPlayers2(int value) { calls.Add("BroadcastToPlayers2 " + value); }
    public override void SetFirstFreeSlotValue(int value) { calls.Add("SetFirstFreeSlotValue " + value); }
    public override void StartFromRelay() { calls.Add("StartFromRelay"); }

    public override PlayerSlot FindSlotByValue(int value)
    {
        calls.Add("FindSlotByValue " + value);
        return null;
    }
}
