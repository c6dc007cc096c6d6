using VemtaEngine;

// Positions on and just off the top and right edges, the seat panels' inset, the option panel's
// widget offsets and its row of four buttons 95 units apart, in layout units. Computed once,
// when the class is first used.
public static class IconRowLayout
{
    public static readonly float topX;
    public static readonly float topY;
    public static readonly float topZ;
    public static readonly float topScale;
    public static readonly float offTopX;
    public static readonly float offTopY;
    public static readonly float offTopZ;
    public static readonly float offTopScale;
    public static readonly float rowScale;
    public static readonly Vector3 topPosition;
    public static readonly Vector3 rightPosition;
    public static readonly Vector3 offRightPosition;
    public static readonly float panelInset;
    public static readonly Vector3 panelWidgetOffset;
    public static readonly Vector3 panelToggleOffset;
    public static readonly Vector3 panelLabelOffset;
    public static readonly Vector3 button1;
    public static readonly Vector3 button2;
    public static readonly Vector3 button3;
    public static readonly Vector3 button4;

    static IconRowLayout()
    {
        float hw = LayoutUnits.HalfWidth();
        float hh = LayoutUnits.HalfHeight();
        topX = 0f;
        topY = hh - 120f;
        topZ = 0f;
        topScale = 1f;
        offTopX = 0f;
        offTopY = hh + 120f;
        offTopZ = 0f;
        offTopScale = 1f;
        rowScale = 1f;
        topPosition = new Vector3(0f, hh - 120f, 0f);
        rightPosition = new Vector3(hw - 120f, 0f, 0f);
        offRightPosition = new Vector3(hw + 120f, 0f, 0f);
        panelInset = 55f;
        panelWidgetOffset = new Vector3(50f, 40f, 0f);
        panelToggleOffset = new Vector3(50f, 165f, 0f);
        panelLabelOffset = new Vector3(0f, 72f, 0f);
        button1 = new Vector3(-143f, 166f, 0f);
        button2 = new Vector3(-48f, 166f, 0f);
        button3 = new Vector3(48f, 166f, 0f);
        button4 = new Vector3(143f, 166f, 0f);
    }
}
