// An entity behaviour that also remembers the object that made it (its host). Its hooks do
// nothing, DestroySelf included: the host decides when the entity goes.
public class HostedEntityBehaviour : IEntityBehaviour
{
    public EntityManager owner;
    public object host;
    public int entityIndex;

    public HostedEntityBehaviour(object host)
    {
        this.host = host;
        entityIndex = -1;
    }

    public virtual int GetEntityIndex()
    {
        return entityIndex;
    }

    public virtual void SetEntityIndex(int index)
    {
        entityIndex = index;
    }

    public virtual EntityManager GetOwner()
    {
        return owner;
    }

    public virtual void SetOwner(EntityManager owner)
    {
        this.owner = owner;
    }

    public virtual void OnAttached()
    {
    }

    public virtual void OnUpdate()
    {
    }

    public virtual void DestroySelf()
    {
    }

    public virtual void OnCollision(FCollision collision, int side)
    {
    }

    public virtual void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
    }
}
