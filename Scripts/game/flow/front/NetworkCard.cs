using VemtaEngine;

// A card that starts a networked match when clicked.
public class NetworkCard : CarouselItem
{
    const int EntityKind = 9;
    const int PictureFrame = 42;
    const float PictureScale = 0.5f;
    const int PictureLayer = 1;

    public NetworkCard(Carousel strip)
        : base(strip)
    {
        MakeVisual();
    }

    public void MakeVisual()
    {
        entity = entities.CreateEntity(EntityKind);
        if (entity < 0)
            return;
        int sprite = entities.AttachSprite(entity, sprites, Vector3.zero, MenuFrameTable.Frames[PictureFrame]);
        if (sprite < 0)
            return;
        sprites.SetScale(sprite, PictureScale);
        sprites.SetLayer(sprite, PictureLayer, false);
    }

    public override Vector2 GetSize()
    {
        FFrame frame = MenuFrameTable.Frames[PictureFrame];
        return new Vector2(frame.width, frame.height);
    }

    public override void OnItemEvent(int kind, bool flag, int touchId)
    {
        if (kind == 1)
            OnActivate();
    }

    public override void OnActivate()
    {
        Debug.Log(GameNames.Logs.NetworkCardStarted);
        strip.owner.host.StartNetworkMatch();
    }
}
