using System;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Managed objects that stand for a native record: its address sits in the first field.

    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal IntPtr m_Ptr;
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class GUIStyle
    {
        internal IntPtr m_Ptr;
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest
    {
        internal IntPtr m_Ptr;
    }
}
