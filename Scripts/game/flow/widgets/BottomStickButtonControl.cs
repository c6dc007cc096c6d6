using VemtaEngine;

// The stick-and-button control laid along the bottom edge: stick at the left, attack button at
// the right, whatever seat it is handed. The button answers touches three times as far out as it
// is drawn and swallows them; a later rebuild (Hide, then Show) keeps the layout but draws a plain
// button again.
public class BottomStickButtonControl : StickButtonControl
{
    public const float ButtonHitFactor = 3f;

    public BottomStickButtonControl(object initialiser, EntityManager entities, SpriteBatch batch, object unused,
                                    EntityTransform seat)
        : base(initialiser, entities, batch, unused, BottomEdgeLayout.Seat(), BottomEdgeLayout.LeftOffset(),
               BottomEdgeLayout.RightOffset())
    {
        SetButtonHitFactor(ButtonHitFactor);
    }
}
