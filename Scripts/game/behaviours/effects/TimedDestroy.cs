using VemtaEngine;

// Destroys its object once its lifetime has passed.
public class TimedDestroy : MonoBehaviour
{
    public float lifetime = 0.3f;
    public float deadline;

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
