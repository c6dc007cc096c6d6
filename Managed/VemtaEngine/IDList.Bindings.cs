using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // A control-ID list around a native record that the engine owns (one per OnGUI behaviour, one for
    // the in-game windows). The engine constructs it with the record's address.
    [StructLayout(LayoutKind.Sequential)]
    internal sealed partial class IDList
    {
        internal IntPtr m_Ptr;
        internal List<int> m_FocusableControls;

        public IDList(IntPtr nativeRecord)
        {
            m_Ptr = nativeRecord;
            m_FocusableControls = new List<int>();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ResetIdx(IntPtr record);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int CalculateNextFromHintList(IntPtr record, int hint);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_SkipToControlID(IntPtr record, int controlID);
    }
}
