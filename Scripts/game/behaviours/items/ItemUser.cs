using VemtaEngine;

// Uses one item of the bag for the character: the item action its kind names runs, and the match
// hears of it.
public class ItemUser : MonoBehaviour
{
    const int ItemUsedPlayerEvent = 7;
    const int ItemUsedEventKey = 2;

    public IItemAction action;
    public ItemBag bag;
    public MatchClient matchClient;
    public const int DefaultKind = 0;
    public int kind = DefaultKind;

    void Awake()
    {
        kind = SceneRules.ItemUserKind.Checked(kind, DefaultKind);
    }

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        bag = GetComponent<ItemBag>();
        GameAssert.Check(bag != null);
        string actionClass = ActionClassFor(kind);
        GameAssert.Check(actionClass != null);
        // Resolved in this assembly rather than by the engine's name lookup, which only knows the
        // scripts that a loaded scene or an earlier call has already used.
        System.Type actionType = System.Type.GetType(actionClass);
        action = actionType != null ? gameObject.AddComponent(actionType) as IItemAction : null;
        GameAssert.Check(action != null);
    }

    public static string ActionClassFor(int itemKind)
    {
        switch (itemKind)
        {
            case 0: return GameNames.Components.TeamHealer;
            case 1: return GameNames.Components.ScreenBomb;
            default: return null;
        }
    }

    // The control's special press.
    public void PerformSpecial()
    {
        Use();
    }

    public void Use()
    {
        if (bag == null || action == null || !bag.TryUse((int)ItemKind.Special))
        {
            Debug.Log(GameNames.Logs.NoItemToUse + name);
            return;
        }
        action.Activate();
        matchClient.RecordPlayerEvent(ItemUsedPlayerEvent, gameObject);
        EventBus.Send(ItemUsedEventKey, GameNames.Events.ItemUsed);
    }
}
