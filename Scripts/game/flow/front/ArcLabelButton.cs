using VemtaEngine;

// A picture button with its caption written along an arc round it; like PushButton, hidden until
// scaled, and its caption is also the event it posts.
public class ArcLabelButton : HostedEntityBehaviour
{
    const int EntityKind = 9;
    const float InitialTouchRadius = 70f;
    const int SpriteLayerOnTop = 1002;
    const int CaptionLayer = 10000;
    const float SortKey = 10000f;
    const float PressedFactor = 0.9f;
    const float CaptionScale = 0.75f;
    const float CaptionRadius = 70f;
    const float CaptionAngle = 180f;
    const int CaptionAlign = 4;

    public SpriteBatch sprites;
    public SpriteLayer textLayer;
    public string caption;
    public int sprite = -1;
    public int captionSprite = -1;
    public float scale;
    public bool pressed;
    public float halfWidth;

    public ArcLabelButton(object owner, EntityManager entities, SpriteBatch sprites, SpriteLayer textLayer, FFrame frame,
                          string caption)
        : base(owner)
    {
        this.owner = entities;
        this.sprites = sprites;
        this.textLayer = textLayer;
        this.caption = caption;
        scale = 0f;
        MakeVisual(frame);
    }

    public void MakeVisual(FFrame frame)
    {
        halfWidth = frame.width * 0.5f;
        int entity = owner.CreateEntity(EntityKind);
        if (entity < 0)
            return;
        owner.AttachBehaviour(entity, this);
        owner.SetTouchRadius(entity, InitialTouchRadius, true);
        sprite = owner.AttachSprite(entity, sprites, Vector3.zero, frame);
        if (sprite >= 0)
            sprites.SetLayer(sprite, SpriteLayerOnTop, false);
        captionSprite = textLayer.AddArcText(caption, 0f, 0f, 0f, CaptionScale, CaptionRadius, CaptionAngle, 0, true,
                                             CaptionAlign);
        if (captionSprite >= 0)
        {
            owner.LinkSprite(entity, captionSprite, textLayer.batch);
            textLayer.batch.SetLayer(captionSprite, CaptionLayer, false);
        }
        owner.SetScale(entity, 0f);
        PressFeedback.SetTouchScale(owner, entity, 0f, halfWidth);
        owner.SetSortKey(entity, SortKey);
    }

    public void SetScale(float s)
    {
        if (entityIndex < 0 || PressFeedback.Refused(s))
            return;
        scale = s;
        owner.SetScale(entityIndex, s);
        PressFeedback.SetTouchScale(owner, entityIndex, s, halfWidth);
    }

    public void SetAngle(float angle)
    {
        if (entityIndex < 0 || PressFeedback.Refused(angle))
            return;
        if (sprite >= 0)
            sprites.SetRotation(sprite, new Vector3(0f, 0f, angle));
        if (captionSprite >= 0)
        {
            textLayer.SetAngle(captionSprite, angle);
            textLayer.batch.SetLayer(captionSprite, CaptionLayer, false);
        }
        owner.SetSortKey(entityIndex, SortKey);
    }

    public override void OnTouch(int touchEvent, bool flag, int touchIndex)
    {
        // The finger's every move is left out of the log: one line a frame would flood it.
        if (touchEvent != EntityManager.TouchMoved)
            Debug.Log(GameNames.Logs.ArcButtonEvent + caption + " " + touchEvent);
        switch (touchEvent)
        {
        case EntityManager.TouchPressed:
            PressFeedback.Shrink(owner, entityIndex, scale, PressedFactor);
            pressed = true;
            break;
        case EntityManager.TouchReleasedOver:
            if (flag && pressed)
            {
                PressFeedback.PlayClick(caption);
                PressFeedback.Restore(owner, entityIndex, scale, PressedFactor);
                PressFeedback.PostClick(caption);
            }
            break;
        case EntityManager.TouchReleasedElsewhere:
            pressed = false;
            break;
        case EntityManager.TouchEntered:
            if (flag)
                PressFeedback.Shrink(owner, entityIndex, scale, PressedFactor);
            break;
        case EntityManager.TouchLeft:
            if (flag)
                PressFeedback.Restore(owner, entityIndex, scale, PressedFactor);
            break;
        }
    }
}
