using VemtaEngine;

// What the trigger behaviours need of the collider that touched them.
public static class PlayerTouch
{
    public static bool IsPlayer(Collider other)
    {
        return other != null && other.transform.tag == GameNames.Tags.Player;
    }

    // The component on the touching object, else on the object it belongs to.
    public static T Find<T>(Collider other) where T : Component
    {
        T found = other.GetComponent<T>();
        if (found == null && other.transform.root != other.transform)
            found = other.transform.root.GetComponent<T>();
        return found;
    }

    public static MatchClient FindMatchClient(MatchClient known)
    {
        MatchClient found = known != null ? known : MatchClient.Find();
        GameAssert.Check(found != null);
        return found;
    }
}
