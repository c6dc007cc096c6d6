using VemtaEngine;

// Keeps its game object alive across level loads.
public class PersistentObject : MonoBehaviour
{
    void Awake()
    {
        DontDestroyOnLoad(this);
    }
}
