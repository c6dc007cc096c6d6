using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // The engine's random numbers, one generator for all scripts.
    public sealed class Random
    {
        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int RandomRangeInt(int min, int max);
    }
}
