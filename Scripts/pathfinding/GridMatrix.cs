using VemtaEngine;

namespace AstarClasses
{
    // A 4x4 matrix stored column by column (element (r, c) at m[c * 4 + r]); points are column
    // vectors multiplied on the right. Products and sums are taken in double precision and stored
    // as floats element by element.
    public class GridMatrix
    {
        public float[] m;

        public GridMatrix()
        {
            SetIdentity();
        }

        public void SetIdentity()
        {
            m = new float[16];
            m[0] = m[5] = m[10] = m[15] = 1f;
        }

        public static GridMatrix Translation(float x, float y, float z)
        {
            return new GridMatrix().SetTranslation(x, y, z);
        }

        public GridMatrix SetTranslation(float x, float y, float z)
        {
            m[12] = x;
            m[13] = y;
            m[14] = z;
            return this;
        }

        public static GridMatrix RotationX(float degrees)
        {
            GridMatrix r = new GridMatrix();
            if (degrees == 0f)
                return r;
            float c, s;
            CosSin(degrees, out c, out s);
            r.m[5] = c;
            r.m[6] = s;
            r.m[9] = -s;
            r.m[10] = c;
            return r;
        }

        public static GridMatrix RotationY(float degrees)
        {
            GridMatrix r = new GridMatrix();
            if (degrees == 0f)
                return r;
            float c, s;
            CosSin(degrees, out c, out s);
            r.m[0] = c;
            r.m[2] = -s;
            r.m[8] = s;
            r.m[10] = c;
            return r;
        }

        public static GridMatrix RotationZ(float degrees)
        {
            GridMatrix r = new GridMatrix();
            if (degrees == 0f)
                return r;
            float c, s;
            CosSin(degrees, out c, out s);
            r.m[0] = c;
            r.m[1] = s;
            r.m[4] = -s;
            r.m[5] = c;
            return r;
        }

        static void CosSin(float degrees, out float c, out float s)
        {
            float radians = (float)(degrees * (System.Math.PI / 180.0));
            c = (float)System.Math.Cos(radians);
            s = (float)System.Math.Sin(radians);
        }

        public static GridMatrix Scale(float s)
        {
            return Scale(s, s, s);
        }

        public static GridMatrix Scale(float x, float y, float z)
        {
            GridMatrix r = new GridMatrix();
            r.m[0] = x;
            r.m[5] = y;
            r.m[10] = z;
            return r;
        }

        public static GridMatrix Multiply(GridMatrix a, GridMatrix b)
        {
            GridMatrix result = new GridMatrix();
            for (int c = 0; c < 4; ++c)
            {
                for (int r = 0; r < 4; ++r)
                {
                    double sum = 0.0;
                    for (int k = 0; k < 4; ++k)
                        sum += (double)a.m[k * 4 + r] * b.m[c * 4 + k];
                    result.m[c * 4 + r] = (float)sum;
                }
            }
            return result;
        }

        public Vector3 TransformPoint(Vector3 p)
        {
            return new Vector3((float)((double)m[0] * p.x + (double)m[4] * p.y + (double)m[8] * p.z + m[12]),
                               (float)((double)m[1] * p.x + (double)m[5] * p.y + (double)m[9] * p.z + m[13]),
                               (float)((double)m[2] * p.x + (double)m[6] * p.y + (double)m[10] * p.z + m[14]));
        }
    }
}
