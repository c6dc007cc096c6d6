using VemtaEngine;

// The game's shared table of 100 atlas rectangles, read by fixed index by every class that makes
// sprites. This stand-in holds the entries the game core draws with (the character pictures 17 to
// 28, the prompt's ring segment 73 and the score badge 74), taken from the match atlas, and the
// badge's layout offset; the match set-up fills the rest.
public static class FrameTable
{
    public const int Size = 100;
    static readonly int[] GameCoreEntries = { 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 73, 74 };

    public static readonly FFrame[] Frames = new FFrame[Size];
    public static readonly Vector3 badgeOffset = new Vector3(100f, -132f, 0f);

    static FrameTable()
    {
        foreach (int index in GameCoreEntries)
        {
            int at = index * 4;
            Frames[index] = new FFrame(AtlasFrames.Match[at], AtlasFrames.Match[at + 1], AtlasFrames.Match[at + 2],
                                       AtlasFrames.Match[at + 3]);
        }
    }

    public static void SetFrame(int index, FFrame frame)
    {
        Frames[index] = frame;
    }

    public static FFrame GetFrame(int index)
    {
        return Frames[index];
    }
}
