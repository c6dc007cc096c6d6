using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Hears the level-wide messages that the match sends when play stops and starts again.
public class MatchBroadcastProbe : MonoBehaviour
{
    public readonly List<string> heard = new List<string>();

    void Pause() { heard.Add("Pause"); }
    void Freeze() { heard.Add("Freeze"); }
    void Unfreeze() { heard.Add("Unfreeze"); }
    void Resume() { heard.Add("Resume"); }
}

public class MatchControllerTests
{
    [Test]
    public void StartingAMatchEntersTheScreenWithItsLayersSlotsAndSetUp()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(3, 2);
        try
        {
            MatchController m = h.match;
            Assert.IsTrue(m.activeScreen, "entered");
            Assert.IsTrue(ReferenceEquals(m, h.host.screens.GetCurrent()), "the host's current screen");
            object[,] depths =
            {
                { "back", m.backSprites.meshObject, 4500f },
                { "front", m.frontSprites.meshObject, 4460f },
                { "text", m.textLayer.batch.meshObject, 4445f },
            };
            for (int i = 0; i < depths.GetLength(0); ++i)
                Assert.AreEqual((float)depths[i, 2], ((GameObject)depths[i, 1]).transform.position.z, 0.001,
                                depths[i, 0] + " layer depth");
            Assert.AreEqual(FrameTable.AtlasFrame(AtlasFrames.Match, 62).width, FrameTable.Frames[62].width, "frames loaded");
            Assert.AreEqual(4, m.slots.Count, "four seats");
            for (int i = 0; i < 4; ++i)
            {
                Assert.AreEqual(i, m.slots[i].seat, "seat of slot " + i);
                Assert.AreEqual(i, m.slots[i].seatColour, "colour of slot " + i);
            }
            Assert.AreEqual(4, m.waiting.Count, "nobody seated: every seat waits");
            Assert.AreEqual(0, m.active.Count + m.left.Count, "nobody active or out");
            Assert.IsTrue(ReferenceEquals(m.setupState, m.flow.current), "the set-up runs");
            SetupState setup = m.setupState;
            Assert.AreEqual("3 2 " + LevelTables.PrefsKey(3), setup.level + " " + setup.playerCount + " " + setup.levelName,
                            "set-up told");
            Assert.IsTrue(h.Loading(), "the set-up loads the level");
            Assert.AreEqual(3, m.level, "level");
            Assert.AreEqual(2, m.playerCount, "players");
            Assert.AreEqual(0, m.followUpLevel, "no follow-up level");
            Assert.AreEqual(1, MatchControllerHarness.SubscriptionsOf(m), "listens to the screen's events");
            Assert.IsNotNull(m.clipPlayer, "clip player");
        }
        finally
        {
            h.Finish();
        }
    }

    [Test]
    public void ReachingTheGoalUnlocksTheLevelThatFollows()
    {
        // level → the levels unlocked afterwards, besides level 1 which always is.
        object[,] cases =
        {
            { 1, "2" }, { 3, "4" }, { 4, "6" }, { 6, "" }, { 5, "" },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            MatchControllerHarness h = MatchControllerHarness.Start((int)cases[i, 0], 1);
            try
            {
                h.match.CompleteLevel();
                var unlocked = new List<string>();
                for (int level = 2; level <= 6; ++level)
                {
                    if (h.host.IsLevelUnlocked(level))
                        unlocked.Add(level.ToString());
                }
                Assert.AreEqual(cases[i, 1], string.Join(",", unlocked.ToArray()), "level " + cases[i, 0]);
                Assert.IsTrue(h.match.cleared, "cleared");
                Assert.AreEqual(Time.time + 3f, h.match.clearTime, 0.0001, "may end 3 s later");
            }
            finally
            {
                h.Finish();
            }
        }
    }

    // 1 s of play, 2 s suspended, then play again: the level ends once 3 s of play have passed
    // since the goal, 5 s after it on the clock, and not before.
    [Test]
    IEnumerator AClearedLevelEndsAfterThreeSecondsOfPlayNotOfTheClock()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 1);
        try
        {
            MatchController m = h.match;
            h.DormantLevel();
            h.ShowCountdown(true);
            m.ResumeLevel();
            m.CompleteLevel();
            float goal = Time.time;
            float ended = -1f;
            while (ended < 0f && Time.time < goal + 8f)
            {
                float since = Time.time - goal;
                if (since >= 1f && since < 3f && m.running)
                    m.SuspendLevel();
                else if (since >= 3f && !m.running)
                    m.ResumeLevel();
                h.host.UpdateScreen();
                h.host.Step();
                if (ReferenceEquals(m.flow.current, m.levelCompleteState))
                    ended = Time.time;
                yield return null;
            }
            Assert.IsTrue(ended > 0f, "the level ended");
            Assert.AreEqual(5.0, ended - goal, 0.05, "after 3 s of play and 2 s suspended");
            Assert.AreEqual(1, m.levelCompleteState.entryCount, "once");
            Assert.IsFalse(m.cleared, "no longer waiting");
            Assert.IsTrue(h.preferences.HasKey(ScreenHost.CompletionKey(1)), "the completion was recorded");
        }
        finally
        {
            h.Finish();
        }
    }

    // Past the wait, each of these holds the end back until it is lifted.
    [Test]
    public void AClearedLevelWaitsForItsWavesThePlayAndTheCountdown()
    {
        string[] blockers = { "a wave remains", "no level object", "suspended", "countdown not showing", "another top state" };
        for (int i = 0; i < blockers.Length; ++i)
        {
            MatchControllerHarness h = MatchControllerHarness.Start(2, 1);
            try
            {
                MatchController m = h.match;
                MatchClient level = h.DormantLevel();
                h.ShowCountdown(true);
                m.ResumeLevel();
                m.CompleteLevel();
                m.clearTime = Time.time - 1f;
                System.Action lift = Block(h, i, level);
                m.Step();
                Assert.IsFalse(ReferenceEquals(m.levelCompleteState, m.flow.current), blockers[i] + ": not ended");
                Assert.IsTrue(m.cleared, blockers[i] + ": still waiting");
                lift();
                m.clearTime = Time.time - 1f;
                m.Step();
                Assert.IsTrue(ReferenceEquals(m.levelCompleteState, m.flow.current), blockers[i] + ": ends once lifted");
            }
            finally
            {
                h.Finish();
            }
        }
    }

    static System.Action Block(MatchControllerHarness h, int blocker, MatchClient level)
    {
        MatchController m = h.match;
        switch (blocker)
        {
        case 0:
            level.waves.Add(null);
            return () => level.waves.Clear();
        case 1:
            m.levelObject = null;
            return () => m.levelObject = level;
        case 2:
            m.running = false;
            return () => m.running = true;
        case 3:
            h.ShowCountdown(false);
            return () => h.ShowCountdown(true);
        default:
            m.flow.ChangeState(m.noticeState);
            return () => {
                // Entered again, the set-up starts from its loading sub-state.
                m.flow.ChangeState(m.setupState);
                h.ShowCountdown(true);
            };
        }
    }

    [Test]
    public void SuspendingAndResumingTellEveryObjectOfTheLevel()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 1);
        try
        {
            GameObject receiver = Fixture.Create("Broadcast receiver");
            MatchBroadcastProbe probe = receiver.AddComponent<MatchBroadcastProbe>();
            Fixture.Create("Object without a receiver");
            h.match.SuspendLevel();
            Assert.IsFalse(h.match.running, "suspended");
            Assert.AreEqual("Pause|Freeze", string.Join("|", probe.heard.ToArray()), "suspend");
            probe.heard.Clear();
            h.match.ResumeLevel();
            Assert.IsTrue(h.match.running, "running");
            Assert.AreEqual("Unfreeze|Resume", string.Join("|", probe.heard.ToArray()), "resume");
        }
        finally
        {
            h.Finish();
        }
    }

    [Test]
    public void TheScreenEventsChangeTheFlowAndQueueTheirTexts()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(2, 2);
        try
        {
            MatchController m = h.match;
            int key = MatchController.ScreenEventKey;
            GameObject avatar = h.Seat(0);
            m.slots[0].level = 2;
            m.slots[0].experience = 4500;
            m.slots[0].finished = true;

            EventBus.Send(key, GameNames.Events.LevelClearedEvent);
            Assert.IsTrue(ReferenceEquals(m.levelCompleteState, m.flow.current), "cleared: level complete");

            EventBus.Send(key, GameNames.Events.ReplayLevelEvent);
            Assert.IsTrue(ReferenceEquals(m.setupState, m.flow.current), "replay: set-up again");
            SetupStateHarness.TakeLoadOf(2);
            Assert.IsTrue(h.Loading(), "replay: level reloaded");
            Assert.IsFalse(m.slots[0].finished, "replay: the seat plays again");
            Assert.IsNull(m.slots[0].avatar, "replay: the seat forgets its avatar");
            Assert.IsTrue(avatar != null, "replay: the avatar itself stays");
            Assert.AreEqual(0, m.slots[0].level + m.slots[0].experience, "replay: experience cleared");

            EventBus.Send(key, GameNames.Events.TipEvent);
            EventBus.Send(key, GameNames.Events.HintEvent);
            EventBus.Send(key, "NoSuchEvent");
            EventBus.Send(MatchState.FlowEventKey, GameNames.Events.LevelClearedEvent);
            Assert.AreEqual(GameNames.Texts.Tip + "|" + GameNames.Texts.Hint, string.Join("|", m.announcements.ToArray()),
                            "texts queued");
            Assert.IsTrue(ReferenceEquals(m.setupState, m.flow.current), "unknown names and other keys change nothing");
        }
        finally
        {
            h.Finish();
        }
    }

    // A player count outside the seats is refused; the level still starts, with the count it had.
    [Test]
    public void PlayerCountsOutsideTheSeatsAreRefused()
    {
        int[] counts = { 0, 5, -1 };
        foreach (int count in counts)
        {
            MatchControllerHarness h = MatchControllerHarness.Start(1, 3);
            try
            {
                MatchController m = h.match;
                LogCapture.Begin();
                m.StartLevel(2, count);
                m.SeatPlayers(count);
                LogCapture.Take(LogType.Error, GameNames.Logs.SeatCountRefused + count, 2);
                Assert.AreEqual(3, m.playerCount, count + ": the count stays");
                Assert.AreEqual(2, m.level, count + ": the level starts");
                SetupStateHarness.TakeLoadOf(2);
                SetupState setup = m.setupState;
                Assert.AreEqual("2 3", setup.level + " " + setup.playerCount, count + ": the set-up keeps its count");
                Assert.IsTrue(h.Loading(), count + ": the set-up loads and hears of no seating");
            }
            finally
            {
                h.Finish();
            }
        }
    }

    [Test]
    public void StartingALevelReturnsToTheSetUpOnceAndAdvancingWithoutAFollowUpShowsTheNotice()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 4);
        try
        {
            MatchController m = h.match;
            SetupState setup = m.setupState;
            // Entering the set-up builds its nested machine afresh.
            StateMachine firstMachine = setup.machine;
            m.StartLevel(2, 3);
            SetupStateHarness.TakeLoadOf(2);
            Assert.IsTrue(ReferenceEquals(firstMachine, setup.machine), "the set-up already current is not entered again");
            Assert.AreEqual("2 3", setup.level + " " + setup.playerCount, "the set-up told");
            h.DormantLevel();
            m.flow.ChangeState(m.levelCompleteState);
            m.StartLevelKeepCount(4);
            SetupStateHarness.TakeLoadOf(4);
            Assert.IsTrue(ReferenceEquals(setup, m.flow.current), "from level complete: the set-up");
            Assert.IsNull(m.levelCompleteState.matchPanel, "from level complete: its results gone");
            Assert.IsFalse(ReferenceEquals(firstMachine, setup.machine), "from level complete: the set-up entered again");
            Assert.IsTrue(h.Loading(), "from level complete: the level loads once entered");
            Assert.AreEqual("4 3", setup.level + " " + setup.playerCount, "the set-up keeps the count");
            Assert.AreEqual(3, m.playerCount, "the count kept");
            m.AdvanceLevel();
            Assert.IsTrue(ReferenceEquals(m.noticeState, m.flow.current), "no follow-up level: the notice");
        }
        finally
        {
            h.Finish();
        }
    }

    // Queued texts wait for a settled set-up and come out one per 2.7 s.
    [Test]
    IEnumerator AnnouncementsWaitForASettledSetUpAndComeOutApart()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 1);
        try
        {
            MatchController m = h.match;
            Assert.IsTrue(h.Loading(), "the level loads");
            m.Announce("one");
            m.Announce("two");
            for (int f = 0; f < 30; ++f)
            {
                m.Update();
                yield return null;
            }
            Assert.AreEqual(2, m.announcements.Count, "nothing shown while loading");
            EventBus.Send(MatchState.FlowEventKey, GameNames.Events.IdleEvent);
            Assert.IsTrue(m.setupState.IsSettled(), "settled once idle");
            m.Update();
            float first = Time.time;
            Assert.AreEqual(1, m.announcements.Count, "the first shown at once");
            while (m.announcements.Count == 1 && Time.time < first + 5f)
            {
                yield return null;
                m.Update();
            }
            Assert.AreEqual(2.7, Time.time - first, 0.05, "the second 2.7 s later");
        }
        finally
        {
            h.Finish();
        }
    }

    // The first cycle adds what the match keeps for good (the clip player's one audio source);
    // ten more add nothing.
    [Test]
    IEnumerator EnteringAndLeavingTenTimesLeavesNothingBehind()
    {
        MatchControllerHarness h = MatchControllerHarness.Start(1, 1);
        try
        {
            MatchController m = h.match;
            m.Leave();
            yield return null;
            int objects = Object.FindObjectsOfType(typeof(GameObject)).Length;
            int sources = Object.FindObjectsOfType(typeof(AudioSource)).Length;
            int meshes = Object.FindObjectsOfType(typeof(Mesh)).Length;
            int materials = Object.FindObjectsOfType(typeof(Material)).Length;
            int subscriptions = CountSubscriptions();
            for (int cycle = 0; cycle < 10; ++cycle)
            {
                m.Enter();
                Assert.IsTrue(m.entities.CreateEntity(9) >= 0, "cycle " + cycle + ": an entity");
                Assert.IsTrue(m.backSprites.AddSpriteAt(Vector3.zero, FrameTable.Frames[62]) >= 0, "cycle " + cycle + ": a sprite");
                m.textLayer.AddText("Se", 0f, 0f, 0f, 1f, 4, 4);
                m.Update();
                m.Leave();
                yield return null;
            }
            Assert.AreEqual(objects, Object.FindObjectsOfType(typeof(GameObject)).Length, "game objects");
            Assert.AreEqual(sources, Object.FindObjectsOfType(typeof(AudioSource)).Length, "audio sources");
            Assert.AreEqual(meshes, Object.FindObjectsOfType(typeof(Mesh)).Length, "meshes");
            Assert.AreEqual(materials, Object.FindObjectsOfType(typeof(Material)).Length, "materials");
            Assert.AreEqual(1, m.camera.GetComponents(typeof(AudioSource)).Length, "one source on the camera");
            Assert.AreEqual(subscriptions, CountSubscriptions(), "subscriptions");
            Assert.AreEqual(0, MatchControllerHarness.SubscriptionsOf(m), "the match no longer listens");
        }
        finally
        {
            h.Finish();
        }
    }

    static int CountSubscriptions()
    {
        int count = 0;
        for (int i = 0; i <= EventBus.highestSubscription; ++i)
        {
            if (!EventBus.subscriptionFree[i])
                ++count;
        }
        return count;
    }
}
