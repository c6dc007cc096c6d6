using VemtaEngine;

// Counts the players (or, when playersOnly is off, any colliders) inside its trigger volume and
// executes once enough are in: requiredCount of them, or, when it is negative, as many as the
// match has player slots (0 never executes). After maxUses executions it switches itself off;
// a negative maxUses never does, and 0 switches it off at once.
public class TriggerZone : MonoBehaviour
{
    public GameObject[] targets;
    public MatchClient matchClient;
    public int maxUses = 1;
    public int requiredCount = 1;
    public bool playersOnly = true;
    public int inside;
    public int uses;

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        if (maxUses == 0)
            Disable();
    }

    bool Counts(Collider other)
    {
        return !playersOnly || other.tag == GameNames.Tags.Player;
    }

    void OnTriggerEnter(Collider other)
    {
        if (!Counts(other))
            return;
        inside += 1;
        bool enough = requiredCount > 0 ? inside >= requiredCount
                                        : requiredCount < 0 && inside >= PlayerSlots();
        if (enough)
            Execute();
        if (maxUses > 0 && uses >= maxUses)
            Disable();
    }

    // A player who was already in when the zone was switched on leaves without having entered:
    // the count must not go below zero, or the next player in would not be counted as in.
    void OnTriggerExit(Collider other)
    {
        if (Counts(other) && inside > 0)
            inside -= 1;
    }

    int PlayerSlots()
    {
        return matchClient != null ? matchClient.PlayerCount() : 0;
    }

    public virtual void Execute()
    {
        TriggeredAction.ExecuteAll(targets, SendMessageOptions.RequireReceiver);
        uses += 1;
    }

    public void Disable()
    {
        gameObject.SetActiveRecursively(false);
    }
}
