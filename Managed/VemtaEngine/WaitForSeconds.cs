using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Continues the coroutine after the given game time has passed, in the frame's Update pass.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
