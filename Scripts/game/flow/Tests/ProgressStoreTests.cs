using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class ProgressStoreTests
{
    static ScreenHost FreshInstall()
    {
        ScreenHost host = new ScreenHost();
        host.preferences = new MemoryPreferences();
        return host;
    }

    // The same colour and level: an equal score is a record again, a lower one is not, and the
    // best stays stored. score → new-record flag, best score
    [Test]
    void ARecordIsAScoreNoLowerThanTheBest()
    {
        ScreenHost host = FreshInstall();
        object[,] steps = { { 100, true, 100 }, { 90, false, 100 }, { 100, true, 100 }, { 101, true, 101 } };
        for (int i = 0; i < steps.GetLength(0); ++i)
        {
            host.ClearNewRecords();
            host.SubmitScore(2, 3, (int)steps[i, 0]);
            Assert.AreEqual(steps[i, 1], host.newRecords[2], "step " + i + ": record");
            Assert.AreEqual(steps[i, 2], host.GetBestScore(2, 3), "step " + i + ": best");
        }
        Assert.IsFalse(host.newRecords[0] || host.newRecords[1] || host.newRecords[3], "the other colours");
        Assert.AreEqual(0, host.GetBestScore(1, 3), "another colour's best");
        Assert.AreEqual(0, host.GetBestScore(2, 4), "another level's best");
    }

    // level, fraction → medal improved, stored completion (the flag is cleared before each step).
    // Fractions that are not numbers are refused with an error and keep what was stored; others are
    // held to 0..1.
    [Test]
    void ABetterCompletionIsStoredAndABetterMedalRaisesTheFlag()
    {
        ScreenHost host = FreshInstall();
        object[,] steps =
        {
            { 1, 0.24f, false, 0.24f }, { 1, 0.25f, true, 0.25f }, { 1, 0.1f, false, 0.25f },
            { 2, 0.9f, true, 0.9f }, { 2, 0.95f, false, 0.95f }, { 2, 0.95f, false, 0.95f },
            { 3, 0.7f, true, 0.7f }, { 3, float.NaN, false, 0.7f }, { 3, float.PositiveInfinity, false, 0.7f },
            { 3, float.NegativeInfinity, false, 0.7f }, { 3, 1f, true, 1f },
            { 4, float.NaN, false, 0f }, { 4, 0f, false, 0f },
            { 5, 4210526.5f, true, 1f }, { 5, 2f, false, 1f }, { 6, -0.5f, false, 0f },
        };
        int refused = 0;
        for (int i = 0; i < steps.GetLength(0); ++i)
        {
            float fraction = (float)steps[i, 1];
            host.medalImproved = false;
            host.SubmitCompletion((int)steps[i, 0], fraction);
            Assert.AreEqual(steps[i, 2], host.medalImproved, "step " + i + ": medal improved");
            Assert.AreEqual((float)steps[i, 3], host.GetCompletion((int)steps[i, 0]), 0.0, "step " + i + ": stored");
            if (float.IsNaN(fraction) || float.IsInfinity(fraction))
                ++refused;
        }
        LogCapture.Take(LogType.Error, GameNames.Logs.CompletionNotFinite, refused);
    }

    // fraction → medal
    [Test]
    void MedalsFromTheCompletionFraction()
    {
        object[,] cases =
        {
            { 0f, 0 }, { 0.2499f, 0 }, { 0.25f, 1 }, { 0.6499f, 1 }, { 0.65f, 2 }, { 0.8999f, 2 }, { 0.9f, 3 },
            { 0.9999f, 3 }, { 1f, 4 }, { 7f, 4 }, { -1f, 0 }, { float.NaN, 0 }, { float.NegativeInfinity, 0 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], ScreenHost.MedalOf((float)cases[i, 0]), "fraction " + cases[i, 0]);
    }

    // Level 1 is free; the others count as unlocked only with the value 1 stored. Unlocking
    // selects the level's card in the menu's order 1, 2, 3, 4, 6, 5; other numbers, and a level
    // that is already open (level 1 always is), select nothing.
    // level → card selected (-1: the selection is left as it was)
    [Test]
    void UnlockingALevelSelectsItsCard()
    {
        ScreenHost host = FreshInstall();
        Assert.IsTrue(host.IsLevelUnlocked(1), "level 1 on a fresh install");
        for (int level = 2; level <= 6; ++level)
            Assert.IsFalse(host.IsLevelUnlocked(level), "level " + level + " on a fresh install");

        int[,] cases = { { 6, 4 }, { 5, 5 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 1, -1 }, { 0, -1 }, { 7, -1 }, { -3, -1 } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            host.menuSelection = 9;
            host.UnlockLevel(cases[i, 0]);
            Assert.AreEqual(cases[i, 1] < 0 ? 9 : cases[i, 1], host.menuSelection, "level " + cases[i, 0] + ": card");
        }
        for (int level = 1; level <= 6; ++level)
        {
            Assert.IsTrue(host.IsLevelUnlocked(level), "level " + level + " unlocked");
            host.menuSelection = 9;
            host.UnlockLevel(level);
            Assert.AreEqual(9, host.menuSelection, "level " + level + " unlocked again: the card stays");
        }

        ScreenHost other = FreshInstall();
        other.preferences.TrySetInt(LevelTables.PrefsKey(3), 2);
        other.menuSelection = 2;
        Assert.IsFalse(other.IsLevelUnlocked(3), "a stored 2 is no unlock");
        other.UnlockAllLevels();
        for (int level = 1; level <= 6; ++level)
            Assert.IsTrue(other.IsLevelUnlocked(level), "level " + level + " after unlocking all");
        Assert.AreEqual(2, other.menuSelection, "unlocking all selects nothing");
    }

    // The menu opens on the card of the level last started in an earlier run, or on the first
    // card; level 4's progress opens level 6 at start-up and selects its card only the first time.
    // last level started (0: none), level 4 completion, level 6 already open → start card
    [Test]
    void TheMenuOpensOnTheCardLastPlayed()
    {
        object[,] cases =
        {
            { 0, 0f, false, 0 }, { 3, 0f, false, 2 }, { 5, 0f, false, 5 }, { 6, 0f, true, 4 },
            { 2, 0.5f, true, 1 }, { 1, 0.5f, true, 0 }, { 2, 0.5f, false, 4 }, { 2, 0.005f, false, 1 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            string name = "case " + i;
            MemoryPreferences store = new MemoryPreferences();
            ScreenHost earlier = new ScreenHost();
            earlier.preferences = store;
            earlier.UnlockLevel(2);
            earlier.UnlockLevel(3);
            earlier.UnlockLevel(4);
            earlier.UnlockLevel(5);
            if ((bool)cases[i, 2])
                earlier.UnlockLevel(6);
            earlier.SubmitCompletion(4, (float)cases[i, 1]);
            if ((int)cases[i, 0] != 0)
                earlier.StartMatch((int)cases[i, 0]);

            ScreenHost next = new ScreenHost();
            next.preferences = store;
            next.ChooseStartCard();
            Assert.AreEqual(cases[i, 3], next.menuSelection, name + ": start card");
            Assert.AreEqual((float)cases[i, 1] > 0.01f || (bool)cases[i, 2], next.IsLevelUnlocked(6), name + ": level 6");
        }

        // A stored number that is no level opens the first card.
        foreach (int stored in new[] { 0, 7, -1, int.MaxValue })
        {
            ScreenHost host = FreshInstall();
            host.preferences.TrySetInt(GameNames.Prefs.LastPlayedLevelKey, stored);
            host.menuSelection = 3;
            host.ChooseStartCard();
            Assert.AreEqual(0, host.menuSelection, "stored " + stored);
        }
    }

    // A store that takes nothing: no record, no better medal and no unlock are claimed.
    [Test]
    void NothingIsClaimedThatTheStoreRefused()
    {
        ScreenHost host = new ScreenHost();
        host.preferences = new RefusingPreferences();
        host.SubmitScore(1, 2, 500);
        host.SubmitCompletion(2, 0.95f);
        host.UnlockLevel(3);
        Assert.IsFalse(host.newRecords[1], "no new record");
        Assert.IsFalse(host.medalImproved, "no better medal");
        Assert.IsFalse(host.IsLevelUnlocked(3), "no unlock");
        Assert.AreEqual(0, host.GetBestScore(1, 2), "no best score");
    }

    // Every key is distinct from the others and from the scene names; a level outside 1 to 6
    // uses the empty scene-name fragment and still works; a colour without a name raises.
    [Test]
    void ProgressKeys()
    {
        HashSet<string> keys = new HashSet<string>();
        List<string> all = new List<string>();
        for (int level = 1; level <= 6; ++level)
        {
            all.Add(LevelTables.PrefsKey(level));
            all.Add(ScreenHost.CompletionKey(level));
            for (int colour = 0; colour < 4; ++colour)
                all.Add(ScreenHost.ScoreKey(colour, level));
        }
        all.Add(GameNames.Prefs.LifetimeScoreKey);
        all.Add(GameNames.Prefs.BestWaveKey);
        all.Add(GameNames.Prefs.BestWaveScoreKey);
        all.Add(GameNames.Prefs.LastPlayedLevelKey);
        foreach (string key in all)
            Assert.IsTrue(keys.Add(key), "key \"" + key + "\" is used once");

        ScreenHost host = FreshInstall();
        host.SubmitScore(0, 0, 5);
        host.SubmitCompletion(0, 0.5f);
        Assert.AreEqual(5, host.GetBestScore(0, 0), "level 0 score");
        Assert.AreEqual(5, host.GetBestScore(0, 7), "level 7 shares level 0's key");
        Assert.AreEqual(0.5, host.GetCompletion(0), 0.0, "level 0 completion");
        bool raised = false;
        try
        {
            host.SubmitScore(4, 1, 10);
        }
        catch (KeyNotFoundException)
        {
            raised = true;
        }
        Assert.IsTrue(raised, "colour 4 has no name");
    }

    // Values the preferences file may hold that the game never writes give locks, medals and
    // numbers by the same rules, without an error.
    [Test]
    void OddStoredValuesGiveLocksMedalsAndNumbers()
    {
        PlayerPrefs.SetInt(LevelTables.PrefsKey(2), 2);
        PlayerPrefs.SetFloat(LevelTables.PrefsKey(3), 1.5f);
        PlayerPrefs.SetFloat(LevelTables.PrefsKey(5), 0.5f);
        PlayerPrefs.SetFloat(ScreenHost.CompletionKey(1), float.NaN);
        PlayerPrefs.SetFloat(ScreenHost.CompletionKey(2), -1f);
        PlayerPrefs.SetFloat(ScreenHost.CompletionKey(3), 7f);
        PlayerPrefs.SetInt(ScreenHost.ScoreKey(0, 6), -5);
        PlayerPrefs.SetInt(ScreenHost.ScoreKey(1, 6), int.MaxValue);
        PlayerPrefs.SetFloat(ScreenHost.ScoreKey(2, 6), 250.75f);
        ScreenHost host = new ScreenHost();

        Assert.IsFalse(host.IsLevelUnlocked(2), "a stored 2");
        Assert.IsTrue(host.IsLevelUnlocked(3), "a float whose whole part is 1");
        Assert.IsFalse(host.IsLevelUnlocked(5), "a float whose whole part is 0");

        Assert.AreEqual(0, ScreenHost.MedalOf(host.GetCompletion(1)), "medal of a stored NaN");
        Assert.AreEqual(0, ScreenHost.MedalOf(host.GetCompletion(2)), "medal of -1");
        Assert.AreEqual(4, ScreenHost.MedalOf(host.GetCompletion(3)), "medal of 7");
        host.SubmitCompletion(1, 0.3f);
        Assert.AreEqual(0.3, host.GetCompletion(1), 1e-6, "a result replaces a stored NaN");
        Assert.IsTrue(host.medalImproved, "and earns its medal");
        host.medalImproved = false;
        host.SubmitCompletion(3, 0.5f);
        Assert.AreEqual(7.0, host.GetCompletion(3), 0.0, "7 stays above any result");
        Assert.IsFalse(host.medalImproved, "no medal over 7");

        Assert.AreEqual(-5, host.GetBestScore(0, 6), "a negative best");
        host.SubmitScore(0, 6, 0);
        Assert.IsTrue(host.newRecords[0], "any score beats -5");
        Assert.AreEqual(int.MaxValue, host.GetBestScore(1, 6), "the largest best");
        host.SubmitScore(1, 6, 100);
        Assert.IsFalse(host.newRecords[1], "nothing beats 2^31 - 1");
        Assert.AreEqual(250, host.GetBestScore(2, 6), "a float under a score key");
    }

    // The first run stores progress; the second, started from the same preferences on another
    // device, finds it, and its start-up has unlocked level 6 after level 4 passed 0.01.
    [Test]
    void ProgressSurvivesIntoTheNextRun()
    {
        ScreenHost host = FrontFixture.Host();
        foreach (string key in new[] { GameNames.Prefs.LifetimeScoreKey, GameNames.Prefs.BestWaveKey, GameNames.Prefs.BestWaveScoreKey })
            Assert.AreEqual(0, host.preferences.GetInt(key), key + " reads 0 before a record is set");
        if (!FrontFixture.IsSecondRun())
        {
            Assert.IsFalse(host.IsLevelUnlocked(4) || host.IsLevelUnlocked(6), "fresh preferences");
            host.UnlockLevel(4);
            host.SubmitCompletion(4, 0.02f);
            host.SubmitScore(3, 1, 4321);
            Assert.IsFalse(host.IsLevelUnlocked(6), "level 6 waits for the next start");
            return;
        }
        Assert.IsTrue(host.IsLevelUnlocked(4), "level 4 still unlocked");
        Assert.AreEqual(0.02, host.GetCompletion(4), 1e-6, "level 4's completion");
        Assert.AreEqual(4321, host.GetBestScore(3, 1), "the best score");
        Assert.IsTrue(host.IsLevelUnlocked(6), "level 6 unlocked at start");
        Assert.AreEqual(4, host.menuSelection, "and its card selected");
    }
}
