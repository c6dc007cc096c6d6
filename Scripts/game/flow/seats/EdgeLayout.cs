using VemtaEngine;

// Positions at the top, right and left edges of the screen, in layout units, each an (x, y, z)
// with a scale and a resting position; the last pair places the menu's leave button. Computed
// once, when the class is first used.
public static class EdgeLayout
{
    public static readonly float topX;
    public static readonly float topY;
    public static readonly float topZ;
    public static readonly float topScale;
    public static readonly Vector3 topRest;
    public static readonly float rightX;
    public static readonly float rightY;
    public static readonly float rightZ;
    public static readonly float rightScale;
    public static readonly Vector3 rightRest;
    public static readonly float leftX;
    public static readonly float leftY;
    public static readonly float leftZ;
    public static readonly float leaveButtonScale;
    public static readonly Vector3 leaveButtonRest;
    public static readonly Vector3 bottomRest;

    static EdgeLayout()
    {
        float hw = LayoutUnits.HalfWidth();
        float hh = LayoutUnits.HalfHeight();
        topX = 0f;
        topY = 220f;
        topZ = 0f;
        topScale = 1f;
        topRest = new Vector3(0f, 220f, 0f);
        rightX = 300f;
        rightY = 0f;
        rightZ = 0f;
        rightScale = 1f;
        rightRest = new Vector3(hw - 70f, 0f, 0f);
        leftX = -300f;
        leftY = 0f;
        leftZ = 0f;
        leaveButtonScale = 1f;
        leaveButtonRest = new Vector3(-hw + 70f, 0f, 0f);
        bottomRest = new Vector3(0f, -hh + 50f, 0f);
    }
}
