using VemtaEngine;

// A picture button of the match screens: hidden (scale 0, no touch) until its owner scales it;
// pressed it shrinks, clicked it plays a click and posts its event 0.05 s later.
public class PushButton : HostedEntityBehaviour
{
    const int EntityKind = 9;
    const float InitialTouchRadius = 40f;
    const int SpriteLayerOnTop = 1002;
    const float SortKey = 10000f;
    const float PressedFactor = 0.95f;

    public SpriteBatch sprites;
    public string name;
    public int sprite = -1;
    public float scale;
    public bool pressed;
    public float halfWidth;
    public bool animate;

    public PushButton(object owner, EntityManager entities, SpriteBatch sprites, object ignored, FFrame frame, string name)
        : base(owner)
    {
        animate = true;
        this.owner = entities;
        this.sprites = sprites;
        this.name = name;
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
        owner.SetScale(entity, 0f);
        // A hidden button takes no touch: its circle follows its scale.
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
        owner.SetSortKey(entityIndex, SortKey);
    }

    public override void OnTouch(int touchEvent, bool flag, int touchIndex)
    {
        switch (touchEvent)
        {
        case EntityManager.TouchPressed:
            if (animate)
                PressFeedback.Shrink(owner, entityIndex, scale, PressedFactor);
            pressed = true;
            break;
        case EntityManager.TouchReleasedOver:
            if (flag && pressed)
                Click();
            break;
        case EntityManager.TouchReleasedElsewhere:
            pressed = false;
            break;
        case EntityManager.TouchEntered:
            if (flag && animate)
                PressFeedback.Shrink(owner, entityIndex, scale, PressedFactor);
            break;
        case EntityManager.TouchLeft:
            if (flag && animate)
                PressFeedback.Restore(owner, entityIndex, scale, PressedFactor);
            break;
        }
    }

    void Click()
    {
        PressFeedback.PlayClick(name);
        if (animate)
            PressFeedback.Restore(owner, entityIndex, scale, PressedFactor);
        PressFeedback.PostClick(name);
    }
}
