using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The fixture's resources hold a clip under three of the banks' paths only: the shared voice line
// of key 2, colour 1's voice line of key 4 and colour 2's sound of key 9.
public class SoundBankTests
{
    static ClipPlayer Player()
    {
        return new ClipPlayer(Fixture.Create("Bank player").transform);
    }

    static readonly object[][] VoiceCases =
    {
        // colour, key, plays a clip
        new object[] { 7, 2, true }, new object[] { 0, 2, true }, new object[] { -1, 2, true },
        new object[] { 1, 4, true }, new object[] { 2, 4, false }, new object[] { 4, 4, false },
    };

    [Test]
    public void VoiceBankPlaysSharedLinesForAnyColourAndOwnLinesPerColour()
    {
        foreach (object[] row in VoiceCases)
        {
            int colour = (int)row[0];
            int key = (int)row[1];
            ClipPlayer player = Player();
            new CharacterVoiceBank(player).Play(colour, key);
            Assert.AreEqual(row[2], player.clip != null, "voice (" + colour + ", " + key + ")");
        }
    }

    [Test]
    public void SoundBankPlaysOnlyForTheFourColours()
    {
        object[][] cases = { new object[] { 2, 9, true }, new object[] { 1, 9, false }, new object[] { 4, 0, false },
                             new object[] { -1, 9, false } };
        foreach (object[] row in cases)
        {
            ClipPlayer player = Player();
            new CharacterSoundBank(player).Play((int)row[0], (int)row[1]);
            Assert.AreEqual(row[2], player.clip != null, "sound (" + row[0] + ", " + row[1] + ")");
        }
    }

    [Test]
    public void KeysOutsideTheMapsAreErrorsOfTheCaller()
    {
        int[][] refused = { new[] { 1, 10 }, new[] { 0, -1 } };
        foreach (int[] pair in refused)
        {
            bool voiceRefused = false;
            bool soundRefused = false;
            try { new CharacterVoiceBank(Player()).Play(pair[0], pair[1]); }
            catch (KeyNotFoundException) { voiceRefused = true; }
            try { new CharacterSoundBank(Player()).Play(pair[0], pair[1]); }
            catch (KeyNotFoundException) { soundRefused = true; }
            Assert.IsTrue(voiceRefused, "voice key " + pair[1]);
            Assert.IsTrue(soundRefused, "sound key " + pair[1]);
        }
    }

    [Test]
    public void EveryPathIsDistinct()
    {
        CharacterSoundBank sounds = new CharacterSoundBank(null);
        CharacterVoiceBank voices = new CharacterVoiceBank(null);
        HashSet<string> paths = new HashSet<string>();
        foreach (Dictionary<int, string> map in new[] { sounds.colour0, sounds.colour1, sounds.colour2, sounds.colour3,
                                                        voices.colour0, voices.colour1, voices.colour2, voices.colour3 })
        {
            foreach (string path in map.Values)
                Assert.IsTrue(paths.Add(path), "repeated path " + path);
        }
        Assert.AreEqual(60, paths.Count, "40 sounds and 20 voice lines");
    }
}
