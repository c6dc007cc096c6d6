using VemtaEngine;

// Where the front end places its banner and badge, in layout units: three (x, y, z, scale)
// groups (the screen centre, 100 units in from the left edge, 100 units up from the bottom edge)
// and four positions. Computed once, when the class is first used, from the screen size and the
// host's layout scale of that moment.
public static class MenuLayout
{
    public static readonly float centreX;
    public static readonly float centreY;
    public static readonly float centreZ;
    public static readonly float centreScale;
    public static readonly float leftX;
    public static readonly float leftY;
    public static readonly float leftZ;
    public static readonly float leftScale;
    public static readonly float bottomX;
    public static readonly float bottomY;
    public static readonly float bottomZ;
    public static readonly float bottomScale;
    public static readonly Vector3 bannerPosition;
    public static readonly Vector3 lowerPosition;
    public static readonly Vector3 centrePosition;
    public static readonly Vector3 badgePosition;

    static MenuLayout()
    {
        float hw = LayoutUnits.HalfWidth();
        float hh = LayoutUnits.HalfHeight();
        centreX = 0f;
        centreY = 0f;
        centreZ = 0f;
        centreScale = 1f;
        leftX = -hw + 100f;
        leftY = 0f;
        leftZ = 0f;
        leftScale = 1f;
        bottomX = 0f;
        bottomY = -hh + 100f;
        bottomZ = 0f;
        bottomScale = 1f;
        bannerPosition = new Vector3(0f, hh - 64f, 0f);
        lowerPosition = new Vector3(0f, -120f, 0f);
        centrePosition = new Vector3(0f, 0f, 0f);
        badgePosition = new Vector3(0f, -hh + 50f, 0f);
    }
}
