using VemtaEngine;

// The stick-and-button control of a side seat: stick and button along the seat's edge, and a
// button that answers touches twice as far out as it is drawn.
public class SideStickButtonControl : StickButtonControl
{
    public const float ButtonHitFactor = 2f;

    public SideStickButtonControl(object initialiser, EntityManager entities, SpriteBatch batch, object unused,
                                  EntityTransform seat)
        : base(initialiser, entities, batch, unused, seat, SeatLayout.sideStickOffsetA, SeatLayout.sideStickOffsetB)
    {
        SetButtonHitFactor(ButtonHitFactor);
    }
}
