using VemtaEngine;

// The strip's last card: a picture that opens the game's web site when clicked.
public class LinkCarouselItem : CarouselItem
{
    const int EntityKind = 9;
    const int PictureFrame = 42;
    const float PictureScale = 0.85f;
    const int PictureLayer = 1;

    public LinkCarouselItem(Carousel strip)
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
        Debug.Log(GameNames.Logs.LinkCardOpened);
        Application.OpenURL(GameNames.Web.SiteAddress);
    }
}
