// Flips each target between active and inactive, with its hierarchy.
public class ToggleTargets : TriggeredAction
{
    public VemtaEngine.GameObject[] targets;

    public override void Execute()
    {
        ToggleAll(targets);
    }
}
