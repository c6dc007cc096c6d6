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
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest
    {
        internal IntPtr m_Ptr;
    }

    // The GUI state's list of control IDs, made by the engine around the state's native record.
    [StructLayout(LayoutKind.Sequential)]
    internal sealed class IDList
    {
        internal IntPtr m_Ptr;
        public IDList(IntPtr nativeRecord) { m_Ptr = nativeRecord; }
    }
}
