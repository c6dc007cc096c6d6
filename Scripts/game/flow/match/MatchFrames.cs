// The match screen's atlas rectangles: written into the frame table every time the match screen
// is entered, after its layers exist and before its player slots are made.
public partial class MatchController
{
    // Exactly these entries; 0, 5 to 14 and 75 to 99 belong to no match picture and keep what
    // they hold.
    static readonly int[] MatchFrameEntries =
    {
        1, 2, 3, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
        33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
        55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
    };

    public void LoadFrames()
    {
        foreach (int index in MatchFrameEntries)
            FrameTable.Frames[index] = FrameTable.AtlasFrame(AtlasFrames.Match, index);
    }
}
