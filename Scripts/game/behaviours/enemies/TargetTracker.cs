using VemtaEngine;

// Holds the target and tells the object's other behaviours when an attack starts and ends.
public class TargetTracker : MonoBehaviour, IEnemyAttack
{
    public GameObject target;
    public Health targetHealth;

    public void SetTarget(GameObject g)
    {
        target = g;
        targetHealth = g != null ? g.GetComponent<Health>() : null;
    }

    public void ClearTarget()
    {
        target = null;
        targetHealth = null;
        SendMessage(GameNames.Messages.StopAttack, SendMessageOptions.RequireReceiver);
    }

    // A receiver returning an enumerator runs as a coroutine.
    public virtual void Act()
    {
        if (targetHealth != null)
            SendMessage(GameNames.Messages.StartAttack, SendMessageOptions.RequireReceiver);
    }
}
