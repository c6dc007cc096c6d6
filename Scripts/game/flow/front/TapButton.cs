using VemtaEngine;

// A button that covers the whole screen: every release of a touch that began on it posts its
// event to the front-end states at once.
public class TapButton : HostedEntityBehaviour
{
    public const int EventKey = 4;
    const int EntityKind = 9;

    public string name;

    public TapButton(object owner, EntityManager entities, string name)
        : base(owner)
    {
        this.owner = entities;
        this.name = name;
        int entity = entities.CreateEntity(EntityKind);
        if (entity < 0)
            return;
        entities.AttachBehaviour(entity, this);
        entities.SetTouchRadius(entity, Screen.width, true);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        if (touchEvent == EntityManager.TouchReleasedOver && pressed)
            EventBus.Send(EventKey, name);
    }

    public void Destroy()
    {
        if (entityIndex >= 0)
            owner.DestroyEntity(entityIndex);
        entityIndex = -1;
    }
}
