using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector3
    {
        public float x;
        public float y;
        public float z;

        [MethodImpl(Inline.Always)]
        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
        [MethodImpl(Inline.Always)]
        public Vector3(float x, float y) { this.x = x; this.y = y; z = 0f; }

        [MethodImpl(Inline.Always)]
        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
        }

        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            Vector3 result;
            INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target, float maxRadiansDelta,
                                                               float maxMagnitudeDelta, out Vector3 value);

        [MethodImpl(Inline.Always)]
        public static Vector3 Cross(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
        }

        // Vectors no longer than 1e-05 (NaN included) normalise to zero.
        [MethodImpl(Inline.Always)]
        public static Vector3 Normalize(Vector3 value)
        {
            float m = Mathf.Sqrt(value.x * value.x + value.y * value.y + value.z * value.z);
            if (m > 1E-05f)
            {
                value.x /= m;
                value.y /= m;
                value.z /= m;
            }
            else
            {
                value.x = 0f;
                value.y = 0f;
                value.z = 0f;
            }
            return value;
        }

        [MethodImpl(Inline.Always)]
        public void Normalize()
        {
            float m = Magnitude(this);
            if (m > 1E-05f)
                this = this / m;
            else
                this = zero;
        }

        public Vector3 normalized { [MethodImpl(Inline.Always)] get { return Normalize(this); } }

        [MethodImpl(Inline.Always)]
        public static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }

        // In degrees.
        public static float Angle(Vector3 from, Vector3 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f)) * 57.29578f;
        }

        [MethodImpl(Inline.Always)]
        public static float Distance(Vector3 a, Vector3 b)
        {
            Vector3 d = a - b;
            return Mathf.Sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        }

        [MethodImpl(Inline.Always)]
        public static float Magnitude(Vector3 a) { return Mathf.Sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
        public float magnitude { [MethodImpl(Inline.Always)] get { return Mathf.Sqrt(x * x + y * y + z * z); } }
        [MethodImpl(Inline.Always)]
        public static float SqrMagnitude(Vector3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
        public float sqrMagnitude { [MethodImpl(Inline.Always)] get { return x * x + y * y + z * z; } }

        [MethodImpl(Inline.Always)]
        public static Vector3 Min(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z));
        }

        [MethodImpl(Inline.Always)]
        public static Vector3 Max(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z));
        }

        public static Vector3 zero { [MethodImpl(Inline.Always)] get { return new Vector3(0f, 0f, 0f); } }
        public static Vector3 one { [MethodImpl(Inline.Always)] get { return new Vector3(1f, 1f, 1f); } }
        public static Vector3 forward { [MethodImpl(Inline.Always)] get { return new Vector3(0f, 0f, 1f); } }
        public static Vector3 back { [MethodImpl(Inline.Always)] get { return new Vector3(0f, 0f, -1f); } }
        public static Vector3 up { [MethodImpl(Inline.Always)] get { return new Vector3(0f, 1f, 0f); } }
        public static Vector3 down { [MethodImpl(Inline.Always)] get { return new Vector3(0f, -1f, 0f); } }
        public static Vector3 left { [MethodImpl(Inline.Always)] get { return new Vector3(-1f, 0f, 0f); } }
        public static Vector3 right { [MethodImpl(Inline.Always)] get { return new Vector3(1f, 0f, 0f); } }

        [MethodImpl(Inline.Always)]
        public static Vector3 operator +(Vector3 a, Vector3 b) { a.x += b.x; a.y += b.y; a.z += b.z; return a; }
        [MethodImpl(Inline.Always)]
        public static Vector3 operator -(Vector3 a, Vector3 b) { a.x -= b.x; a.y -= b.y; a.z -= b.z; return a; }
        [MethodImpl(Inline.Always)]
        public static Vector3 operator -(Vector3 a) { a.x = -a.x; a.y = -a.y; a.z = -a.z; return a; }
        [MethodImpl(Inline.Always)]
        public static Vector3 operator *(Vector3 a, float d) { a.x *= d; a.y *= d; a.z *= d; return a; }
        [MethodImpl(Inline.Always)]
        public static Vector3 operator *(float d, Vector3 a) { a.x *= d; a.y *= d; a.z *= d; return a; }
        [MethodImpl(Inline.Always)]
        public static Vector3 operator /(Vector3 a, float d) { a.x /= d; a.y /= d; a.z /= d; return a; }
        [MethodImpl(Inline.Always)]
        public static bool operator ==(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(lhs - rhs) < 9.99999944E-11f; }
        [MethodImpl(Inline.Always)]
        public static bool operator !=(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(lhs - rhs) >= 9.99999944E-11f; }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
        }

        public override int GetHashCode()
        {
            return ValueTypeHash.Bits(x) ^ (ValueTypeHash.Bits(y) << 2) ^ (ValueTypeHash.Bits(z) >> 2);
        }

        public override string ToString()
        {
            return String.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
        }
    }
}
