using VemtaEngine;

// Keeps its object in the match client's list of facers while enabled; the match client turns
// every listed object each frame.
public class CameraFacer : MonoBehaviour
{
    public MatchClient matchClient;
    public Transform body;

    void Start()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        body = transform;
        GameAssert.Check(body != null);
    }

    // Enabling runs before Start on the first activation, so the match client may be found here.
    void OnEnable()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        if (matchClient != null)
            matchClient.AddFacer(this);
    }

    void OnDisable()
    {
        Leave();
    }

    void OnDestroy()
    {
        Leave();
    }

    void Leave()
    {
        if (matchClient != null)
            matchClient.RemoveFacer(this);
    }

    public void SetEuler(Vector3 euler)
    {
        if (body != null)
            body.eulerAngles = euler;
    }
}
