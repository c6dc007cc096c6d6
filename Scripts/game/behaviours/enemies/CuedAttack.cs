using VemtaEngine;

// An attack module whose attack is a routine started by the fire message: the target only
// switches it between idle and engaged.
public abstract class CuedAttack : MonoBehaviour, IEnemyAttack
{
    public MatchClient matchClient;
    public HeadingFollower heading;
    public bool idle;

    void Awake()
    {
        Initialize();
    }

    public abstract void Initialize();

    // The start-up both modules share.
    protected void FindMatchAndHeading()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        heading = GetComponent<HeadingFollower>();
        idle = false;
    }

    public void SetTarget(GameObject ignored)
    {
        idle = false;
    }

    public void ClearTarget()
    {
        idle = true;
    }

    public bool IsIdle()
    {
        return idle;
    }

    public abstract void Reset(PoolTicket ignored);

    // The pool's spawn message: a respawned enemy starts from its scene damage, so scaling by
    // the waves never compounds over its lives.
    public void OnSpawned(PoolTicket ticket)
    {
        Reset(ticket);
    }
}
