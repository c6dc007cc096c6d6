using VemtaEngine;

// Keeps its targets active while at least one player is inside its trigger.
public class OccupancySwitch : MonoBehaviour
{
    public GameObject[] targets;
    public bool switchedOn;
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
            SwitchOn();
    }

    void OnTriggerExit(Collider other)
    {
        // An exit whose entry was never heard (the player was inside before the switch woke)
        // must not leave a debt that the next entry pays off with its targets still off.
        if (other.tag != GameNames.Tags.Player || occupants == 0)
            return;
        occupants -= 1;
        if (occupants == 0)
            SwitchOff();
    }

    public void SwitchOn()
    {
        SetAll(true);
        switchedOn = true;
    }

    public void SwitchOff()
    {
        SetAll(false);
        switchedOn = false;
    }

    // Reached by message from the level's wiring: the targets come on whoever is inside.
    public void Recount()
    {
        SwitchOn();
    }

    void SetAll(bool on)
    {
        if (targets == null)
            return;
        foreach (GameObject target in targets)
        {
            if (target != null)
                target.SetActiveRecursively(on);
        }
    }
}
