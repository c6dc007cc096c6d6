namespace VemtaEngine
{
    // Continues the coroutine after the next fixed step.
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
