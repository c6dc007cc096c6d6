using VemtaEngine;

// A touch-sensitive part of an enemy: a player (or a blocker) touching it hides it and tells the
// parent, which decides what the touch means.
public class TouchDeactivator : MonoBehaviour
{
    public GameObject parent;
    public bool hidden;

    void Start()
    {
        Transform up = transform.parent;
        parent = up != null ? up.gameObject : null;
        GameAssert.Check(parent != null);
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.tag == GameNames.Tags.Player || other.tag == GameNames.Tags.Blocker)
            Hide();
    }

    public void Hide()
    {
        // A wave hides the part of a freshly pooled enemy in the frame it comes out, before this
        // behaviour has started; the enemy must hear of it all the same, or it never fights.
        if (parent == null && transform.parent != null)
            parent = transform.parent.gameObject;
        if (parent != null)
            parent.SendMessage(GameNames.Messages.Activate, SendMessageOptions.DontRequireReceiver);
        hidden = true;
        gameObject.SetActiveRecursively(false);
    }

    public void HideNow()
    {
        Hide();
    }

    public void Show()
    {
        hidden = false;
        gameObject.SetActiveRecursively(true);
    }
}
