using VemtaEngine;

// A gate a player opens by spending a key; without one the player hears it is locked.
public class KeyGate : MonoBehaviour
{
    public GameObject[] targets;
    public MatchClient matchClient;
    // Set before the key is spent: the gate goes only at the end of the frame, and a second
    // player touching it in the same step must not spend a second key.
    public bool taken;

    void Start()
    {
        matchClient = PlayerTouch.FindMatchClient(matchClient);
    }

    void OnTriggerEnter(Collider other)
    {
        if (taken || !PlayerTouch.IsPlayer(other))
            return;
        taken = true;
        ItemBag bag = PlayerTouch.Find<ItemBag>(other);
        if (bag != null && bag.TryUse(1))
        {
            OpenTargets();
            Destroy(gameObject);
            // Its door was a wall of the level's path graph.
            LevelPathGrid.RescanAfterThisFrame();
            return;
        }
        taken = false;
        EventBus.Send(2, GameNames.Events.GateLocked);
    }

    public void OpenTargets()
    {
        if (targets == null)
            return;
        foreach (GameObject target in targets)
        {
            if (target != null)
                target.SendMessage(GameNames.Messages.OnKeyOpen, SendMessageOptions.DontRequireReceiver);
        }
    }
}
