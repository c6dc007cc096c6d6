using VemtaEngine;

// Removes its object three seconds after it starts.
public class AutoDestroy : MonoBehaviour
{
    const float Lifetime = 3f;

    void Start()
    {
        Object.Destroy(gameObject, Lifetime);
    }
}
