using VemtaEngine;

// A plate players stand on: the first player on it presses it, the last one off releases it;
// both tell every target.
public class PressurePlate : MonoBehaviour
{
    public GameObject[] targets;
    public bool pressed;
    public int occupants;

    void Start()
    {
        GameAssert.Check(targets != null && targets.Length > 0);
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.tag != GameNames.Tags.Player)
            return;
        occupants += 1;
        if (occupants == 1)
            Press();
    }

    // A leave without an entry (a player that was already on the plate when it appeared) does
    // not count below zero, so the next player still presses it.
    void OnTriggerExit(Collider other)
    {
        if (other.tag != GameNames.Tags.Player || occupants == 0)
            return;
        occupants -= 1;
        if (occupants == 0)
            Release();
    }

    public void Press()
    {
        Tell(GameNames.Messages.Activate);
        pressed = true;
    }

    public void Activate()
    {
        Press();
    }

    public void Release()
    {
        Tell(GameNames.Messages.OnReleased);
        pressed = false;
    }

    public void Reset()
    {
        pressed = false;
        gameObject.SetActiveRecursively(true);
    }

    void Tell(string message)
    {
        foreach (GameObject target in targets)
        {
            if (target != null)
                target.SendMessage(message, SendMessageOptions.DontRequireReceiver);
        }
    }
}
