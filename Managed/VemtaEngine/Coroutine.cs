using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // A running coroutine as scripts see it: yielding it waits until it has finished. The first
    // field holds the address of the engine's record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;

        private Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ReleaseCoroutine();

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
