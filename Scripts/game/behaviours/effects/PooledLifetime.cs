using VemtaEngine;

// Hands its pooled object back to the pool once its lifetime has passed, counted from each time
// the pool hands it out.
public class PooledLifetime : MonoBehaviour
{
    public PooledObject pooled;
    public const float DefaultLifetime = 0.3f;
    public float lifetime = DefaultLifetime;
    public float deadline;

    void Awake()
    {
        lifetime = SceneRules.PooledLifetimeLifetime.Checked(lifetime, DefaultLifetime);
        pooled = GetComponent<PooledObject>();
    }

    void Start()
    {
        deadline = Time.time + lifetime;
    }

    public void OnSpawned(PoolTicket ticket)
    {
        deadline = Time.time + lifetime;
    }

    // Asked again every frame until the pool has disabled the object.
    void Update()
    {
        if (Time.time <= deadline)
            return;
        if (pooled != null)
            pooled.ReturnToPool();
        else
            Destroy(gameObject);
    }
}
