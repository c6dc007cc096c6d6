using System.Runtime.InteropServices;

namespace VemtaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;
        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left; m_YMin = top; m_Width = width; m_Height = height;
        }
    }
}
