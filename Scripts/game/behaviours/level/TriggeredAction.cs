using VemtaEngine;

// The base of the level's one-operation actions: every action on an object runs its Execute
// when the object receives the action message.
public class TriggeredAction : MonoBehaviour
{
    public virtual void Execute()
    {
    }

    // Sends the action message to each object of the list that exists.
    public static void ExecuteAll(GameObject[] targets, SendMessageOptions options)
    {
        if (targets == null)
            return;
        foreach (GameObject target in targets)
        {
            if (target != null)
                target.SendMessage(GameNames.Messages.Execute, options);
        }
    }

    // Active objects of the list go inactive and inactive ones active, each with its hierarchy.
    public static void ToggleAll(GameObject[] targets)
    {
        if (targets == null)
            return;
        foreach (GameObject target in targets)
        {
            if (target != null)
                target.SetActiveRecursively(!target.active);
        }
    }
}
