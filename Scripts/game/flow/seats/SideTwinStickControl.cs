using VemtaEngine;

// The twin-stick control of a side seat in a two-player match: full-size sticks along the seat's
// edge, measured along the screen's short axis.
public class SideTwinStickControl : TwinStickControl
{
    public SideTwinStickControl(object initialiser, EntityManager manager, SpriteBatch batch, object unused,
                                EntityTransform seat)
        : base(initialiser, manager, batch, unused, seat)
    {
        Hide();
        scaleFactor = 1f;
        moveOffset = SeatLayout.sideStickOffsetA;
        aimOffset = SeatLayout.sideStickOffsetB;
        Show();
    }
}
