using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Two 32-bit words passed by value, with no operations of their own.
    [StructLayout(LayoutKind.Sequential)]
    public struct ReferenceData
    {
        int m_First;
        int m_Second;
    }
}
