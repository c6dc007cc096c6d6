using VemtaEngine;

// A right and a left side position with their scales, and three widget offsets, in layout units.
// Computed once, when the class is first used.
public static class SideLayout
{
    public static readonly Vector3 right;
    public static readonly float rightScale;
    public static readonly Vector3 left;
    public static readonly float leftScale;
    public static readonly Vector3 upperOffset;
    public static readonly Vector3 middleOffset;
    public static readonly Vector3 lowerOffset;
    public static readonly Vector3 sideOffset;

    static SideLayout()
    {
        float hw = LayoutUnits.HalfWidth();
        right = new Vector3(hw - 70f, 0f, 0f);
        rightScale = 1f;
        left = new Vector3(-hw + 70f, 0f, 0f);
        leftScale = 1f;
        upperOffset = new Vector3(0f, 170f, 0f);
        middleOffset = new Vector3(0f, 138f, 0f);
        lowerOffset = new Vector3(0f, 80f, 0f);
        sideOffset = new Vector3(280f, 8f, 0f);
    }
}
