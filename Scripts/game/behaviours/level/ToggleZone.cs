// A trigger zone that flips its targets between active and inactive instead of telling them.
public class ToggleZone : TriggerZone
{
    public override void Execute()
    {
        TriggeredAction.ToggleAll(targets);
        uses += 1;
    }
}
