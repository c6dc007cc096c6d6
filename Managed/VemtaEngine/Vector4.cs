using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        // Shared with Quaternion.
        internal const string kFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

        public float x;
        public float y;
        public float z;
        public float w;

        [MethodImpl(Inline.Always)]
        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public override int GetHashCode()
        {
            return ValueTypeHash.Bits(x) ^ (ValueTypeHash.Bits(y) << 2) ^ (ValueTypeHash.Bits(z) >> 2) ^
                   (ValueTypeHash.Bits(w) >> 1);
        }

        public override string ToString()
        {
            return String.Format(kFormat, x, y, z, w);
        }
    }
}
