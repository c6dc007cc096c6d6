using VemtaEngine;

// Where the bottom-edge controls put their widgets: both upright at the bottom centre seat, the
// move widget at the left and the action widget at the right. On a small screen (the larger side
// below 500 pixels) the widgets are drawn 1.5 times larger and 160 layout units further in, so a
// thumb still covers them.
public static class BottomEdgeLayout
{
    public const float SmallScreenPixels = 500f;
    public const float SmallScreenScale = 1.5f;
    public static readonly Vector3 SmallScreenInset = new Vector3(160f, 0f, 0f);

    public static bool IsSmallScreen()
    {
        return Mathf.Max(Screen.width, Screen.height) < SmallScreenPixels;
    }

    public static float Scale()
    {
        return IsSmallScreen() ? SmallScreenScale : 1f;
    }

    public static Vector3 LeftOffset()
    {
        return IsSmallScreen() ? SeatLayout.bottomLeftOffset + SmallScreenInset : SeatLayout.bottomLeftOffset;
    }

    public static Vector3 RightOffset()
    {
        return IsSmallScreen() ? SeatLayout.bottomRightOffset - SmallScreenInset : SeatLayout.bottomRightOffset;
    }

    public static EntityTransform Seat()
    {
        EntityTransform seat = SeatLayout.bottomSeat;
        seat.scale = Scale();
        return seat;
    }
}
