using VemtaEngine;

// An item lying in the level: a player who touches it puts it in the bag; a blocker crushes an
// item of kind 0.
public class Pickup : MonoBehaviour
{
    const int HealKind = 0;
    const int KeyKind = 1;

    public MatchClient matchClient;
    public GameObject effect;
    public int itemKind = HealKind;
    // Set when the item is collected: it goes only at the end of the frame, and a second player
    // touching it in the same step must not collect it again.
    public bool taken;

    void Awake()
    {
        itemKind = SceneRules.PickupItemKind.Checked(itemKind, HealKind);
    }

    void Start()
    {
        matchClient = PlayerTouch.FindMatchClient(matchClient);
    }

    void OnTriggerEnter(Collider other)
    {
        if (taken)
            return;
        if (PlayerTouch.IsPlayer(other))
        {
            taken = true;
            Collect(other);
        }
        else if (other.tag == GameNames.Tags.Blocker && itemKind == HealKind)
        {
            taken = true;
            Destroy(gameObject);
        }
    }

    void Collect(Collider other)
    {
        ItemBag bag = PlayerTouch.Find<ItemBag>(other);
        if (bag != null)
            bag.Add(itemKind);
        if (itemKind == KeyKind)
            EventBus.Send(2, GameNames.Events.KeyCollected);
        else if (itemKind == HealKind)
        {
            EventBus.Send(2, GameNames.Events.ItemCollected);
            matchClient.RecordPlayerEvent(6, bag != null ? bag.gameObject : other.gameObject);
        }
        if (effect != null)
            Instantiate(effect, transform.position, transform.rotation);
        Destroy(gameObject);
    }
}
