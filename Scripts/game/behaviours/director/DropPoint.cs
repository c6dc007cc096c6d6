using VemtaEngine;

// Asks the drop director for a delayed drop where it stands, when its object leaves the match
// (the deactivated message); a one-time point drops again only in its object's next life.
public class DropPoint : MonoBehaviour
{
    public DropKind[] kinds;
    public DropDirector director;
    public float delay;
    public Object extra;
    public bool onlyOnce;
    public bool dropped;

    void Awake()
    {
        if (director == null)
        {
            GameObject central = GameObject.Find(GameNames.Objects.CentralObject);
            director = central != null ? central.GetComponent<DropDirector>() : null;
        }
        GameAssert.Check(director != null);
        dropped = false;
    }

    public void Drop()
    {
        if (onlyOnce && dropped)
            return;
        director.SpawnDelayed(delay, kinds, extra, transform.position, transform.rotation);
        dropped = true;
    }

    public void OnSpawned(PoolTicket ticket)
    {
        dropped = false;
    }
}
