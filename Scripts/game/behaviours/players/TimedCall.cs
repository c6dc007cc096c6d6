using System.Collections;
using VemtaEngine;

// The routine behind every "wait, then time out" of the players' behaviours (a shot's expiry, a
// delayed death, a hook's return): the owner starts it with its own timeout operation.
public static class TimedCall
{
    // A delay that is not a number would never elapse; it counts as none.
    public static IEnumerator CallAfterDelay(float delay, System.Action timeout)
    {
        yield return new WaitForSeconds(float.IsNaN(delay) ? 0f : delay);
        timeout();
    }
}
