using System.Collections.Generic;

// A match controller that keeps, in order, every report and step it is asked for, as "Operation
// value": what a level or a state did is read back from it. Tests make it where the game would
// make the plain one.
public class TracedMatchController : MatchController
{
    public readonly List<string> calls = new List<string>();

    public TracedMatchController(ScreenHost host, VemtaEngine.Camera camera) : base(host, camera)
    {
    }

    protected override void Asked(string operation, int value)
    {
        calls.Add(operation + " " + value);
    }

    // The trace of a controller a test made traced; a plain one fails the test.
    public static List<string> Of(MatchController controller)
    {
        TracedMatchController traced = controller as TracedMatchController;
        if (traced == null)
            throw new System.InvalidOperationException("the test made a match controller without a trace");
        return traced.calls;
    }
}
