using System.Runtime.InteropServices;

namespace VemtaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe
    {
        float m_Time;
        float m_Value;
        float m_InTangent;
        float m_OutTangent;
    }
}
