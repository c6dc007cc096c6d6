using VemtaEngine;

// The twin-stick control laid along the bottom edge: move stick at the left, aim stick at the
// right, whatever seat it is handed.
public class BottomTwinStickControl : TwinStickControl
{
    public BottomTwinStickControl(object initialiser, EntityManager manager, SpriteBatch batch, object unused,
                                  EntityTransform seat)
        : base(initialiser, manager, batch, unused, seat)
    {
        Hide();
        scaleFactor = BottomEdgeLayout.Scale();
        this.seat = SeatLayout.bottomSeat;
        moveOffset = BottomEdgeLayout.LeftOffset();
        aimOffset = BottomEdgeLayout.RightOffset();
        Show();
    }
}
