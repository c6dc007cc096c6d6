using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // A handle on an engine operation that runs in the background (level or asset loads); its first
    // field holds the operation's address and the handle keeps one reference on it.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InternalDestroy();

        ~AsyncOperation()
        {
            InternalDestroy();
        }
    }
}
