using System;
using System.Collections;
using VemtaEngine;
using VemtaTesting;

public class SetupStateTests
{
    const string NotInBuild = "couldn't be loaded because it has not been added to the build";

    // Events in order, each with the sub-state it leaves showing; the set-up starts from a fresh
    // start of level 1 that has loaded.
    static readonly object[][] EventPaths =
    {
        new object[] { "fresh start", new[] { "", "LoadingState", GameNames.Events.LevelReadyEvent, "ChoiceState" } },
        new object[] { "seated, then the menu toggles",
                       new[] { GameNames.Events.LevelReadyEvent, "ChoiceState", GameNames.Events.SeatsReadyEvent,
                               "CountdownState", GameNames.Events.OpenMenuEvent, "MenuState",
                               GameNames.Events.CloseMenuEvent, "CountdownState", GameNames.Events.OpenMenuEvent,
                               "MenuState", GameNames.Events.DismissEvent, "CountdownState" } },
        new object[] { "idle and resume",
                       new[] { GameNames.Events.LevelReadyEvent, "ChoiceState", GameNames.Events.IdleEvent, "IdleState",
                               GameNames.Events.ResumeEvent, "CountdownState" } },
        new object[] { "names of other states and foreign names change nothing",
                       new[] { GameNames.Events.LevelReadyEvent, "ChoiceState", GameNames.Events.StartPressedEvent,
                               "ChoiceState", "no such event", "ChoiceState", GameNames.Events.LevelClearedEvent,
                               "ChoiceState" } },
    };

    [Test]
    public void EventsLeadTheSetUpThroughItsSubStates()
    {
        foreach (object[] row in EventPaths)
        {
            string label = (string)row[0];
            string[] steps = (string[])row[1];
            SetupStateHarness harness = new SetupStateHarness();
            try
            {
                harness.setup.StartLevel(1, 4);
                SetupStateHarness.TakeLoadOf(1);
                for (int i = 0; i < steps.Length; i += 2)
                {
                    if (steps[i] != "")
                        SetupStateHarness.Send(steps[i]);
                    string at = label + ", after " + (steps[i] == "" ? "the start" : steps[i]);
                    Assert.AreEqual(steps[i + 1], harness.SubState(), at);
                    // The set-up listens throughout; a sub-state only while it shows, the loading
                    // state never.
                    Assert.AreEqual(1, SetupStateHarness.Subscriptions(harness.setup), at + ": set-up listening");
                    Assert.AreEqual(0, SetupStateHarness.Subscriptions(harness.setup.loading), at + ": loading");
                    Assert.AreEqual(harness.setup.machine.current == harness.setup.menu ? 1 : 0,
                                    SetupStateHarness.Subscriptions(harness.setup.menu), at + ": menu");
                    Assert.AreEqual(harness.setup.machine.current == harness.setup.choice ? 1 : 0,
                                    SetupStateHarness.Subscriptions(harness.setup.choice), at + ": choice");
                }
            }
            finally
            {
                harness.Done();
            }
        }
    }

    [Test]
    public void ReadyLevelGoesToChoiceCountdownOrSeatingByHowItStarted()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            harness.setup.StartLevel(3, 2);
            SetupStateHarness.TakeLoadOf(3);
            Assert.AreEqual(2, harness.setup.playerCount, "player count");
            Assert.IsFalse(harness.setup.practice, "practice");
            Assert.AreEqual("LoadingState", harness.SubState(), "while loading");
            Assert.AreEqual(1, harness.Calls("PrepareSlots 0"), "slots prepared");
            Assert.AreEqual(1, harness.Calls("ResetResults 0"), "results reset");
            Assert.AreEqual(Time.time, harness.host.levelStartTime, 0.0001, "level start time");
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            Assert.AreEqual("ChoiceState", harness.SubState(), "a fresh start chooses");
            Assert.AreEqual(1, harness.Calls("ActivatePlayers 0"), "players activated once");

            // Seated once, a restart of the same set-up skips the choice.
            SetupStateHarness.Send(GameNames.Events.SeatsReadyEvent);
            SetupStateHarness.Send(GameNames.Events.RestartLevelEvent);
            SetupStateHarness.TakeLoadOf(3);
            Assert.AreEqual("LoadingState", harness.SubState(), "restart loads");
            Assert.IsTrue(harness.setup.countdown.firstEntry, "restart re-arms the countdown");
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            Assert.AreEqual("CountdownState", harness.SubState(), "set up already");

            harness.setup.StartPractice(1);
            LogCapture.Take(LogType.Error, GameNames.Prefabs.PracticeLevel, 1);
            Assert.AreEqual(1, harness.setup.playerCount, "practice plays alone");
            Assert.IsTrue(harness.setup.practice && harness.setup.setupDone, "practice is set up");
            Assert.AreEqual("LoadingState", harness.SubState(), "practice waits for its level");
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            Assert.AreEqual("MatchPlayers", harness.SubState(), "practice seats");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void LevelNumbersOutsideOneToSixChangeNothing()
    {
        foreach (int level in new[] { 0, 7, -1 })
        {
            SetupStateHarness harness = new SetupStateHarness();
            try
            {
                harness.setup.StartLevel(2, 3);
                SetupStateHarness.TakeLoadOf(2);
                SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
                bool refused = false;
                try
                {
                    harness.setup.StartLevel(level, 1);
                }
                catch (InvalidOperationException)
                {
                    refused = true;
                }
                Assert.IsTrue(refused, "level " + level + " is an assertion");
                Assert.AreEqual(2, harness.setup.level, "level " + level + ": level kept");
                Assert.AreEqual(LevelTables.PrefsKey(2), harness.setup.levelName, "level " + level + ": scene kept");
                Assert.AreEqual(3, harness.setup.playerCount, "level " + level + ": count kept");
                Assert.AreEqual("ChoiceState", harness.SubState(), "level " + level + ": nothing loads");
                Assert.AreEqual(1, harness.Calls("ResetResults 0"), "level " + level + ": results kept");
            }
            finally
            {
                harness.Done();
            }
        }
    }

    // The game starts levels through the host and the controller: both refuse a number outside the
    // game before the screen switches or a field of the running match changes.
    [Test]
    public void HostAndControllerRefuseLevelNumbersOutsideOneToSix()
    {
        foreach (int level in new[] { 0, 7, -1 })
        {
            SetupStateHarness harness = new SetupStateHarness();
            try
            {
                harness.setup.StartLevel(2, 3);
                SetupStateHarness.TakeLoadOf(2);
                SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
                harness.host.currentLevel = 2;
                harness.controller.level = 2;
                harness.controller.StartLevel(level, 1);
                harness.controller.StartLevelKeepCount(level);
                harness.controller.StartNetworkMatch(level);
                harness.host.StartMatch(level);
                harness.host.StartMatchWithPlayers(level, 2);
                LogCapture.Take(LogType.Error, GameNames.Logs.LevelNumberRefused + level, 5);
                string label = "level " + level;
                Assert.IsFalse(harness.host.switching, label + ": no screen switch asked");
                Assert.AreEqual(2, harness.host.currentLevel, label + ": the host's level kept");
                Assert.AreEqual(2, harness.controller.level, label + ": the match's level kept");
                Assert.IsFalse(harness.controller.networked, label + ": still a local match");
                Assert.AreEqual(3, harness.setup.playerCount, label + ": count kept");
                Assert.AreEqual("ChoiceState", harness.SubState(), label + ": nothing loads");
            }
            finally
            {
                harness.Done();
            }
        }
    }

    // What the level holds at its ready event, and the error that names what is missing.
    [Test]
    public void ReadyLevelHandsItsHubToTheController()
    {
        string[] holds = { "nothing", "a root object without hub", "a root object with its hub" };
        for (int row = 0; row < holds.Length; ++row)
        {
            SetupStateHarness harness = new SetupStateHarness(row == 2);
            GameObject bareRoot = row == 1 ? Fixture.Create(GameNames.Objects.CentralObject) : null;
            try
            {
                MatchClient hub = harness.levelHub;
                harness.setup.StartLevel(1, 4);
                SetupStateHarness.TakeLoadOf(1);
                SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
                if (row == 0)
                    LogCapture.Take(LogType.Error, GameNames.Logs.LevelRootMissing + GameNames.Objects.CentralObject, 1);
                if (row == 1)
                    LogCapture.Take(LogType.Error, GameNames.Logs.LevelHubMissing + GameNames.Objects.CentralObject, 1);
                Assert.IsTrue(harness.controller.levelObject == hub, holds[row] + ": level object");
                if (hub != null)
                    Assert.IsTrue(hub.controller == harness.controller, holds[row] + ": the hub knows the match");
                Assert.AreEqual("ChoiceState", harness.SubState(), holds[row] + ": the set-up goes on");
            }
            finally
            {
                if (bareRoot != null)
                    bareRoot.name = "Used level root";
                harness.Done();
            }
        }
    }

    // Escape on the desktop: on the choice and seat screens (their leave buttons lie off screen)
    // it leaves for the main menu; in play it opens the match menu and there closes it again.
    [Test]
    public IEnumerator EscapeLeavesTheChoiceAndSeatScreens()
    {
        var cases = new[] {
            new { name = "choice", seat = false, seated = false, leaves = 1, after = "ChoiceState" },
            new { name = "seats", seat = true, seated = false, leaves = 1, after = "MatchPlayers" },
            new { name = "play", seat = false, seated = true, leaves = 0, after = "MenuState" },
        };
        foreach (var c in cases)
        {
            SetupStateHarness harness = new SetupStateHarness();
            try
            {
                harness.setup.StartLevel(1, 2);
                SetupStateHarness.TakeLoadOf(1);
                SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
                if (c.seat)
                    harness.setup.SeatPlayers(2);
                if (c.seated)
                    SetupStateHarness.Send(GameNames.Events.SeatsReadyEvent);
                TestHooks.QueueInput("0 keydown escape\n1 keyup escape\n");
                yield return harness.Frames(10);
                Assert.AreEqual(c.leaves, harness.Leaves(), c.name + ": left for the main menu");
                Assert.AreEqual(c.after, harness.SubState(), c.name + ": showing");
            }
            finally
            {
                harness.Done();
            }
        }
    }

    [Test]
    public IEnumerator LevelNeverReadyEndsInTheNoticeAfterThirtySeconds()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            harness.setup.StartLevel(4, 4);
            SetupStateHarness.TakeLoadOf(4);
            // The load started almost the whole limit ago: the runner plays a test for 30 s at most.
            harness.setup.loadingSince -= SetupState.LevelReadyLimit - 0.5f;
            yield return harness.Seconds(0.25f);
            Assert.AreEqual("LoadingState", harness.SubState(), "still loading before the limit");
            Assert.IsTrue(harness.controller.flow.current == harness.setup, "set-up before the limit");
            yield return harness.Seconds(1f);
            LogCapture.Take(LogType.Error, GameNames.Logs.LevelNeverReady + LevelTables.PrefsKey(4), 1);
            Assert.IsTrue(harness.controller.flow.current == harness.controller.noticeState, "notice after the limit");
            Assert.AreEqual(0, SetupStateHarness.Subscriptions(harness.setup), "the set-up stopped listening");
            Assert.AreEqual(-1, harness.setup.loading.textSprite, "the loading text is gone");
            Assert.IsTrue(harness.controller.noticeState.leaveButton != null, "the notice offers to leave");
            // The level turning up late no longer moves the set-up.
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            Assert.AreEqual(0, harness.Calls("ActivatePlayers 0"), "a late ready is ignored");
            SetupStateHarness.Send(GameNames.Events.LeaveMatchEvent);
            Assert.AreEqual(1, harness.Leaves(), "leave from the notice");
        }
        finally
        {
            harness.Done();
        }
    }

    // A level the engine refuses (the fixture's build holds none) ends the set-up in the notice at
    // once, whether the match starts it or a restart asks for it again during play: no wait and no
    // error of the set-up's own; the notice's leave button leaves.
    [Test]
    public void ALevelTheEngineRefusesShowsTheNoticeAtOnce()
    {
        foreach (bool restart in new[] { false, true })
        {
            string label = restart ? "restart: " : "start: ";
            SetupStateHarness harness = new SetupStateHarness();
            try
            {
                if (restart)
                {
                    harness.setup.StartLevel(2, 4);
                    SetupStateHarness.TakeLoadOf(2);
                    SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
                }
                SetupState.sceneLoader = SetupState.LoadScene;
                if (restart)
                    SetupStateHarness.Send(GameNames.Events.RestartLevelEvent);
                else
                    harness.setup.StartLevel(2, 4);
                SetupStateHarness.TakeLoadOf(2);
                Assert.IsTrue(harness.controller.flow.current == harness.controller.noticeState, label + "the notice");
                Assert.AreEqual(0, SetupStateHarness.Subscriptions(harness.setup), label + "the set-up stopped listening");
                Assert.AreEqual(-1, harness.setup.loading.textSprite, label + "the loading text is gone");
                Assert.IsTrue(harness.controller.noticeState.leaveButton != null, label + "the notice offers to leave");
                Assert.AreEqual(0, LogCapture.Count(LogType.Error, GameNames.Logs.LevelNeverReady), label + "no wait");
                SetupStateHarness.Send(GameNames.Events.LeaveMatchEvent);
                Assert.AreEqual(1, harness.Leaves(), label + "leave from the notice");
            }
            finally
            {
                harness.Done();
            }
        }
    }

    // Each level names its own scene faults: a rule that named a refused value in the last level
    // names the first one again once the next level starts to load, and only the first.
    [Test]
    public void EachLevelLoadNamesTheScenesRefusalsAfresh()
    {
        string refused = GameNames.Logs.SceneValueRefused + SceneRules.WaveRunnerPause.field + " ";
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            harness.setup.StartLevel(1, 4);
            SetupStateHarness.TakeLoadOf(1);
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            for (int load = 0; load < 2; ++load)
            {
                if (load > 0)
                {
                    SetupStateHarness.Send(GameNames.Events.RestartLevelEvent);
                    SetupStateHarness.TakeLoadOf(1);
                }
                for (int value = 0; value < 2; ++value)
                    SceneRules.WaveRunnerPause.Checked(1e9f, WaveRunner.DefaultPause);
                LogCapture.Take(LogType.Error, refused, 1);
            }
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public IEnumerator LevelReadyInTimeReportsNothing()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            harness.setup.StartLevel(1, 4);
            SetupStateHarness.TakeLoadOf(1);
            harness.setup.loadingSince -= SetupState.LevelReadyLimit - 0.5f;
            yield return harness.Seconds(0.25f);
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            yield return harness.Seconds(2f);
            Assert.AreEqual("ChoiceState", harness.SubState(), "choosing, no notice");
            Assert.IsTrue(harness.controller.flow.current == harness.setup, "still setting up");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void ReloadAsksTheHostOnceAndRestartLoadsOnce()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            harness.setup.StartLevel(2, 4);
            SetupStateHarness.TakeLoadOf(2);
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            harness.setup.countdown.firstEntry = false;
            SetupStateHarness.Send(GameNames.Events.ReloadLevelEvent);
            // The host switches at its next step; nothing is loaded inside the dispatch.
            Assert.IsTrue(harness.host.switching, "the host restarts the match");
            Assert.AreEqual(2, harness.host.currentLevel, "on the same level");
            Assert.AreEqual(1, harness.Calls("ClearSlotStats 0"), "reload clears the seats' stats");
            Assert.AreEqual(0, LogCapture.Count(LogType.Error, NotInBuild), "no load of its own");
            Assert.IsTrue(harness.setup.countdown.firstEntry, "reload re-arms the countdown");

            SetupStateHarness.Send(GameNames.Events.RestartLevelEvent);
            SetupStateHarness.TakeLoadOf(2);
            Assert.AreEqual(2, harness.Calls("ClearSlotStats 0"), "restart clears the seats' stats");
            Assert.AreEqual(2, harness.Calls("ResetResults 0"), "one more level load");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void SettledAndClosedMenuFollowTheSubState()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            SetupState setup = harness.setup;
            object[][] rows =
            {
                new object[] { setup.loading, false, false }, new object[] { setup.menu, false, false },
                new object[] { setup.choice, true, false }, new object[] { setup.idle, true, false },
                new object[] { setup.players, true, false }, new object[] { setup.countdown, true, true },
            };
            foreach (object[] row in rows)
            {
                setup.machine.ChangeState((IState)row[0]);
                string name = row[0].GetType().Name;
                Assert.AreEqual(row[1], setup.IsSettled(), name + " settled");
                Assert.AreEqual(row[2], setup.IsClosedMenuShowing(), name + " closed menu");
            }
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void EachEntryMakesNewSubStates()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            SetupState setup = harness.setup;
            ChoiceState firstChoice = setup.choice;
            firstChoice.choice = 2;
            setup.StartLevel(1, 3);
            SetupStateHarness.TakeLoadOf(1);
            harness.controller.flow.ChangeState(harness.controller.noticeState);
            harness.controller.flow.ChangeState(setup);
            Assert.IsTrue(setup.choice != firstChoice, "a new choice state");
            Assert.AreEqual(4, setup.choice.choice, "with its first values");
            Assert.AreEqual("LoadingState", harness.SubState(), "loading first");
            Assert.AreEqual(3, setup.playerCount, "the start's count survives");
            Assert.AreEqual(1, SetupStateHarness.Subscriptions(setup), "listening once");
        }
        finally
        {
            harness.Done();
        }
    }
}
