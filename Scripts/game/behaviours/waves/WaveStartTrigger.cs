using VemtaEngine;

// A trigger volume that starts the level's wave sequence when the first player walks in, then
// switches itself off.
public class WaveStartTrigger : MonoBehaviour
{
    public GameObject runnerObject;
    public WaveSequence sequence;
    public bool fired;

    void Start()
    {
        if (runnerObject != null)
            sequence = runnerObject.GetComponent<WaveSequence>();
        if (sequence == null)
            Debug.LogError(GameNames.Logs.WaveTriggerNoSequence + name);
    }

    // Two players entering in one physics step start one run: the flag is set before anything
    // else happens.
    void OnTriggerEnter(Collider other)
    {
        if (fired || sequence == null || other.tag != GameNames.Tags.Player)
            return;
        fired = true;
        sequence.StartRun();
        gameObject.SetActiveRecursively(false);
    }
}
