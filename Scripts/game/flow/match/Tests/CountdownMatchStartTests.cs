using System.Collections;
using VemtaEngine;
using VemtaTesting;

// What the countdown's first entry starts on the players' side: every avatar's hit points reset
// for the number of players, and the level's drops planned for them; a later entry (the menu
// closed) changes neither.
class CountdownMatchStartTests
{
    const int Chasers = 10;

    [Test]
    IEnumerator TheFirstEntryResetsEveryAvatarsHitPointsAndPlansTheDropsOnce()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(2);
        CountdownLevel level = new CountdownLevel();
        level.runner.waves = new[] { new WaveSpec { countA = Chasers } };
        // The hub the level's start would have joined to the match.
        f.level.controller = f.controller;
        f.level.gameObject.AddComponent<ProgressMeter>();
        DropDirector drops = f.level.gameObject.AddComponent<DropDirector>();
        CountdownState state = new CountdownState(f.controller);
        state.keyboardPlatform = false;
        var healths = new Health[2];
        for (int i = 0; i < healths.Length; ++i)
        {
            PlayerSlot slot = f.Slot(i);
            slot.seatColour = i;
            slot.seat = i;
            slot.characterType = 1;
            slot.Activate();
            f.GiveTally(i, 1);
            healths[i] = slot.avatar.GetComponent<Health>();
            if (healths[i] == null)
                healths[i] = slot.avatar.AddComponent<Health>();
        }
        yield return null;
        foreach (Health h in healths)
            h.health = 30;
        LogCapture.Begin();

        state.Enter(null);
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, 1);
        for (int i = 0; i < healths.Length; ++i)
        {
            Assert.AreEqual(120, healths[i].maxHealth, "avatar " + i + ": the maximum for two players");
            Assert.AreEqual(120, healths[i].GetHealth(), "avatar " + i + ": full");
            Assert.AreEqual(i, healths[i].slotIndex, "avatar " + i + ": its place in the match");
        }
        Assert.AreEqual(Mathf.CeilToInt(1.2f * Chasers), drops.planLength, "the drops planned for two players");
        Assert.AreEqual(1f, f.level.TeamHealthFraction(), "the whole team is counted");
        drops.NextDropKind(false);
        healths[0].health = 50;
        state.Exit();

        state.Enter(null);
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, 0);
        Assert.AreEqual(50, healths[0].GetHealth(), "a later entry leaves the hit points");
        Assert.AreEqual(1, drops.planCursor, "and the plan");
        state.Exit();
        f.Done();
    }
}
