using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // How much each of up to four bones moves a skinned vertex.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
        int m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } }
        public float weight1 { get { return m_Weight1; } }
        public float weight2 { get { return m_Weight2; } }
        public float weight3 { get { return m_Weight3; } }
        public int boneIndex0 { get { return m_BoneIndex0; } }
        public int boneIndex1 { get { return m_BoneIndex1; } }
        public int boneIndex2 { get { return m_BoneIndex2; } }
        public int boneIndex3 { get { return m_BoneIndex3; } }

        public override int GetHashCode()
        {
            return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
                   (ValueTypeHash.Bits(m_Weight0) << 5) ^ (ValueTypeHash.Bits(m_Weight1) << 4) ^
                   (ValueTypeHash.Bits(m_Weight2) >> 4) ^ (ValueTypeHash.Bits(m_Weight3) >> 3);
        }

        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight rhs = (BoneWeight)other;
            return m_BoneIndex0 == rhs.m_BoneIndex0 && m_BoneIndex1 == rhs.m_BoneIndex1 &&
                   m_BoneIndex2 == rhs.m_BoneIndex2 && m_BoneIndex3 == rhs.m_BoneIndex3 &&
                   new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3).Equals(
                       new Vector4(rhs.m_Weight0, rhs.m_Weight1, rhs.m_Weight2, rhs.m_Weight3));
        }
    }
}
