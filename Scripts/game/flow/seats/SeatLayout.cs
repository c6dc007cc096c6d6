using VemtaEngine;

// Where the seats of a match and the controls around them sit, in layout units. Every field is
// computed once, when the class is first used, from the screen size and the host's layout scale
// of that moment; later changes of either move nothing.
public static class SeatLayout
{
    public static readonly float menuButtonX;
    public static readonly float menuButtonY;
    public static readonly float menuButtonZ;
    public static readonly float menuButtonScale;
    // The corner seats: top right, top left, bottom left, bottom right, each turned to face the
    // screen centre.
    public static readonly EntityTransform[] seats;
    public static readonly EntityTransform bottomSeat;
    public static readonly Vector3 bottomLeftOffset;
    public static readonly Vector3 bottomRightOffset;
    public static readonly Vector3 bottomSpareOffset;
    public static readonly EntityTransform bottomLabel;
    public static readonly EntityTransform topLeftLabel;
    // The same offsets as the bottom-edge ones, measured along the screen's other axis.
    public static readonly Vector3 sideStickOffsetA;
    public static readonly Vector3 sideStickOffsetB;
    public static readonly Vector3 sideSpareOffsetA;
    public static readonly Vector3 sideSpareOffsetB;
    public static readonly Vector3 twinStickBarOffset;
    public static readonly Vector3 stickButtonBarOffset;
    public static readonly Vector3 twinStickScoreOffset;
    public static readonly Vector3 stickButtonScoreOffset;
    public static readonly float crowdedBarTilt;
    public static readonly float barTilt;
    // The seats of a two-player match: right, left.
    public static readonly EntityTransform[] sideSeats;

    static SeatLayout()
    {
        float hw = LayoutUnits.HalfWidth();
        float hh = LayoutUnits.HalfHeight();
        menuButtonX = 0f;
        menuButtonY = hh - 24f;
        menuButtonZ = 0f;
        menuButtonScale = 0.5f;
        seats = new EntityTransform[]
        {
            new EntityTransform(hw, hh, 135f, 1f), new EntityTransform(-hw, hh, -135f, 1f),
            new EntityTransform(-hw, -hh, -45f, 1f), new EntityTransform(hw, -hh, 45f, 1f),
        };
        bottomSeat = new EntityTransform(0f, -hh, 0f, 1f);
        bottomLeftOffset = new Vector3(-hw + 115f, 100f, 0f);
        bottomRightOffset = new Vector3(hw - 115f, 100f, 0f);
        bottomSpareOffset = new Vector3(hw - 100f, 190f, 0f);
        bottomLabel = new EntityTransform(-hw + 115f, -hh + 200f, 0f, 1f);
        topLeftLabel = new EntityTransform(-hw + 100f, hh - 140f, 0f, 1f);
        sideStickOffsetA = new Vector3(-hh + 115f, 100f, 0f);
        sideStickOffsetB = new Vector3(hh - 115f, 100f, 0f);
        sideSpareOffsetA = new Vector3(hh - 100f, 190f, 0f);
        sideSpareOffsetB = new Vector3(-hh + 100f, 200f, 0f);
        twinStickBarOffset = new Vector3(110f, 267f, 0f);
        stickButtonBarOffset = new Vector3(130f, 262f, 0f);
        twinStickScoreOffset = new Vector3(-120f, 290f, 0f);
        stickButtonScoreOffset = new Vector3(-120f, 300f, 0f);
        crowdedBarTilt = -10f;
        barTilt = 0f;
        sideSeats = new EntityTransform[] { new EntityTransform(hw, 0f, 90f, 1f), new EntityTransform(-hw, 0f, -90f, 1f) };
    }
}
