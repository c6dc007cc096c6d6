using System.Collections.Generic;

// Voice lines per seat colour: five keys of each colour's own, and five lines that every colour
// shares (whatever the colour given). A colour outside 0 to 3 plays only the shared lines; a key
// that is neither shared nor in the colour's map raises the map's key error in the caller's frame.
public class CharacterVoiceBank
{
    const int OwnKeyCount = 5;
    static readonly int[] OwnKeys = { 0, 3, 4, 5, 7 };

    public ClipPlayer player;
    public Dictionary<int, string> colour0;
    public Dictionary<int, string> colour1;
    public Dictionary<int, string> colour2;
    public Dictionary<int, string> colour3;
    public string prefix;

    public CharacterVoiceBank(ClipPlayer player)
    {
        prefix = GameNames.Sounds.VoiceBankPrefix;
        this.player = player;
        colour0 = BuildMap(0);
        colour1 = BuildMap(1);
        colour2 = BuildMap(2);
        colour3 = BuildMap(3);
    }

    Dictionary<int, string> BuildMap(int colour)
    {
        Dictionary<int, string> map = new Dictionary<int, string>(OwnKeyCount);
        foreach (int key in OwnKeys)
            map.Add(key, prefix + SoundBankParts.Entry(colour, key));
        return map;
    }

    public static bool IsShared(int key)
    {
        return key == 1 || key == 2 || key == 6 || key == 8 || key == 9;
    }

    public void Play(int colour, int key)
    {
        if (IsShared(key))
        {
            player.PlayResource(prefix + SoundBankParts.SharedEntry(key));
            return;
        }
        Dictionary<int, string> map = MapOf(colour);
        if (map != null)
            player.PlayResource(map[key]);
    }

    Dictionary<int, string> MapOf(int colour)
    {
        return SoundBankParts.MapOf(colour, colour0, colour1, colour2, colour3);
    }
}
