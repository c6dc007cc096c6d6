using System.Collections.Generic;

// The frame-table entries of the four characters' pictures, by character (0 to 3), in their
// three looks. A character outside the maps raises the map's key error.
public static class CharacterLooks
{
    public static readonly Dictionary<int, int> Normal =
        new Dictionary<int, int> { { 0, 17 }, { 1, 18 }, { 2, 20 }, { 3, 19 } };
    public static readonly Dictionary<int, int> Selected =
        new Dictionary<int, int> { { 0, 25 }, { 1, 26 }, { 2, 28 }, { 3, 27 } };
    public static readonly Dictionary<int, int> Unavailable =
        new Dictionary<int, int> { { 0, 21 }, { 1, 22 }, { 2, 24 }, { 3, 23 } };
}
