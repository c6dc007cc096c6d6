using VemtaEngine;

namespace AstarClasses
{
    // A node's grid position: column x, index y of its grid in the manager's grids, row z.
    // (-1, -1, -1) means "no node".
    public struct Int3
    {
        public int x;
        public int y;
        public int z;

        public static readonly Int3 None = new Int3(-1, -1, -1);

        public Int3(int x, int y, int z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public Int3(Vector2 v)
        {
            x = Mathf.RoundToInt(v.x);
            y = 0;
            z = Mathf.RoundToInt(v.y);
        }

        public Int3(Vector3 v)
        {
            x = Mathf.RoundToInt(v.x);
            y = Mathf.RoundToInt(v.y);
            z = Mathf.RoundToInt(v.z);
        }

        public override bool Equals(object other)
        {
            if (other == null)
                return false;
            Int3 o = (Int3)other;
            return x == o.x && y == o.y && z == o.z;
        }

        public override int GetHashCode()
        {
            unchecked
            {
                return x + z * 300 + y * 90000;
            }
        }

        public override string ToString()
        {
            return "(" + x + ", " + y + ", " + z + ")";
        }

        public static bool operator ==(Int3 a, Int3 b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }

        public static bool operator !=(Int3 a, Int3 b)
        {
            return !(a == b);
        }

        public static Int3 operator +(Int3 a, Int3 b)
        {
            return new Int3(a.x + b.x, a.y + b.y, a.z + b.z);
        }

        public static Int3 operator -(Int3 a, Int3 b)
        {
            return new Int3(a.x - b.x, a.y - b.y, a.z - b.z);
        }

        public static implicit operator Int3(Vector3 v)
        {
            return new Int3(v);
        }

        public static implicit operator Vector3(Int3 p)
        {
            return new Vector3(p.x, p.y, p.z);
        }

        public static implicit operator Vector2(Int3 p)
        {
            return new Vector2(p.x, p.z);
        }
    }
}
