using System;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

public class PlayerSlotsTests
{
    static string Seats(List<PlayerSlot> list)
    {
        var seats = new List<string>();
        foreach (PlayerSlot slot in list)
            seats.Add(slot.seat.ToString());
        return string.Join(",", seats.ToArray());
    }

    // Flags per seat as "r", "f", "l" letters → left, waiting, active.
    [Test]
    public void TheSeatFlagsGiveTheThreeLists()
    {
        string[,] cases =
        {
            // seat 0,  seat 1,  seat 2, seat 3 | left | waiting | active
            { "",   "",   "",  "",   "",      "0,1,2,3", "" },
            { "r",  "",   "r", "",   "",      "0,1,2,3", "0,2" },
            { "rf", "",   "r", "",   "",      "1,2,3",   "2" },
            { "rf", "",   "rl", "",  "2",     "1,3",     "" },
            { "r",  "r",  "r", "r",  "",      "0,1,2,3", "0,1,2,3" },
            { "l",  "f",  "rfl", "r", "0,2",  "3",       "3" },
        };
        MatchControllerHarness h = MatchControllerHarness.Start(1, 4);
        try
        {
            MatchController m = h.match;
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                for (int seat = 0; seat < 4; ++seat)
                {
                    m.slots[seat].ready = cases[i, seat].Contains("r");
                    m.slots[seat].finished = cases[i, seat].Contains("f");
                    m.slots[seat].left = cases[i, seat].Contains("l");
                }
                m.RebuildLists();
                Assert.AreEqual(cases[i, 4], Seats(m.left), "case " + i + ": left");
                Assert.AreEqual(cases[i, 5], Seats(m.waiting), "case " + i + ": waiting");
                Assert.AreEqual(cases[i, 6], Seats(m.active), "case " + i + ": active");
                Assert.AreEqual(m.active.Count, m.ActiveCount(), "case " + i + ": active count");
            }
        }
        finally
        {
            h.Finish();
        }
    }

    [Test]
    public void TheLeaderHasTheOnlyHighestScoreAmongThePlayersInPlay()
    {
        // scores of the seated players (-1: seat out of play) → leader's seat, -1 for none.
        int[][] scores =
        {
            new[] { 10, 20, 20 }, new[] { 20, 20, 30 }, new[] { 0 }, new int[0], new[] { 5, -1, 3 },
            new[] { 0, 0 }, new[] { 7, 9, 9, 12 },
        };
        int[] leader = { -1, 2, -1, -1, 0, -1, 3 };
        for (int i = 0; i < scores.Length; ++i)
        {
            MatchControllerHarness h = MatchControllerHarness.Start(1, 4);
            try
            {
                MatchController m = h.match;
                for (int seat = 0; seat < scores[i].Length; ++seat)
                {
                    h.Seat(seat);
                    m.slots[seat].score = Math.Max(scores[i][seat], 0);
                    m.slots[seat].left = scores[i][seat] < 0;
                }
                m.RebuildLists();
                PlayerSlot found = m.GetLeader();
                Assert.AreEqual(leader[i], found != null ? found.seat : -1, "case " + i);
            }
            finally
            {
                h.Finish();
            }
        }
    }

    [Test]
    public void PlayersAreFoundByPlaceAndAvatarAndUnknownOnesAreOffView()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 2);
        try
        {
            MatchController m = h.match;
            GameObject first = h.Seat(1);
            GameObject second = h.Seat(3);
            Assert.IsTrue(ReferenceEquals(first, m.GetPlayerAt(0)), "first in play");
            Assert.IsTrue(ReferenceEquals(second, m.GetPlayerAt(1)), "second in play");
            Assert.IsNull(m.GetPlayerAt(2), "past the end");
            Assert.IsNull(m.GetPlayerAt(-1), "before the start");
            Assert.IsTrue(ReferenceEquals(second, m.GetPlayer(1)), "the level's list follows the players in play");
            Assert.AreEqual(3, m.FindSlotById(second.GetInstanceID()).seat, "by avatar");
            Assert.IsNull(m.FindSlotById(12345), "unknown avatar");
            Assert.AreEqual(new Vector3(2000f, 0f, 0f), m.GetPlayerAnchor(12345), 0f, "unknown avatar: off view");
            Assert.AreEqual(new Vector3(2000f, 0f, 0f), m.GetPlayerAnchor(first.GetInstanceID()), 0f, "no level bar: off view");
            Assert.AreEqual(2, m.FindSlotByColour(2).seat, "by colour");
            Assert.IsNull(m.FindSlotByColour(4), "no such colour");
        }
        finally
        {
            h.Finish();
        }
    }

    // What the level's behaviours report through their hub, by player object, reaches the seats.
    [Test]
    public void TheLevelHubsReportsReachTheSeats()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 2);
        try
        {
            MatchController m = h.match;
            GameObject avatar = h.Seat(0);
            h.Seat(1);
            MatchClient hub = h.DormantLevel();
            hub.controller = m;
            m.ResumeLevel();
            PlayerSlot slot = m.slots[0];

            hub.AddToSlot(avatar, 100);
            hub.ForwardToSlot(avatar, 2500);
            Assert.AreEqual(100, slot.score, "score");
            Assert.AreEqual(2600, slot.experience, "experience from the score and the forwarded points");
            Assert.AreEqual(1, slot.level, "level");
            int[] counts = { 1, 2 };
            hub.SetSlotTarget(avatar, counts);
            Assert.IsTrue(ReferenceEquals(counts, slot.counters), "the hub's counters themselves");
            Assert.IsTrue(ReferenceEquals(avatar, hub.GetPlayerAt(0)), "the hub sees the players in play");

            hub.PlayerGone(avatar);
            Assert.IsTrue(slot.left, "out");
            Assert.IsNull(hub.GetPlayerAt(1), "one player left in play");
            hub.NotifyObject(avatar);
            Assert.IsFalse(slot.left, "revived: back");
            hub.MarkPlayerDone(avatar, 0);
            Assert.IsTrue(slot.finished, "finished");
            hub.RefreshController();
            Assert.IsTrue(m.cleared, "the goal reached");
            Assert.AreEqual("1", Seats(m.active), "the other plays on");
        }
        finally
        {
            h.Finish();
        }
    }

    // A report about an avatar no seat holds is the caller's fault, raised in its frame.
    [Test]
    public void ReportsAboutAnUnknownAvatarRaiseNamingIt()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 2);
        try
        {
            MatchController m = h.match;
            h.Seat(0);
            var reports = new Dictionary<string, Action>
            {
                { "score", () => m.AddScore(424242, 10) },
                { "experience", () => m.ForwardToSlot(424242, 10) },
                { "finished", () => m.MarkPlayerDone(424242, 0) },
                { "out", () => m.RemovePlayer(424242) },
                { "back", () => m.RejoinPlayer(424242) },
                { "event", () => m.NotifySlotEvent(2, 424242) },
            };
            foreach (KeyValuePair<string, Action> report in reports)
            {
                string message = null;
                try
                {
                    report.Value();
                }
                catch (NullReferenceException e)
                {
                    message = e.Message;
                }
                Assert.IsTrue(message != null && message.Contains("424242"), report.Key + ": raised naming the avatar");
            }
            Assert.AreEqual(0, m.slots[0].score, "nothing changed");
            Assert.AreEqual(1, m.active.Count, "still in play");
        }
        finally
        {
            h.Finish();
        }
    }

    // While the countdown's level runs, the last player finishing ends the level and the last
    // player out ends the match; once the results show, neither starts them again.
    [Test]
    public void FinishingOrLeavingSwitchesTheFlowOnlyWhilePlayRuns()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 2);
        try
        {
            MatchController m = h.match;
            GameObject a = h.Seat(0);
            GameObject b = h.Seat(1);
            m.ResumeLevel();
            m.MarkPlayerDone(a.GetInstanceID(), 0);
            Assert.IsTrue(ReferenceEquals(m.setupState, m.flow.current), "one still plays");
            Assert.AreEqual("1", Seats(m.active), "the finished one left play");
            m.MarkPlayerDone(b.GetInstanceID(), 0);
            Assert.IsTrue(ReferenceEquals(m.levelCompleteState, m.flow.current), "the last finished: results");
            Assert.AreEqual(1, m.levelCompleteState.entryCount, "entered once");

            m.slots[1].finished = false;
            m.RebuildLists();
            m.MarkPlayerDone(b.GetInstanceID(), 0);
            m.RemovePlayer(b.GetInstanceID());
            Assert.IsTrue(ReferenceEquals(m.levelCompleteState, m.flow.current), "after the end: the results stay");
            Assert.AreEqual(1, m.levelCompleteState.entryCount, "not entered a second time");
            Assert.AreEqual(0, m.resultState.entryCount, "no result state during the results");
        }
        finally
        {
            h.Finish();
        }

        h = MatchControllerHarness.Start(1, 2);
        try
        {
            MatchController m = h.match;
            GameObject a = h.Seat(0);
            GameObject b = h.Seat(1);
            h.ShowCountdown(true);
            Assert.IsNull(m.slots[0].seatLabel, "in play: no seat label");
            m.RemovePlayer(a.GetInstanceID());
            Assert.AreEqual("0", Seats(m.left), "out");
            Assert.IsNotNull(m.slots[0].seatLabel, "the countdown marks the seat");
            m.RemovePlayer(b.GetInstanceID());
            Assert.IsTrue(ReferenceEquals(m.resultState, m.flow.current), "everyone out: the result state");
            m.RejoinPlayer(a.GetInstanceID());
            Assert.AreEqual("0", Seats(m.active), "back in play");
            Assert.AreEqual("1", Seats(m.left), "the other stays out");
        }
        finally
        {
            h.Finish();
        }
    }

    // The survival record is claimed only once the store has taken it.
    [Test]
    public void SurvivalRecordsAreClaimedOnlyWhenStored()
    {
        // stored best, points scored, store refuses → new best flag, stored best afterwards
        object[,] cases =
        {
            { 0, 30, false, true, 30 },
            { 30, 30, false, false, 30 },
            { 30, 31, false, true, 31 },
            { 0, 30, true, false, 0 },
            { 0, -5, false, false, 0 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            MatchControllerHarness h = MatchControllerHarness.Start(5, 1);
            try
            {
                MatchController m = h.match;
                h.preferences.values[GameNames.Prefs.BestWaveScoreKey] = (int)cases[i, 0];
                m.ResetResults();
                Assert.IsTrue(m.survival, "case " + i + ": survival level");
                GameObject avatar = h.Seat(0);
                h.preferences.refuse = (bool)cases[i, 2];
                m.AddScore(avatar.GetInstanceID(), (int)cases[i, 1]);
                Assert.AreEqual(cases[i, 3], m.newBestWaveScore, "case " + i + ": new best");
                Assert.AreEqual(cases[i, 4], h.preferences.GetInt(GameNames.Prefs.BestWaveScoreKey), "case " + i + ": stored");
            }
            finally
            {
                h.Finish();
            }
        }

        // Points past the int limit stay at it.
        MatchControllerHarness full = MatchControllerHarness.Start(5, 1);
        try
        {
            MatchController m = full.match;
            m.ResetResults();
            GameObject avatar = full.Seat(0);
            m.AddScore(avatar.GetInstanceID(), int.MaxValue);
            m.AddScore(avatar.GetInstanceID(), int.MaxValue);
            Assert.AreEqual(int.MaxValue, m.survivalPoints, "survival points at the int limit");
            Assert.IsTrue(m.newBestWaveScore, "a new best");
        }
        finally
        {
            full.Finish();
        }
    }

    // A cleared wave is the record; the banner of a wave comes as it starts, from the first on.
    [Test]
    public void WavesOfTheSurvivalLevelKeepTheBestAndAnnounceThemselves()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(5, 1);
        try
        {
            MatchController m = h.match;
            m.RecordWave(0);
            Assert.AreEqual(1, h.preferences.GetInt(GameNames.Prefs.BestWaveKey), "first wave stored on a fresh install");
            Assert.IsTrue(m.newBestWave, "a new best");
            Assert.AreEqual(1, m.wave, "wave");
            m.RecordWave(0);
            Assert.IsFalse(m.newBestWave, "equal is no new best");
            h.preferences.refuse = true;
            m.RecordWave(4);
            Assert.IsFalse(m.newBestWave, "refused by the store: no new best");
            Assert.AreEqual(1, h.preferences.GetInt(GameNames.Prefs.BestWaveKey), "still the stored best");
            Assert.AreEqual(0, m.announcements.Count, "a record shows no banner");
            Assert.AreEqual(LevelTables.LevelName(5) + GameNames.Web.UsageRunSeparator + "6",
                            m.AnalyticsRunParameters()[GameNames.Web.UsageRunKey], "the run's usage parameter");

            m.AnnounceWave(0);
            m.AnnounceWave(4);
            m.AnnounceWave(int.MaxValue);
            Assert.AreEqual(GameNames.Texts.FirstWavePrefix + "1|" + GameNames.Texts.LaterWave + "5|" + GameNames.Texts.LaterWave + int.MaxValue,
                            string.Join("|", m.announcements.ToArray()), "announced");
            h.preferences.refuse = false;
            m.RecordWave(int.MaxValue);
            Assert.AreEqual(int.MaxValue, m.wave, "the last wave number stays at the int limit");
            Assert.IsTrue(m.newBestWave, "a new best");
        }
        finally
        {
            h.Finish();
        }
    }

    [Test]
    public void ScoresAndCountersCarryToTheNextLevelAndTheSurvivalLevelClearsThem()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 1);
        try
        {
            MatchController m = h.match;
            GameObject avatar = h.Seat(2);
            m.AddScore(avatar.GetInstanceID(), 150);
            m.SetSlotCounts(avatar.GetInstanceID(), new[] { 3, 4 });
            Assert.AreEqual(150, h.preferences.GetInt(ScreenHost.ScoreKey(2, 1)), "the seat colour's best score");
            LogCapture.Begin();
            m.SetSlotCounts(avatar.GetInstanceID(), new[] { 9 });
            Assert.AreEqual(1, LogCapture.Take(LogType.Error, GameNames.Logs.SlotCountsRefused, 1).Count, "short counters refused");
            Assert.AreEqual(3, m.slots[2].counters[0], "refused counters leave the old ones");
            m.SaveSnapshots();
            m.slots[2].score = 0;
            m.slots[2].counters = new int[PlayerSlot.CounterKinds];
            m.PrepareSlots();
            Assert.AreEqual(150, m.slots[2].score, "score given back");
            Assert.AreEqual(4, m.slots[2].counters[1], "counter given back");

            m.level = 5;
            m.ResetResults();
            Assert.AreEqual(0, m.slots[2].score + m.slots[2].counters[0] + m.slots[2].counters[1], "survival starts from nothing");
            m.PrepareSlots();
            Assert.AreEqual(0, m.slots[2].score, "and so do its snapshots");
            Assert.IsNull(m.slots[2].avatar, "the seat let its avatar go");

            Dictionary<string, string> usage = m.AnalyticsParameters();
            var keys = new List<string>(usage.Keys);
            Assert.AreEqual(GameNames.Web.UsageLevelKey + "|" + GameNames.Web.UsagePlayersKey + "|" + GameNames.Web.UsageLifetimeKey,
                            string.Join("|", keys.ToArray()), "three usage pairs in order");
            Assert.AreEqual("1", usage[GameNames.Web.UsagePlayersKey], "player count");
        }
        finally
        {
            h.Finish();
        }
    }
}
