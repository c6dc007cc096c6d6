using VemtaEngine;

// The items a character carries, counted by kind. Every change is reported to the match client,
// which shows it.
public class ItemBag : MonoBehaviour
{
    public int[] counts = new int[System.Enum.GetValues(typeof(ItemKind)).Length];
    public MatchClient matchClient;

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        ResetAll();
    }

    public bool TryUse(int kind)
    {
        if (!KnownKind(kind) || counts[kind] < 1)
            return false;
        counts[kind] -= 1;
        Notify();
        return true;
    }

    public void Add(int kind)
    {
        if (!KnownKind(kind))
            return;
        counts[kind] += 1;
        Notify();
    }

    public int GetCount(int kind)
    {
        return KnownKind(kind) ? counts[kind] : 0;
    }

    // Copies saved counts in without reporting them. A list longer than the bag is refused whole
    // rather than copied in part.
    public void SetCounts(int[] src)
    {
        if (src == null || src.Length > counts.Length)
        {
            Debug.LogError(GameNames.Logs.ItemCountsRefused + (src == null ? 0 : src.Length));
            return;
        }
        for (int i = 0; i < src.Length; i++)
            counts[i] = src[i];
    }

    public void ResetAll()
    {
        for (int i = 0; i < counts.Length; i++)
            counts[i] = 0;
        Notify();
    }

    public void Notify()
    {
        if (matchClient != null)
            matchClient.SetSlotTarget(gameObject, counts);
    }

    bool KnownKind(int kind)
    {
        if (kind >= 0 && kind < counts.Length)
            return true;
        Debug.LogError(GameNames.Logs.ItemKindRefused + kind);
        return false;
    }
}
