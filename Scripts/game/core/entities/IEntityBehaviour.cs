// What an entity runs: told its index and owner when attached, updated once a frame, and told
// of its contacts and touches.
public interface IEntityBehaviour
{
    int GetEntityIndex();
    void SetEntityIndex(int index);
    EntityManager GetOwner();
    void SetOwner(EntityManager owner);
    void OnAttached();
    void OnUpdate();
    void DestroySelf();
    void OnCollision(FCollision collision, int side);
    // event: 0 pressed, 1 released over the entity, 2 released elsewhere, 3 entered, 4 left,
    // 5 tracked finger moved; touchIndex is -1 when no touch of the list caused it.
    void OnTouch(int touchEvent, bool pressed, int touchIndex);
}
