using VemtaEngine;

// What the level's behaviours report through their hub, by player object, and what they read.
// A report reaches the seats only while the match screen is current: before its first Enter there
// are no seats to reach.
public partial class MatchController
{
    // Every report, and every step the match states ask of the controller, passes here in order.
    // Play keeps nothing of them; a test's controller may.
    protected virtual void Asked(string operation, int value)
    {
    }

    public GameObject GetPlayer(int i)
    {
        return i >= 0 && i < players.Count ? players[i] : null;
    }

    public int GetSlotField(int i)
    {
        return 0;
    }

    public Vector3 PlayerScreenOffset(GameObject player)
    {
        return player != null ? GetPlayerAnchor(player.GetInstanceID()) : OffView;
    }

    public void AddToSlot(GameObject player, int value)
    {
        Asked("AddToSlot", value);
        if (activeScreen)
            AddScore(IdOf(player), value);
    }

    public void ForwardToSlot(GameObject player, int value)
    {
        Asked("ForwardToSlot", value);
        if (activeScreen)
            ForwardToSlot(IdOf(player), value);
    }

    public void SetSlotTarget(GameObject player, object target)
    {
        Asked("SetSlotTarget", 0);
        if (activeScreen && player != null)
            SetSlotCounts(player.GetInstanceID(), target as int[]);
    }

    public void PlayerEvent(int eventNumber, GameObject player)
    {
        Asked("PlayerEvent", eventNumber);
        if (activeScreen)
            NotifySlotEvent(eventNumber, IdOf(player));
    }

    public void MarkPlayerDone(GameObject player, int value)
    {
        Asked("MarkPlayerDone", value);
        if (activeScreen)
            MarkPlayerDone(IdOf(player), value);
    }

    public void RemovePlayer(GameObject player)
    {
        Asked("RemovePlayer", 0);
        if (activeScreen)
            RemovePlayer(IdOf(player));
    }

    // The hit points a player gained or lost.
    public void NotifyController(object value)
    {
        int amount = value is int ? (int)value : 0;
        Asked("NotifyController", amount);
        counter += amount;
    }

    // A player who was out is back (revived).
    public void NotifyObject(GameObject player)
    {
        Asked("NotifyObject", 0);
        if (activeScreen)
            RejoinPlayer(IdOf(player));
    }

    // The level's goal is reached.
    public void Refresh()
    {
        Asked("Refresh", 0);
        if (activeScreen)
            CompleteLevel();
    }

    public void RegisterAvatar(int instanceId)
    {
        Asked("RegisterAvatar", 0);
    }

    static int IdOf(GameObject player)
    {
        if (player == null)
            throw new System.NullReferenceException(GameNames.Logs.SlotUnknownAvatar + "null");
        return player.GetInstanceID();
    }
}
