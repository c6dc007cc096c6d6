using System;
using VemtaEngine;

namespace VemtaTesting
{
    public class AssertionException : Exception
    {
        public AssertionException(string message) : base(message)
        {
        }
    }

    // Checks that end the running test with a failure naming what was expected and what was found.
    public static class Assert
    {
        public static void Fail(string message)
        {
            throw new AssertionException(message);
        }

        public static void IsTrue(bool condition, string message)
        {
            if (!condition)
                Fail(message);
        }

        public static void IsFalse(bool condition, string message)
        {
            if (condition)
                Fail(message);
        }

        public static void AreEqual(object expected, object actual, string message)
        {
            if (!Equals(expected, actual))
                Fail(message + ": expected " + Show(expected) + ", got " + Show(actual));
        }

        public static void AreEqual(double expected, double actual, double tolerance, string message)
        {
            if (!(Math.Abs(expected - actual) <= tolerance) && !(double.IsNaN(expected) && double.IsNaN(actual)) && expected != actual)
                Fail(message + ": expected " + expected.ToString("R") + ", got " + actual.ToString("R"));
        }

        // Component by component, exactly when the tolerance is 0.
        public static void AreEqual(Vector3 expected, Vector3 actual, float tolerance, string message)
        {
            if (!(Math.Abs(expected.x - actual.x) <= tolerance && Math.Abs(expected.y - actual.y) <= tolerance &&
                  Math.Abs(expected.z - actual.z) <= tolerance))
                Fail(message + ": expected " + Show(expected) + ", got " + Show(actual));
        }

        public static void IsNull(object value, string message)
        {
            if (!IsNullObject(value))
                Fail(message + ": expected null, got " + Show(value));
        }

        public static void IsNotNull(object value, string message)
        {
            if (IsNullObject(value))
                Fail(message + ": expected a value, got null");
        }

        static bool IsNullObject(object value)
        {
            VemtaEngine.Object engineObject = value as VemtaEngine.Object;
            return value == null || (engineObject is VemtaEngine.Object && engineObject == null);
        }

        public static string Show(object value)
        {
            if (value == null)
                return "null";
            if (value is Vector3)
            {
                Vector3 v = (Vector3)value;
                return "(" + v.x.ToString("R") + ", " + v.y.ToString("R") + ", " + v.z.ToString("R") + ")";
            }
            if (value is float)
                return ((float)value).ToString("R");
            if (value is double)
                return ((double)value).ToString("R");
            return value.ToString();
        }
    }
}
