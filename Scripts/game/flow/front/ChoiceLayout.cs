using VemtaEngine;

// The four choice buttons at the corners of a square of side 2d round the screen centre, in
// button order top left, top right, bottom left, bottom right, each an (x, y, z, scale) group;
// and a spare position 70 units in from the left edge. Computed once, when first used.
public static class ChoiceLayout
{
    public static readonly float distance;
    public static readonly float button1X;
    public static readonly float button1Y;
    public static readonly float button1Z;
    public static readonly float button1Scale;
    public static readonly float button2X;
    public static readonly float button2Y;
    public static readonly float button2Z;
    public static readonly float button2Scale;
    public static readonly float button3X;
    public static readonly float button3Y;
    public static readonly float button3Z;
    public static readonly float button3Scale;
    public static readonly float button4X;
    public static readonly float button4Y;
    public static readonly float button4Z;
    public static readonly float button4Scale;
    public static readonly Vector3 leftRest;

    static ChoiceLayout()
    {
        distance = 150f;
        button1X = -distance;
        button1Y = distance;
        button1Z = 0f;
        button1Scale = 1f;
        button2X = distance;
        button2Y = distance;
        button2Z = 0f;
        button2Scale = 1f;
        button3X = -distance;
        button3Y = -distance;
        button3Z = 0f;
        button3Scale = 1f;
        button4X = distance;
        button4Y = -distance;
        button4Z = 0f;
        button4Scale = 1f;
        leftRest = new Vector3(-LayoutUnits.HalfWidth() + 70f, 0f, 0f);
    }
}
