using VemtaEngine;

// Drops one prefab each time a player enters its trigger and another each time one leaves.
public class EnterExitSpawner : MonoBehaviour
{
    public GameObject enterPrefab;
    public GameObject exitPrefab;

    void OnTriggerEnter(Collider other)
    {
        if (other.tag != GameNames.Tags.Player)
            return;
        Debug.Log(GameNames.Logs.PlayerEnteredSpawner + name);
        Drop(enterPrefab);
    }

    void OnTriggerExit(Collider other)
    {
        if (other.tag != GameNames.Tags.Player)
            return;
        Debug.Log(GameNames.Logs.PlayerLeftSpawner + name);
        Drop(exitPrefab);
    }

    void Drop(GameObject prefab)
    {
        if (prefab != null)
            Object.Instantiate(prefab, transform.position, transform.rotation);
    }
}
