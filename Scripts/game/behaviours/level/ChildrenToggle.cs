using System.Collections.Generic;
using VemtaEngine;

// Shows or hides all its direct children together, alternating with every execution.
public class ChildrenToggle : TriggeredAction
{
    public GameObject[] children;
    public MatchClient matchClient;
    public bool visible = true;

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        FindChildren();
        ApplyState();
    }

    void FindChildren()
    {
        var found = new List<GameObject>();
        foreach (Transform child in transform)
            found.Add(child.gameObject);
        children = found.ToArray();
        GameAssert.Check(children.Length > 0);
    }

    public void ApplyState()
    {
        if (visible)
            ShowAll();
        else
            HideAll();
    }

    public override void Execute()
    {
        if (children == null)
            FindChildren();
        if (!visible)
            ShowAll();
        else
            HideAll();
        visible = !visible;
    }

    public void ShowAll()
    {
        SetAll(true);
    }

    public void HideAll()
    {
        SetAll(false);
    }

    void SetAll(bool shown)
    {
        if (children == null)
            return;
        foreach (GameObject child in children)
        {
            if (child != null)
                child.SetActiveRecursively(shown);
        }
    }
}
