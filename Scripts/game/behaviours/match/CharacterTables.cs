using System.Collections.Generic;

// The four playable characters, one per player slot of a match.
public enum CharacterType
{
    PlayerOne = 0,
    PlayerTwo = 1,
    PlayerThree = 2,
    PlayerFour = 3,
}

// Each character's name and the frame-table indexes of its three pictures. Characters 2 and 3
// sit in the opposite order in the frame table.
public static class CharacterTables
{
    public static readonly Dictionary<CharacterType, string> names = new Dictionary<CharacterType, string>();
    public static readonly Dictionary<CharacterType, int> frameSetA = new Dictionary<CharacterType, int>();
    public static readonly Dictionary<CharacterType, int> frameSetB = new Dictionary<CharacterType, int>();
    public static readonly Dictionary<CharacterType, int> frameSetC = new Dictionary<CharacterType, int>();

    static CharacterTables()
    {
        Add(CharacterType.PlayerOne, GameNames.Texts.Character0, 17, 25, 21);
        Add(CharacterType.PlayerTwo, GameNames.Texts.Character1, 18, 26, 22);
        Add(CharacterType.PlayerThree, GameNames.Texts.Character2, 20, 28, 24);
        Add(CharacterType.PlayerFour, GameNames.Texts.Character3, 19, 27, 23);
    }

    static void Add(CharacterType character, string name, int a, int b, int c)
    {
        names.Add(character, name);
        frameSetA.Add(character, a);
        frameSetB.Add(character, b);
        frameSetC.Add(character, c);
    }
}
