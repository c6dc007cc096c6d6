// Declarations another share of the game defines; removed when both land.

// The atlas rectangles of the frame table, four ints (x, y, width, height) per index; only the
// entries the game core reads are given here.
public static class AtlasFrames
{
    public static readonly int[] Match = MatchEntries();

    static int[] MatchEntries()
    {
        int[] match = new int[400];
        int[,] given =
        {
            { 17, 896, 255, 128, 128 }, { 18, 511, 256, 128, 128 }, { 19, 768, 255, 128, 128 }, { 20, 640, 255, 128, 128 },
            { 21, 896, 384, 128, 128 }, { 22, 511, 383, 128, 128 }, { 23, 768, 384, 128, 128 }, { 24, 640, 385, 128, 128 },
            { 25, 896, 512, 128, 128 }, { 26, 511, 512, 128, 128 }, { 27, 768, 512, 128, 128 }, { 28, 640, 512, 128, 128 },
            { 73, 980, 244, 20, 129 }, { 74, 845, 132, 72, 56 },
        };
        for (int row = 0; row < given.GetLength(0); ++row)
        {
            for (int k = 0; k < 4; ++k)
                match[given[row, 0] * 4 + k] = given[row, k + 1];
        }
        return match;
    }
}
