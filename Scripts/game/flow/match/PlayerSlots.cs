using System;
using System.Collections.Generic;
using VemtaEngine;

// The seat bookkeeping of the match: the four player slots (index = seat = colour), the lists
// derived from their flags, the per-seat snapshots that carry scores from one level to the next,
// and the lookups by avatar ID and colour. Every operation that changes a flag rebuilds the lists.
public partial class MatchController
{
    static readonly Vector3 OffView = new Vector3(2000f, 0f, 0f);

    public void CreatePlayerSlots()
    {
        slots.Clear();
        snapshots = new MatchSnapshot[SeatCount];
        for (int i = 0; i < SeatCount; ++i)
        {
            var slot = new PlayerSlot(this);
            slot.seat = i;
            slot.seatColour = i;
            slots.Add(slot);
            snapshots[i] = new MatchSnapshot(PlayerSlot.CounterKinds);
        }
        PrepareSlots();
        RebuildLists();
    }

    public void SaveSnapshots()
    {
        for (int i = 0; i < slots.Count; ++i)
        {
            PlayerSlot slot = slots[i];
            snapshots[i].score = slot.score;
            for (int j = 0; j < slot.counters.Length && j < snapshots[i].counters.Length; ++j)
                snapshots[i].counters[j] = slot.counters[j];
        }
    }

    public void PrepareSlots()
    {
        Asked("PrepareSlots", 0);
        for (int i = 0; i < slots.Count; ++i)
        {
            PlayerSlot slot = slots[i];
            slot.score = snapshots[i].score;
            int[] saved = snapshots[i].counters;
            for (int j = 0; j < slot.counters.Length; ++j)
                slot.counters[j] = saved != null && j < saved.Length ? saved[j] : 0;
        }
    }

    // The avatars themselves are left in the scene.
    public void ResetSeats()
    {
        foreach (PlayerSlot slot in slots)
        {
            if (!slot.ready)
                continue;
            slot.finished = false;
            slot.left = false;
            slot.avatar = null;
            slot.control = null;
        }
        RebuildLists();
    }

    public void ClearScores()
    {
        for (int i = 0; i < slots.Count; ++i)
        {
            slots[i].score = 0;
            Array.Clear(slots[i].counters, 0, slots[i].counters.Length);
            snapshots[i].score = 0;
            if (snapshots[i].counters != null)
                Array.Clear(snapshots[i].counters, 0, snapshots[i].counters.Length);
        }
    }

    public void ClearSlotStats()
    {
        Asked("ClearSlotStats", 0);
        foreach (PlayerSlot slot in slots)
        {
            slot.experience = 0;
            slot.level = 0;
        }
    }

    // Before every level load.
    public void ResetResults()
    {
        Asked("ResetResults", 0);
        host.medalImproved = false;
        host.ClearNewRecords();
        cleared = false;
        counter = 0;
        // A level that counts no rounds must not announce the last level's.
        rounds = 0;
        levelObject = null;
        notifierTable = null;
        foreach (PlayerSlot slot in slots)
        {
            if (slot.avatar != null)
                VemtaEngine.Object.Destroy(slot.avatar);
            slot.avatar = null;
            slot.finished = false;
            slot.left = false;
        }
        notifiers.Clear();
        RebuildLists();
        if (level != SurvivalLevel)
        {
            survival = false;
            return;
        }
        ClearSlotStats();
        ClearScores();
        survival = true;
        newBestWaveScore = false;
        newBestWave = false;
        survivalPoints = 0;
        bestWaveAtStart = Preferences().GetInt(GameNames.Prefs.BestWaveKey);
        bestWaveScoreAtStart = Preferences().GetInt(GameNames.Prefs.BestWaveScoreKey);
        wave = 0;
    }

    // Called once the level is ready; the level's table, when it has one, turns the ring.
    public void ActivatePlayers()
    {
        Asked("ActivatePlayers", 0);
        GameObject table = GameObject.Find(GameNames.Objects.TableObject);
        notifierTable = table != null ? table.GetComponent(typeof(NotifierTable)) as NotifierTable : null;
        foreach (PlayerSlot slot in active.ToArray())
            slot.Activate();
        // The level's list of players holds the avatars just made.
        RebuildLists();
    }

    public void RebuildLists()
    {
        left.Clear();
        waiting.Clear();
        active.Clear();
        players.Clear();
        foreach (PlayerSlot slot in slots)
        {
            if (slot.left)
                left.Add(slot);
            if (!slot.left && !slot.finished)
                waiting.Add(slot);
            if (slot.ready && !slot.finished && !slot.left)
            {
                active.Add(slot);
                if (slot.avatar != null)
                    players.Add(slot.avatar);
            }
        }
    }

    public PlayerSlot FindSlotById(int objectId)
    {
        foreach (PlayerSlot slot in slots)
        {
            if (slot.avatar != null && slot.avatar.GetInstanceID() == objectId)
                return slot;
        }
        return null;
    }

    public PlayerSlot FindSlotByColour(int colour)
    {
        foreach (PlayerSlot slot in slots)
        {
            if (slot.seatColour == colour)
                return slot;
        }
        return null;
    }

    // An ID that no avatar of the match carries is the caller's fault: it is raised in the
    // caller's frame, naming the ID.
    PlayerSlot SlotById(int objectId)
    {
        PlayerSlot slot = FindSlotById(objectId);
        if (slot == null)
            throw new NullReferenceException(GameNames.Logs.SlotUnknownAvatar + objectId);
        return slot;
    }

    PlayerSlot SlotByColour(int colour)
    {
        PlayerSlot slot = FindSlotByColour(colour);
        if (slot == null)
            throw new NullReferenceException(GameNames.Logs.SlotUnknownColour + colour);
        return slot;
    }

    public GameObject GetSlotObject(int seat)
    {
        return slots[seat].avatar;
    }

    public GameObject GetWaitingObject(int i)
    {
        return waiting[i].avatar;
    }

    public GameObject GetPlayerAt(int i)
    {
        if (i < 0 || i > active.Count - 1)
            return null;
        return active[i].avatar;
    }

    public Vector3 GetPlayerAnchor(int objectId)
    {
        PlayerSlot slot = FindSlotById(objectId);
        return slot != null && slot.levelDisplay != null ? slot.levelDisplay.GetAnchor() : OffView;
    }

    public int CountFinished()
    {
        int count = 0;
        foreach (PlayerSlot slot in slots)
        {
            if (slot.finished && slot.ready)
                ++count;
        }
        return count;
    }

    // The active slot with the unique highest score; nobody when the best is shared or nobody
    // scored.
    public PlayerSlot GetLeader()
    {
        int best = 0;
        PlayerSlot winner = null;
        bool tie = false;
        foreach (PlayerSlot slot in active)
        {
            if (slot.score > best)
            {
                winner = slot;
                best = slot.score;
                tie = false;
            }
            else if (slot.score == best)
            {
                tie = true;
                winner = null;
            }
        }
        return tie ? null : winner;
    }

    public void SetSlotFlag(int colour)
    {
        Asked("SetSlotFlag", colour);
        if (!activeScreen)
            return;
        PlayerSlot slot = SlotByColour(colour);
        slot.claimed = true;
        if (!slot.ready)
            setupState.ForwardSlotToPlayers(slot);
    }

    public void ClearSlotFlag(int colour)
    {
        Asked("ClearSlotFlag", colour);
        if (!activeScreen)
            return;
        PlayerSlot slot = SlotByColour(colour);
        slot.claimed = false;
        if (slot.optionPanel != null)
            slot.optionPanel.Destroy();
    }
}
