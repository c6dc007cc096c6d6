using VemtaEngine;

// On every pooled prefab: keeps the ticket the pool hands its object out with, and returns the
// object with it when the object's behaviours are done with it.
public class PooledObject : MonoBehaviour
{
    public PoolTicket ticket;
    public bool hasTicket;
    public bool networked;

    void Start()
    {
        MatchController match = ObjectPool.CurrentMatch();
        if (match == null || !match.networked)
            return;
        NetworkView view = gameObject.AddComponent<NetworkView>();
        view.observed = transform;
        networked = true;
    }

    public void OnSpawned(PoolTicket spawned)
    {
        ticket = spawned;
        hasTicket = true;
    }

    public void ReturnToPool()
    {
        if (networked)
        {
            if (Network.isServer)
                Network.Destroy(gameObject);
        }
        else if (hasTicket)
            ObjectPool.Release(ticket);
        else
            Destroy(gameObject);
    }
}
