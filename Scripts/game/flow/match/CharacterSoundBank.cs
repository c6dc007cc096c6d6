using System.Collections.Generic;

// Ten clips per seat colour, one per sound key, played through a clip player. A colour outside
// 0 to 3 plays nothing; a key outside 0 to 9 raises the map's key error in the caller's frame.
public class CharacterSoundBank
{
    public const int ColourCount = 4;
    public const int KeyCount = 10;

    public ClipPlayer player;
    public Dictionary<int, string> colour0;
    public Dictionary<int, string> colour1;
    public Dictionary<int, string> colour2;
    public Dictionary<int, string> colour3;

    public CharacterSoundBank(ClipPlayer player)
    {
        this.player = player;
        colour0 = BuildMap(0);
        colour1 = BuildMap(1);
        colour2 = BuildMap(2);
        colour3 = BuildMap(3);
    }

    static Dictionary<int, string> BuildMap(int colour)
    {
        Dictionary<int, string> map = new Dictionary<int, string>(KeyCount);
        for (int key = 0; key < KeyCount; ++key)
            map.Add(key, GameNames.Sounds.SoundBankPrefix + SoundBankParts.Entry(colour, key));
        return map;
    }

    public void Play(int colour, int key)
    {
        Dictionary<int, string> map = MapOf(colour);
        if (map != null)
            player.PlayResource(map[key]);
    }

    Dictionary<int, string> MapOf(int colour)
    {
        return SoundBankParts.MapOf(colour, colour0, colour1, colour2, colour3);
    }
}

// The per-entry part of a bank's clip paths: the seat colour's part and the sound key's part, or
// the shared part for lines every colour uses.
public static class SoundBankParts
{
    static readonly string[] Colours =
    {
        GameNames.SoundBanks.Colour0, GameNames.SoundBanks.Colour1, GameNames.SoundBanks.Colour2,
        GameNames.SoundBanks.Colour3,
    };
    static readonly string[] Keys =
    {
        GameNames.SoundBanks.Key0, GameNames.SoundBanks.Key1, GameNames.SoundBanks.Key2, GameNames.SoundBanks.Key3,
        GameNames.SoundBanks.Key4, GameNames.SoundBanks.Key5, GameNames.SoundBanks.Key6, GameNames.SoundBanks.Key7,
        GameNames.SoundBanks.Key8, GameNames.SoundBanks.Key9,
    };

    public static string Entry(int colour, int key)
    {
        return Colours[colour] + Keys[key];
    }

    public static string SharedEntry(int key)
    {
        return GameNames.SoundBanks.Shared + Keys[key];
    }

    // The map of a seat colour 0 to 3, or null for any other colour.
    public static Dictionary<int, string> MapOf(int colour, Dictionary<int, string> colour0,
                                               Dictionary<int, string> colour1, Dictionary<int, string> colour2,
                                               Dictionary<int, string> colour3)
    {
        switch (colour)
        {
        case 0: return colour0;
        case 1: return colour1;
        case 2: return colour2;
        case 3: return colour3;
        default: return null;
        }
    }
}
