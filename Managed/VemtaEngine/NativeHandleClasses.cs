using System;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Managed objects that stand for a native record: its address sits in the first field.

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest
    {
        internal IntPtr m_Ptr;
    }
}
