using VemtaEngine;

// Destroys its object once its lifetime has passed.
public class TimedDestroy : MonoBehaviour
{
    public const float DefaultLifetime = 0.3f;
    public float lifetime = DefaultLifetime;
    public float deadline;

    void Awake()
    {
        lifetime = SceneRules.TimedDestroyLifetime.Checked(lifetime, DefaultLifetime);
    }

    void Start()
    {
        deadline = Time.time + lifetime;
    }

    void Update()
    {
        if (Time.time > deadline)
            Destroy(gameObject);
    }
}
