using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class PlayerSlotTests
{
    static PlayerSlot Seated(MatchController controller, int count)
    {
        controller.playerCount = count;
        PlayerSlot slot = new PlayerSlot(controller);
        controller.slots.Add(slot);
        return slot;
    }

    static string Received()
    {
        string text = string.Join("|", SeatAvatarRecorder.received.ToArray());
        SeatAvatarRecorder.received.Clear();
        return text;
    }

    class BareControl : PlayerControl
    {
    }

    // The control's four links are the avatar's parts found by type: the mover, the attack, the
    // special (its item user) and the marker; a part the avatar lacks is left empty.
    [Test]
    void BindControlLinksTheControlToTheAvatarsParts()
    {
        foreach (bool withItems in new[] { true, false })
        {
            PlayerSlot slot = new PlayerSlot(new MatchController(null, null));
            GameObject avatar = Fixture.Create("Bound avatar");
            avatar.active = false;
            HeadingFollower mover = avatar.AddComponent(typeof(HeadingFollower)) as HeadingFollower;
            AimLine marker = avatar.AddComponent(typeof(AimLine)) as AimLine;
            ItemUser items = withItems ? avatar.AddComponent(typeof(ItemUser)) as ItemUser : null;
            slot.avatar = avatar;
            slot.control = new BareControl();
            slot.characterType = 0;
            slot.BindControl();
            string label = withItems ? "with an item user: " : "without: ";
            Assert.IsTrue(slot.control.mover == mover && slot.control.marker == marker, label + "mover and marker");
            Assert.IsTrue(slot.control.special == items, label + "the special link");
        }
    }

    // Experience steps up a level above 2000 and 4000 and stops at 6000; negative points do nothing.
    [Test]
    void ExperienceSetsLevelAndProgress()
    {
        PlayerSlot slot = new PlayerSlot(new MatchController(null, null));
        var steps = new[] {
            new { points = 2000, experience = 2000, level = 0, progress = 1f },
            new { points = 500, experience = 2500, level = 1, progress = 0.25f },
            new { points = -5, experience = 2500, level = 1, progress = 0.25f },
            new { points = 1600, experience = 4100, level = 2, progress = 0.05f },
            new { points = 4000, experience = 6000, level = 2, progress = 1f },
            new { points = 0, experience = 6000, level = 2, progress = 1f },
        };
        foreach (var s in steps)
        {
            slot.AddExperience(s.points);
            Assert.AreEqual(s.experience, slot.experience, "experience after " + s.points);
            Assert.AreEqual(s.level, slot.level, "level after " + s.points);
            Assert.AreEqual(s.progress, slot.GetLevelProgress(), 1e-6, "progress after " + s.points);
        }
    }

    // Positive points add to the lifetime total kept in the preferences; zero and negative do not.
    [Test]
    void ScoreAddsToTheLifetimeTotal()
    {
        PlayerSlot slot = new PlayerSlot(new MatchController(null, null));
        int before = PlayerPrefs.GetInt(GameNames.Prefs.LifetimeScoreKey, 0);
        slot.AddScore(0);
        slot.AddScore(-30);
        Assert.AreEqual(before, PlayerPrefs.GetInt(GameNames.Prefs.LifetimeScoreKey, 0), "zero and negative");
        Assert.AreEqual(0, slot.score, "score unchanged");
        slot.AddScore(2500);
        Assert.AreEqual(before + 2500, PlayerPrefs.GetInt(GameNames.Prefs.LifetimeScoreKey, 0), "lifetime total");
        Assert.AreEqual(2500, slot.score, "score");
        Assert.AreEqual(1, slot.level, "the points count as experience");
    }

    // Near the int limit a sum stays at the limit: a wrapped score, experience or lifetime total
    // would turn negative (and a negative lifetime total was written back to the preferences). A
    // damaged, negative stored total counts as none.
    [Test]
    void ScoresExperienceAndLifetimeStopAtTheIntLimit()
    {
        int kept = PlayerPrefs.GetInt(GameNames.Prefs.LifetimeScoreKey, 0);
        try
        {
            // stored lifetime, score before, experience before, points → lifetime, score, experience, level
            int[,] cases =
            {
                { int.MaxValue - 5, int.MaxValue - 5, 5000, 10, int.MaxValue, int.MaxValue, 5010, 2 },
                { int.MaxValue, 0, 5000, int.MaxValue, int.MaxValue, int.MaxValue, PlayerSlot.MaxExperience, 2 },
                { -40, 0, 0, 25, 25, 25, 25, 0 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                PlayerPrefs.SetInt(GameNames.Prefs.LifetimeScoreKey, cases[i, 0]);
                PlayerSlot slot = new PlayerSlot(new MatchController(null, null));
                slot.score = cases[i, 1];
                slot.experience = cases[i, 2];
                slot.AddScore(cases[i, 3]);
                string label = "case " + i;
                Assert.AreEqual(cases[i, 4], PlayerPrefs.GetInt(GameNames.Prefs.LifetimeScoreKey, 0), label + ": lifetime");
                Assert.AreEqual(cases[i, 5], slot.score, label + ": score");
                Assert.AreEqual(cases[i, 6], slot.experience, label + ": experience");
                Assert.AreEqual(cases[i, 7], slot.level, label + ": level");
            }
        }
        finally
        {
            PlayerPrefs.SetInt(GameNames.Prefs.LifetimeScoreKey, kept);
        }
    }

    // Each colour's character gets its tuning per level; the level-changed message only on a change.
    [Test]
    void AvatarGetsTheTuningOfItsColourAndLevel()
    {
        string count = GameNames.Messages.TuneInt + " ";
        string amount = GameNames.Messages.TuneFloat + " ";
        string flag = GameNames.Messages.TuneBool + " ";
        string spread = GameNames.Messages.TuneSpread + " ";
        string reach = GameNames.Messages.TuneReach + " ";
        var cases = new[] {
            new { colour = 0, level = 2, tuning = count + "7|" + amount + "49" },
            new { colour = 0, level = 1, tuning = count + "5|" + amount + "35" },
            new { colour = 0, level = 0, tuning = count + "3|" + amount + "21" },
            new { colour = 1, level = 2, tuning = count + "2|" + amount + "0.7" },
            new { colour = 1, level = 1, tuning = count + "1|" + amount + "0.7" },
            new { colour = 1, level = 0, tuning = count + "0|" + amount + "0.7" },
            new { colour = 2, level = 2, tuning = count + "12|" + flag + "True" },
            new { colour = 2, level = 1, tuning = count + "12|" + flag + "False" },
            new { colour = 2, level = 0, tuning = count + "10|" + flag + "False" },
            new { colour = 3, level = 2, tuning = amount + "3|" + spread + "0|" + reach + "9" },
            new { colour = 3, level = 1, tuning = amount + "2|" + spread + "0|" + reach + "4.5" },
            new { colour = 3, level = 0, tuning = amount + "0" },
        };
        foreach (var c in cases)
        {
            MatchController controller = new MatchController(null, null);
            PlayerSlot slot = Seated(controller, 1);
            slot.seatColour = c.colour;
            slot.level = c.level == 0 ? 1 : 0;
            slot.Activate();
            Assert.IsNotNull(slot.avatar, "colour " + c.colour + ": avatar");
            Received();
            string name = "colour " + c.colour + " level " + c.level;
            slot.SetLevel(c.level, false);
            Assert.AreEqual(c.tuning + "|" + GameNames.Messages.LevelChanged + " " + c.level, Received(), name + ": changed");
            slot.SetLevel(c.level, false);
            Assert.AreEqual(c.tuning, Received(), name + ": same level again");
            slot.Leave();
        }

        // A colour outside 0..3 gets no tuning; the level change is still reported.
        PlayerSlot odd = new PlayerSlot(new MatchController(null, null));
        odd.avatar = Fixture.Clone("Seat Avatar");
        odd.seatColour = 6;
        odd.SetLevel(1, false);
        Assert.AreEqual(GameNames.Messages.LevelChanged + " 1", Received(), "colour 6");
    }

    // The anchor follows the player count and the slot's place in the match.
    [Test]
    void ActivatePlacesTheAvatarAtTheAnchorForTheCount()
    {
        var cases = new[] {
            new { count = 1, index = 0, anchor = GameNames.Objects.AvatarAnchorSingle },
            new { count = 2, index = 0, anchor = GameNames.Objects.AvatarAnchorTwoFirst },
            new { count = 2, index = 1, anchor = GameNames.Objects.AvatarAnchorTwoOther },
            new { count = 4, index = 0, anchor = GameNames.Objects.AvatarAnchorColour0 },
            new { count = 4, index = 1, anchor = GameNames.Objects.AvatarAnchorColour1 },
            new { count = 3, index = 2, anchor = GameNames.Objects.AvatarAnchorColour2 },
            new { count = 4, index = 3, anchor = GameNames.Objects.AvatarAnchorColour3 },
        };
        foreach (var c in cases)
        {
            MatchController controller = new TracedMatchController(null, null);
            PlayerSlot slot = null;
            for (int i = 0; i <= c.index; ++i)
                slot = Seated(controller, c.count);
            slot.seatColour = 1;
            slot.Activate();
            string name = c.count + " players, slot " + c.index;
            Assert.IsTrue(slot.ready && !slot.left && !slot.finished, name + ": seated");
            Assert.AreEqual(GameObject.Find(c.anchor).transform.position, slot.avatar.transform.position, 1e-4f,
                            name + ": at " + c.anchor);
            Assert.AreEqual(GameNames.Messages.ApplyCounters + " " + PlayerSlot.CounterKinds,
                            SeatAvatarRecorder.received[0], name + ": counters first");
            Assert.IsTrue(TracedMatchController.Of(controller).Contains("RegisterAvatar 0"), name + ": registered");
            SeatAvatarRecorder.received.Clear();
            slot.Leave();
            Assert.IsTrue(!slot.ready && slot.avatar == null, name + ": left");
            Assert.AreEqual("CheckAllGone " + c.index, TracedMatchController.Of(controller)[TracedMatchController.Of(controller).Count - 1], name + ": reported");
        }
    }

    // Without its anchor or prefab the seat reports what is missing by name and stays free.
    [Test]
    void MissingAnchorOrPrefabLeavesTheSeatFree()
    {
        GameObject anchor = GameObject.Find(GameNames.Objects.AvatarAnchorSingle);
        anchor.active = false;
        PlayerSlot slot = Seated(new MatchController(null, null), 1);
        slot.Activate();
        anchor.active = true;
        LogCapture.Take(LogType.Error, GameNames.Logs.SeatAnchorMissing + GameNames.Objects.AvatarAnchorSingle, 1);
        Assert.IsFalse(slot.ready, "anchor missing: not seated");
        Assert.IsNull(slot.avatar, "anchor missing: no avatar");

        slot.seatColour = 4;
        slot.Activate();
        LogCapture.Take(LogType.Error, GameNames.Logs.SeatPrefabMissing, 1);
        Assert.IsFalse(slot.ready, "no prefab for colour 4: not seated");
        Assert.IsNull(slot.avatar, "no prefab: no avatar");
        Assert.AreEqual(0, SeatAvatarRecorder.received.Count, "nothing sent");
    }

    [Test]
    void IndexInMatchFindsTheSlotByIdentity()
    {
        MatchController controller = new MatchController(null, null);
        PlayerSlot first = Seated(controller, 2);
        PlayerSlot second = Seated(controller, 2);
        Assert.AreEqual(0, first.IndexInMatch(), "first");
        Assert.AreEqual(1, second.IndexInMatch(), "second");
        Assert.AreEqual(-1, new PlayerSlot(controller).IndexInMatch(), "a slot not in the match");
    }
}
