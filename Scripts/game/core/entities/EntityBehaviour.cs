// The base of game behaviours: keeps its owner and index, destroys its entity on request and
// ignores every hook until a derived class overrides it.
public class EntityBehaviour : IEntityBehaviour
{
    protected EntityManager owner;
    protected int entityIndex;

    public int GetEntityIndex() { return entityIndex; }
    public void SetEntityIndex(int index) { entityIndex = index; }
    public EntityManager GetOwner() { return owner; }
    public void SetOwner(EntityManager manager) { owner = manager; }
    public virtual void OnAttached() {}
    public virtual void OnUpdate() {}
    public virtual void DestroySelf() { owner.DestroyEntity(entityIndex); }
    public virtual void OnCollision(FCollision collision, int side) {}
    public virtual void OnTouch(int touchEvent, bool pressed, int touchIndex) {}
}
