using VemtaEngine;

// Tells copies of other players' objects apart by a suffix on their names.
public class ViewIdNamer : MonoBehaviour
{
    void Awake()
    {
        NetworkView view = networkView;
        if (view != null && !view.isMine)
            gameObject.name += GameNames.Texts.ExampleRemoteSuffix;
    }

    public static void Main()
    {
    }
}
