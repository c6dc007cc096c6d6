using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        public float x;
        public float y;

        [MethodImpl(Inline.Always)]
        public Vector2(float x, float y) { this.x = x; this.y = y; }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
                }
            }
        }

        [MethodImpl(Inline.Always)]
        public void Normalize()
        {
            float m = magnitude;
            if (m > 1E-05f)
                this = this / m;
            else
                this = zero;
        }

        public float magnitude { [MethodImpl(Inline.Always)] get { return Mathf.Sqrt(x * x + y * y); } }
        public float sqrMagnitude { [MethodImpl(Inline.Always)] get { return x * x + y * y; } }
        [MethodImpl(Inline.Always)]
        public static float SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }

        public static Vector2 zero { [MethodImpl(Inline.Always)] get { return new Vector2(0f, 0f); } }
        public static Vector2 one { [MethodImpl(Inline.Always)] get { return new Vector2(1f, 1f); } }

        [MethodImpl(Inline.Always)]
        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
        [MethodImpl(Inline.Always)]
        public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
        [MethodImpl(Inline.Always)]
        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
        [MethodImpl(Inline.Always)]
        public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
        [MethodImpl(Inline.Always)]
        public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }
        [MethodImpl(Inline.Always)]
        public static bool operator ==(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(lhs - rhs) < 9.99999944E-11f; }
        [MethodImpl(Inline.Always)]
        public static bool operator !=(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(lhs - rhs) >= 9.99999944E-11f; }

        [MethodImpl(Inline.Always)]
        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        [MethodImpl(Inline.Always)]
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }

        public override int GetHashCode()
        {
            return ValueTypeHash.Bits(x) ^ (ValueTypeHash.Bits(y) << 2);
        }

        public override string ToString()
        {
            return String.Format("({0:F1}, {1:F1})", x, y);
        }
    }
}
