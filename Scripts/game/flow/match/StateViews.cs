using VemtaEngine;

// What the match states do with the pictures they show: place a button, and remove an entity or a
// text they made, where a full entity store or layer may have handed out none (index -1).
public static class StateViews
{
    // The button's entity at the position, at the scale (which also sizes its touch circle).
    public static void Place(PushButton button, Vector3 position, float scale)
    {
        if (button.entityIndex < 0)
            return;
        button.owner.entities[button.entityIndex].position = position;
        button.SetScale(scale);
    }

    public static void RemoveEntity(EntityManager entities, HostedEntityBehaviour widget)
    {
        if (widget != null && widget.entityIndex >= 0)
            entities.DestroyEntity(widget.entityIndex);
    }

    public static int RemoveText(SpriteLayer layer, int sprite)
    {
        if (sprite >= 0)
            layer.RemoveText(sprite);
        return -1;
    }
}
