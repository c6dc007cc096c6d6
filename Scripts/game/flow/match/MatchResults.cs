using System.Collections.Generic;
using VemtaEngine;

// What the players do to the match's results: scores, experience, counters, finishing, leaving
// and coming back; the survival level's wave records; the level's completion; the parameters of
// the usage events.
public partial class MatchController
{
    const int SurvivalLevel = 5;
    static readonly IPreferenceStore s_EnginePreferences = new EnginePreferences();

    public IPreferenceStore Preferences()
    {
        return host != null ? host.preferences : s_EnginePreferences;
    }

    // Play is on while the countdown's level runs: a player finishing or leaving after the level
    // ended must not start the results a second time.
    bool PlayIsOn()
    {
        return running && flow != null && flow.current == setupState;
    }

    public void AddScore(int objectId, int points)
    {
        PlayerSlot slot = SlotById(objectId);
        slot.AddScore(points);
        if (survival && points > 0)
        {
            survivalPoints = SaturatingSum.Add(survivalPoints, points);
            IPreferenceStore store = Preferences();
            // The record is claimed only once the store has taken it.
            if (survivalPoints > store.GetInt(GameNames.Prefs.BestWaveScoreKey)
                && store.TrySetInt(GameNames.Prefs.BestWaveScoreKey, survivalPoints))
                newBestWaveScore = true;
        }
        host.SubmitScore(slot.seatColour, level, slot.score);
    }

    public void ForwardToSlot(int objectId, int points)
    {
        SlotById(objectId).AddExperience(points);
    }

    // The array itself is kept: the level's counter owner goes on writing into it. One too short
    // for the seat's counters is refused.
    public void SetSlotCounts(int objectId, int[] counts)
    {
        PlayerSlot slot = FindSlotById(objectId);
        if (slot == null)
            return;
        if (counts == null || counts.Length < PlayerSlot.CounterKinds)
        {
            Debug.LogError(GameNames.Logs.SlotCountsRefused + objectId);
            return;
        }
        slot.counters = counts;
        slot.RefreshCounters();
    }

    public void RemovePlayer(int objectId)
    {
        PlayerSlot slot = SlotById(objectId);
        slot.left = true;
        if (slot.control != null)
            slot.control.Hide();
        if (slot.levelDisplay != null)
            slot.levelDisplay.Clear();
        if (slot.scoreDisplay != null)
            slot.scoreDisplay.Hide();
        slot.levelDisplay = null;
        slot.scoreDisplay = null;
        slot.control = null;
        RebuildLists();
        if (active.Count == 0)
        {
            if (PlayIsOn())
            {
                host.StartMusicFade();
                flow.ChangeState(resultState);
            }
        }
        else
        {
            setupState.ForwardToClosedMenuB(slot);
        }
    }

    public void RejoinPlayer(int objectId)
    {
        PlayerSlot slot = SlotById(objectId);
        slot.left = false;
        slot.ready = true;
        if (flow.current == setupState)
            setupState.ForwardToClosedMenuA(slot);
        RebuildLists();
        if (slot.avatar != null)
            slot.avatar.SendMessage(GameNames.Messages.LevelChanged, slot.level, SendMessageOptions.DontRequireReceiver);
    }

    public void MarkPlayerDone(int objectId, int followUp)
    {
        followUpLevel = followUp;
        PlayerSlot slot = SlotById(objectId);
        slot.finished = true;
        if (slot.control != null)
            slot.control.Hide();
        RebuildLists();
        if (active.Count == 0 && PlayIsOn())
            flow.ChangeState(levelCompleteState);
    }

    // A seat was given up (its avatar is gone).
    public void CheckAllGone(PlayerSlot slot)
    {
        Asked("CheckAllGone", slot.IndexInMatch());
        if (!activeScreen)
            return;
        RebuildLists();
        if (active.Count == 0 && PlayIsOn())
            flow.ChangeState(resultState);
    }

    public void NotifySlotEvent(int code, int objectId)
    {
        SlotById(objectId);
    }

    // The banner of survival wave n (0-based), as it starts.
    public void AnnounceWave(int n)
    {
        Announce((n == 0 ? GameNames.Texts.FirstWavePrefix : GameNames.Texts.LaterWave) + SaturatingSum.Add(n, 1));
    }

    // Survival wave n (0-based) was cleared: the waves cleared are the run's record.
    public void RecordWave(int n)
    {
        wave = SaturatingSum.Add(n, 1);
        IPreferenceStore store = Preferences();
        newBestWave = wave > store.GetInt(GameNames.Prefs.BestWaveKey)
                      && store.TrySetInt(GameNames.Prefs.BestWaveKey, wave);
        Debug.Log(GameNames.Logs.SurvivalWave + wave + GameNames.Logs.SurvivalBestWave + store.GetInt(GameNames.Prefs.BestWaveKey));
    }

    public void RecordCompletion()
    {
        ProgressMeter meter = levelObject.GetComponent(typeof(ProgressMeter)) as ProgressMeter;
        host.SubmitCompletion(level, meter != null ? meter.GetFraction() : 0f);
    }

    public Dictionary<string, string> AnalyticsParameters()
    {
        var parameters = new Dictionary<string, string>(3);
        parameters.Add(GameNames.Web.UsageLevelKey, LevelTables.LevelName(level));
        parameters.Add(GameNames.Web.UsagePlayersKey, playerCount.ToString());
        parameters.Add(GameNames.Web.UsageLifetimeKey, Preferences().GetInt(GameNames.Prefs.LifetimeScoreKey).ToString());
        return parameters;
    }

    public Dictionary<string, string> AnalyticsRunParameters()
    {
        var parameters = new Dictionary<string, string>(1);
        parameters.Add(GameNames.Web.UsageRunKey, LevelTables.LevelName(level) + GameNames.Web.UsageRunSeparator + (wave + 1));
        return parameters;
    }
}
