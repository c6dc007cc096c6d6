using VemtaEngine;

// A card showing one large picture; it hears no events and plays a sound when activated.
public class PictureCard : CarouselItem
{
    const int EntityKind = 9;
    const int PictureFrame = 4;
    const int SizeFrame = 18;
    const int PictureLayer = 1;
    static readonly Vector3 PictureOffset = new Vector3(0f, 12f, 0f);

    public PictureCard(Carousel strip)
        : base(strip)
    {
        MakeVisual();
    }

    public void MakeVisual()
    {
        entity = entities.CreateEntity(EntityKind);
        if (entity < 0)
            return;
        int sprite = entities.AttachSprite(entity, sprites, PictureOffset, MenuFrameTable.Frames[PictureFrame]);
        if (sprite >= 0)
            sprites.SetLayer(sprite, PictureLayer, false);
    }

    public override Vector2 GetSize()
    {
        FFrame frame = MenuFrameTable.Frames[SizeFrame];
        return new Vector2(frame.width, frame.height);
    }

    public override void OnItemEvent(int kind, bool flag, int touchId)
    {
    }

    public override void OnActivate()
    {
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.PictureCard) as AudioClip);
    }
}
