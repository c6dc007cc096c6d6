// The front-end atlas's 100 picture rectangles, the menu's counterpart of the frame table: the
// menu screen writes entries 0 to 43 every time it is entered, and the front-end classes and a
// few match widgets read them by index. Entries 44 to 99 stay all zero. An index outside 0 to 99
// raises the array's index error.
public static class MenuFrameTable
{
    public const int Size = 100;

    public static readonly FFrame[] Frames = new FFrame[Size];

    public static void SetFrame(int index, FFrame frame)
    {
        Frames[index] = frame;
    }

    public static FFrame GetFrame(int index)
    {
        return Frames[index];
    }
}
