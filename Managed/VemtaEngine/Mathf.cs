using System;
using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // Single-precision scalar functions. Arguments are widened to double, the work is done in
    // double precision and the result is rounded to single precision on return.
    public struct Mathf
    {
        // The JIT turns direct calls of Math.Sin and Math.Cos into x87 instructions, which give the
        // argument back unchanged from 2^63 up; through a delegate the class library's own function runs.
        static readonly Func<double, double> s_Sin = Math.Sin;
        static readonly Func<double, double> s_Cos = Math.Cos;

        public static float Sin(float f) { return (float)s_Sin(f); }
        public static float Cos(float f) { return (float)s_Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        [MethodImpl(Inline.Always)]
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }

        // -0 stays -0 and NaN stays NaN.
        [MethodImpl(Inline.Always)]
        public static float Abs(float f) { return f < 0f ? -f : f; }

        public static int Abs(int value) { return Math.Abs(value); }

        // A NaN in either argument gives the second one.
        [MethodImpl(Inline.Always)]
        public static float Min(float a, float b) { return a < b ? a : b; }
        [MethodImpl(Inline.Always)]
        public static int Min(int a, int b) { return a < b ? a : b; }
        [MethodImpl(Inline.Always)]
        public static float Max(float a, float b) { return a > b ? a : b; }
        [MethodImpl(Inline.Always)]
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Ceil(float f) { return (float)CeilDouble(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        public static float Round(float f) { return (float)RoundHalfToEven(f); }

        public static int CeilToInt(float f) { return SaturateToInt(CeilDouble(f)); }
        public static int FloorToInt(float f) { return SaturateToInt(Math.Floor(f)); }
        public static int RoundToInt(float f) { return SaturateToInt(RoundHalfToEven(f)); }

        // -0 gives 1, NaN gives -1.
        [MethodImpl(Inline.Always)]
        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        // The lower bound is tested first; a NaN value comes back unchanged.
        [MethodImpl(Inline.Always)]
        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        [MethodImpl(Inline.Always)]
        public static float Clamp01(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        [MethodImpl(Inline.Always)]
        public static float Lerp(float a, float b, float t)
        {
            return a + (b - a) * Clamp01(t);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        // One step of a critically damped spring towards target.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime,
                                       float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float k = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float targetBefore = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * k;
            float output = target + (change + temp) * k;
            if (targetBefore - current > 0f == output > targetBefore)
            {
                output = targetBefore;
                // A step of no time (a paused clock) must not leave 0/0 behind in the velocity.
                currentVelocity = deltaTime != 0f ? (output - targetBefore) / deltaTime : 0f;
            }
            return output;
        }

        static double CeilDouble(double x)
        {
            double c = Math.Floor(x);
            return c != x ? c + 1.0 : c;
        }

        // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2.
        static double RoundHalfToEven(double x)
        {
            double i = Math.Floor(x);
            double d = x - i;
            if (d == 0.5)
                return 2.0 * (i * 0.5 - Math.Floor(i * 0.5)) != 0.0 ? i + 1.0 : i;
            if (d > 0.5)
                return i + 1.0;
            return i;
        }

        // Values beyond the integer range go to the nearest limit; NaN gives 0.
        static int SaturateToInt(double x)
        {
            if (double.IsNaN(x))
                return 0;
            if (x >= 2147483647.0)
                return int.MaxValue;
            if (x <= -2147483648.0)
                return int.MinValue;
            return (int)x;
        }
    }
}
