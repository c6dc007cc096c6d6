using System;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The constant tables the screens look up.
public class TablesTests
{
    [Test]
    public void LevelNumbersAnswerTheirQuestions()
    {
        // level, first level, follow-up, start value
        int[,] levels =
        {
            { 0, 0, 0, 0 }, { 1, 1, 2, 0 }, { 2, 0, 3, 0 }, { 3, 0, 4, 0 }, { 4, 0, 6, 0 },
            { 5, 0, 0, 0 }, { 6, 0, 0, 0 }, { 7, 0, 0, 0 }, { -1, 0, 0, 0 },
        };
        for (int row = 0; row < levels.GetLength(0); ++row)
        {
            int level = levels[row, 0];
            Assert.AreEqual(levels[row, 1], LevelTables.IsFirstLevel(level), "first level " + level);
            Assert.AreEqual(levels[row, 2], LevelTables.FollowUpLevel(level), "follow-up of " + level);
            Assert.AreEqual(levels[row, 3], LevelTables.StartValue(level), "start value of " + level);
        }

        HashSet<string> keys = new HashSet<string>(), names = new HashSet<string>();
        for (int level = 1; level <= 6; ++level)
        {
            Assert.IsTrue(LevelTables.PrefsKey(level).Length > 0 && keys.Add(LevelTables.PrefsKey(level)),
                          "a key of its own for level " + level);
            Assert.IsTrue(names.Add(LevelTables.LevelName(level)), "a name of its own for level " + level);
        }
        Assert.AreEqual("", LevelTables.PrefsKey(0), "no key for level 0");
        Assert.AreEqual("", LevelTables.PrefsKey(7), "no key for level 7");
        Assert.IsTrue(names.Add(LevelTables.LevelName(7)), "a seventh name for any other level");
        Assert.AreEqual(LevelTables.LevelName(7), LevelTables.LevelName(0), "the same for every other level");
    }

    [Test]
    public void ModeTextsDependOnKindFiveAndTheVariant()
    {
        string[] texts =
        {
            LevelTables.ModeText(5, 1), LevelTables.ModeText(5, 2), LevelTables.ModeText(1, 1), LevelTables.ModeText(0, 2)
        };
        Assert.AreEqual(4, new HashSet<string>(texts).Count, "four distinct texts");
        Assert.IsFalse(Array.Exists(texts, t => t.Length == 0), "none empty");
        Assert.AreEqual(texts[2], LevelTables.ModeText(7, 1), "every other kind shares its texts");
        Assert.AreEqual("", LevelTables.ModeText(5, 3), "other variants of kind 5");
        Assert.AreEqual("", LevelTables.ModeText(2, 0), "other variants of other kinds");
    }

    [Test]
    public void CharactersPointAtTheirPicturesInTheFrameTable()
    {
        // character, set A, set B, set C, with characters 2 and 3 swapped in the table
        int[,] sets = { { 0, 17, 25, 21 }, { 1, 18, 26, 22 }, { 2, 20, 28, 24 }, { 3, 19, 27, 23 } };
        HashSet<string> names = new HashSet<string>();
        for (int row = 0; row < 4; ++row)
        {
            CharacterType character = (CharacterType)sets[row, 0];
            Assert.AreEqual(sets[row, 1], CharacterTables.frameSetA[character], "set A of " + row);
            Assert.AreEqual(sets[row, 2], CharacterTables.frameSetB[character], "set B of " + row);
            Assert.AreEqual(sets[row, 3], CharacterTables.frameSetC[character], "set C of " + row);
            Assert.IsTrue(names.Add(CharacterTables.names[character]), "a name of its own for " + row);
        }
        FFrame picture = FrameTable.GetFrame(CharacterTables.frameSetA[CharacterType.PlayerThree]);
        Assert.AreEqual("640 255 128 128", picture.x + " " + picture.y + " " + picture.width + " " + picture.height,
                        "frame 20");
    }

    [Test]
    public void TheFrameTableHoldsTheGameCoresEntries()
    {
        FFrame ring = FrameTable.GetFrame(73), badge = FrameTable.GetFrame(74), empty = FrameTable.GetFrame(0);
        Assert.AreEqual("980 244 20 129", ring.x + " " + ring.y + " " + ring.width + " " + ring.height, "ring segment");
        Assert.AreEqual("845 132 72 56", badge.x + " " + badge.y + " " + badge.width + " " + badge.height, "score badge");
        Assert.AreEqual(0, empty.width + empty.height, "entries left to the match set-up");
        Assert.AreEqual(new Vector3(100f, -132f, 0f), FrameTable.badgeOffset, 0f, "badge offset");
        bool refused = false;
        try
        {
            FrameTable.GetFrame(FrameTable.Size);
        }
        catch (IndexOutOfRangeException)
        {
            refused = true;
        }
        Assert.IsTrue(refused, "index 100 is outside the table");
    }
}
