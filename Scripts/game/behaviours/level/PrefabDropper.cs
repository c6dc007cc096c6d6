using VemtaEngine;

// Drops a copy of its prefab where it stands.
public class PrefabDropper : TriggeredAction, IEventListener
{
    public GameObject prefab;

    public override void Execute()
    {
        if (prefab != null)
            Object.Instantiate(prefab, transform.position, transform.rotation);
    }

    // No event concerns the dropper.
    public void OnEvent(int eventIndex)
    {
    }
}
