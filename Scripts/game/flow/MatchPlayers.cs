using System.Collections.Generic;

// Stand-in for the match's player list until the match flow lands: it records the calls that
// reach it (the match relay's receivers among them), in call order, as "Operation argument".
public partial class MatchPlayers
{
    public List<string> calls = new List<string>();

    public void BroadcastToPlayers(int value)
    {
        calls.Add("BroadcastToPlayers " + value);
    }

    public void BroadcastToPlayers2(int value)
    {
        calls.Add("BroadcastToPlayers2 " + value);
    }

    public void SetFirstFreeSlotValue(int value)
    {
        calls.Add("SetFirstFreeSlotValue " + value);
    }

    public int FindSlotByValue(int value)
    {
        calls.Add("FindSlotByValue " + value);
        return -1;
    }

    public void StartFromRelay()
    {
        calls.Add("StartFromRelay");
    }
}
