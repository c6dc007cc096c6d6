using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // The base of everything a coroutine can yield to tell the engine when to continue it.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }
}
