using VemtaEngine;

// Asks the drop director for a delayed drop where it stands, when its object leaves the match
// (the deactivated message); a one-time point drops again only in its object's next life.
public class DropPoint : MonoBehaviour
{
    public const DropKind DefaultKind = DropKind.Planned;
    public DropKind[] kinds;
    public DropDirector director;
    public const float DefaultDelay = 0f;
    public float delay = DefaultDelay;
    public Object extra;
    public bool onlyOnce;
    public bool dropped;
    static readonly OncePerLevel s_EmptyTold = new OncePerLevel();

    void Awake()
    {
        if (director == null)
        {
            GameObject central = GameObject.Find(GameNames.Objects.CentralObject);
            director = central != null ? central.GetComponent<DropDirector>() : null;
        }
        GameAssert.Check(director != null);
        dropped = false;
        delay = SceneRules.DropPointDelay.Checked(delay, DefaultDelay);
        for (int i = 0; kinds != null && i < kinds.Length; ++i)
            kinds[i] = (DropKind)SceneRules.DropPointKinds.Checked((int)kinds[i], (int)DefaultKind);
        // A point that drops nothing would lose its share of the planned drops, and with them
        // the score a level is won by.
        if (kinds == null || kinds.Length == 0)
        {
            if (s_EmptyTold.First())
                Debug.LogError(GameNames.Logs.DropPointEmpty + name);
            kinds = new[] { DefaultKind };
        }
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
