using VemtaEngine;

// A card of the menu's strip: one entity of the menu's entity manager that slides along x with
// the strip and hears the press, enter, leave and click events the strip forwards to it.
public abstract class CarouselItem
{
    public EntityManager entities;
    public SpriteBatch sprites;
    public SpriteLayer textLayer;
    public Carousel strip;
    public float offset;
    public int entity;

    protected CarouselItem(Carousel strip)
    {
        entity = -1;
        this.strip = strip;
        MenuScreen menu = strip.owner;
        entities = menu.entities;
        sprites = menu.sprites;
        textLayer = menu.textLayer;
    }

    public virtual float GetX()
    {
        return entity >= 0 ? entities.entities[entity].position.x : offset;
    }

    // kind: 0 pressed, 1 clicked, 3 the finger came back onto the card, 4 it left it.
    public abstract void OnItemEvent(int kind, bool flag, int touchId);

    public abstract void OnActivate();

    public virtual Vector2 GetSize()
    {
        return new Vector2(1f, 1f);
    }

    public virtual void TweenTo(float x)
    {
        offset = x;
        if (entity < 0)
            return;
        entities.StopTweens(entity);
        TweenFromHere(x);
    }

    public virtual void SetOffset(float x)
    {
        if (entity >= 0)
            entities.StopTweens(entity);
        offset = x;
        Place();
    }

    public virtual void TweenBy(float dx)
    {
        if (entity >= 0)
        {
            entities.StopTweens(entity);
            TweenFromHere(offset + dx);
        }
        offset += dx;
    }

    public virtual void MoveBy(float dx)
    {
        if (entity >= 0)
            entities.StopTweens(entity);
        offset += dx;
        Place();
    }

    public virtual void DestroyVisual()
    {
        if (entity >= 0)
            entities.DestroyEntity(entity);
        entity = -1;
    }

    void Place()
    {
        if (entity >= 0)
            entities.entities[entity].position = new Vector3(offset, 0f, 0f);
    }

    void TweenFromHere(float x)
    {
        entities.AddTween(entity, EntityManager.TweenPosition, strip.tweenEasing, entities.entities[entity].position,
                          new Vector3(x, 0f, 0f), strip.tweenTime, 0f);
    }
}
